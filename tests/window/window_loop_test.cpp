// The real window loop: boot in a window, picture the main menu, click PLAY through the window's
// own event queue, and the 3D pass. Runs on SDL's offscreen driver (no X server needed); the
// Xvfb run of this program (tests/extra.cmake) sets STUNTWAY_TEST_X11 to use a real X window.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <unistd.h>

#include "app/window_loop.h"
#include "window/window_fixture.h"
#include "backends/sdl_gl/gl_renderer.h"
#include "backends/sdl_gl/scene_renderer.h"
#include "core/log.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui_layout.h"

namespace stuntway {
namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    const std::uint8_t* At(int x, int yFromTop) const {
        return &px[(static_cast<std::size_t>(yFromTop) * w + x) * 4];
    }
    // Mean of a channel over a box (pixels from the top-left).
    double Mean(int c, int x0, int y0, int x1, int y1) const {
        double s = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) s += At(x, y)[c];
        return n ? s / n : 0;
    }
    double Brightness() const { return (Mean(0, 0, 0, w, h) + Mean(1, 0, 0, w, h) + Mean(2, 0, 0, w, h)) / 3; }
};

class WindowLoopTest : public testing::WindowTest {
protected:
    void Open(bool boot, int w = 1280, int h = 720) {
        RuntimeOptions o;
        o.seed = 7;
        o.boot = boot;
        WindowLoopOptions wo;
        wo.width = w;
        wo.height = h;
        OpenWindow(o, wo);
    }
    Picture Capture(const char* saveAs = nullptr) { return CaptureFrame<Picture>(saveAs); }
    void RunUntilScene(const std::string& name, double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (runtime->GetEngine().ActiveSceneName() != name &&
               std::chrono::steady_clock::now() < until)
            ASSERT_TRUE(loop->Frame());
        ASSERT_EQ(runtime->GetEngine().ActiveSceneName(), name);
    }
    Rect RectOf(const char* name) {
        for (const UiElement& e : ResolveUi(static_cast<float>(Screen::Width()),
                                            static_cast<float>(Screen::Height())))
            if (e.object->Name() == name) return e.rect;
        ADD_FAILURE() << name << " is not drawn";
        return {};
    }
    // A left click pushed into SDL's queue at a drawable-pixel point (bottom-left origin).
    void Click(Vec2 pixel) {
        SDL_Window* win = SDL_GL_GetCurrentWindow();
        int ww, wh, dw, dh;
        SDL_GetWindowSize(win, &ww, &wh);
        SDL_GL_GetDrawableSize(win, &dw, &dh);
        int x = static_cast<int>(pixel.x * ww / dw), y = static_cast<int>((dh - pixel.y) * wh / dh);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = SDL_GetWindowID(win);
            e.button.which = 0;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
            ASSERT_TRUE(loop->Frame());
        }
    }
};

// Many colours and real contrast: a drawn menu, not a cleared or one-colour screen.
void ExpectRichPicture(const Picture& p) {
    std::set<std::uint32_t> colours;
    double sum = 0, sum2 = 0;
    for (std::size_t i = 0; i < p.px.size(); i += 4 * 7) {
        colours.insert((p.px[i] << 16) | (p.px[i + 1] << 8) | p.px[i + 2]);
        double l = 0.3 * p.px[i] + 0.59 * p.px[i + 1] + 0.11 * p.px[i + 2];
        sum += l;
        sum2 += l * l;
    }
    double n = static_cast<double>(p.px.size()) / (4 * 7);
    double sd = std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
    EXPECT_GT(colours.size(), 500u);
    EXPECT_GT(sd, 25);
}

