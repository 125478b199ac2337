// The level files: every one loads, the mega-ramps levels reach their finish points, checkpoints
// keep revives close, and malformed files are rejected with the file, entry and problem named.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "platform/content_dir.h"
#include "track/level_data.h"
#include "track/track_builder.h"
#include "track/track_path.h"

namespace stuntway {
namespace {

// Checks the level loader on two kinds of input: the real level files, read a mode at a time, and
// text or files made up on the spot to be refused. A level that loads is laid out as a TrackPath,
// and the objects' `at` distances are then measured along it. A refused level is recognised by its
// empty `track`, and its error text is checked as well. The tests share only constants, so they
// don't depend on their order; the last one redirects the content directory for the whole process
// and must put it back.
struct MegaRow {
    Vec3 endpoint;
    // Degrees about the vertical axis. The road is expected along the finish point's local -x, not
    // along this heading.
    float yaw;
};
// Finish points of the mega-ramps levels.
const MegaRow kMega[kLevelsPerMode] = {
    {{745, -10, 50.5f}, 180},  {{1150, -28, 28.6f}, 180}, {{1316, 6, 21}, 180},
    {{2293, -15, -590}, 270},  {{2850, -45, 19}, 180},    {{2944, -213, 202.5f}, 180},
    {{2100, -355, 82}, 180},   {{4782, -339, 181}, 180},  {{489, -19, -1632}, 270},
    {{1490, -8, 120}, 180},    {{2293, -15, -612}, 270},  {{4782, -339, 181}, 180},
    {{1316, 6, 21}, 180},      {{1500, -8, 120}, 180},    {{1596, -42, 32}, 180}};

TEST(LevelFiles, EveryLevelLoadsWithCheckpointsCloseTogether) {
    for (int mode = 0; mode < kModeCount; ++mode) {
        std::string errors;
        auto levels = LoadModeLevels(mode, &errors);
        EXPECT_EQ(errors, "") << "mode " << mode;
        ASSERT_EQ(levels.size(), 15u);
        for (const auto& level : levels) {
            ASSERT_FALSE(level.track.empty());
            TrackPath path = TrackPath::Build(level, nullptr);
            ASSERT_FALSE(path.Empty()) << level.file;
            // The check at load measures the same layout without keeping it.
            EXPECT_EQ(TrackPath::Measure(level, nullptr), path.Length()) << level.file;
            // The start counts as a mark, so the stretch before the first checkpoint is held to
            // the same limit. Checkpoints at 300 and 600 with a finish at 1000 give gaps of 300,
            // 300 and 400 m, all within 450.
            std::vector<float> marks{0};
            // The end of the road stands in when no object marks the finish.
            float finish = path.Length();
            for (const auto& o : level.objects) {
                if (o.type == PlacedType::Checkpoint) marks.push_back(o.at);
                if (o.type == PlacedType::Finish || o.type == PlacedType::Endpoint) finish = o.at;
            }
            marks.push_back(finish);
            // Objects are taken in the order the level lists them, which need not be road order;
            // without the sort the differences below would not be gaps between neighbours.
            std::sort(marks.begin(), marks.end());
            // Start, finish and at least two checkpoints.
            EXPECT_GE(marks.size(), 4u) << level.file;
            for (std::size_t i = 1; i < marks.size(); ++i)
                EXPECT_LE(marks[i] - marks[i - 1], 450.0f)
                    << level.file << ": a revive could send the player back more than 450 m";
            // The limit must leave room for an average of 30 m/s: a finish at 1500 m needs more
            // than 50 s.
            EXPECT_GT(level.timeLimit, finish / 30) << level.file;
        }
    }
}

TEST(LevelFiles, MegaRampsEndAtTheirFinishPointsAlongTheFinishGate) {
    auto levels = LoadModeLevels(0, nullptr);
    for (int k = 0; k < kLevelsPerMode; ++k) {
        const LevelData& level = levels[k];
        TrackPath path = TrackPath::Build(level, nullptr);
        // Stays negative when the level has no endpoint, and the assertion below then stops the
        // test before the path is asked for a position there.
        float at = -1;
        for (const auto& o : level.objects)
            if (o.type == PlacedType::Endpoint) at = o.at;
        ASSERT_GE(at, 0) << level.file;
        PathFrame f = path.At(at);
        EXPECT_LT(Distance(f.position, kMega[k].endpoint), 1.0f) << level.file;
        // The road runs along the finish point's local -x axis.
        Vec3 left = Quat::Euler(0, kMega[k].yaw, 0) * Vec3(-1, 0, 0);
        // 0.99 allows about 8 degrees between the two directions. With a yaw of 180 the local -x
        // axis turns to world +x, so the road must run towards +x there.
        EXPECT_GT(Dot(f.forward, left), 0.99f) << level.file;
        // Measured from the highest point of the road down to the finish: an endpoint at y = -10
        // needs road above y = 70.
        EXPECT_GT(path.HighestY() - kMega[k].endpoint.y, 80.0f) << level.file << ": no huge drop";
        EXPECT_GT(path.Length() - at, 60.0f) << level.file << ": no room to stop";
    }
}

// Starts at mode 1, so mode 0 is not held to this. Only the first and the fifteenth level are
// compared; those between may go up and down.
TEST(LevelFiles, DifficultyRisesWithinEachMode) {
    for (int mode = 1; mode < kModeCount; ++mode) {
        auto levels = LoadModeLevels(mode, nullptr);
        // The three comparisons are joined before the addition, so an object adds one or nothing.
        auto hazards = [](const LevelData& l) {
            int n = 0;
            for (const auto& o : l.objects)
                n += o.type == PlacedType::Spikes || o.type == PlacedType::Obstacle ||
                     o.type == PlacedType::Lose;
            return n;
        };
        auto length = [](const LevelData& l) { return TrackPath::Build(l, nullptr).Length(); };
        EXPECT_GT(length(levels[14]), length(levels[0]) * 1.5f) << "mode " << mode;
        EXPECT_GT(hazards(levels[14]), hazards(levels[0])) << "mode " << mode;
        // The extra 0.01 turns "narrower" into "no wider", so equal widths pass.
        EXPECT_LT(levels[14].width, levels[0].width + 0.01f) << "mode " << mode;
    }
}

// `text` owns its string because many cases are assembled at run time; `what` only labels a
// failure.
struct BadCase {
    const char* what;
    std::string text;
    const char* message;   // must appear in the error
};

// Has no braces of its own: the users put "{" before it and go on with a comma and further keys.
constexpr const char* kStart = R"("mode": 1, "level": 0, "start": {"position": [0, 10, 0], "heading": 0})";

TEST(LevelFiles, MalformedFilesAreRejectedWithEntryAndProblem) {
    // A sound file built from the same pieces must load first; otherwise a mistake in the shared
    // start could be what gets the cases below refused.
    std::string ok = std::string("{") + kStart +
                     R"(, "track": [{"type": "straight", "length": 100}],
                         "objects": [{"type": "finish2", "at": 90}]})";
    std::string error;
    EXPECT_FALSE(ParseLevel(ok, "good.json", &error).track.empty()) << error;

