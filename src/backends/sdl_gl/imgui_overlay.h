// The overlay backend on Dear ImGui: labels and boxes go to its foreground draw list, in
// drawable pixels, with DejaVu Sans baked at the common sizes (14, 22, 30, 40, 64) and scaled
// for the others.
#pragma once

#include <string>

#include "core/engine.h"
#include "platform/overlay.h"

namespace stuntway::sdl_gl {

class ImGuiOverlay : public OverlayBackend, public EngineSystem {
public:
    ImGuiOverlay() = default;
    ~ImGuiOverlay() override;
    ImGuiOverlay(const ImGuiOverlay&) = delete;
    ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;

    // `window` and `context` are the SDL window and GL context (SdlWindow's native handles).
    bool Init(void* window, void* context, std::string* error);
    // Hands an SDL event to the library (SdlWindow::Poll's raw hook).
    void ProcessEvent(const void* sdlEvent);

    void BeginOverlay() override;
    void EndOverlay() override;
    void Draw(const OverlayItem& item) override;
    // CPU seconds of the last frame's overlay work (begin and end).
    double LastSeconds() const { return mSeconds; }

private:
    double mSeconds = 0;
    bool mReady = false;
    bool mFrameOpen = false;
};

}  // namespace stuntway::sdl_gl