TEST_F(WindowLoopTest, BootsToTheMenuAndPlayOpensTheModeSelection) {
    ASSERT_NO_FATAL_FAILURE(Open(true));
    RunUntilScene("User", 20);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(loop->Frame());
    Picture menu = Capture("menu_1280x720.png");
    ASSERT_EQ(menu.w, 1280);
    ExpectRichPicture(menu);
    // The PLAY button is there in green, where the layout puts it.
    Rect play = RectOf("PlayButton");
    int px = static_cast<int>(play.x + play.width * 0.1f);
    int py = menu.h - static_cast<int>(play.y + play.height / 2);
    const std::uint8_t* c = menu.At(px, py);
    EXPECT_GT(c[1], c[0] + 40) << "PLAY button is green";
    EXPECT_GT(c[1], c[2] + 20);

    ASSERT_FALSE(Visible("modeSelection"));
    Click({play.x + play.width / 2, play.y + play.height / 2});
    EXPECT_TRUE(Visible("modeSelection"));
    EXPECT_FALSE(Visible("MainPanel"));
    Picture modes = Capture("modes_1280x720.png");
    ExpectRichPicture(modes);
    EXPECT_GT(std::abs(modes.Brightness() - menu.Brightness()), 3);
}

// Every text and button of each menu screen lies on screen, and no text of the game sits under a
// banner ad, at a wide screen, full HD and a phone held upright.
class MenuLayoutTest : public WindowLoopTest,
                       public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void ExpectScreenLaidOut(const std::string& shot) {
        for (int i = 0; i < 40; ++i) ASSERT_TRUE(loop->Frame());   // panels slide in
        Picture p = Capture(shot.c_str());
        EXPECT_EQ(p.w, Screen::Width());
        auto elements = ResolveUi(float(Screen::Width()), float(Screen::Height()));
        std::vector<Rect> banners;
        for (const UiElement& e : elements)
            if (e.object->Name().ends_with("Banner")) banners.push_back(e.rect);
        int checked = 0;
        for (const UiElement& e : elements) {
            if (!e.text && !e.button) continue;
            if (e.text && e.text->text.empty()) continue;
            bool ad = e.object->Root().Name() == "AdCanvas";
            ++checked;
            const Rect& r = e.rect;
            const std::string& name = e.object->Name();
            EXPECT_GE(r.x, -0.5f) << shot << ": " << name;
            EXPECT_LE(r.x + r.width, float(p.w) + 0.5f) << shot << ": " << name;
            EXPECT_GE(r.y, -0.5f) << shot << ": " << name;
            EXPECT_LE(r.y + r.height, float(p.h) + 0.5f) << shot << ": " << name;
            if (!e.text || ad) continue;
            // The text's own box, at its font size, against the banner strips.
            float lineH = e.text->fontSize * e.scale;
            float midY = r.y + r.height / 2;
            for (const Rect& b : banners) {
                bool apart = midY + lineH / 2 <= b.y || midY - lineH / 2 >= b.y + b.height ||
                             r.x + r.width <= b.x || r.x >= b.x + b.width;
                EXPECT_TRUE(apart) << shot << ": " << name << " lies under a banner";
            }
        }
        EXPECT_GT(checked, 4) << shot;
    }
    void Press(const char* name) {
        SceneObject* o = runtime->GetEngine().FindByName(name);
        ASSERT_TRUE(o && o->GetComponent<Button>()) << name;
        ASSERT_TRUE(o->GetComponent<Button>()->Click()) << name;
    }
};

TEST_P(MenuLayoutTest, MenuScreensFitAndStayClearOfBanners) {
    auto [w, h] = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(true, w, h));
    RunUntilScene("User", 20);
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    ExpectScreenLaidOut("layout_main_" + size + ".png");
    Press("PlayButton");
    ExpectScreenLaidOut("layout_modes_" + size + ".png");
    Press("MegaRampsButton");
    ExpectScreenLaidOut("layout_levels_" + size + ".png");
    // Choosing a level shows a full-screen ad first; its texts fit as well.
    Press("Level1");
    ExpectScreenLaidOut("layout_ad_" + size + ".png");
    EXPECT_TRUE(Visible("AdCover"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuLayoutTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080},
                                           std::pair{720, 1280}),
                         [](const auto& c) {
                             return std::to_string(c.param.first) + "x" +
                                    std::to_string(c.param.second);
                         });

