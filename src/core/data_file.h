// Reading a small data file whole (a level, a vehicle spec, the pending notifications). Only a
// regular file under the caller's cap is read, and the read itself stops just past the cap, so a
// link to a device, a file that grows while it is read or one that lies about its size never
// runs away with the memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stuntway {

// Reads `path` into `text`. Returns "" on success, otherwise why not, without the path
// ("cannot be opened", "is not a regular file", "is larger than 4 MB", "cannot be read").
std::string ReadDataFile(const std::string& path, std::size_t maxBytes, std::string& text);

// Writes `bytes` to `temporary` and renames it over `path`, so that a reader finds the old file
// or the whole new one, never half of either; a failure removes the temporary file. Returns ""
// on success, otherwise why not, without the path ("cannot be created", "could not be written",
// "could not be renamed into place: ...").
std::string ReplaceDataFile(const std::string& path, std::string_view bytes,
                            const std::string& temporary);

// "4 MB", "256 KB" or "100 bytes": a cap as the messages above name it.
std::string ByteSizeText(std::size_t bytes);

}  // namespace stuntway
