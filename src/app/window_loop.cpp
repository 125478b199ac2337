#include "app/window_loop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>
#include <thread>

#include "art/game_art.h"
#include "art/names.h"
#include "automation/autoplay.h"
#include "automation/window_recorder.h"
#include "backends/sdl_gl/gl_renderer.h"
#include "backends/sdl_gl/imgui_overlay.h"
#include "backends/sdl_gl/sdl_app_services.h"
#include "backends/sdl_gl/sdl_window.h"
#include "core/log.h"
#include "platform/frame_hold.h"
#include "platform/input.h"
#include "platform/pictures.h"
#include "platform/screen_cover.h"
#include "platform/ui_layout.h"

namespace stuntway {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::int64_t NowTicks() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

}  // namespace

void FrameTimeHistogram::Add(double ms) {
    if (!std::isfinite(ms) || ms < 0) return;
    const double bin = ms / kBinMs;
    mBins[bin >= kBins ? kBins : static_cast<std::size_t>(bin)]++;
    ++mCount;
    mTotalMs += ms;
    mMaxMs = std::max(mMaxMs, ms);
}

double FrameTimeHistogram::Percentile(double fraction) const {
    if (mCount == 0 || !(fraction >= 0)) return 0;
    const double wanted = std::ceil(std::min(fraction, 1.0) * static_cast<double>(mCount));
    long long seen = 0;
    for (int i = 0; i <= kBins; ++i) {
        seen += mBins[i];
        if (seen > 0 && static_cast<double>(seen) >= wanted)
            return i == kBins ? mMaxMs : std::min(mMaxMs, (i + 1) * kBinMs);
    }
    return mMaxMs;
}

struct WindowLoop::Parts {
    std::unique_ptr<sdl_gl::SdlWindow> window;   // first in, last out
    sdl_gl::GlRenderer renderer;
    sdl_gl::ImGuiOverlay overlay;
    sdl_gl::SdlAppServices app;
    UiPointerSystem heldPointer;     // UI presses while engine frames are held
    bool measureGpu = false;
    double sumFrame = 0, sumBusy = 0, sumEvents = 0, sumGame = 0, sumRender = 0, sumOverlay = 0,
           sumPresent = 0;
    Clock::time_point lastStart{};
};

WindowLoop::WindowLoop(Runtime& runtime, std::unique_ptr<Parts> parts)
    : mRuntime(runtime), mParts(std::move(parts)) {}

std::unique_ptr<WindowLoop> WindowLoop::Open(Runtime& runtime, const WindowLoopOptions& options,
                                             std::string* error) {
    return Open([&runtime] { return &runtime; }, options, error);
}

std::unique_ptr<WindowLoop> WindowLoop::Open(const std::function<Runtime*()>& setUp,
                                             const WindowLoopOptions& options,
                                             std::string* error) {
    auto parts = std::make_unique<Parts>();
    sdl_gl::WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    ws.fullscreen = options.fullscreen;
    ws.vsync = options.vsync && options.fpsCap < 0;
    // The overlay's fonts bake and the game is set up on workers while the window and context
    // come up.
    parts->overlay.PrepareFonts();
    // The video starts before the game's thread does: it briefly changes the environment.
    if (!sdl_gl::SdlWindow::StartVideo(error)) return nullptr;
    std::future<Runtime*> game = std::async(std::launch::async, setUp);
    parts->window = sdl_gl::SdlWindow::Open(ws, error);
    Runtime* runtime = game.get();
    if (!parts->window) return nullptr;
    if (!runtime) {
        if (error) *error = "the game could not be set up";
        return nullptr;
    }
    std::unique_ptr<WindowLoop> loop(new WindowLoop(*runtime, std::move(parts)));
    loop->mFpsCap = options.fpsCap;
    Parts& p = *loop->mParts;
    const GraphicsQuality quality = options.quality.value_or(StoredGraphicsQuality());
    p.renderer.SetQuality(LevelOf(quality));
    if (!p.renderer.Init(sdl_gl::GlslDialect::Core330, error)) return nullptr;
    if (!p.overlay.Init(p.window->NativeWindow(), p.window->NativeContext(), error)) return nullptr;
    Engine& engine = runtime->GetEngine();
    // The renderer is one of the loop's parts: the call cannot outlive the loop.
    p.renderer.SetBeforeWindowDraw([raw = loop.get()] { raw->PresentPending(); });
    engine.AddSystem(&p.renderer);
    engine.AddSystem(&p.overlay);
    App::Use(&p.app);
    Log::Notice("window: " + loop->Describe() + ", " + NameOf(quality) + " quality");
    loop->mLastTicks = NowTicks();
    return loop;
}