// The showroom at the same sizes: the shown model's name, place, handling bars, price, lock and
// buttons each stand clear of one another, for a locked model and an owned one.
class ShowroomLayoutTest : public MenuLayoutTest {
protected:
    void OpenShowroom(int w, int h, int model) {
        RuntimeOptions o;
        o.seed = 7;
        o.directStart = RuntimeOptions::DirectStart{0, 0, model};
        o.ads = "interstitial=none,review_request=error";
        WindowLoopOptions wo;
        wo.width = w;
        wo.height = h;
        OpenWindow(o, wo);
    }
    // The drawn rectangles of `names` (each must be drawn) do not overlap pairwise.
    void ExpectApart(const std::vector<std::string>& names, const std::string& shot) {
        auto elements = ResolveUi(float(Screen::Width()), float(Screen::Height()));
        std::vector<std::pair<std::string, Rect>> found;
        for (const std::string& n : names) {
            auto it = std::find_if(elements.begin(), elements.end(),
                                   [&](const UiElement& e) { return e.object->Name() == n; });
            if (it == elements.end()) {
                ADD_FAILURE() << shot << ": " << n << " is not drawn";
                continue;
            }
            found.emplace_back(n, it->rect);
        }
        for (std::size_t i = 0; i < found.size(); ++i)
            for (std::size_t j = i + 1; j < found.size(); ++j) {
                const Rect& a = found[i].second;
                const Rect& b = found[j].second;
                bool apart = a.x + a.width <= b.x + 0.5f || b.x + b.width <= a.x + 0.5f ||
                             a.y + a.height <= b.y + 0.5f || b.y + b.height <= a.y + 0.5f;
                EXPECT_TRUE(apart) << shot << ": " << found[i].first << " overlaps " << found[j].first;
            }
    }
    std::string TextOf(const char* name) {
        SceneObject* o = runtime->GetEngine().FindByName(name);
        return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "";
    }
};

TEST_P(ShowroomLayoutTest, NamePlaceBarsPriceAndLockStandClearOfEachOtherAndTheButtons) {
    auto [w, h] = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenShowroom(w, h, 3));
    RunUntilScene("PlayMenu", 20);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    ExpectScreenLaidOut("layout_showroom_locked_" + size + ".png");
    EXPECT_EQ(TextOf("ModelName"), "Desert Pickup");
    EXPECT_EQ(TextOf("ModelPlace"), "4/27");
    EXPECT_TRUE(Visible("LockImage"));
    const std::vector<std::string> shared{"Title", "GarageHome", "CashBox", "PrevModel", "NextModel",
                                          "ModelName", "ModelPlace", "HandlingCard"};
    std::vector<std::string> locked = shared;
    locked.insert(locked.end(), {"BuyButton", "LockImage"});
    ExpectApart(locked, "locked " + size);
    ExpectApart({"BuyLabel", "CashRequired"}, "price " + size);
    ExpectApart({"TopSpeedBarLabel", "TopSpeedBar", "AccelerationBarLabel", "AccelerationBar",
                 "GripBarLabel", "GripBar"},
                "bars " + size);

    // Back to the first model, which is owned: the select button, no lock, the card follows.
    for (int i = 0; i < 3; ++i) {
        Press("PrevModel");
        for (int f = 0; f < 3; ++f) ASSERT_TRUE(loop->Frame());   // the browse waits a moment
    }
    ExpectScreenLaidOut("layout_showroom_owned_" + size + ".png");
    EXPECT_EQ(TextOf("ModelPlace"), "1/27");
    EXPECT_EQ(TextOf("ModelName"), "Street Runner");
    EXPECT_FALSE(Visible("LockImage"));
    std::vector<std::string> owned = shared;
    owned.push_back("SelectButton");
    ExpectApart(owned, "owned " + size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShowroomLayoutTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080},
                                           std::pair{720, 1280}),
                         [](const auto& c) {
                             return std::to_string(c.param.first) + "x" +
                                    std::to_string(c.param.second);
                         });

