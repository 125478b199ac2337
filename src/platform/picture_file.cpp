/*
 * Saves a painted picture to a file and reads it back only when the stamp, sizes and checksum all
 * agree. The file holds the magic, the stamp's length, the stamp, the Header and the RGBA bytes,
 * in that order and in the machine's own byte order. WritePictureFile and ReadPictureFile must
 * keep to the same layout and the same Checksum. Both refuse an empty stamp, so when
 * ProgramBuildStamp fails nothing is stored or used.
 */
#include "platform/picture_file.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace stuntway {
namespace {

// A file that starts with other bytes is refused, so a change of layout needs a change here.
constexpr char kMagic[8] = {'S', 'W', 'P', 'I', 'C', 'T', '0', '1'};
constexpr int kMaxSide = 4096;           // as Pictures accepts
constexpr std::uint32_t kMaxStamp = 256;

// The fixed part after the magic and the stamp.
struct Header {
    std::int32_t width = 0, height = 0, border = 0;
    float borderUnits = 0;
    std::uint32_t cover = 0;
    std::uint32_t unused = 0;        // keeps the checksum aligned with no padding of its own
    std::uint64_t checksum = 0;
};

// Catches a damaged file, not a forged one: eight bytes at a time, mixed.
std::uint64_t Checksum(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        // Copied rather than read through a cast pointer, which would break the aliasing rules.
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        // Multiplying carries bits only upwards; this folds the high half back so it also affects
        // the low bits.
        h ^= h >> 32;
    }
    // The tail goes byte by byte: 20 bytes are two words and four single bytes.
    for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}

// Five four-byte fields make 20 bytes, `unused` brings them to 24, and the checksum ends at 32.
// Padding would put undefined bytes into the file.
static_assert(sizeof(Header) == 32, "the header is written as it lies in memory");

}  // namespace

const std::string& ProgramBuildStamp() {
    // A rebuild writes a new program file: its size and time of writing tell builds apart.
    static const std::string stamp = [] {
        namespace fs = std::filesystem;
        // The error_code forms turn a failure into an empty stamp instead of an exception, for
        // instance on a system without /proc.
        std::error_code ec;
        const fs::path self = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return std::string();
        const std::uintmax_t size = fs::file_size(self, ec);
        if (ec) return std::string();
        const auto written = fs::last_write_time(self, ec);
        if (ec) return std::string();
        return std::to_string(size) + "-" +
               std::to_string(written.time_since_epoch().count());
    }();
    return stamp;
}

bool WritePictureFile(const std::string& path, std::string_view stamp, const PictureData& p,
                      std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    // Four bytes per pixel, so 2 by 3 needs exactly 24. Empty parts are refused here also because
    // fwrite returns 0 for them, which would look like a failed write.
    if (stamp.empty() || stamp.size() > kMaxStamp || p.width <= 0 || p.height <= 0 ||
        p.width > kMaxSide || p.height > kMaxSide ||
        p.rgba.size() != static_cast<std::size_t>(p.width) * p.height * 4)
        return fail("the picture or its stamp cannot be kept");
    Header h;
    h.width = p.width;
    h.height = p.height;
    h.border = p.border;
    h.borderUnits = p.borderUnits;
    h.cover = p.cover ? 1 : 0;
    h.checksum = Checksum(p.rgba);
    const auto length = static_cast<std::uint32_t>(stamp.size());
    // Two games may keep the same picture at once: each writes a file of its own first.
    const std::string partial =
        path + ".partial." +
        std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()) ^
                       static_cast<std::size_t>(
                           std::chrono::steady_clock::now().time_since_epoch().count()));
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f) return fail(partial + " cannot be made (" + std::strerror(errno) + ")");
    // The chain stops at the first failed write; its order is the file's layout.
    bool ok = std::fwrite(kMagic, sizeof kMagic, 1, f) == 1 &&
              std::fwrite(&length, sizeof length, 1, f) == 1 &&
              std::fwrite(stamp.data(), stamp.size(), 1, f) == 1 &&
              std::fwrite(&h, sizeof h, 1, f) == 1 &&
              std::fwrite(p.rgba.data(), p.rgba.size(), 1, f) == 1;
    // fclose stands first so it runs even after a failed write. Buffered bytes may reach the disk
    // only here, so its result counts too.
    ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    // The partial file lies in the same directory, so the rename stays within one file system and
    // replaces an older picture in one step.
    if (ok) std::filesystem::rename(partial, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(partial, ec);
        return fail(path + " could not be written in full");
    }
    return true;
}

std::optional<PictureData> ReadPictureFile(const std::string& path, std::string_view stamp) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // Counted with the expected stamp: one of 5 characters gives 8 + 4 + 5 + 32 = 49 bytes before
    // the pixels.
    const std::uintmax_t fixed = sizeof kMagic + sizeof(std::uint32_t) + stamp.size() + sizeof(Header);
    if (ec || stamp.empty() || stamp.size() > kMaxStamp || size < fixed ||
        size > fixed + std::uintmax_t(kMaxSide) * kMaxSide * 4)
        return std::nullopt;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    char magic[sizeof kMagic];
    std::uint32_t length = 0;
    std::string written(stamp.size(), '\0');
    Header h;
    PictureData p;
    // Each test guards the next step: the length must match before the stamp is read into a buffer
    // of the expected size. The last one ties the header to the real file size, so 2 by 3 pixels
    // under a 5-character stamp must be 49 + 24 = 73 bytes.
    bool ok = std::fread(magic, sizeof magic, 1, f) == 1 &&
              std::memcmp(magic, kMagic, sizeof magic) == 0 &&
              std::fread(&length, sizeof length, 1, f) == 1 && length == stamp.size() &&
              std::fread(written.data(), written.size(), 1, f) == 1 && written == stamp &&
              std::fread(&h, sizeof h, 1, f) == 1 && h.width > 0 && h.height > 0 &&
              h.width <= kMaxSide && h.height <= kMaxSide && h.border >= 0 &&
              2 * h.border <= std::min(h.width, h.height) && std::isfinite(h.borderUnits) &&
              h.cover <= 1 &&
              size == fixed + static_cast<std::uintmax_t>(h.width) * h.height * 4;
    if (ok) {
        // Memory is taken only after the sizes agree, so a damaged header cannot ask for more than
        // the file holds.
        p.rgba.resize(static_cast<std::size_t>(h.width) * h.height * 4);
        ok = std::fread(p.rgba.data(), p.rgba.size(), 1, f) == 1 && Checksum(p.rgba) == h.checksum;
    }
    std::fclose(f);
    if (!ok) return std::nullopt;
    p.width = h.width;
    p.height = h.height;
    p.border = h.border;
    p.borderUnits = h.borderUnits;
    p.cover = h.cover == 1;
    return p;
}

}  // namespace stuntway