    // Takes the insides of the two lists, without brackets, so an empty `track` gives an empty
    // list and several entries can be joined with commas.
    auto with = [](const std::string& track, const std::string& objects) {
        return std::string("{") + kStart + R"(, "track": [)" + track + R"(], "objects": [)" +
               objects + "]}";
    };
    const std::string finish = R"({"type": "finish2", "at": 10})";
    // Its 100 m are the track end quoted in the "object past the end" case. Placed before a bad
    // segment, it moves that segment to index 1, which shows that the error counts entries from
    // zero.
    const std::string road = R"({"type": "straight", "length": 100})";
    // The numbers probe different limits: 52E857 is beyond a double, 1e308 fits a double but not a
    // float, and 18446744073709551615 is 2^64 - 1, which must be reported with its own digits and
    // not wrapped to -1.
    const BadCase cases[] = {
        {"not JSON", "{\"mode\": 1,", "bad.json: not valid JSON"},
        {"number past a double", R"({"mode": 52E857})", "bad.json: not valid JSON"},
        {"not an object", "[1, 2]", "bad.json: level: must be an object"},
        {"no start", R"({"mode": 0, "level": 0, "track": []})", "'start' is missing"},
        {"mode out of range", R"({"mode": 7, "level": 0})", "level: 'mode' is 7, outside 0 to 2"},
        {"empty track", with("", finish), "'track' must be a non-empty list"},
        {"unknown segment", with(R"({"type": "spiral", "length": 5})", finish),
         "track[0]: unknown segment type 'spiral'"},
        {"missing length", with(R"({"type": "straight"})", finish),
         "track[0] (straight): 'length' is missing"},
        {"steep ramp", with(road + R"(, {"type": "ramp", "angle": 80, "length": 20})", finish),
         "track[1] (ramp): 'angle' is 80, outside -45 to 45"},
        {"text for a number", with(R"({"type": "curve", "angle": "90", "radius": 20})", finish),
         "track[0] (curve): 'angle' must be a number"},
        {"misspelt key", with(R"({"type": "straight", "length": 50, "lenght": 5})", finish),
         "track[0] (straight): unknown key 'lenght'"},
        {"object past the end", with(road, R"({"type": "finish2", "at": 400})"),
         "objects[0] (finish2): 'at' is 400 m, beyond the end of the track at 100 m"},
        {"unknown object", with(road, finish + R"(, {"type": "teleporter", "at": 5})"),
         "objects[1]: unknown object type 'teleporter'"},
        {"two finishes", with(road, finish + "," + finish), "exactly one \"finish2\" or \"endpoint\""},
        {"moving nitro", with(road, finish + R"(, {"type": "nitro", "at": 5, "move": {"axis": "up", "amplitude": 1}})"),
         "objects[1] (nitro): only \"Sspikes\" and \"hurderl\" can move"},
        {"bad axis", with(road, finish + R"(, {"type": "Sspikes", "at": 5, "move": {"axis": "diagonal", "amplitude": 1}})"),
         "objects[1] (Sspikes) move: 'axis' must be"},
        {"loop on a slope", with(R"({"type": "ramp", "angle": 20, "length": 30}, {"type": "loop", "radius": 10})", finish),
         "track[1] (loop): a loop must start on level road"},
        {"unreachable goto", with(road + R"(, {"type": "goto", "position": [0, 400, 150], "heading": 0})", finish),
         "track[1] (goto): the target is too steep"},
        {"huge number", with(R"({"type": "straight", "length": 1e308})", finish),
         "'length' is 1e+308, outside 1 to 3000"},
        {"whole number past a long long", R"({"mode": 18446744073709551615, "level": 0})",
         "level: 'mode' is 18446744073709551615, outside 0 to 2"},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search.
        std::string err;
        LevelData level = ParseLevel(c.text, "bad.json", &err);
        EXPECT_TRUE(level.track.empty()) << c.what;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": got \"" << err << "\"";
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" test.
        EXPECT_EQ(err.rfind("bad.json: ", 0), 0u) << c.what << ": the file is named first";
    }
}

