// Recorded drives: the state hash is FNV-1a over exact bits, a replay file refuses whatever it
// cannot trust, and a recorded drive replays identically while a changed input is found at the
// first state hash after it, in the parts it moved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "app/runtime.h"
#include "automation/replay_file.h"
#include "automation/replay_run.h"
#include "automation/script_runner.h"
#include "automation/state_hash.h"
#include "automation/window_recorder.h"
#include "core/engine.h"
#include "platform/ui.h"
#include "vehicles/driving_controls.h"

namespace stuntway::testing {
namespace fs = std::filesystem;
using automation::ReplayFile;

namespace {

// Feeds the whole text to a new hasher in one call, so the result depends on these bytes alone and
// no earlier hash can leak in.
std::uint64_t HashOf(std::string_view text) {
    automation::Fnv1a h;
    h.Bytes(text.data(), text.size());
    return h.Value();
}

// A small replay whose every field holds something other than its default.
ReplayFile Sample() {
    // The seed's eight bytes all differ, so a dropped or swapped byte cannot go unnoticed when the
    // file is read back.
    ReplayFile r;
    r.seed = 0x0123456789abcdefull;
    r.buildId = "1234-5678";
    r.mode = 2;
    r.level = 14;
    r.model = 26;
    r.stepSeconds = 0.02f;
    r.frameSeconds = 0.0125f;
    r.driver = automation::ReplayDriver::Player;
    // With a hash every 2 steps and five inputs, hashes belong at steps 2 and 4, which are the two
    // checks added below. Changing the number of inputs or this interval means changing the checks
    // too, or the decoder refuses the sample itself.
    r.hashEvery = 2;
    for (int i = 0; i < 5; ++i)
        r.inputs.push_back({0.25f * static_cast<float>(i % 4), 1 - 0.2f * static_cast<float>(i),
                            -0.5f + 0.3f * static_cast<float>(i), i == 1, i >= 3});
    r.checks.push_back({2, {1, 2, 3, 4, 5}});
    r.checks.push_back({4, {6, 7, 8, 9, 10}});
    // These counts fit together as well as the types: the range test sets the revives to 5, more
    // than any count here, and expects the outcome to be refused.
    r.outcome = {true, 61.25, 3, 2, 1};
    return r;
}

// Decodes bytes that must be refused and hands back the reason for the caller to search. The check
// is an EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns a string.
std::string Refusal(std::string_view bytes) {
    std::string why;
    EXPECT_FALSE(automation::DecodeReplay(bytes, &why).has_value()) << "accepted";
    return why;
}

}  // namespace

TEST(StateHash, IsFnv1aOverTheExactBits) {
    // Hashing no bytes must leave the hasher's start value untouched. The two texts after it pin
    // how bytes are mixed in, so a change of constant or of the order of the two operations shows
    // at once.
    EXPECT_EQ(HashOf(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(HashOf("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(HashOf("foobar"), 0x85944171f73967e8ull);
    // 0.0f and -0.0f compare equal as floats but differ in the sign bit, and the float next above
    // 0 differs from it in the lowest bit. A hash that compared, rounded or printed values would
    // merge them, and a drive that had begun to drift would pass as identical.
    automation::Fnv1a zero, minusZero, nextUp;
    zero.F32(0.0f);
    minusZero.F32(-0.0f);
    nextUp.F32(std::nextafter(0.0f, 1.0f));
    EXPECT_NE(zero.Value(), minusZero.Value());
    EXPECT_NE(zero.Value(), nextUp.Value());
    // Parts are compared by position: the second (2 against 9) and the fifth (5 against 9) differ,
    // and their names are joined in that order. Equal hashes give an empty text, not a word for
    // "none".
    EXPECT_EQ(automation::DifferingParts({1, 2, 3, 4, 5}, {1, 9, 3, 4, 9}), "wheels, time");
    EXPECT_EQ(automation::DifferingParts({1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}), "");
}

TEST(ReplayFileFormat, KeepsEveryFieldThroughAFile) {
    const ReplayFile r = Sample();
    const fs::path path = fs::temp_directory_path() / "stuntway-replay-test.rpl";
    std::string why;
    ASSERT_TRUE(automation::WriteReplayFile(path.string(), r, &why)) << why;
    // A finished write must leave no ".part" file beside the target.
    EXPECT_FALSE(fs::exists(path.string() + ".part"));
    std::optional<ReplayFile> back = automation::ReadReplayFile(path.string(), &why);
    // Removed before the ASSERT below, which leaves the test at once and would otherwise leave the
    // file behind after a failed read.
    fs::remove(path);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->buildId, r.buildId);
    EXPECT_EQ(back->mode, r.mode);
    EXPECT_EQ(back->level, r.level);
    EXPECT_EQ(back->model, r.model);
    // Floats are compared exactly, not nearly: a step length or an input off by its last bit would
    // feed the physics a different drive.
    EXPECT_EQ(back->stepSeconds, r.stepSeconds);
    EXPECT_EQ(back->frameSeconds, r.frameSeconds);
    EXPECT_EQ(back->driver, r.driver);
    EXPECT_EQ(back->hashEvery, r.hashEvery);
    // This must be an ASSERT, since the loop indexes the read inputs by the size of the written
    // ones.
    ASSERT_EQ(back->inputs.size(), r.inputs.size());
    for (std::size_t i = 0; i < r.inputs.size(); ++i) {
        EXPECT_EQ(back->inputs[i].throttle, r.inputs[i].throttle) << i;
        EXPECT_EQ(back->inputs[i].brake, r.inputs[i].brake) << i;
        EXPECT_EQ(back->inputs[i].steer, r.inputs[i].steer) << i;
        EXPECT_EQ(back->inputs[i].handbrake, r.inputs[i].handbrake) << i;
        EXPECT_EQ(back->inputs[i].nitro, r.inputs[i].nitro) << i;
    }
    ASSERT_EQ(back->checks.size(), r.checks.size());
    for (std::size_t i = 0; i < r.checks.size(); ++i) {
        EXPECT_EQ(back->checks[i].step, r.checks[i].step);
        EXPECT_EQ(back->checks[i].hash, r.checks[i].hash);
    }
    EXPECT_EQ(back->outcome, r.outcome);
}

TEST(ReplayFileFormat, RefusesDamagedTruncatedForeignAndNewerFiles) {
    const std::string good = automation::EncodeReplay(Sample());
    // The untouched bytes have to decode first; otherwise the loops below would pass just as well
    // with a decoder that refuses everything.
    ASSERT_TRUE(automation::DecodeReplay(good, nullptr));
    // Every shorter file, and every single flipped bit, is refused.
    for (std::size_t n = 0; n < good.size(); ++n) {
        // The lengths start at 0, so an empty file is among the refused ones, and each refusal
        // must carry a reason.
        std::string why = Refusal(std::string_view(good).substr(0, n));
        EXPECT_FALSE(why.empty()) << n;
    }
    // Bit i lies in byte i / 8 under the mask 1 << (i % 8): bit 13 is byte 1, mask 0x20. Each
    // round spoils a new copy, so exactly one bit is wrong at a time.
    for (std::size_t i = 0; i < good.size() * 8; ++i) {
        std::string bad = good;
        bad[i / 8] = static_cast<char>(bad[i / 8] ^ (1 << (i % 8)));
        EXPECT_FALSE(automation::DecodeReplay(bad, nullptr).has_value()) << "bit " << i;
    }
    // Twenty bytes reach past the 8-byte magic, so the file is already known as a replay and the
    // reason has to be the cut, not a foreign format.
    EXPECT_NE(Refusal(good.substr(0, 20)).find("truncated"), std::string::npos);
    // Extra bytes are refused, not ignored, even when all that comes before them is good.
    EXPECT_NE(Refusal(good + "x").find("after the end"), std::string::npos);
    EXPECT_NE(Refusal("\x89PNG\r\n\x1a\n and the rest of a picture").find("not a replay"),
              std::string::npos);
    std::string newer = good;
    // The checksum is not renewed after this change, yet the reason must name the version. So the
    // version has to be judged before the checksum, or a player with a newer file would be told it
    // is damaged.
    newer[8] = 2;   // the version follows the magic
    EXPECT_NE(Refusal(newer).find("newer game (format 2"), std::string::npos);
    std::string flipped = good;
    // The length and the magic stay right here, so what is left to report is the damage itself.
    flipped[flipped.size() - 20] ^= 0x10;   // inside the outcome
    EXPECT_NE(Refusal(flipped).find("damaged"), std::string::npos);
}

// The encoder writes whatever values it is given and adds a checksum that fits them. The range
// checks of the decoder are then all that can refuse these files.
TEST(ReplayFileFormat, RefusesValuesOutOfRangeEvenUnderAGoodChecksum) {
    // These are constexpr so that the lambdas below can use them without a capture; a lambda with
    // a capture would not convert to the plain function pointer in Case.
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        void (*spoil)(ReplayFile&);
        // A part of the refusal's text. Steps in it count from 1 while inputs count from 0, so
        // spoiling inputs[1] must name step 2 and inputs[4] step 5.
        const char* reason;
    };
    // The hash cases follow from the sample's five steps and its interval of 2. Step 3 is no
    // multiple of 2; step 6 is one but lies past the end; and with one hash erased there is 1
    // where 5 / 2 = 2 are needed.
    const Case cases[] = {
        {"throttle NaN", [](ReplayFile& r) { r.inputs[1].throttle = kNan; }, "input of step 2"},
        {"steer past full lock", [](ReplayFile& r) { r.inputs[0].steer = 1.5f; }, "step 1"},
        {"negative brake", [](ReplayFile& r) { r.inputs[4].brake = -0.1f; }, "step 5"},
        {"no such mode", [](ReplayFile& r) { r.mode = 3; }, "no level"},
        {"no such model", [](ReplayFile& r) { r.model = -1; }, "no level"},
        {"infinite step", [](ReplayFile& r) { r.stepSeconds = kInf; }, "step or frame"},
        {"zero frame", [](ReplayFile& r) { r.frameSeconds = 0; }, "step or frame"},
        {"hash every 0", [](ReplayFile& r) { r.hashEvery = 0; }, "hash every"},
        {"hash off the beat", [](ReplayFile& r) { r.checks[0].step = 3; }, "step 3"},
        {"hash past the end", [](ReplayFile& r) { r.checks[1].step = 6; }, "step 6"},
        {"hashes out of order", [](ReplayFile& r) { std::swap(r.checks[0], r.checks[1]); },
         "state hash"},
        // A replay finds the hash of step k at k / hashEvery - 1: a gap would hide every later one.
        {"a hash left out", [](ReplayFile& r) { r.checks.erase(r.checks.begin()); },
         "1 state hash for 5 steps"},
        {"finish time NaN", [](ReplayFile& r) { r.outcome.finishSeconds = kNan; }, "outcome"},
        {"more revives than failures", [](ReplayFile& r) { r.outcome.revives = 5; }, "outcome"},
        {"build id not text", [](ReplayFile& r) { r.buildId = "a\nb"; }, "not text"},
    };
    for (const Case& c : cases) {
        // A new sample for each case keeps one spoiled field from hiding the next.
        ReplayFile r = Sample();
        c.spoil(r);
        EXPECT_NE(Refusal(automation::EncodeReplay(r)).find(c.reason), std::string::npos)
            << c.name;
    }
}

TEST(ReplayFileFormat, SaysWhyAFileCannotBeRead) {
    std::string why;
    EXPECT_FALSE(automation::ReadReplayFile("/nonexistent/drive.rpl", &why));
    EXPECT_NE(why.find("no replay file"), std::string::npos) << why;
    // A directory exists but is no file to read, and it gets the same reason as a missing path.
    EXPECT_FALSE(automation::ReadReplayFile(fs::temp_directory_path().string(), &why));
    EXPECT_NE(why.find("no replay file"), std::string::npos) << why;
    EXPECT_FALSE(automation::WriteReplayFile("/nonexistent/dir/drive.rpl", Sample(), &why));
    EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
}

// Drives the recorded level again in a fresh game and keeps what the replay said.
struct Replayed {
    // Starts at a value that neither outcome checked below uses: 0 for an identical replay, 1 for
    // one that differs.
    int code = -1;
    std::string text;
};

// A game of its own on a store in memory.
RuntimeOptions FreshGame(std::uint64_t seed) {
    // Saved settings stay in memory, so a drive neither depends on what earlier runs stored on the
    // machine nor changes it.
    RuntimeOptions options;
    options.memoryStore = true;
    options.seed = seed;
    return options;
}

// Builds the game from the replay's own seed, since a different seed could lead the same inputs to
// another drive. The report goes to a temporary stream because RunReplay writes to a FILE*; it is
// then read back as one text to search.
Replayed Replay(const ReplayFile& replay) {
    Runtime runtime(FreshGame(replay.seed));
    std::FILE* out = std::tmpfile();
    Replayed r;
    r.code = automation::RunReplay(runtime, runtime.GetEngine(), replay, out);
    // Besides going back to the start, this is the repositioning that C requires between writing
    // to a stream and reading from it.
    std::rewind(out);
    // A line longer than 511 characters arrives in pieces, which appending joins again, so the
    // size limits nothing.
    char buf[512];
    while (std::fgets(buf, sizeof buf, out)) r.text += buf;
    std::fclose(out);
    return r;
}

TEST(ReplayRun, ARecordedDriveReplaysIdenticallyAndAChangedInputIsFoundWhereItActs) {
    // Declared outside the block so that it outlives the game that fills it. That game is gone
    // before the replays below build theirs.
    ReplayFile recorded;
    {
        Runtime runtime(FreshGame(3));
        automation::AutoplayOptions quiet;
        quiet.out = nullptr;
        // The seed is given a second time and must match the one in FreshGame above: Replay builds
        // its game from the seed kept in the recording.
        auto result = automation::RecordLevel(runtime, runtime.GetEngine(), 0, 0, quiet, 3,
                                              recorded);
        ASSERT_TRUE(result.finished) << automation::AutoplayReportLine(result);
    }
    // The changed input below is number 601 and the hash that finds it is at step 650, so a
    // shorter drive would make the last part of this test meaningless.
    ASSERT_GT(recorded.inputs.size(), 700u);
    // The division rounds down: steps after the last full interval have no hash of their own.
    ASSERT_EQ(recorded.checks.size(), recorded.inputs.size() / ReplayFile::kHashEvery);
    EXPECT_TRUE(recorded.outcome.finished);

    Replayed same = Replay(recorded);
    EXPECT_EQ(same.code, 0) << same.text;
    EXPECT_NE(same.text.find("identical, " + std::to_string(recorded.inputs.size()) + " steps"),
              std::string::npos)
        << same.text;
    // The recording comes from this same build, so the note about another build must be absent.
    EXPECT_EQ(same.text.find("recorded by build"), std::string::npos) << same.text;

    // Another build still replays, and says so.
    ReplayFile otherBuild = recorded;
    otherBuild.buildId = "1-2";
    Replayed noted = Replay(otherBuild);
    EXPECT_EQ(noted.code, 0) << noted.text;
    EXPECT_NE(noted.text.find("recorded by build 1-2"), std::string::npos) << noted.text;

    // Full right lock for one step after step 600: the car's bodies and wheels differ at the
    // next hash, step 650, and not before.
    ReplayFile steered = recorded;
    // The sign is chosen against the recorded steering so that the input surely changes: 0.3
    // becomes -1, while 0 or -0.3 becomes 1. A fixed 1 would change nothing where the car already
    // steered at full lock. Input 601 drives step 602, as inputs count from 0.
    steered.inputs[601].steer = steered.inputs[601].steer > 0 ? -1.0f : 1.0f;
    Replayed differs = Replay(steered);
    EXPECT_EQ(differs.code, 1) << differs.text;
    EXPECT_NE(differs.text.find("differs at step 650 of"), std::string::npos) << differs.text;
    EXPECT_NE(differs.text.find("bodies, wheels"), std::string::npos) << differs.text;
}

// A game started on a level, driven as a player drives it: the recorder waits through the
// showroom, then keeps each step's input from the moment the controls come up.
TEST(WindowRecorder, RecordsFromTheFirstDrivenStepUntilItIsWritten) {
    RuntimeOptions options;
    options.memoryStore = true;
    options.seed = 9;
    // The same three numbers go to the recorder below; the first of them comes back as the mode of
    // the file.
    options.directStart = RuntimeOptions::DirectStart{1, 0, 0};
    Runtime runtime(options);
    Engine& engine = runtime.GetEngine();
    Handle<automation::WindowRecorder> recorder = automation::WindowRecorder::Start(
        engine, 1, 0, 0, 9, automation::ReplayDriver::Player);
    const fs::path path = fs::temp_directory_path() / "stuntway-window-recording.rpl";
    std::string why;
    // The frame limit, ten seconds of game time, ends the loop if the scene never comes up; the
    // checks that follow then fail instead of the test hanging.
    for (int i = 0; i < 600 && engine.ActiveSceneName() != "PlayMenu"; ++i)
        runtime.Frame(1 / 60.0f);
    for (int i = 0; i < 30; ++i) runtime.Frame(1 / 60.0f);   // the showroom is not the drive
    // With no driven step there is nothing to keep, so the write must fail and say so. It aims at
    // another path, which keeps the file checked later apart from this attempt.
    ASSERT_FALSE(recorder->Write(path.string() + ".none", &why));
    EXPECT_NE(why.find("never driven"), std::string::npos) << why;

    // A second recorder takes the place of the first while the game is still in the showroom, and
    // the checks below look at what this one wrote.
    recorder = automation::WindowRecorder::Start(engine, 1, 0, 0, 9,
                                                 automation::ReplayDriver::Player);
    SceneObject* select = engine.FindByName("SelectButton");
    Button* button = select ? select->GetComponent<Button>() : nullptr;
    // Guards against a missing object or button as well as a refused click, since without the
    // click no driving starts.
    ASSERT_TRUE(button && button->Click());
    DrivingControls::scripted = {1, 0, 0.25f, false, false};
    // 4 s at 60 frames a second: 200 physics steps of 0.02 s, give or take the first frame's.
    for (int i = 0; i < 240; ++i) runtime.Frame(1 / 60.0f);
    // The scripted input is static and would be held into later tests, so it is cleared before the
    // first ASSERT that could leave this one.
    DrivingControls::scripted = {};
    ASSERT_TRUE(recorder->Write(path.string(), &why)) << why;
    std::optional<ReplayFile> back = automation::ReadReplayFile(path.string(), &why);
    fs::remove(path);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->driver, automation::ReplayDriver::Player);
    EXPECT_EQ(back->seed, 9u);
    EXPECT_EQ(back->mode, 1);
    EXPECT_NEAR(static_cast<double>(back->inputs.size()), 200, 2);
    EXPECT_EQ(back->checks.size(), back->inputs.size() / ReplayFile::kHashEvery);
    // What the controls held is what each step drove with.
    ASSERT_GT(back->inputs.size(), 2u);
    // The last input is checked because the controls had long been held by then; 0.25 is exact in
    // binary, so the steering can be compared for equality.
    EXPECT_EQ(back->inputs.back().throttle, 1);
    EXPECT_EQ(back->inputs.back().steer, 0.25f);
    // The recording is written in the middle of the drive, and its outcome must not claim a
    // finish.
    EXPECT_FALSE(back->outcome.finished);
}

// A game that ends with driving input held (a script's last game.input) leaves nothing of it
// to the next game in the same process: that one drives exactly as the first game did.
TEST(ReplayRun, AGameAfterOneThatEndedWithInputHeldDrivesAsAFreshOne) {
    // Records the same level with the same seed in a game that lives just for this call. Any
    // difference between two calls must therefore come from state that outlives a Runtime.
    auto record = [] {
        ReplayFile replay;
        Runtime runtime(FreshGame(1));
        automation::AutoplayOptions quiet;
        quiet.out = nullptr;
        automation::RecordLevel(runtime, runtime.GetEngine(), 0, 0, quiet, 1, replay);
        return replay;
    };
    const ReplayFile first = record();
    {
        // This game stands between the two recordings and is destroyed at the end of the block
        // with its input still held: the script never releases the throttle, the steering or the
        // nitro.
        RuntimeOptions options = FreshGame(1);
        options.directStart = RuntimeOptions::DirectStart{0, 0, 0};
        Runtime runtime(options);
        std::string error;
        ASSERT_EQ(automation::RunScriptText(runtime, R"(
            game.run(1)
            assert(game.press("SelectButton"))
            game.input{throttle = 1, steer = 0.5, nitro = true}
            game.run(1))", "held", {}, &error), 0) << error;
    }
    const ReplayFile second = record();
    ASSERT_EQ(second.inputs.size(), first.inputs.size());
    // Input left over from the script would show here as a throttle of 1 on the very first step.
    EXPECT_EQ(second.inputs.front().throttle, 0);
    ASSERT_EQ(second.checks.size(), first.checks.size());
    // Stops at the first differing hash, since later ones would differ as a consequence and tell
    // nothing more.
    for (std::size_t i = 0; i < first.checks.size(); ++i)
        ASSERT_EQ(second.checks[i].hash, first.checks[i].hash)
            << "step " << first.checks[i].step << ": "
            << automation::DifferingParts(first.checks[i].hash, second.checks[i].hash);
}

}  // namespace stuntway::testing
