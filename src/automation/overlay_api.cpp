// The overlay items of the last frame, for scripts:
//   game.overlay()   every label and box the last frame drew, in drawing order:
//                    {kind = "label" | "box", text =, x =, y =, w =, h = (pixels, origin top
//                    left), font =, color = {r =, g =, b =, a =} (text, overlay colour applied),
//                    box_color = {...} (boxes)}
// Headless runs have no overlay of their own: the script's run installs a recorder for its
// length (passing every item on to a backend that was there before).
#include <lua.hpp>

#include <new>
#include <vector>

#include "automation/lua_guard.h"
#include "core/engine.h"
#include "platform/overlay.h"

namespace stuntway::automation {
namespace {

constexpr const char* kCaptureKey = "stuntway.overlay_capture";
// More than any screen draws; a runaway component cannot fill the memory through it.
constexpr std::size_t kMaxItems = 10000;

class OverlayCapture : public OverlayBackend, public EngineSystem {
public:
    OverlayCapture() {
        if (!Engine::Exists()) return;
        mEngine = &Engine::Current();
        mNext = Overlay::Backend();
        Overlay::Use(this);
        mEngine->AddSystem(this);
    }
    ~OverlayCapture() override {
        if (!mEngine) return;
        if (Engine::Exists() && &Engine::Current() == mEngine) mEngine->RemoveSystem(this);
        if (Overlay::Backend() == this) Overlay::Use(mNext);
    }

    void BeginOverlay() override { mItems.clear(); }
    void Draw(const OverlayItem& item) override {
        if (mItems.size() < kMaxItems) mItems.push_back(item);
        if (mNext) mNext->Draw(item);
    }
    const std::vector<OverlayItem>& Items() const { return mItems; }

private:
    Engine* mEngine = nullptr;
    OverlayBackend* mNext = nullptr;
    std::vector<OverlayItem> mItems;
};

int CaptureGc(lua_State* L) {
    static_cast<OverlayCapture*>(lua_touserdata(L, 1))->~OverlayCapture();
    return 0;
}

OverlayCapture* Capture(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, kCaptureKey);
    auto* c = static_cast<OverlayCapture*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return c;
}

void PushColor(lua_State* L, const Color& c) {
    lua_createtable(L, 0, 4);
    lua_pushnumber(L, c.r);
    lua_setfield(L, -2, "r");
    lua_pushnumber(L, c.g);
    lua_setfield(L, -2, "g");
    lua_pushnumber(L, c.b);
    lua_setfield(L, -2, "b");
    lua_pushnumber(L, c.a);
    lua_setfield(L, -2, "a");
}

int GameOverlay(lua_State* L) {
    OverlayCapture* capture = Capture(L);
    const std::vector<OverlayItem> none;
    const std::vector<OverlayItem>& items = capture ? capture->Items() : none;
    lua_createtable(L, static_cast<int>(items.size()), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const OverlayItem& it = items[i];
        lua_createtable(L, 0, 9);
        lua_pushstring(L, it.kind == OverlayItem::Kind::Box ? "box" : "label");
        lua_setfield(L, -2, "kind");
        lua_pushlstring(L, it.text.data(), it.text.size());
        lua_setfield(L, -2, "text");
        lua_pushnumber(L, it.rect.x);
        lua_setfield(L, -2, "x");
        lua_pushnumber(L, it.rect.y);
        lua_setfield(L, -2, "y");
        lua_pushnumber(L, it.rect.width);
        lua_setfield(L, -2, "w");
        lua_pushnumber(L, it.rect.height);
        lua_setfield(L, -2, "h");
        lua_pushnumber(L, it.style.fontSize);
        lua_setfield(L, -2, "font");
        PushColor(L, it.style.textColor);
        lua_setfield(L, -2, "color");
        if (it.kind == OverlayItem::Kind::Box) {
            PushColor(L, it.boxColor);
            lua_setfield(L, -2, "box_color");
        }
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

}  // namespace

void InstallOverlayApi(lua_State* L) {
    // The recorder lives as long as the Lua state: its finaliser takes it out again.
    void* memory = lua_newuserdatauv(L, sizeof(OverlayCapture), 0);
    new (memory) OverlayCapture();
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, CaptureGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kCaptureKey);

    static const luaL_Reg kFunctions[] = {{"overlay", Guarded<GameOverlay>}, {nullptr, nullptr}};
    luaL_setfuncs(L, kFunctions, 0);
}

}  // namespace stuntway::automation
