// The overlay backend on Dear ImGui: labels and boxes go to its foreground draw list, in
// drawable pixels, with DejaVu Sans baked at the common sizes (14, 22, 30, 40, 64) and scaled
// for the others.
#pragma once

#include <future>
#include <memory>
#include <string>

#include "core/engine.h"
#include "platform/overlay.h"

struct ImFontAtlas;

namespace stuntway::sdl_gl {

class ImGuiOverlay : public OverlayBackend, public EngineSystem {
public:
    ImGuiOverlay() = default;
    ~ImGuiOverlay() override;
    ImGuiOverlay(const ImGuiOverlay&) = delete;
    ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;

    // Starts baking the fonts on a worker thread, so that they are ready when the first frame
    // is; call it before the window opens. Init does it itself when this was not called.
    void PrepareFonts();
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
    struct AtlasDeleter {
        void operator()(ImFontAtlas* atlas) const;
    };
    using Atlas = std::unique_ptr<ImFontAtlas, AtlasDeleter>;
    struct BakedFonts {
        Atlas atlas;
        bool fileMissing = false;
    };

    // The context only borrows the atlas, so it outlives the context.
    Atlas mAtlas;
    std::future<BakedFonts> mFontsAhead;
    double mSeconds = 0;
    bool mReady = false;
    bool mDeviceReady = false;       // the GL backend's programs and font texture exist
    bool mFrameOpen = false;
};

}  // namespace stuntway::sdl_gl
