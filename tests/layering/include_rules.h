// The include arrows between the folders of src/: which layer may include which, and which
// library headers each may name. The build already hides what a layer may not see; this check
// reads the sources themselves, so a wrong arrow is named with its file and line even where a
// header happens to be reachable.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stuntway::layering {

struct Violation {
    std::string file;   ///< path under src/, e.g. "track/nitro.cpp"
    int line = 0;       ///< 1-based
    std::string what;   ///< the include and why it is refused

    std::string Describe() const { return file + ":" + std::to_string(line) + ": " + what; }
};

// The layer of a path under src/ ("core", "kits", "backends/bullet", "vehicles", ...); empty
// for a path outside every layer.
std::string LayerOf(std::string_view pathUnderSrc);

// Checks one file's text; `pathUnderSrc` names it and decides its layer.
std::vector<Violation> CheckFile(std::string_view pathUnderSrc, std::string_view text);

// Every .h and .cpp under `srcDir`; files that cannot be read are violations too.
std::vector<Violation> CheckTree(const std::string& srcDir);

}  // namespace stuntway::layering
