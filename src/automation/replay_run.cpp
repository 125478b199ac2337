/*
 * Runs one level through AutoplayLevel with a ReplayTap attached, either to record the drive or to
 * repeat a recorded one and judge it. RecordLevel fills in the start conditions, lets the tap add
 * inputs and checks during the drive, and adds the outcome last. RunReplay sets up the same
 * conditions from the recording, then looks for a difference in the tap's comparison, the step
 * count and the outcome, in that order.
 */
#include "automation/replay_run.h"

#include <memory>

#include "automation/replay_tap.h"
#include "core/time.h"
#include "platform/picture_file.h"

namespace stuntway::automation {

namespace {

ReplayOutcome OutcomeOf(const AutoplayResult& r) {
    ReplayOutcome o;
    o.finished = r.finished;
    // The time of an unfinished drive is set to 0, so that a leftover value cannot make two
    // unfinished drives compare as different.
    o.finishSeconds = r.finished ? r.finishSeconds : 0;
    o.checkpoints = r.checkpoints;
    o.failures = r.failures;
    o.revives = r.revives;
    return o;
}

std::string Describe(const ReplayOutcome& o) {
    char line[160];
    if (o.finished)
        std::snprintf(line, sizeof line, "finished at %.2f s", o.finishSeconds);
    else
        std::snprintf(line, sizeof line, "not finished");
    return std::string(line) + ", " + std::to_string(o.checkpoints) + " checkpoints, " +
           std::to_string(o.failures) + " failures, " + std::to_string(o.revives) + " revives";
}

}  // namespace

AutoplayResult RecordLevel(GameHost& host, Engine& engine, int mode, int level,
                           const AutoplayOptions& options, std::uint64_t seed, ReplayFile& replay) {
    // Clears what an earlier drive left, as the tap appends to the lists, and sets hashEvery to
    // its default, which the tap divides by.
    replay = ReplayFile{};
    replay.seed = seed;
    replay.buildId = ProgramBuildStamp().substr(0, ReplayFile::kMaxBuildId);
    replay.mode = mode;
    replay.level = level;
    replay.model = options.model;
    replay.stepSeconds = Time::FixedDeltaTime();
    replay.frameSeconds = options.frameSeconds;
    replay.driver = ReplayDriver::Autopilot;
    // The tap writes straight into replay and the options borrow the tap, so both must stay alive
    // until AutoplayLevel returns.
    std::unique_ptr<ReplayTap> tap = ReplayTap::Recorder(engine, replay);
    AutoplayOptions recording = options;
    recording.realScene = true;
    recording.tap = tap.get();
    AutoplayResult result = AutoplayLevel(host, engine, mode, level, recording);
    replay.outcome = OutcomeOf(result);
    return result;
}

int RunReplay(GameHost& host, Engine& engine, const ReplayFile& replay, std::FILE* out) {
    char what[96];
    std::snprintf(what, sizeof what, "replay of level %d-%02d (model %d, seed %llu)", replay.mode,
                  replay.level, replay.model, static_cast<unsigned long long>(replay.seed));
    if (replay.buildId != ProgramBuildStamp())
        std::fprintf(out, "%s: recorded by build %s, replayed by build %s\n", what,
                     replay.buildId.empty() ? "(unknown)" : replay.buildId.c_str(),
                     ProgramBuildStamp().empty() ? "(unknown)" : ProgramBuildStamp().c_str());
    // The step has to be in place before the level is played: with another step length the same
    // inputs would give other states.
    if (replay.stepSeconds != Time::FixedDeltaTime()) {
        std::fprintf(out, "%s: recorded with a %g s physics step, this game steps %g s; the "
                          "recorded step is used\n",
                     what, static_cast<double>(replay.stepSeconds),
                     static_cast<double>(Time::FixedDeltaTime()));
        Time::SetFixedDeltaTime(replay.stepSeconds);
    }
    std::unique_ptr<ReplayTap> tap = ReplayTap::Player(engine, replay);
    AutoplayOptions options;
    options.model = replay.model;
    options.realScene = true;
    options.frameSeconds = replay.frameSeconds;
    options.out = nullptr;
    options.tap = tap.get();
    const AutoplayResult result = AutoplayLevel(host, engine, replay.mode, replay.level, options);
    // A level that could not be played has nothing to compare, so this comes before the verdicts
    // and has its own return value.
    if (!result.error.empty()) {
        std::fprintf(out, "%s: the level cannot be played: %s\n", what, result.error.c_str());
        return 2;
    }
    const std::size_t recorded = replay.inputs.size();
    const ReplayOutcome outcome = OutcomeOf(result);
    // The tap's mismatch is reported first because it names the earliest differing step; a
    // different length or outcome may just follow from it.
    if (const auto& m = tap->FirstMismatch()) {
        std::fprintf(out,
                     "%s: differs at step %u of %zu (%s); replayed %u steps, %s; recorded %s\n",
                     what, m->step, recorded, m->parts.c_str(), tap->Steps(),
                     Describe(outcome).c_str(), Describe(replay.outcome).c_str());
        return 1;
    }
    // The tap compares nothing past the recorded inputs and cannot see steps that were not driven,
    // so a longer or shorter drive shows up here.
    if (tap->Steps() != recorded) {
        std::fprintf(out, "%s: differs: the drive ended after %u steps, the recording after %zu; "
                          "replayed %s; recorded %s\n",
                     what, tap->Steps(), recorded, Describe(outcome).c_str(),
                     Describe(replay.outcome).c_str());
        return 1;
    }
    // Covers what happens after the last hash: with 120 steps hashed every 50, the state after
    // step 100 is no longer hashed. Finish times are compared exactly but printed with two
    // decimals, so 61.231 and 61.234 differ although both read 61.23.
    if (!(outcome == replay.outcome)) {
        std::fprintf(out, "%s: differs in the outcome: replayed %s; recorded %s\n", what,
                     Describe(outcome).c_str(), Describe(replay.outcome).c_str());
        return 1;
    }
    std::fprintf(out, "%s: identical, %zu steps, %zu state hashes, %s\n", what, recorded,
                 replay.checks.size(), Describe(outcome).c_str());
    return 0;
}

}  // namespace stuntway::automation
