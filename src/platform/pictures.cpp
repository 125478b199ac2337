#include "platform/pictures.h"

#include <algorithm>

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

}  // namespace

bool Pictures::Register(std::string name, PicturePainter painter) {
    return Table().Add(std::move(name), std::move(painter));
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