TEST(LevelFiles, MissingFileAndMisplacedFileAreNamed) {
    std::string err;
    EXPECT_TRUE(LoadLevelFile("/nonexistent/07.json", &err).track.empty());
    EXPECT_EQ(err, "/nonexistent/07.json: cannot be opened");
}

// Only a regular file under the cap is read, and never more than the cap: a link to a device
// that never ends, a pipe that never starts, a folder and an oversized file are refused by name
// at once.
TEST(LevelFiles, WhatIsNotASmallRegularFileIsRefusedUnread) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder;
    // anything left under the same name is cleared first.
    const fs::path dir = fs::temp_directory_path() / ("sw-levels-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.json");
    fs::create_symlink("/dev/zero", dir / "zero.json");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a
    // loader that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    std::ofstream(dir / "big.json") << "{}";
    // 4 MB is 4194304 bytes here, and the file is one byte longer: the smallest size that must be
    // refused.
    fs::resize_file(dir / "big.json", (4u << 20) + 1);   // sparse: nothing is written
    std::ofstream(dir / "empty.json").flush();
    // A regular file that says it is empty and never ends, where the system has one.
    const bool pagemap = std::ifstream("/proc/self/pagemap").good();
    // A link can be made without its target, so this works on a system that has no pagemap too;
    // the load must then still fail with the link's path named.
    fs::create_symlink("/proc/self/pagemap", dir / "endless.json");
    const std::pair<const char*, const char*> cases[] = {
        {"endless.json", pagemap ? "is larger than 4 MB" : ""},
        {"zero.json", "is not a regular file"},
        {"pipe.json", "is not a regular file"},
        {"folder.json", "is not a regular file"},
        {"big.json", "is larger than 4 MB"},
        {"empty.json", "not valid JSON"},
    };
    for (const auto& [name, problem] : cases) {
        const std::string path = (dir / name).string();
        std::string err;
        EXPECT_TRUE(LoadLevelFile(path, &err).track.empty()) << name;
        // The error must begin with the path as it was passed in, which for the links is the
        // link's own name and not its target.
        EXPECT_EQ(err.rfind(path + ": " + problem, 0), 0u) << name << ": got \"" << err << "\"";
    }
    // Removes the links themselves, not what they point to.
    fs::remove_all(dir);
}

