/*
 * Plays many autopilot runs, or reads them back, and reduces them to counts. RunSweep walks the
 * models, modes and levels and calls `play` for each run; SweepOne plays one drive and hands its
 * result to ClassifySweepRun, which settles the outcome. The collected runs then go to the CSV and
 * to the tallies. ReadSweepCsv rebuilds the records from a file in the form PrintSweepSummary
 * takes, so the heading, the line writer and the line parser must keep the same columns in the
 * same order.
 */
#include "automation/model_sweep.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "game_flow/saved_keys.h"
#include "platform/settings_store.h"
#include "track/level_data.h"

namespace stuntway::automation {

namespace {

// Indexed by SweepOutcome, so the order must follow the enum. The CSV stores these words and
// ParseLine looks them up, so renaming one makes files written earlier unreadable.
constexpr std::array<const char*, kSweepOutcomeCount> kOutcomeNames{
    "finished", "failed", "stuck", "tunnelled", "stopped", "broken"};
// A sweep file is a few hundred kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxCsvBytes = 64u << 20;
constexpr std::size_t kMaxLineBytes = 4096;

// A quote is written twice and line breaks become spaces, because ReadSweepCsv takes one run per
// line: say "hi" becomes "say ""hi""".
std::string Quoted(const std::string& text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '"') q += '"';
        q += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return q + '"';
}

bool ParseInt(std::string_view s, int lo, int hi, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole field has to be a number in range: 12x stops at the x and is refused. `out`
    // changes only on success.
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseNumber(std::string_view s, double& out) {
    // from_chars for doubles is in libstdc++ 11+, which Debian 12 has.
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also accepts inf and nan, so isfinite is needed: a NaN would pass both range
    // comparisons.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < 0 || v > 1e7)
        return false;
    out = v;
    return true;
}

// One CSV line into a run; false for anything that is not a line of SweepCsvLine.
bool ParseLine(const std::string& line, SweepRun& run) {
    std::vector<std::string_view> f;
    std::size_t start = 0;
    // Only the first nine fields are split at commas; what remains is the quoted reason, which may
    // hold commas itself.
    for (int i = 0; i < 9; ++i) {
        std::size_t comma = line.find(',', start);
        if (comma == std::string::npos) return false;
        f.emplace_back(line.data() + start, comma - start);
        start = comma + 1;
    }
    std::string_view rest(line.data() + start, line.size() - start);
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return false;
    std::string why;
    for (std::size_t i = 1; i + 1 < rest.size(); ++i) {
        if (rest[i] == '"') {
            // Inside the quotes a quote counts only as a pair: "a""b" gives a"b, while in "a"" the
            // inner one has no partner before the closing quote and the line is refused.
            if (i + 2 >= rest.size() || rest[i + 1] != '"') return false;
            ++i;
        }
        why += rest[i];
    }
    int outcome = -1;
    for (int i = 0; i < kSweepOutcomeCount; ++i)
        if (f[3] == kOutcomeNames[static_cast<std::size_t>(i)]) outcome = i;
    double seconds = 0, peak = 0, reached = 0, length = 0, wall = 0;
    // A refusal here can leave model, mode or level already set in `run`, so the caller must drop
    // it on false.
    if (outcome < 0 || !ParseInt(f[0], 0, keys::kModelCount - 1, run.model) ||
        !ParseInt(f[1], 0, kModeCount - 1, run.mode) ||
        !ParseInt(f[2], 0, kLevelsPerMode - 1, run.level) || !ParseNumber(f[4], seconds) ||
        !ParseNumber(f[5], peak) || !ParseNumber(f[6], reached) || !ParseNumber(f[7], length) ||
        !ParseNumber(f[8], wall))
        return false;
    run.outcome = static_cast<SweepOutcome>(outcome);
    run.seconds = seconds;
    run.peakSpeed = static_cast<float>(peak);
    run.reached = static_cast<float>(reached);
    run.length = static_cast<float>(length);
    run.wallSeconds = wall;
    run.why = std::move(why);
    return true;
}

std::string RunLine(const SweepRun& r) {
    // snprintf cuts a long reason to fit the buffer; the CSV line keeps it whole.
    char line[320];
    std::snprintf(line, sizeof line,
                  "model %2d  %d-%02d  %-9s %6.1f s  %5.0f km/h  %5.0f/%-5.0f m  %s",
                  r.model, r.mode, r.level, SweepOutcomeName(r.outcome), r.seconds, r.peakSpeed,
                  r.reached, r.length, r.why.c_str());
    return line;
}

struct Tally {
    std::array<int, kSweepOutcomeCount> count{};
    int runs = 0;
    double finishSeconds = 0;        ///< summed over finished runs
    double wallSeconds = 0;
    void Add(const SweepRun& r) {
        ++runs;
        ++count[static_cast<std::size_t>(r.outcome)];
        if (r.outcome == SweepOutcome::Finished) finishSeconds += r.seconds;
        wallSeconds += r.wallSeconds;
    }
};

void PrintTally(std::FILE* out, const char* label, const Tally& t) {
    // The indices follow SweepOutcome, from 0 for Finished to 5 for Broken. The mean covers
    // finished runs only: finishes of 40 and 50 s print 45.0 however many other runs there were,
    // and no finish prints 0.0.
    const int finished = t.count[0];
    std::fprintf(out, "%-9s %5d %9d %7d %6d %10d %8d %7d %10.1f %8.1f\n", label, t.runs,
                 finished, t.count[1], t.count[2], t.count[3], t.count[4], t.count[5],
                 finished ? t.finishSeconds / finished : 0.0, t.wallSeconds);
}

void PrintTallyHeading(std::FILE* out, const char* first) {
    // The column widths match those in PrintTally; change both together.
    std::fprintf(out, "%-9s %5s %9s %7s %6s %10s %8s %7s %10s %8s\n", first, "runs", "finished",
                 "failed", "stuck", "tunnelled", "stopped", "broken", "mean fin s", "wall s");
}

}  // namespace

const char* SweepOutcomeName(SweepOutcome outcome) {
    const auto i = static_cast<std::size_t>(outcome);
    return i < kOutcomeNames.size() ? kOutcomeNames[i] : "?";
}

SweepRun ClassifySweepRun(int model, const AutoplayResult& r, WatchVerdict verdict) {
    SweepRun run;
    run.model = model;
    run.mode = r.mode;
    run.level = r.level;
    run.peakSpeed = r.peakSpeed;
    run.reached = r.reached;
    run.length = r.length;
    run.wallSeconds = r.wallSeconds;
    run.seconds = r.finishSeconds;
    // The first match wins: an error comes before everything, a finish before the watch's verdict,
    // and the verdict before the game's own failure. A run that is both stuck and failed therefore
    // counts as stuck.
    if (!r.error.empty()) {
        run.outcome = SweepOutcome::Broken;
        run.why = r.error;
    } else if (r.finished) {
        run.outcome = SweepOutcome::Finished;
    } else if (verdict == WatchVerdict::Tunnelled) {
        run.outcome = SweepOutcome::Tunnelled;
        run.why = r.stopped;
    } else if (verdict == WatchVerdict::Stuck) {
        run.outcome = SweepOutcome::Stuck;
        run.why = r.stopped;
    } else if (!r.failure.empty()) {
        run.outcome = SweepOutcome::Failed;
        run.why = r.failure;
    } else {
        run.outcome = SweepOutcome::Stopped;
        run.why = r.stopped.empty() ? "the car is gone" : r.stopped;
    }
    return run;
}

SweepRun SweepOne(GameHost& host, Engine& engine, int model, int mode, int level,
                  const SweepOptions& options) {
    if (model > 0 && model < keys::kModelCount) Settings::SetInt(keys::CarKey(model), 1);
    DriveWatch watch(options.watch);
    double endedAt = 0;
    AutoplayOptions drive;
    drive.model = model;
    drive.realScene = true;
    drive.maxRevives = 0;
    drive.out = nullptr;
    drive.wallLimitSeconds = options.wallLimitSeconds;
    // The callback holds `watch` and `endedAt` by reference, so both must outlive AutoplayLevel;
    // the verdict is read only after that call returns.
    drive.onStep = [&](const AutoplayStep& step) {
        endedAt = step.seconds;
        return watch.Check(step);
    };
    AutoplayResult result = AutoplayLevel(host, engine, mode, level, drive);
    SweepRun run = ClassifySweepRun(model, result, watch.Verdict());
    // finishSeconds is kept only for a finished run; the others get the time of the last step, or
    // 0 if no step was reported.
    if (run.outcome != SweepOutcome::Finished) run.seconds = endedAt;
    return run;
}

std::string SweepCsvHeading() {
    return "model,mode,level,outcome,seconds,peak_kmh,reached_m,length_m,wall_s,why";
}

std::string SweepCsvLine(const SweepRun& r) {
    char head[200];
    // Numbers are rounded here, so a run read back can differ slightly: 41.237 s returns as 41.24.
    // The reason is joined afterwards, outside the fixed buffer.
    std::snprintf(head, sizeof head, "%d,%d,%d,%s,%.2f,%.1f,%.1f,%.1f,%.3f,", r.model, r.mode,
                  r.level, SweepOutcomeName(r.outcome), r.seconds, r.peakSpeed, r.reached,
                  r.length, r.wallSeconds);
    return head + Quoted(r.why);
}

// Rows are appended and `runs` is not cleared, so several files can be gathered in one vector; a
// run read twice counts twice.
std::string ReadSweepCsv(const std::string& path, std::vector<SweepRun>& runs) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return path + ": " + ec.message();
    if (size > kMaxCsvBytes) return path + ": " + std::to_string(size) + " bytes is too large";
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot be opened";
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Binary mode keeps the carriage return of a Windows line ending, which would spoil the
        // heading comparison and the test for the closing quote.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1) {
            if (line != SweepCsvHeading()) return path + ": line 1 is not the sweep heading";
            continue;
        }
        if (line.empty()) continue;
        SweepRun run;
        if (line.size() > kMaxLineBytes || !ParseLine(line, run))
            return path + ": line " + std::to_string(number) + " is not a sweep run";
        runs.push_back(std::move(run));
    }
    if (number == 0) return path + ": empty";
    return "";
}