WindowLoop::~WindowLoop() {
    if (!mParts) return;
    Engine& engine = mRuntime.GetEngine();
    engine.RemoveSystem(&mParts->renderer);
    engine.RemoveSystem(&mParts->overlay);
    if (&App::Services() == &mParts->app) App::Use(&mRuntime.AppRecord());
    // Parts go in reverse order: GL objects and the overlay before the context and SDL.
}

std::string WindowLoop::Describe() const {
    return mParts->window->VideoDriver() + ", " + mParts->window->GlRendererName() +
           (mParts->window->VsyncOn() ? ", vsync" : ", no vsync");
}

bool WindowLoop::Frame() {
    if (mEnded) return false;
    Parts& p = *mParts;
    Engine& engine = mRuntime.GetEngine();
    auto start = Clock::now();

    sdl_gl::WindowNotices n = p.window->Poll([&](const void* e) { p.overlay.ProcessEvent(e); });
    if (n.toggleFullscreen) {
        // The frame waiting to be shown was drawn at the old size.
        PresentPending();
        p.window->ToggleFullscreen();
    }
    if (n.focus >= 0) engine.SendAppFocus(n.focus == 1);
    // A restore also follows an un-maximise; only a real change is a notice.
    if (n.pause >= 0 && (n.pause == 1) != mAppPaused) {
        mAppPaused = n.pause == 1;
        engine.SendAppPause(mAppPaused);
    }
    if (n.screenshot) {
        char stamp[32];
        std::time_t t = std::time(nullptr);
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
        std::string path =
            (std::filesystem::path(mRuntime.DataDir().empty() ? "." : mRuntime.DataDir()) /
             (std::string("screenshot-") + stamp + ".png"))
                .string();
        if (SaveScreenshot(path)) Log::Notice("screenshot saved to " + path);
    }
    if (n.quit || p.app.QuitRequested() || mRuntime.QuitRequested()) {
        // The runtime tells the components when it goes away.
        mEnded = true;
        return false;
    }

    double eventsMs = Ms(Clock::now() - start);
    std::int64_t ticks = NowTicks();
    float dt = static_cast<float>(ticks - mLastTicks) * 1e-6f;
    mLastTicks = ticks;

    auto engineStart = Clock::now();
    double renderMs = 0, overlayMs = 0;
    // The last frame is presented inside this frame's draw: that time is the present's.
    const double presentedBefore = mPresentMs;
    // A full-screen ad covers the game the same way as in the headless loop (the screen cover
    // runs its clock, no game frame runs), while the window keeps drawing and taking presses.
    bool covered = ScreenCover::Up();
    if (covered || FrameHold::Active()) {
        // The game is paused under a full-screen interruption: keep its UI alive only.
        Input::CommitFrame();
        p.heldPointer.BeginFrame();
        if (covered) ScreenCover::BeforeFrame(dt);
        else if (FrameHold* hold = FrameHold::Installed()) hold->HeldFrame(dt);
        p.renderer.DrawNow();
        renderMs = p.renderer.LastRenderSeconds() * 1000;
    } else {
        mRuntime.Frame(dt);
        renderMs = p.renderer.LastRenderSeconds() * 1000;
        overlayMs = p.overlay.LastSeconds() * 1000;
    }
    const double presentInDraw = mPresentMs - presentedBefore;
    renderMs = std::max(0.0, renderMs - presentInDraw);
    double engineMs = Ms(Clock::now() - engineStart) - presentInDraw;

    int w = 0, h = 0;
    p.window->DrawableSize(w, h);
    if (mCaptureNext) {
        mCapture = sdl_gl::ReadFramePixels(w, h);
        mCaptureW = w;
        mCaptureH = h;
        mHaveCapture = true;
        mCaptureNext = false;
    }
    // Normally the next frame's draw presents this one; a frame that drew nothing presents the
    // one before it here.
    if (mPresentPending) PresentPending();
    mPresentPending = true;
    const double presentMs = mPresentMs;
    mPresentMs = 0;
    double busyMs = Ms(Clock::now() - start);

    if (p.lastStart != Clock::time_point{}) mAllFrames.Add(Ms(start - p.lastStart));
    if (!mSumsReset) {
        p.sumFrame += Ms(start - p.lastStart);
        p.sumBusy += busyMs;
        p.sumEvents += eventsMs;
        p.sumGame += engineMs - renderMs - overlayMs;
        p.sumRender += renderMs;
        p.sumOverlay += overlayMs;
        p.sumPresent += presentMs;
        ++mTimes.frames;
    } else {
        p.sumFrame = p.sumBusy = p.sumEvents = p.sumGame = p.sumRender = p.sumOverlay =
            p.sumPresent = 0;
        mTimes.frames = 0;
        mSumsReset = false;
    }
    p.lastStart = start;

    // Without a working vsync (or minimised, where vsync does not wait), pace to the display so
    // a menu does not spin a core; a cap paces to itself, and an unpaced run only when shown.
    const bool paced = mFpsCap != 0 && (mFpsCap > 0 || !p.window->VsyncOn());
    if (paced || mAppPaused) {
        const int rate = mFpsCap > 0 ? mFpsCap : p.window->RefreshRate();
        auto period = std::chrono::duration<double>(1.0 / std::max(1, rate));
        auto elapsed = Clock::now() - start;
        if (elapsed < period) std::this_thread::sleep_for(period - elapsed);
    }
    return true;
}

