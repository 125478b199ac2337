#include "platform/pictures.h"

#include <algorithm>
#include <future>
#include <map>
#include <memory>

#include "core/log.h"
#include "platform/asset_table.h"

namespace stuntway {
namespace {

// Larger than any picture the game paints; a size past it is a painter's mistake.
constexpr int kMaxSide = 4096;

AssetTable<PictureData>& Table() {
    static AssetTable<PictureData> table;
    return table;
}

// Painters by name, and the pictures being painted ahead. Only the main thread touches these.
struct Ahead {
    std::map<std::string, std::shared_ptr<const PicturePainter>, std::less<>> painters;
    std::map<std::string, std::future<PictureData>, std::less<>> pending;
    std::map<std::string, bool, std::less<>> started;
};
Ahead& AheadState() {
    static Ahead ahead;
    return ahead;
}

}  // namespace

bool Pictures::Register(std::string name, PicturePainter painter) {
    if (!painter || Table().Has(name)) return false;
    auto shared = std::make_shared<const PicturePainter>(std::move(painter));
    std::string key = name;
    bool added = Table().Add(std::move(name), [key, shared] {
        AheadState().started.insert_or_assign(key, true);
        auto& pending = AheadState().pending;
        if (auto it = pending.find(key); it != pending.end()) {
            std::future<PictureData> painting = std::move(it->second);
            pending.erase(it);
            return painting.get();
        }
        return (*shared)();
    });
    if (added) AheadState().painters.emplace(key, shared);
    return added;
}

void Pictures::PaintAhead(std::string_view name) {
    Ahead& ahead = AheadState();
    auto painter = ahead.painters.find(name);
    if (painter == ahead.painters.end() || ahead.started.count(name)) return;
    ahead.started.emplace(std::string(name), true);
    std::shared_ptr<const PicturePainter> paint = painter->second;
    ahead.pending.emplace(std::string(name),
                          std::async(std::launch::async, [paint] { return (*paint)(); }));
}

bool Pictures::Has(std::string_view name) { return Table().Has(name); }

const PictureData* Pictures::Find(std::string_view name) {
    return Table().Find(name, [name](const PictureData& p) {
        bool fits = p.width > 0 && p.height > 0 && p.width <= kMaxSide && p.height <= kMaxSide &&
                    p.rgba.size() == std::size_t(p.width) * std::size_t(p.height) * 4 &&
                    p.border >= 0 && 2 * p.border <= std::min(p.width, p.height);
        if (!fits)
            Log::Error("pictures: \"" + std::string(name) + "\" was painted " +
                       std::to_string(p.width) + " x " + std::to_string(p.height) + " with " +
                       std::to_string(p.rgba.size()) + " bytes; drawn as a plain shape");
        return fits;
    });
}

const std::vector<std::string>& Pictures::Names() { return Table().Names(); }

}  // namespace stuntway
