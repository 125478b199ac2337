/*
 * Checks the #include lines of a source tree against a table of which layer may include which, and
 * returns what breaks it as a list of violations. CheckTree gathers and reads the files and hands
 * each path, relative to the source folder, with its text to CheckFile. That takes the file's
 * layer from the path, parses line by line and sends quoted names to the layer table, angled ones
 * to the library table. Both checks answer with an empty string for allowed and a reason
 * otherwise. The tables are built on first use and only read afterwards.
 */
#include "layering/include_rules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace stuntway::layering {
namespace {
namespace fs = std::filesystem;

const std::set<std::string> kGame = {"vehicles", "game_flow", "bike", "rewards", "services"};

// Who may include whom, as the layer table of the design has it.
const std::map<std::string, std::set<std::string>>& Arrows() {
    // App and the backends have no entry: CheckQuoted settles them before it looks here. A key
    // also makes its folder a known layer for LayerOf, so a new layer needs an entry even if it
    // may include nothing, as core does.
    static const std::map<std::string, std::set<std::string>> arrows = [] {
        std::map<std::string, std::set<std::string>> a;
        a["core"] = {};
        a["platform"] = {"core"};
        a["kits"] = {"core", "platform"};
        a["art"] = {"core", "platform"};
        a["track"] = {"core", "platform", "kits"};
        for (const std::string& g : kGame) {
            a[g] = {"core", "platform", "kits", "track"};
            a[g].insert(kGame.begin(), kGame.end());
        }
        a["scenes"] = {"core", "platform", "kits", "art", "track"};
        a["scenes"].insert(kGame.begin(), kGame.end());
        // Copies the scenes set as it stands, so that set must be complete by now.
        a["automation"] = a["scenes"];
        a["automation"].insert("scenes");
        return a;
    }();
    return arrows;
}

// Library headers by the first part of their name, and the layers that may name them.
struct Library {
    // Compared with the start of the header name; the first entry that matches decides, so a
    // longer prefix has to stand before a shorter one it begins with.
    const char* prefix;
    std::set<std::string> layers;
};
const std::vector<Library>& Libraries() {
    static const std::vector<Library> libs = {
        {"btBullet", {"backends/bullet"}},
        {"BulletCollision/", {"backends/bullet"}},
        {"BulletDynamics/", {"backends/bullet"}},
        {"LinearMath/", {"backends/bullet"}},
        {"box2d/", {"backends/box2d"}},
        {"SDL", {"backends/sdl_gl", "backends/sim"}},
        {"epoxy/", {"backends/sdl_gl"}},
        {"imgui", {"backends/sdl_gl"}},
        {"backends/imgui_impl", {"backends/sdl_gl"}},
        {"stb_", {"backends/sdl_gl"}},
        {"AL/", {"backends/openal"}},
        {"sqlite3.h", {"backends/sqlite", "backends/sim"}},
        {"lua", {"automation"}},
        {"lauxlib.h", {"automation"}},
        {"lualib.h", {"automation"}},
        {"CLI/", {"app"}},
        // The C library's allocator settings, made once at start.
        {"malloc.h", {"app"}},
        // Content is read with nlohmann-json wherever it is read.
        {"nlohmann/", {"track", "vehicles", "game_flow", "bike", "rewards", "services", "scenes",
                       "automation", "app", "backends/sim"}},
    };
    return libs;
}

// Standard headers have no extension and no folder (<vector>, <cmath>).
bool IsStandard(std::string_view header) {
    return header.find('.') == std::string_view::npos && header.find('/') == std::string_view::npos;
}

std::string FirstFolder(std::string_view include) {
    auto slash = include.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(include.substr(0, slash));
}

// The `#include` on a line: its name and whether it was quoted; false when there is none.
bool ParseInclude(std::string_view line, std::string& name, bool& quoted) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || line[i] != '#') return false;
    i = line.find_first_not_of(" \t", i + 1);
    // Only seven characters are compared, but the next one after blanks must be a quote or an
    // angle bracket, so #include_next is still turned down below.
    if (i == std::string_view::npos || line.substr(i, 7) != "include") return false;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string_view::npos) return false;
    const char open = line[i];
    if (open != '"' && open != '<') return false;
    const char close = open == '"' ? '"' : '>';
    const std::size_t end = line.find(close, i + 1);
    if (end == std::string_view::npos) return false;
    name = std::string(line.substr(i + 1, end - i - 1));
    quoted = open == '"';
    return true;
}