void WindowLoop::PresentPending() {
    if (!mPresentPending) return;
    mPresentPending = false;
    auto presentStart = Clock::now();
    // Software rasterisers do the real work here; finishing it separates it from the swap wait.
    mParts->window->FinishGpu();
    mParts->window->Swap();
    mPresentMs += Ms(Clock::now() - presentStart);
}

FrameTimes WindowLoop::Times() const {
    FrameTimes t;
    const Parts& p = *mParts;
    t.frames = mTimes.frames;
    if (t.frames <= 0) return t;
    double n = static_cast<double>(t.frames);
    t.frameMs = p.sumFrame / n;
    t.busyMs = p.sumBusy / n;
    t.eventsMs = p.sumEvents / n;
    t.gameMs = p.sumGame / n;
    t.renderMs = p.sumRender / n;
    t.overlayMs = p.sumOverlay / n;
    t.presentMs = p.sumPresent / n;
    return t;
}

bool WindowLoop::TakeCapture(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (!mHaveCapture) return false;
    width = mCaptureW;
    height = mCaptureH;
    rgba = mCapture;
    return true;
}

bool WindowLoop::MoveCapture(int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (!mHaveCapture) return false;
    width = mCaptureW;
    height = mCaptureH;
    rgba = std::move(mCapture);
    mCapture.clear();
    mHaveCapture = false;
    return true;
}

bool WindowLoop::SaveScreenshot(const std::string& path) {
    if (!mHaveCapture) {
        RequestCapture();
        if (!Frame() && !mHaveCapture) return false;
    }
    return sdl_gl::WritePng(path, mCaptureW, mCaptureH, mCapture);
}

// ---- stuntway with a display ----------------------------------------------------------------

namespace {

void PrintRun(const FrameTimeHistogram& all) {
    const double seconds = all.TotalMs() / 1000;
    std::printf("stats: %lld frames in %.2f s, %.1f fps; frame time p50 %.2f ms, p95 %.2f ms, "
                "p99 %.2f ms\n",
                all.Count(), seconds, seconds > 0 ? static_cast<double>(all.Count()) / seconds : 0,
                all.Percentile(0.5), all.Percentile(0.95), all.Percentile(0.99));
    std::fflush(stdout);
}

void PrintTimes(const FrameTimes& t, const std::string& where) {
    // "game" is the CPU time of the game's own frame (components, sequences, physics, UI
    // presses); everything after it is drawing.
    std::printf("frame times at %s over %lld frames: %.2f ms per frame (%.1f fps), %.2f ms busy; "
                "game %.3f ms, events %.3f ms, render submit %.3f ms, overlay %.3f ms, "
                "GPU finish + swap %.2f ms\n",
                where.c_str(), t.frames, t.frameMs, t.frameMs > 0 ? 1000 / t.frameMs : 0,
                t.busyMs, t.gameMs, t.eventsMs, t.renderMs, t.overlayMs, t.presentMs);
    std::fflush(stdout);
}

}  // namespace

namespace {

// Where painted pictures are kept between starts: the user's cache folder.
std::string PictureCacheDir() {
    namespace fs = std::filesystem;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "stuntway" / "pictures").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".cache" / "stuntway" / "pictures").string();
    return {};
}

}  // namespace

