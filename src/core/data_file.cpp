#include "core/data_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace stuntway {

std::string ByteSizeText(std::size_t bytes) {
    constexpr std::size_t kKb = 1024, kMb = 1024 * 1024;
    if (bytes >= kMb && bytes % kMb == 0) return std::to_string(bytes / kMb) + " MB";
    if (bytes >= kKb && bytes % kKb == 0) return std::to_string(bytes / kKb) + " KB";
    return std::to_string(bytes) + " bytes";
}

std::string ReadDataFile(const std::string& path, std::size_t maxBytes, std::string& text) {
    namespace fs = std::filesystem;
    text.clear();
    maxBytes = std::min(maxBytes, std::size_t(1) << 40);   // room for a chunk past the cap
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);   // follows links, as the open does
    if (ec || !fs::exists(status)) return "cannot be opened";
    // Devices and pipes report no useful size and may never end (or never start).
    if (!fs::is_regular_file(status)) return "is not a regular file";
    const std::uintmax_t size = fs::file_size(path, ec);
    const std::string tooLarge = "is larger than " + ByteSizeText(maxBytes);
    if (!ec && size > maxBytes) return tooLarge;

    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be opened";
    constexpr std::size_t kChunk = 64 * 1024;
    if (!ec) text.reserve(static_cast<std::size_t>(size));
    // The size seen above is only a hint: stop at the first chunk past the cap. (Whole chunks,
    // since some kernel files refuse reads of odd sizes.)
    while (text.size() <= maxBytes) {
        const std::size_t have = text.size();
        text.resize(have + kChunk);
        in.read(text.data() + have, static_cast<std::streamsize>(kChunk));
        text.resize(have + static_cast<std::size_t>(in.gcount()));
        if (in.eof()) break;
        if (!in) {
            text.clear();
            return "cannot be read";
        }
    }
    if (text.size() > maxBytes) {
        text.clear();
        return tooLarge;
    }
    return "";
}

std::string ReplaceDataFile(const std::string& path, std::string_view bytes,
                            const std::string& temporary) {
    namespace fs = std::filesystem;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot be created";
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return "could not be written";
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        const std::string why = "could not be renamed into place: " + ec.message();
        fs::remove(temporary, ec);
        return why;
    }
    return "";
}

}  // namespace stuntway