// A small 3D scene, built by hand: ground, two boxes, a camera and the light.
struct Scene3D {
    DirectionalLight* light;
    MeshRenderer* ground;
    MeshRenderer* left;
    MeshRenderer* right;
};

Scene3D Build3D() {
    Scene3D s;
    SceneObject& cam = CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>().fieldOfView = 60;
    cam.Pose().SetPosition({0, 3, -8});
    cam.Pose().LookAt({0, 0.5f, 0});
    SceneObject& sun = CreateObject("Sun");
    s.light = &sun.AddComponent<DirectionalLight>();
    sun.Pose().SetEulerAngles({40, 70, 0});
    SceneObject& ground = CreateObject("Ground");
    ground.Pose().SetLocalScale({40, 1, 40});
    s.ground = &ground.AddComponent<MeshRenderer>();
    s.ground->shape = MeshShape::Plane;
    s.ground->color = {0.8f, 0.8f, 0.8f, 1};
    SceneObject& r = CreateObject("Right");
    r.Pose().SetPosition({2, 1, 0});
    r.Pose().SetLocalScale({1.5f, 2, 1.5f});
    s.right = &r.AddComponent<MeshRenderer>();
    s.right->color = {0.1f, 0.9f, 0.1f, 1};
    SceneObject& l = CreateObject("Left");
    l.Pose().SetPosition({-2, 1, 0});
    l.Pose().SetLocalScale({1.5f, 2, 1.5f});
    s.left = &l.AddComponent<MeshRenderer>();
    s.left->shape = MeshShape::Cylinder;
    s.left->color = {0.1f, 0.2f, 0.95f, 1};
    return s;
}

TEST_F(WindowLoopTest, ThreeDPassKeepsTheGamesHandednessAndCastsShadows) {
    ASSERT_NO_FATAL_FAILURE(Open(false, 640, 360));
    Scene3D s = Build3D();
    ASSERT_TRUE(loop->Frame());
    Picture lit = Capture("scene3d.png");
    // +x is to the right on screen: the green box right, the blue cylinder left.
    auto greenish = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < lit.h; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const std::uint8_t* c = lit.At(x, y);
                if (c[1] > c[0] + 60 && c[1] > c[2] + 60) ++n;
            }
        return n;
    };
    auto bluish = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < lit.h; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const std::uint8_t* c = lit.At(x, y);
                if (c[2] > c[0] + 60 && c[2] > c[1] + 40 && y > lit.h / 3) ++n;
            }
        return n;
    };
    EXPECT_GT(greenish(lit.w / 2, lit.w), 200);
    EXPECT_EQ(greenish(0, lit.w / 2), 0);
    EXPECT_GT(bluish(0, lit.w / 2), 200);
    // The sky gradient: lighter towards the horizon than at the top.
    EXPECT_GT(lit.Mean(0, 0, lit.h / 4 - 4, lit.w, lit.h / 4), lit.Mean(0, 0, 0, lit.w, 4) + 10);
    // Shadows darken the ground; without casters it is brighter.
    s.left->castShadows = s.right->castShadows = false;
    Picture unshadowed = Capture("scene3d_noshadow.png");
    // The ground just right of the objects, where the low sun from the left throws shade.
    auto shadeBox = [](const Picture& p) {
        return p.Mean(0, p.w * 42 / 100, p.h * 50 / 100, p.w * 80 / 100, p.h * 57 / 100);
    };
    EXPECT_GT(shadeBox(unshadowed), shadeBox(lit) + 10);
}

