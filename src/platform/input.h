// Input: device state (keyboard, pointer, touch, gamepad) and a table of named actions bound to
// them, behind one static facade, the same headless and windowed. The window backend (or a
// script, or a test) feeds events between frames; the frame commits them in its input step, so
// "pressed this frame" holds for exactly one frame even when a key went down and up again between
// two frames.
//
// Pointer positions are in drawable pixels with the origin at the bottom left (as UI rectangles
// and camera rays use them); the overlay uses the top left instead (overlay.h).
//
// Named actions read all devices at once, so game code asks one question. The game binds its
// actions at start (BindAxis, BindButton): an axis to keys for -1 and +1 and a pad axis, a button
// to keys and pad buttons. Two axes are the platform's own and cannot be rebound:
//   "Mouse X"     pointer movement this frame, pixels x 0.1 (right positive)
//   "Mouse Y"     pointer movement this frame, pixels x 0.1 (up positive)
// A script may pin any named axis or button (SetAxisOverride), which wins over the devices.
// Bindings are configuration, not state: Reset() keeps them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "core/math.h"

namespace stuntway {

enum class Key : std::uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right,
    Space, Return, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// Key by name: "a".."z", "0".."9", "up", "down", "left", "right", "space", "return", "escape",
// "tab", "backspace", "left shift", "right shift", "left ctrl", "right ctrl", "left alt",
// "right alt", "f1".."f12" (case-insensitive); Key::None for an unknown name.
Key KeyFromName(std::string_view name);
const char* KeyName(Key key);

enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class PadButton : std::uint8_t {
    A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    std::int64_t id = 0;
    Vec2 position;                   ///< drawable pixels, bottom-left origin
    TouchPhase phase = TouchPhase::Began;
};

// An axis of the action table. Keys give full deflection (both sides held: 0); the pad axis wins
// when it is pushed further than the keys.
struct AxisBinding {
    std::vector<Key> negative;       ///< keys that read -1
    std::vector<Key> positive;       ///< keys that read +1
    std::optional<PadAxis> pad;      ///< read while a pad is connected
};

// A button of the action table: held while any of its keys or pad buttons is held.
struct ButtonBinding {
    std::vector<Key> keys;
    std::vector<PadButton> padButtons;
};

// The drawable size the game renders to; headless runs keep 1280 x 720.
class Screen {
public:
    static int Width() { return sWidth; }
    static int Height() { return sHeight; }
    // Window backend (or tests): the drawable size in pixels.
    static void SetSize(int width, int height);

private:
    static inline int sWidth = 1280;
    static inline int sHeight = 720;
};

// A named axis or button looked up once: reads through it answer exactly as the reads by name
// do (pinned values and the platform's own axes included), and find the name again only after
// the action table changed. For names read every frame.
class InputAction {
public:
    explicit InputAction(std::string name) : mName(std::move(name)) {}
    const std::string& Name() const { return mName; }

private:
    friend class Input;
    std::string mName;
    mutable std::uint64_t mTable = 0;              ///< table version resolved against; 0: never
    mutable const AxisBinding* mAxis = nullptr;
    mutable const ButtonBinding* mButton = nullptr;
    mutable bool mPlatformAxis = false;            ///< one of the platform's own axes
};

class Input {
public:
    // ---- reads, valid for the whole frame
    static bool GetKey(Key key);                 // held
    static bool GetKeyDown(Key key);             // went down since the last frame
    static bool GetKeyUp(Key key);               // went up since the last frame
    static bool AnyKeyDown();

    // Pointer buttons: 0 primary, 1 secondary, 2 middle. The first touch drives button 0 too.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 PointerPosition();

    static int TouchCount();
    static Touch GetTouch(int index);            // index < TouchCount()

    static bool GamepadConnected();
    static float GetPadAxis(PadAxis axis);       // sticks -1..1 (up positive), triggers 0..1
    static bool GetPadButton(PadButton button);
    static bool GetPadButtonDown(PadButton button);

    // Named axes and buttons (header comment); 0 / false for unbound names.
    static float GetAxis(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static float GetAxis(const InputAction& action);
    static bool GetButton(const InputAction& action);
    static bool GetButtonDown(const InputAction& action);

    // ---- the action table, at start (binding a name again replaces its binding)
    // False, and nothing bound, for the platform's own axes and an empty name.
    static bool BindAxis(std::string name, AxisBinding binding);
    static bool BindButton(std::string name, ButtonBinding binding);
    static void ClearBindings();                 // tests: an empty table

    // ---- feeding, between frames (window backend, scripts, tests)
    static void FeedKey(Key key, bool down);
    static void FeedPointerMove(Vec2 position);
    static void FeedPointerButton(int button, bool down, Vec2 position);
    static void FeedTouch(std::int64_t id, TouchPhase phase, Vec2 position);
    static void FeedPadConnected(bool connected);
    static void FeedPadAxis(PadAxis axis, float value);   // clamped to the axis's range
    static void FeedPadButton(PadButton button, bool down);
    // Pins a named axis (or button, with 0 / 1) to `value` until cleared.
    static void SetAxisOverride(std::string_view name, float value);
    static void ClearAxisOverride(std::string_view name);
    // Everything released, overrides cleared (a new run, or the window lost focus); the
    // bindings stay.
    static void Reset();

    // The frame's input step (InputSystem::BeginFrame).
    static void CommitFrame();

private:
    static void Resolve(const InputAction& action);
};

// Commits the fed events at the start of every engine frame. The runtime installs it first.
class InputSystem : public EngineSystem {
public:
    void BeginFrame() override { Input::CommitFrame(); }
};

}  // namespace stuntway