void PrintSweepSummary(const std::vector<SweepRun>& runs, std::FILE* out) {
    if (!out) return;
    std::map<int, Tally> byModel, byMode;
    Tally all;
    for (const SweepRun& r : runs) {
        byModel[r.model].Add(r);
        byMode[r.mode].Add(r);
        all.Add(r);
    }
    std::fprintf(out, "\nper model\n");
    PrintTallyHeading(out, "model");
    for (const auto& [model, t] : byModel) PrintTally(out, std::to_string(model).c_str(), t);
    std::fprintf(out, "\nper mode\n");
    PrintTallyHeading(out, "mode");
    for (const auto& [mode, t] : byMode) PrintTally(out, std::to_string(mode).c_str(), t);
    PrintTally(out, "all", all);
}

int RunSweep(const SweepOptions& options, const std::string& csvPath,
             const std::function<SweepRun(int model, int mode, int level)>& play) {
    const auto wallStart = std::chrono::steady_clock::now();
    std::vector<SweepRun> runs;
    bool allPlayed = true;
    for (int model = options.firstModel; model <= options.lastModel; ++model)
        for (int mode : options.modes)
            for (int level = 0; level < kLevelsPerMode; ++level) {
                if (!options.levels.empty() &&
                    std::find(options.levels.begin(), options.levels.end(), level) ==
                        options.levels.end())
                    continue;
                runs.push_back(play(model, mode, level));
                // Only Broken fails the sweep; a failed or stuck drive is a result like a finish.
                allPlayed = allPlayed && runs.back().outcome != SweepOutcome::Broken;
                if (options.out) {
                    std::fprintf(options.out, "%s\n", RunLine(runs.back()).c_str());
                    std::fflush(options.out);
                }
            }
    bool written = true;
    if (!csvPath.empty()) {
        std::ofstream csv(csvPath, std::ios::trunc);
        csv << SweepCsvHeading() << '\n';
        for (const SweepRun& r : runs) csv << SweepCsvLine(r) << '\n';
        // Closed before the test, since buffered data may only be written out here and an error at
        // that point would otherwise go unseen.
        csv.close();
        written = static_cast<bool>(csv);
        if (!written) std::fprintf(stderr, "stuntway: the sweep CSV %s could not be written\n",
                                   csvPath.c_str());
    }
    PrintSweepSummary(runs, options.out);
    if (options.out)
        std::fprintf(options.out, "%zu runs in %.1f s of wall time\n", runs.size(),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart)
                         .count());
    // An empty selection, such as lastModel below firstModel or no modes, plays nothing and
    // returns 1.
    return allPlayed && written && !runs.empty() ? 0 : 1;
}

}  // namespace stuntway::automation
