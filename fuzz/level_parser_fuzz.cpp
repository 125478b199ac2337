// libFuzzer target for the level parser: any text must give either a level whose layout builds
// or an empty level with a message naming the label, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "track/level_data.h"
#include "track/track_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    stuntway::LevelData level = stuntway::ParseLevel(text, "fuzz.json", &error);
    if (level.track.empty()) {
        if (error.rfind("fuzz.json: ", 0) != 0) std::abort();   // a failure always says where
        return 0;
    }
    std::string layout;
    stuntway::TrackPath path = stuntway::TrackPath::Build(level, &layout);
    if (path.Empty()) std::abort();                             // accepted levels lay out
    for (const auto& o : level.objects)
        if (o.at > path.Length() + 1e-3f) std::abort();
    return 0;
}
