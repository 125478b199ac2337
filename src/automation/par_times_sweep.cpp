/*
 * Plays the chosen levels through a function the caller supplies, turns each clean drive into par
 * times and stores them in the level's JSON file. RunParTimes walks modes and levels and hands
 * each computed result to WriteLevelPar, which rebuilds the document entry by entry. The new text
 * has to parse as a level with the same par times before it replaces the file, and the file is
 * then loaded once more. Errors travel as strings, where an empty one means success.
 */
#include "automation/par_times_sweep.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <nlohmann/json.hpp>

#include "core/data_file.h"
#include "track/level_data.h"

namespace stuntway::automation {
namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr std::size_t kMaxLevelBytes = 4 << 20;   // as the loader takes them

// For example, 12.35f is held as about 12.3500004; times 100 it rounds to 1235, and the division
// gives the double that prints as 12.35.
OrderedJson ParEntry(const ParTimes& par) {
    // Hundredths and half seconds as decimals, not as the float's binary neighbours.
    auto decimal = [](float v) { return std::round(static_cast<double>(v) * 100) / 100; };
    OrderedJson entry = OrderedJson::object();
    entry["autopilot"] = decimal(par.autopilot);
    entry["gold"] = decimal(par.gold);
    entry["silver"] = decimal(par.silver);
    entry["bronze"] = decimal(par.bronze);
    return entry;
}

}  // namespace

std::string WriteLevelPar(const std::string& path, const ParTimes& par) {
    std::string text;
    if (std::string problem = ReadDataFile(path, kMaxLevelBytes, text); !problem.empty())
        return path + ": " + problem;
    OrderedJson root;
    try {
        root = OrderedJson::parse(text);
    } catch (const OrderedJson::exception& e) {
        return path + ": not valid JSON (" + e.what() + ")";
    }
    if (!root.is_object()) return path + ": not a level";
    // The ordered JSON type keeps keys as inserted, so copying entry by entry preserves the file's
    // order. An old "par" is dropped on the way and the new one goes in behind "time_limit", even
    // if the old one stood elsewhere.
    OrderedJson out = OrderedJson::object();
    bool placed = false;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == "par") continue;
        out[it.key()] = it.value();
        if (it.key() == "time_limit") {
            out["par"] = ParEntry(par);
            placed = true;
        }
    }
    // A level without "time_limit" gets the entry at its end.
    if (!placed) out["par"] = ParEntry(par);

    // The layout the level maker writes: one-space indents, ASCII only, a closing newline.
    const std::string written = out.dump(1, ' ', true) + "\n";
    // The new file must load with these par times before it replaces the old one.
    std::string loadError;
    LevelData check = ParseLevel(written, path, &loadError);
    if (check.track.empty()) return "the level with these par times would not load: " + loadError;
    if (!(check.par == par)) return path + ": the par times would not read back as computed";
    if (std::string problem = ReplaceDataFile(path, written, path + ".par-tmp"); !problem.empty())
        return path + ": the new file " + problem;
    LevelData back = LoadLevelFile(path, &loadError);
    if (back.track.empty() || !(back.par == par))
        return path + ": written, but it does not read back as written: " + loadError;
    return "";
}

int RunParTimes(int mode, int level, const std::function<AutoplayResult(int mode, int level)>& play,
                std::FILE* out) {
    int written = 0, played = 0;
    for (int m = 0; m < kModeCount; ++m) {
        if (mode >= 0 && m != mode) continue;
        for (int k = 0; k < kLevelsPerMode; ++k) {
            if (level >= 0 && k != level) continue;
            ++played;
            const AutoplayResult r = play(m, k);
            std::string why;
            std::optional<ParTimes> par;
            if (!r.error.empty()) why = r.error;
            else if (!r.Clean()) why = "the autopilot did not finish cleanly";
            else par = ParTimesFromAutopilot(r.finishSeconds, r.timeLimit, &why);
            // From here on why carries the result of the write, so with par set an empty why means
            // the file was written.
            if (par) why = WriteLevelPar(LevelFilePath(m, k), *par);
            if (par && why.empty()) {
                ++written;
                std::fprintf(out, "par %d-%02d  autopilot %7.2f  gold %6.1f  silver %6.1f  "
                                  "bronze %6.1f  limit %4.0f\n",
                             m, k, par->autopilot, par->gold, par->silver, par->bronze,
                             r.timeLimit);
            } else {
                std::fprintf(out, "par %d-%02d  NOT WRITTEN: %s\n", m, k, why.c_str());
            }
            std::fflush(out);
        }
    }
    std::fprintf(out, "par times written for %d of %d levels\n", written, played);
    // A mode or level beyond the range matches nothing in the loops, so played stays 0; that
    // counts as a failure rather than as 0 of 0 done.
    return written == played && played > 0 ? 0 : 1;
}

}  // namespace stuntway::automation