// A mode's files are read side by side, but what is wrong with them is reported in file order,
// one line each, and each good file lands in its own slot.
TEST(LevelFiles, AModesProblemsAreReportedInFileOrderAndTheGoodFilesKeepTheirPlaces) {
    namespace fs = std::filesystem;
    const char* env = std::getenv("STUNTWAY_CONTENT_DIR");
    // Copied because the pointer from getenv may not survive the setenv below. The optional keeps
    // "not set" apart from "set but empty", so the right one can be restored.
    const std::optional<std::string> before = env ? std::optional<std::string>(env) : std::nullopt;
    // Asked for before the variable is changed, since the good files are copied from here.
    const std::string real = ContentDir();
    const fs::path dir = fs::temp_directory_path() / ("sw-mode-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "levels" / "0");
    auto file = [&](int k) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.json", k);
        return dir / "levels" / "0" / name;
    };
    for (int k = 0; k < kLevelsPerMode; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/levels/0/%02d.json", k);
        fs::copy_file(real + name, file(k));
    }
    std::ofstream(file(3), std::ios::trunc) << "{\"mode\": 0,";
    fs::remove(file(7));
    // Sound JSON in the wrong place: the file named 11 now says it is level 10. The overwrite
    // option is needed because the loop above has already put a file there.
    fs::copy_file(file(10), file(11), fs::copy_options::overwrite_existing);
    ::setenv("STUNTWAY_CONTENT_DIR", dir.c_str(), 1);

    std::string errors;
    std::vector<LevelData> levels = LoadModeLevels(0, &errors);
    if (before) {
        ::setenv("STUNTWAY_CONTENT_DIR", before->c_str(), 1);
    } else {
        ::unsetenv("STUNTWAY_CONTENT_DIR");
    }
    // The environment and the disk are restored before the first assertion, which would leave the
    // test on failure and let later tests load from the altered folder.
    fs::remove_all(dir);

    ASSERT_EQ(levels.size(), static_cast<std::size_t>(kLevelsPerMode));
    for (int k = 0; k < kLevelsPerMode; ++k) {
        const bool broken = k == 3 || k == 7 || k == 11;
        EXPECT_EQ(levels[static_cast<std::size_t>(k)].track.empty(), broken) << k;
        if (!broken) {
            // Shows that failures leave a gap: if the broken file 3 were skipped over, level 4
            // would sit in slot 3.
            EXPECT_EQ(levels[static_cast<std::size_t>(k)].level, k);
        }
    }
    const std::string lines[] = {file(3).string() + ": not valid JSON",
                                 file(7).string() + ": cannot be opened",
                                 file(11).string() + ": level: says mode 0 level 10"};
    // Each search starts after the previous match, so a line that is present but out of file order
    // is not found.
    std::size_t at = 0;
    for (const std::string& line : lines) {
        std::size_t found = errors.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in\n" << errors;
        at = found + line.size();
    }
    // One line break per problem: a fourth message, or one spread over two lines, would change the
    // count.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 3);
}

}  // namespace
}  // namespace stuntway
