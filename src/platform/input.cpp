#include "platform/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>

namespace stuntway {
namespace {

// A set of switches (keys, buttons) with the live state fed between frames and the state the
// frame sees. Presses and releases between two commits are remembered separately, so a tap
// shorter than a frame still reads as pressed (and released) in the next frame.
template <std::size_t N>
struct Switches {
    std::array<bool, N> live{}, held{}, down{}, up{}, wentDown{}, wentUp{};
    // Something was fed since the last commit, or the last commit showed a press, a release or a
    // tap. Otherwise a commit would leave everything as it is, and it is skipped.
    bool unsettled = true;

    void Feed(std::size_t i, bool isDown) {
        if (i >= N || live[i] == isDown) return;
        live[i] = isDown;
        (isDown ? wentDown : wentUp)[i] = true;
        unsettled = true;
    }
    void Commit() {
        if (!unsettled) return;
        bool edges = false;
        for (std::size_t i = 0; i < N; ++i) {
            down[i] = wentDown[i];
            up[i] = wentUp[i];
            // A tap within one frame shows as held for that frame.
            held[i] = live[i] || (wentDown[i] && wentUp[i]);
            wentDown[i] = wentUp[i] = false;
            edges = edges || down[i] || up[i] || held[i] != live[i];
        }
        unsettled = edges;
    }
    void Reset() { *this = Switches{}; }
};

struct State {
    Switches<static_cast<std::size_t>(Key::Count)> keys;
    Switches<3> pointerButtons;
    Switches<static_cast<std::size_t>(PadButton::Count)> padButtons;
    Vec2 livePointer, framePointer, previousPointer;
    bool pointerSeen = false;
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> padAxes{};
    bool padConnected = false;
    std::vector<Touch> liveTouches;              // fed phases since the last commit
    std::vector<Touch> frameTouches;
    std::int64_t pointerTouch = -1;              // the touch that drives pointer button 0
    std::map<std::string, float, std::less<>> overrides;
};

State& S() {
    static State s;
    return s;
}

// Kept apart from the device state: Reset() leaves the bindings alone. The version changes with
// every change of the table, so resolved actions know to look again.
struct Table {
    std::map<std::string, AxisBinding, std::less<>> axes;
    std::map<std::string, ButtonBinding, std::less<>> buttons;
    std::uint64_t version = 1;
};

Table& Bindings() {
    static Table t;
    return t;
}

constexpr std::string_view kMouseX = "Mouse X", kMouseY = "Mouse Y";

bool KeyHeld(Key k) { return S().keys.held[static_cast<std::size_t>(k)]; }
bool KeyDown(Key k) { return S().keys.down[static_cast<std::size_t>(k)]; }
float Pad(PadAxis a) { return S().padConnected ? S().padAxes[static_cast<std::size_t>(a)] : 0; }
bool PadHeld(PadButton b) {
    return S().padConnected && S().padButtons.held[static_cast<std::size_t>(b)];
}
bool PadDown(PadButton b) {
    return S().padConnected && S().padButtons.down[static_cast<std::size_t>(b)];
}

// Keyboard gives full deflection; the stick wins when it is pushed further.
float Combine(float keyboard, float stick) {
    return std::fabs(stick) > std::fabs(keyboard) ? stick : keyboard;
}

bool AnyHeld(const std::vector<Key>& keys) {
    return std::any_of(keys.begin(), keys.end(), KeyHeld);
}

float Read(const AxisBinding& b) {
    float keyboard = (AnyHeld(b.positive) ? 1.0f : 0.0f) - (AnyHeld(b.negative) ? 1.0f : 0.0f);
    return b.pad ? Combine(keyboard, Pad(*b.pad)) : keyboard;
}

bool Held(const ButtonBinding& b) {
    return AnyHeld(b.keys) || std::any_of(b.padButtons.begin(), b.padButtons.end(), PadHeld);
}

bool WentDown(const ButtonBinding& b) {
    return std::any_of(b.keys.begin(), b.keys.end(), KeyDown) ||
           std::any_of(b.padButtons.begin(), b.padButtons.end(), PadDown);
}

const std::array<const char*, static_cast<std::size_t>(Key::Count)>& Names() {
    static const std::array<const char*, static_cast<std::size_t>(Key::Count)> names = {
        "none", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p",
        "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7",
        "8", "9", "up", "down", "left", "right", "space", "return", "escape", "tab", "backspace",
        "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt", "f1",
        "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
    return names;
}

}  // namespace

Key KeyFromName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "enter") lower = "return";
    const auto& names = Names();
    for (std::size_t i = 1; i < names.size(); ++i)
        if (lower == names[i]) return static_cast<Key>(i);
    return Key::None;
}