int RunWindowed(const CommandLine& cl) {
    // The first frame shows the loading panel over the splash (it lifts after half a second):
    // both are painted from the start, while the game is set up and the window comes up.
    RegisterGameArt();
    Pictures::KeepOnDisk(PictureCacheDir());
    Pictures::PaintAhead(pictures::kBgSplash);
    Pictures::PaintAhead(pictures::kBgLoading);
    // The splash is never shown again after the start: its texture goes when it is not drawn.
    Pictures::MarkShownBriefly(pictures::kBgSplash);
    // Whichever way the run ends, the painters finish before the program's statics go.
    struct PaintingsSettled {
        ~PaintingsSettled() { Pictures::WaitForPaintings(); }
    } paintingsSettled;
    WindowLoopOptions wo;
    wo.width = cl.width;
    wo.height = cl.height;
    wo.fullscreen = cl.fullscreen;
    wo.fpsCap = cl.fpsCap;
    wo.quality = cl.quality;
    std::unique_ptr<Runtime> runtime;   // outlives the loop
    const RuntimeOptions options = RuntimeOptionsFor(cl);
    std::string error;
    auto loop = WindowLoop::Open(
        [&] {
            runtime = std::make_unique<Runtime>(options);
            return runtime.get();
        },
        wo, &error);
    if (!loop) {
        std::fprintf(stderr, "stuntway: %s\nRun it without a window:\n  stuntway --headless\n",
                     error.c_str());
        return 2;
    }
    Engine& engine = runtime->GetEngine();
    if (cl.autoplay && cl.mode && cl.level) {
        // Ownership is in the store, which the runtime has only now opened.
        if (std::string refusal = automation::AutoplayModelRefusal(cl.model.value_or(0));
            !refusal.empty()) {
            std::fprintf(stderr, "stuntway: --autoplay: %s\n", refusal.c_str());
            return 1;
        }
        automation::DriveWhenReady(engine, *cl.mode, *cl.level);
    }
    Handle<automation::WindowRecorder> recorder;
    if (!cl.record.empty())
        recorder = automation::WindowRecorder::Start(
            engine, *cl.mode, *cl.level, cl.model.value_or(0), cl.seed.value_or(0),
            cl.autoplay ? automation::ReplayDriver::Autopilot : automation::ReplayDriver::Player);
    if (cl.stats) std::printf("window: %s\n", loop->Describe().c_str());

    if (cl.screenshot.empty()) {
        while (loop->Frame()) {
        }
        if (cl.stats) {
            PrintRun(loop->AllFrames());
            PrintTimes(loop->Times(), engine.ActiveSceneName());
        }
        if (recorder) {
            std::string why;
            if (!recorder->Write(cl.record, &why)) {
                std::fprintf(stderr, "stuntway: --record: %s\n", why.c_str());
                return 1;
            }
            std::printf("recorded the drive to %s\n", cl.record.c_str());
        }
        return cl.autoplay && automation::WindowedAutoplayFailed() ? 1 : 0;
    }

    // Screenshot run: the picture once the first scene after the bootstrap has settled, or
    // after --frames N.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    long long frame = 0, settled = -1;
    bool requested = false;
    while (true) {
        if (!loop->Frame()) break;
        ++frame;
        if (requested && loop->HasCapture()) break;
        bool ready = false;
        if (cl.frames >= 0) {
            ready = frame >= cl.frames;
        } else if (engine.ActiveSceneIndex() > 0 && !engine.HasPendingLoad()) {
            if (settled < 0) {
                settled = frame;
                loop->ResetTimes();
            }
            // A second of frames lets panels slide in and the frame times settle.
            ready = frame - settled >= 60;
        }
        if (ready && !requested) {
            loop->RequestCapture();
            requested = true;
        }
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "stuntway: the game did not boot within 60 s; no screenshot\n");
            return 1;
        }
    }
    if (!requested) {
        std::fprintf(stderr, "stuntway: the window closed before the screenshot\n");
        return 1;
    }
    // The picture is written once the window is gone: the encoder's buffers then take the place
    // of the renderer's instead of coming on top of them at the run's end.
    int w = 0, h = 0;
    std::vector<std::uint8_t> picture;
    const bool captured = loop->MoveCapture(w, h, picture);
    const FrameTimeHistogram all = loop->AllFrames();
    const FrameTimes times = loop->Times();
    loop.reset();
    if (!captured || !sdl_gl::WritePng(cl.screenshot, w, h, picture)) {
        std::fprintf(stderr, "stuntway: no screenshot was written to %s\n", cl.screenshot.c_str());
        return 1;
    }
    std::printf("screenshot of %s written to %s\n", engine.ActiveSceneName().c_str(),
                cl.screenshot.c_str());
    if (cl.stats) {
        PrintRun(all);
        PrintTimes(times, engine.ActiveSceneName());
    }
    return 0;
}

}  // namespace stuntway
