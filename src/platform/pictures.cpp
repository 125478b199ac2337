#include "platform/pictures.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <set>

#include "core/log.h"
#include "platform/asset_table.h"
#include "platform/picture_file.h"

namespace stuntway {
namespace {

// Larger than any picture the game paints; a size past it is a painter's mistake.
constexpr int kMaxSide = 4096;

AssetTable<PictureData>& Table() {
    static AssetTable<PictureData> table;
    return table;
}

// A picture painted ahead (or read back from disk), and what could not be kept of it.
struct Painted {
    PictureData picture;
    std::string note;
};

// Painters by name, and the pictures being painted ahead. Only the main thread touches these.
struct Ahead {
    std::map<std::string, std::shared_ptr<const PicturePainter>, std::less<>> painters;
    std::map<std::string, std::future<Painted>, std::less<>> pending;
    std::map<std::string, bool, std::less<>> started;
    std::string diskDir;
    // Pictures found so far, and those whose pixels went to a renderer and were let go.
    std::map<std::string, PictureData*, std::less<>> found;
    std::set<std::string, std::less<>> released;
    std::set<std::string, std::less<>> brief;
};

// Names become file names: only plain ones are kept.
bool PlainName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

// Runs on the worker: the kept picture when there is a whole one of this build, else a fresh
// painting, kept for the next run.
Painted PaintOrRead(const PicturePainter& paint, const std::string& path,
                    const std::string& stamp) {
    Painted out;
    if (path.empty() || stamp.empty()) {
        out.picture = paint();
        return out;
    }
    if (auto kept = ReadPictureFile(path, stamp)) {
        out.picture = std::move(*kept);
        return out;
    }
    out.picture = paint();
    std::string why;
    if (!WritePictureFile(path, stamp, out.picture, &why))
        out.note = "pictures: not kept for the next start: " + why;
    return out;
}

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
            std::future<Painted> painting = std::move(it->second);
            pending.erase(it);
            Painted painted = painting.get();
            if (!painted.note.empty()) Log::Info(painted.note);
            return std::move(painted.picture);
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
    std::string path;
    if (!ahead.diskDir.empty() && PlainName(name))
        path = (std::filesystem::path(ahead.diskDir) / (std::string(name) + ".picture")).string();
    // The worker keeps its own copies: nothing it reads may go before it ends.
    ahead.pending.emplace(std::string(name),
                          std::async(std::launch::async, [paint, path, stamp = ProgramBuildStamp()] {
                              return PaintOrRead(*paint, path, stamp);
                          }));
}

void Pictures::WaitForPaintings() {
    for (auto& [name, painting] : AheadState().pending)
        if (painting.valid()) painting.wait();
}

void Pictures::KeepOnDisk(const std::string& dir) {
    Ahead& ahead = AheadState();
    ahead.diskDir.clear();
    if (dir.empty() || ProgramBuildStamp().empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::Info("pictures: " + dir + " cannot be made (" + ec.message() +
                  "); pictures are painted at every start");
        return;
    }
    ahead.diskDir = dir;
}

bool Pictures::Has(std::string_view name) { return Table().Has(name); }

namespace {

// A painter's mistake shows as a plain shape, not as a read past the pixels.
bool Fits(std::string_view name, const PictureData& p) {
    bool fits = p.width > 0 && p.height > 0 && p.width <= kMaxSide && p.height <= kMaxSide &&
                p.rgba.size() == std::size_t(p.width) * std::size_t(p.height) * 4 &&
                p.border >= 0 && 2 * p.border <= std::min(p.width, p.height);
    if (!fits)
        Log::Error("pictures: \"" + std::string(name) + "\" was painted " +
                   std::to_string(p.width) + " x " + std::to_string(p.height) + " with " +
                   std::to_string(p.rgba.size()) + " bytes; drawn as a plain shape");
    return fits;
}

}  // namespace

const PictureData* Pictures::Find(std::string_view name) {
    Ahead& ahead = AheadState();
    if (auto it = ahead.released.find(name); it != ahead.released.end()) {
        // Its pixels went to a renderer before: painted again, into the same picture.
        auto painter = ahead.painters.find(name);
        auto made = ahead.found.find(name);
        if (painter == ahead.painters.end() || made == ahead.found.end()) return nullptr;
        PictureData fresh = (*painter->second)();
        if (!Fits(name, fresh)) return nullptr;
        *made->second = std::move(fresh);
        ahead.released.erase(it);
        return made->second;
    }
    const PictureData* p =
        Table().Find(name, [name](const PictureData& q) { return Fits(name, q); });
    // The table owns its pictures as non-const objects; only their pixels are ever let go.
    if (p) ahead.found.emplace(std::string(name), const_cast<PictureData*>(p));
    return p;
}

void Pictures::ReleasePixels(std::string_view name) {
    Ahead& ahead = AheadState();
    auto made = ahead.found.find(name);
    if (made == ahead.found.end()) return;
    std::vector<std::uint8_t>().swap(made->second->rgba);
    ahead.released.emplace(made->first);
}

void Pictures::MarkShownBriefly(std::string_view name) {
    if (Has(name)) AheadState().brief.emplace(name);
}

bool Pictures::ShownBriefly(std::string_view name) {
    const auto& brief = AheadState().brief;
    return !brief.empty() && brief.count(name) > 0;
}

const std::vector<std::string>& Pictures::Names() { return Table().Names(); }

}  // namespace stuntway