// Sky colours a script set to what is not a number give way to the defaults: the sky still shows.
TEST_F(WindowLoopTest, SkyColoursThatAreNotNumbersFallBackToTheDefaults) {
    ASSERT_NO_FATAL_FAILURE(Open(false, 640, 360));
    Scene3D s = Build3D();
    s.light->cloudCover = 1;
    const Picture plain = Capture();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    s.light->cloudColor = {nan, 1, 1, 1};
    s.light->groundColor = {1, nan, 1, 1};
    s.light->groundAccent = {1, 1, std::numeric_limits<float>::infinity(), 1};
    const Picture hostile = Capture("scene3d_nan_sky.png");
    for (int c = 0; c < 3; ++c) {
        const double sky = hostile.Mean(c, 0, 0, hostile.w, hostile.h / 5);
        EXPECT_GT(sky, 20) << "channel " << c << ": the sky went dark";
        EXPECT_NEAR(sky, plain.Mean(c, 0, 0, plain.w, plain.h / 5), 2) << "channel " << c;
    }
}

// Records the app notices it hears.
class NoticeProbe : public Component {
    SW_COMPONENT(NoticeProbe)
public:
    static void Describe(Describer<NoticeProbe>&) {}
    std::vector<std::string> heard;
    void OnAppPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnAppFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
};

TEST_F(WindowLoopTest, WindowEventsReachComponentsAsAppNotices) {
    ASSERT_NO_FATAL_FAILURE(Open(false));
    auto& probe = CreateObject("Probe").AddComponent<NoticeProbe>();
    auto send = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        e.window.event = event;
        SDL_PushEvent(&e);
    };
    auto push = [&](Uint8 event) {
        send(event);
        ASSERT_TRUE(loop->Frame());
    };
    Input::FeedKey(Key::W, true);
    ASSERT_TRUE(loop->Frame());
    push(SDL_WINDOWEVENT_RESTORED);   // an un-maximise: no resume without a pause
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(loop->Frame());
    EXPECT_FALSE(Input::GetKey(Key::W)) << "keys held when focus went are released";
    push(SDL_WINDOWEVENT_MINIMIZED);
    push(SDL_WINDOWEVENT_RESTORED);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(probe.heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    send(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(loop->Frame()) << "closing the window ends the loop";
}

// A pad through SDL's game-controller layer, made as a virtual device: sticks, triggers and
// buttons arrive in Input; unplugging it releases everything and a second pad takes over.
TEST_F(WindowLoopTest, GameControllerDrivesTheInputFacade) {
    // Test windows have no focus, and SDL holds pad events back from unfocused windows.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_NO_FATAL_FAILURE(Open(false));
    auto attach = [] {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "test pad";
        int index = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    };
    int first = attach();
    // SDL reports a new pad within a few frames; on a loaded machine it can take seconds.
    const Uint64 giveUp = SDL_GetTicks64() + 10000;
    for (int i = 0; i < 3 || (!Input::GamepadConnected() && SDL_GetTicks64() < giveUp); ++i)
        ASSERT_TRUE(loop->Frame());
    ASSERT_TRUE(Input::GamepadConnected());
    SDL_Joystick* js = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(first));
    ASSERT_NE(js, nullptr);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, 16384);
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, -32768);   // pushed up
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(loop->Frame());
    EXPECT_NEAR(Input::GetPadAxis(PadAxis::LeftX), (0.5f - 0.15f) / 0.85f, 0.02f);   // dead zone
    EXPECT_NEAR(Input::GetPadAxis(PadAxis::LeftY), 1.0f, 0.02f);
    EXPECT_NEAR(Input::GetAxis("Throttle"), 1.0f, 0.02f);
    EXPECT_TRUE(Input::GetPadButton(PadButton::A));
    EXPECT_TRUE(Input::GetButton("Handbrake"));

    attach();
    ASSERT_TRUE(loop->Frame());
    SDL_JoystickDetachVirtual(first);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop->Frame());
    EXPECT_TRUE(Input::GamepadConnected()) << "the second pad took over";
    EXPECT_FALSE(Input::GetPadButton(PadButton::A));
    EXPECT_FLOAT_EQ(Input::GetPadAxis(PadAxis::LeftX), 0);
    SDL_JoystickDetachVirtual(0);   // device indices close up: the second pad is first now
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(loop->Frame());
    EXPECT_FALSE(Input::GamepadConnected());
}

