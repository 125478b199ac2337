// The windowed loop: the wall clock drives the engine's frames in a real window, with the
// renderer, overlay, input and sound installed. App notices (pause on minimise, focus, quit) go
// to the components; the loop ends when the window is closed or the game asks to quit.
// While a FrameHold is active (a full-screen ad) the window keeps drawing and taking UI presses
// but no engine frame runs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/runtime.h"
#include "platform/render.h"

namespace stuntway {

struct WindowLoopOptions {
    int width = 1280, height = 720;  ///< window points
    bool fullscreen = false;
    bool vsync = true;
    // Frames per second at most: 0 unpaced (no vsync, no wait), -1 paced to the display (vsync,
    // or a wait to its refresh rate where vsync does not work).
    int fpsCap = -1;
    std::optional<GraphicsQuality> quality;   ///< empty: the player's stored choice
};

// Frame times of a whole run in fixed-size memory: 0.02 ms bins up to 200 ms; longer frames
// count in the last bin and its percentile reads as the longest frame seen.
class FrameTimeHistogram {
public:
    // Ignores times that are not finite or are negative.
    void Add(double ms);
    long long Count() const { return mCount; }
    double TotalMs() const { return mTotalMs; }
    // The frame time that `fraction` (0 to 1) of the frames took at most; 0 with no frames.
    double Percentile(double fraction) const;

private:
    static constexpr double kBinMs = 0.02;
    static constexpr int kBins = 10000;
    std::array<std::uint32_t, kBins + 1> mBins{};
    long long mCount = 0;
    double mTotalMs = 0, mMaxMs = 0;
};

// Per-frame costs, averaged over the frames measured.
struct FrameTimes {
    long long frames = 0;
    double frameMs = 0;              ///< wall time from one frame start to the next
    double busyMs = 0;               ///< of that, working (the rest waits for the display)
    double eventsMs = 0;             ///< reading window events
    double gameMs = 0;               ///< engine frame without its render and overlay work
    double renderMs = 0;             ///< CPU time issuing the 3D pass and the UI
    double overlayMs = 0;            ///< the overlay library's frame
    double presentMs = 0;            ///< finishing the GPU work (software rendering) and swap
};

class WindowLoop {
public:
    // Opens the window over `runtime` (made windowed: RuntimeOptions::headless = false) and
    // installs the renderer, overlay, window input and audio; nullptr with the reason in
    // `error` when there is no window or GL context.
    static std::unique_ptr<WindowLoop> Open(Runtime& runtime, const WindowLoopOptions& options,
                                            std::string* error);
    // The same, with the runtime made by `setUp` on a worker thread while the window and GL
    // context come up (most of the start): it starts once SDL's video has, and must not touch
    // SDL, the screen size or the log. Open waits for it whenever it ran; nullptr from it fails
    // the opening.
    static std::unique_ptr<WindowLoop> Open(const std::function<Runtime*()>& setUp,
                                            const WindowLoopOptions& options, std::string* error);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // One window frame: events, an engine frame on the wall clock (unless held), present.
    // False once the game should end (window closed or quit requested); the runtime sends the
    // quit notice when it goes.
    bool Frame();
    // Copies the next frame's picture before it is presented (TakeCapture reads it).
    void RequestCapture() { mCaptureNext = true; }
    bool TakeCapture(int& width, int& height, std::vector<std::uint8_t>& rgba);
    // Whether a requested picture has been copied (without copying it again).
    bool HasCapture() const { return mHaveCapture; }
    // Hands the captured picture over and keeps none; false when there is none.
    bool MoveCapture(int& width, int& height, std::vector<std::uint8_t>& rgba);
    // Writes the last captured picture, or the next frame's, as PNG.
    bool SaveScreenshot(const std::string& path);

    // Starts measuring from the next frame (stats taken before are dropped).
    void ResetTimes() { mTimes = {}; mSumsReset = true; }
    FrameTimes Times() const;
    // Every frame since the window opened (start to start), kept through ResetTimes.
    const FrameTimeHistogram& AllFrames() const { return mAllFrames; }
    std::string Describe() const;    ///< video driver and GL renderer

    struct Parts;

private:
    WindowLoop(Runtime& runtime, std::unique_ptr<Parts> parts);
    Runtime& mRuntime;
    std::unique_ptr<Parts> mParts;
    bool mCaptureNext = false;
    bool mHaveCapture = false;
    int mCaptureW = 0, mCaptureH = 0;
    std::vector<std::uint8_t> mCapture;
    bool mEnded = false;
    bool mAppPaused = false;         // minimised: components heard OnAppPause(true)
    std::int64_t mLastTicks = 0;
    FrameTimes mTimes;
    bool mSumsReset = true;
    // The frame drawn last waits to be presented until the next one has done its game step and
    // sent its shadow maps: the rasteriser finishes it meanwhile instead of idling.
    bool mPresentPending = false;
    double mPresentMs = 0;           ///< spent presenting in this frame
    void PresentPending();
    FrameTimeHistogram mAllFrames;
    int mFpsCap = -1;
};

// `stuntway` with a display: plays until the window closes. With --screenshot it writes the
// picture once the main menu is up (or after --frames N) and exits.
int RunWindowed(const CommandLine& cl);

}  // namespace stuntway