std::string CheckQuoted(const std::string& layer, const std::string& include) {
    const std::string folder = FirstFolder(include);
    if (folder.empty()) return "names no layer folder";
    if (folder == "backends") {
        // Backends count as separate layers by their second folder: a file in backends/sim may
        // include backends/sim/ headers but not those of backends/box2d/.
        const std::string backend = LayerOf(include);
        if (layer == "app" || backend == layer) return "";
        return "is a backend header";
    }
    if (folder == layer || layer == "app") return "";
    if (layer.rfind("backends/", 0) == 0)
        return folder == "core" || folder == "platform" ? "" : "is not core or platform";
    auto it = Arrows().find(layer);
    if (it == Arrows().end()) return "is in no layer";
    // app is no key of the table, so it is let through by name to get the arrows message: kits
    // including app/x.h is told that kits may not include app/.
    if (!Arrows().count(folder) && folder != "app") return "names no layer folder";
    return it->second.count(folder) ? "" : "goes against the arrows (" + layer + " may not include " +
                                               folder + "/)";
}

std::string CheckAngled(const std::string& layer, const std::string& include) {
    if (IsStandard(include)) return "";
    for (const Library& lib : Libraries()) {
        if (include.rfind(lib.prefix, 0) != 0) continue;
        return lib.layers.count(layer) ? "" : "is a library header outside its layer";
    }
    return "is a library header no layer may name";
}

}  // namespace

// Gives "kits" for kits/a.h and "backends/sim" for backends/sim/a.h. A file directly in backends/,
// one without a folder and one in an unknown folder all give an empty string.
std::string LayerOf(std::string_view path) {
    std::string folder = FirstFolder(path);
    if (folder == "backends") {
        std::string_view rest = path.substr(folder.size() + 1);
        std::string backend = FirstFolder(rest);
        return backend.empty() ? std::string() : "backends/" + backend;
    }
    if (folder == "app" || Arrows().count(folder)) return folder;
    return {};
}

std::vector<Violation> CheckFile(std::string_view path, std::string_view text) {
    std::vector<Violation> out;
    const std::string layer = LayerOf(path);
    if (layer.empty()) {
        out.push_back({std::string(path), 0, "lies in no layer folder"});
        return out;
    }
    std::istringstream lines{std::string(text)};
    std::string line, name;
    bool quoted = false;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!ParseInclude(line, name, quoted)) continue;
        std::string why = quoted ? CheckQuoted(layer, name) : CheckAngled(layer, name);
        if (!why.empty()) {
            const char* open = quoted ? "\"" : "<";
            const char* close = quoted ? "\"" : ">";
            out.push_back({std::string(path), number,
                           "#include " + std::string(open) + name + close + " " + why});
        }
    }
    return out;
}

std::vector<Violation> CheckTree(const std::string& srcDir) {
    constexpr std::uintmax_t kMaxBytes = 1 << 20;   // a source file this big is a mistake
    std::vector<Violation> out;
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(srcDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        if (it->is_regular_file() && (p.extension() == ".h" || p.extension() == ".cpp"))
            files.push_back(p);
    }
    if (ec) out.push_back({srcDir, 0, "cannot be listed: " + ec.message()});
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
        // The generic form uses forward slashes on every platform, which is what FirstFolder
        // splits at.
        const std::string rel = fs::relative(p, srcDir).generic_string();
        const std::uintmax_t size = fs::file_size(p, ec);
        if (ec || size > kMaxBytes) {
            out.push_back({rel, 0, "cannot be read or is over 1 MB"});
            continue;
        }
        // Binary mode keeps the bytes read equal to the file size; with line ends translated, the
        // read could come up short and be reported as a failure.
        std::ifstream in(p, std::ios::binary);
        std::string text(static_cast<std::size_t>(size), '\0');
        if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
            out.push_back({rel, 0, "cannot be read"});
            continue;
        }
        for (Violation& v : CheckFile(rel, text)) out.push_back(std::move(v));
    }
    return out;
}

}  // namespace stuntway::layering