// F12 saves the frame into the data directory; F11 switches fullscreen on and off again.
TEST_F(WindowLoopTest, F12SavesAScreenshotAndF11TogglesFullscreen) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("stuntway-f12-" + std::to_string(getpid()));
    fs::remove_all(dir);
    RuntimeOptions o;
    o.headless = false;
    o.dataDir = dir.string();
    o.seed = 7;
    o.boot = false;
    runtime = std::make_unique<Runtime>(o);
    WindowLoopOptions wo;
    wo.vsync = false;
    std::string error;
    loop = WindowLoop::Open(*runtime, wo, &error);
    ASSERT_TRUE(loop) << error;
    auto key = [&](SDL_Scancode code) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = code;
            e.key.keysym.sym = SDL_GetKeyFromScancode(code);
            SDL_PushEvent(&e);
            ASSERT_TRUE(loop->Frame());
        }
    };
    key(SDL_SCANCODE_F12);
    int shots = 0;
    for (const auto& f : fs::directory_iterator(dir))
        if (f.path().filename().string().starts_with("screenshot-") && f.path().extension() == ".png" &&
            fs::file_size(f.path()) > 1000)
            ++shots;
    EXPECT_EQ(shots, 1);

    SDL_Window* win = SDL_GL_GetCurrentWindow();
    auto fullscreen = [&] { return (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
    ASSERT_FALSE(fullscreen());
    key(SDL_SCANCODE_F11);
    EXPECT_TRUE(fullscreen());
    key(SDL_SCANCODE_F11);
    EXPECT_FALSE(fullscreen());
    loop.reset();
    runtime.reset();
    fs::remove_all(dir);
}

TEST_F(WindowLoopTest, ShadersAlsoBuildAsGlslEs300) {
    ASSERT_NO_FATAL_FAILURE(Open(false, 320, 180));
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
        GTEST_SKIP() << "this GL driver cannot compile GLSL ES 3.00 shaders";
    sdl_gl::GlRenderer es;
    std::string error;
    EXPECT_TRUE(es.Init(sdl_gl::GlslDialect::Es300, &error)) << error;
}

// The 3D programs are built for the first frame with a camera: each shadow filter, with and
// without patterns, and the sky over each ground from above and from below.
TEST_F(WindowLoopTest, TheSceneProgramsAlsoBuildAsGlslEs300) {
    ASSERT_NO_FATAL_FAILURE(Open(false, 320, 180));
    if (!epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
        GTEST_SKIP() << "this GL driver cannot compile GLSL ES 3.00 shaders";
    Camera& camera = CreateObject("Camera").AddComponent<Camera>();
    DirectionalLight& light = CreateObject("Sun").AddComponent<DirectionalLight>();
    sdl_gl::SceneRenderer es;
    std::string error;
    ASSERT_TRUE(es.Init(sdl_gl::GlslDialect::Es300, &error)) << error;
    Log::StartCapture();
    Log::ClearCaptured();
    for (int taps : {1, 4, 9})
        for (bool patterns : {false, true})
            for (auto ground : {DirectionalLight::Ground::Fields, DirectionalLight::Ground::Sea,
                                DirectionalLight::Ground::Grid})
                for (float height : {-10.0f, 10.0f}) {
                    GraphicsQualityLevel level;
                    level.shadowTaps = taps;
                    level.surfacePatterns = patterns;
                    es.SetQuality(level);
                    light.ground = ground;
                    light.groundHeight = height;
                    es.Draw(&camera, 320, 180);
                }
    std::string errors;
    for (const LogLine& l : Log::Captured())
        if (l.level == LogLevel::Error) errors += l.text + "\n";
    Log::StopCapture();
    EXPECT_EQ(errors, "");
}

}  // namespace
}  // namespace stuntway