const char* KeyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < Names().size() ? Names()[i] : "none";
}

void Screen::SetSize(int width, int height) {
    sWidth = std::max(1, width);
    sHeight = std::max(1, height);
}

// ---- reads ----------------------------------------------------------------------------------

bool Input::GetKey(Key key) { return KeyHeld(key); }
bool Input::GetKeyDown(Key key) { return KeyDown(key); }
bool Input::GetKeyUp(Key key) { return S().keys.up[static_cast<std::size_t>(key)]; }
bool Input::AnyKeyDown() {
    const auto& d = S().keys.down;
    return std::any_of(d.begin(), d.end(), [](bool b) { return b; });
}

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < 3 && S().pointerButtons.held[button];
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < 3 && S().pointerButtons.down[button];
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < 3 && S().pointerButtons.up[button];
}
Vec2 Input::PointerPosition() { return S().framePointer; }

int Input::TouchCount() { return static_cast<int>(S().frameTouches.size()); }
Touch Input::GetTouch(int index) {
    const auto& t = S().frameTouches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}

bool Input::GamepadConnected() { return S().padConnected; }
float Input::GetPadAxis(PadAxis axis) { return Pad(axis); }
bool Input::GetPadButton(PadButton button) { return PadHeld(button); }
bool Input::GetPadButtonDown(PadButton button) { return PadDown(button); }

float Input::GetAxis(std::string_view name) {
    if (auto it = S().overrides.find(name); it != S().overrides.end()) return it->second;
    if (name == kMouseX) return (S().framePointer.x - S().previousPointer.x) * 0.1f;
    if (name == kMouseY) return (S().framePointer.y - S().previousPointer.y) * 0.1f;
    const auto& axes = Bindings().axes;
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : Read(it->second);
}

bool Input::GetButton(std::string_view name) {
    if (auto it = S().overrides.find(name); it != S().overrides.end()) return it->second != 0;
    const auto& buttons = Bindings().buttons;
    auto it = buttons.find(name);
    return it != buttons.end() && Held(it->second);
}

bool Input::GetButtonDown(std::string_view name) {
    if (S().overrides.count(name)) return false;
    const auto& buttons = Bindings().buttons;
    auto it = buttons.find(name);
    return it != buttons.end() && WentDown(it->second);
}

// Map nodes stay put while the table keeps its version, so the pointers hold until it changes.
void Input::Resolve(const InputAction& action) {
    const Table& table = Bindings();
    if (action.mTable == table.version) return;
    const std::string_view name = action.mName;
    auto axis = table.axes.find(name);
    auto button = table.buttons.find(name);
    action.mAxis = axis == table.axes.end() ? nullptr : &axis->second;
    action.mButton = button == table.buttons.end() ? nullptr : &button->second;
    action.mPlatformAxis = name == kMouseX || name == kMouseY;
    action.mTable = table.version;
}

// Pinned values and the platform's own axes are rare: the reads by name answer those.
float Input::GetAxis(const InputAction& action) {
    if (!S().overrides.empty()) return GetAxis(std::string_view(action.mName));
    Resolve(action);
    if (action.mPlatformAxis) return GetAxis(std::string_view(action.mName));
    return action.mAxis ? Read(*action.mAxis) : 0.0f;
}

bool Input::GetButton(const InputAction& action) {
    if (!S().overrides.empty()) return GetButton(std::string_view(action.mName));
    Resolve(action);
    return action.mButton && Held(*action.mButton);
}

