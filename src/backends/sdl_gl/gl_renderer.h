// The renderer the window installs: each frame's render step draws the main camera's 3D view,
// then the UI on top. Headless runs install nothing in its place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backends/sdl_gl/scene_renderer.h"
#include "backends/sdl_gl/ui_renderer.h"
#include "core/engine.h"

namespace stuntway::sdl_gl {

class GlRenderer : public EngineSystem {
public:
    // Needs a current GL 3.3 context; false with the reason when a shader or target fails.
    bool Init(GlslDialect dialect, std::string* error);
    void Render() override;
    // Draws the scene as it stands, outside an engine frame (while frames are held).
    void DrawNow() { Render(); }
    // Seconds the last Render took (draw submission, not the GPU's work), with the time of the
    // call before the window draw (SetBeforeWindowDraw) in it.
    double LastRenderSeconds() const { return mLastSeconds; }
    const SceneStats& Stats() const { return mScene.Stats(); }
    void SetQuality(const GraphicsQualityLevel& level) { mScene.SetQuality(level); }
    // See SceneRenderer::SetBeforeWindowDraw.
    void SetBeforeWindowDraw(std::function<void()> call) {
        mScene.SetBeforeWindowDraw(std::move(call));
    }
    std::size_t LastUiElements() const { return mUiCount; }

private:
    SceneRenderer mScene;
    UiRenderer mUi;
    double mLastSeconds = 0;
    std::size_t mUiCount = 0;
};

// The back buffer's pixels, rows from the top, RGBA with alpha forced opaque.
std::vector<std::uint8_t> ReadFramePixels(int width, int height);
// Writes RGBA rows (from the top) as PNG, every byte and the close checked; false with one log
// line naming the path and why (also in `error`) on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error = nullptr);

}  // namespace stuntway::sdl_gl
