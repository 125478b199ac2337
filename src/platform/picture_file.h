// Painted pictures kept on disk between runs: one file per picture, stamped with the build that
// painted it, so that a later start of the same build reads the pixels instead of painting them
// again. A file of another build, or one that is damaged in any way, is simply not used.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/pictures.h"

namespace stuntway {

// The running program's build identity (the size and time of writing of its file); empty
// when it cannot be told, and then nothing is kept.
const std::string& ProgramBuildStamp();

// Writes `picture` to `path` under `stamp`, beside it first and then renamed over it, so a reader
// never sees half a file; false with the reason in `why`.
bool WritePictureFile(const std::string& path, std::string_view stamp, const PictureData& picture,
                      std::string* why);
// The picture in `path` when it was written under `stamp` and is whole; nothing otherwise.
std::optional<PictureData> ReadPictureFile(const std::string& path, std::string_view stamp);

}  // namespace stuntway