bool Input::GetButtonDown(const InputAction& action) {
    if (!S().overrides.empty()) return GetButtonDown(std::string_view(action.mName));
    Resolve(action);
    return action.mButton && WentDown(*action.mButton);
}

// ---- the action table -----------------------------------------------------------------------

bool Input::BindAxis(std::string name, AxisBinding binding) {
    if (name.empty() || name == kMouseX || name == kMouseY) return false;
    Bindings().axes[std::move(name)] = std::move(binding);
    ++Bindings().version;
    return true;
}

bool Input::BindButton(std::string name, ButtonBinding binding) {
    if (name.empty()) return false;
    Bindings().buttons[std::move(name)] = std::move(binding);
    ++Bindings().version;
    return true;
}

void Input::ClearBindings() {
    const std::uint64_t next = Bindings().version + 1;
    Bindings() = Table{};
    Bindings().version = next;
}

// ---- feeding --------------------------------------------------------------------------------

void Input::FeedKey(Key key, bool down) { S().keys.Feed(static_cast<std::size_t>(key), down); }

void Input::FeedPointerMove(Vec2 position) {
    S().livePointer = position;
    if (!S().pointerSeen) {
        // The first position seen is no movement.
        S().pointerSeen = true;
        S().framePointer = S().previousPointer = position;
    }
}

void Input::FeedPointerButton(int button, bool down, Vec2 position) {
    FeedPointerMove(position);
    if (button >= 0 && button < 3) S().pointerButtons.Feed(button, down);
}

void Input::FeedTouch(std::int64_t id, TouchPhase phase, Vec2 position) {
    auto& live = S().liveTouches;
    auto it = std::find_if(live.begin(), live.end(), [id](const Touch& t) { return t.id == id; });
    if (it == live.end()) {
        if (phase == TouchPhase::Ended) return;
        live.push_back({id, position, TouchPhase::Began});
    } else {
        it->position = position;
        // A touch that began this frame keeps Began until the frame has seen it.
        if (it->phase != TouchPhase::Began || phase == TouchPhase::Ended) it->phase = phase;
    }
    // The first finger down acts as the primary pointer button.
    if (phase == TouchPhase::Began && S().pointerTouch < 0) {
        S().pointerTouch = id;
        FeedPointerButton(0, true, position);
    } else if (id == S().pointerTouch) {
        FeedPointerMove(position);
        if (phase == TouchPhase::Ended) {
            FeedPointerButton(0, false, position);
            S().pointerTouch = -1;
        }
    }
}

void Input::FeedPadConnected(bool connected) {
    S().padConnected = connected;
    if (!connected) {
        S().padAxes = {};
        S().padButtons.Reset();
    }
}

void Input::FeedPadAxis(PadAxis axis, float value) {
    auto i = static_cast<std::size_t>(axis);
    if (i >= S().padAxes.size()) return;
    bool trigger = axis == PadAxis::LeftTrigger || axis == PadAxis::RightTrigger;
    S().padAxes[i] = std::isfinite(value) ? std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f) : 0;
}

void Input::FeedPadButton(PadButton button, bool down) {
    S().padButtons.Feed(static_cast<std::size_t>(button), down);
}

void Input::SetAxisOverride(std::string_view name, float value) {
    S().overrides[std::string(name)] = value;
}

void Input::ClearAxisOverride(std::string_view name) {
    if (auto it = S().overrides.find(name); it != S().overrides.end()) S().overrides.erase(it);
}

void Input::Reset() { S() = State{}; }

void Input::CommitFrame() {
    State& s = S();
    s.keys.Commit();
    s.pointerButtons.Commit();
    s.padButtons.Commit();
    s.previousPointer = s.framePointer;
    s.framePointer = s.livePointer;
    s.frameTouches = s.liveTouches;
    // Ended touches are seen once; the others carry on as stationary until they move.
    std::erase_if(s.liveTouches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : s.liveTouches) t.phase = TouchPhase::Stationary;
}

}  // namespace stuntway
