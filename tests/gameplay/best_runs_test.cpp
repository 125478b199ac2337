// Best runs and the ghost car: the run file refuses anything damaged or foreign, a finish is kept
// only when it beats the stored time (file first, then the time, each write checked), and the
// ghost is a see-through copy posed from the run on the HUD's clock that touches nothing else.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "game_flow/best_runs.h"
#include "game_flow/saved_keys.h"
#include "gameplay_fixture.h"
#include "platform/failing_store.h"
#include "platform/render.h"
#include "vehicles/driving_hud.h"
#include "vehicles/ghost_car.h"
#include "vehicles/vehicle_look.h"

namespace stuntway::testing {
namespace {
namespace fs = std::filesystem;

// A straight run along +x at 10 m/s, sampled every second.
BestRun StraightRun(int mode, int level, int model, float seconds) {
    BestRun run;
    run.mode = mode;
    run.level = level;
    run.model = model;
    run.interval = 1;
    run.finishSeconds = seconds;
    // The cast drops any fraction, so a 6 s run gets seven samples at t = 0 to 6. With whole
    // seconds the last sample falls exactly on the finish.
    for (int i = 0; i <= static_cast<int>(seconds); ++i) {
        RunSample s;
        s.t = static_cast<float>(i);
        s.position = {10.0f * i, 5, 0};
        s.rotation = Quat::Euler(0, 90, 0);
        s.steer = 4;
        s.rpm = 300;
        run.samples.push_back(s);
    }
    return run;
}

// Writes the low byte first whatever the machine's own byte order: 2 becomes 02 00 00 00. The
// vector must already reach to at + 4, as nothing is grown here.
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutF32(std::vector<std::uint8_t>& b, std::size_t at, float f) {
    // Copying the bits keeps NaN and infinity as they are, where a conversion to an integer would
    // be undefined.
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(b, at, v);
}
// The checksum made right again after an edit, so that the later checks are the ones tested.
void Reseal(std::vector<std::uint8_t>& b) {
    // This is 32-bit FNV-1a over everything but the last four bytes, which hold the sum itself. It
    // has to match the encoder's sum, or every resealed case would stop at the checksum. The
    // buffer needs at least four bytes.
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i + 4 < b.size(); ++i) {
        h ^= b[i];
        h *= 16777619u;
    }
    PutU32(b, b.size() - 4, h);
}

TEST(BestRunFile, RoundTripsAndRefusesDamagedOrForeignFiles) {
    const BestRun run = StraightRun(1, 4, 2, 3);
    const std::vector<std::uint8_t> good = EncodeBestRun(run);
    // A 3 s run has four samples: 32 bytes of header, 4 * 40 of samples and 4 of checksum make
    // 196.
    ASSERT_EQ(good.size(), 32u + 4 * 40 + 4);
    std::string why;
    // The three numbers are the mode, level and model the caller expects; a sound file made for
    // others is refused.
    std::optional<BestRun> back = DecodeBestRun(good, 1, 4, 2, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->finishSeconds, 3);
    ASSERT_EQ(back->samples.size(), 4u);
    EXPECT_EQ(back->samples[2].position.x, 20);
    EXPECT_EQ(back->samples[2].steer, 4);

    // In the header the version is at 4, level at 12, model at 16, sample count at 20, interval at
    // 24 and finish time at 28. A sample takes 40 bytes: t at 0, position at 4, rotation at 16,
    // steer at 32 and rpm at 36. So kSample0 + 44 is the second sample's x, and + 80 and + 120 are
    // the times of the third and fourth.
    constexpr std::size_t kSample0 = 32;   // where the first sample's t is
    // The reason pins down which check refused the file. Wrong lengths and a wrong magic are not
    // resealed, so they must be reported ahead of the checksum, while resealed cases reach the
    // checks behind it. A count of 1 no longer fits the file's length either, yet the count has to
    // be the one named.
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* reason;
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "is too short"},
        {"cut short", [](auto& b) { b.resize(b.size() - 7); }, "bytes, not the"},
        {"a byte more", [](auto& b) { b.push_back(0); }, "bytes, not the"},
        {"a flipped bit", [](auto& b) { b[kSample0 + 45] ^= 0x10; }, "fails its checksum"},
        {"another magic", [](auto& b) { b[0] = 'X'; }, "is not a best run"},
        {"a later version", [](auto& b) { PutU32(b, 4, 2), Reseal(b); }, "has version 2"},
        {"another level", [](auto& b) { PutU32(b, 12, 5), Reseal(b); }, "another level or model"},
        {"another model", [](auto& b) { PutU32(b, 16, 3), Reseal(b); }, "another level or model"},
        {"a huge count", [](auto& b) { PutU32(b, 20, 0xFFFFFFFFu), Reseal(b); }, "samples"},
        {"one sample", [](auto& b) { PutU32(b, 20, 1), Reseal(b); }, "holds 1 samples"},
        {"no interval", [](auto& b) { PutF32(b, 24, 0), Reseal(b); }, "interval"},
        {"a NaN finish", [](auto& b) { PutF32(b, 28, NAN), Reseal(b); }, "finish time"},
        {"time backwards", [&](auto& b) { PutF32(b, kSample0 + 80, 0.5f), Reseal(b); },
         "out of order"},
        {"past the finish", [&](auto& b) { PutF32(b, kSample0 + 120, 9), Reseal(b); },
         "past the finish"},
        {"a NaN position", [&](auto& b) { PutF32(b, kSample0 + 44, NAN), Reseal(b); },
         "position out of range"},
        {"far away", [&](auto& b) { PutF32(b, kSample0 + 8, 1e9f), Reseal(b); },
         "position out of range"},
        {"no rotation", [&](auto& b) {
             // Four zeros give a quaternion of length zero, which cannot be scaled to a rotation.
             for (int i = 0; i < 4; ++i) PutF32(b, kSample0 + 16 + 4 * i, 0);
             Reseal(b);
         }, "not one"},
        {"an infinite rpm", [&](auto& b) { PutF32(b, kSample0 + 36, INFINITY), Reseal(b); },
         "wheel value"},
        {"steer past a right angle", [&](auto& b) { PutF32(b, kSample0 + 32, 200), Reseal(b); },
         "wheel value"},
    };
    for (const Case& c : cases) {
        // Damage is done to a fresh copy, so no case inherits the one before.
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        // Without this, a reason left from the previous case could satisfy the search below.
        why.clear();
        EXPECT_FALSE(DecodeBestRun(bytes, 1, 4, 2, &why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

TEST(BestRunFile, PoseIsInterpolatedOnTheClockAndHeldAtTheEnds) {
    BestRun run = StraightRun(0, 0, 0, 2);
    // Headings of 90 and 0 degrees at t = 0 and t = 1 make the halfway pose easy to tell: 45
    // degrees at 0.5 s.
    run.samples[1].rotation = Quat::Euler(0, 0, 0);
    run.samples[0].rotation = Quat::Euler(0, 90, 0);
    // The caller keeps the cursor between calls, and it deliberately carries over from one check
    // to the next here.
    std::size_t cursor = 0;
    EXPECT_EQ(run.At(-1, cursor).position.x, 0) << "before the start: the first pose";
    // A quarter of the way from x = 0 at 0 s to x = 10 at 1 s is 2.5.
    EXPECT_NEAR(run.At(0.25, cursor).position.x, 2.5f, 1e-4f);
    const Vec3 half = run.At(0.5, cursor).rotation.EulerAngles();
    EXPECT_NEAR(half.y, 45, 0.1f);
    EXPECT_NEAR(run.At(1.75, cursor).position.x, 17.5f, 1e-4f);
    EXPECT_EQ(run.At(50, cursor).position.x, 20) << "past the end it stands at the last pose";
    // The call before left the cursor at the end of the run, so finding 0.1 s means going back to
    // the first pair of samples.
    EXPECT_NEAR(run.At(0.1, cursor).position.x, 1, 1e-4f) << "a clock set back finds its place";
    // The run has three samples, so 999 is far past any valid index.
    cursor = 999;
    EXPECT_NEAR(run.At(1.5, cursor).position.x, 15, 1e-4f) << "any cursor is safe";
    EXPECT_EQ(BestRun{}.At(1, cursor).position.x, 0) << "an empty run is the origin";
}

class BestRunTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        // Comes after the base SetUp, so that this store is the one in use. Settings is handed a
        // pointer, so the store must outlive that use.
        Settings::Use(&refusing);
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("stuntway-bestruns-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        UseBestRunDirectory(dir.string());
        GhostCar::allowedInRun = true;
    }
    void TearDown() override {
        // The directory and the ghost switch are static and outlive the fixture, so both are reset
        // here.
        UseBestRunDirectory("");
        GhostCar::allowedInRun = true;
        fs::remove_all(dir);
        GameplayTest::TearDown();
    }
    // Reads the raw milliseconds past the checks in SavedBestTime; -1 means that nothing is
    // stored.
    int StoredMs(int mode, int level, int model) {
        return Settings::GetInt(keys::BestTimeKey(mode, level, model), -1);
    }

    FailingStore refusing;
    fs::path dir;
};

TEST_F(BestRunTest, OnlyAFasterFinishIsKeptAndEveryFailureIsReported) {
    EXPECT_EQ(keys::BestTimeKey(1, 4, 2), "besttime1_4_2");
    EXPECT_FALSE(SavedBestTime(1, 4, 2));
    EXPECT_FALSE(LoadBestRun(1, 4, 2)) << "no file: no ghost, and no complaint";
    // A missing file is the normal state of a level not yet finished, so it must not be logged.
    EXPECT_TRUE(Log::Captured().empty());

    EXPECT_EQ(StoreBestRun(StraightRun(1, 4, 2, 6)), BestRunSave::Stored);
    EXPECT_EQ(StoredMs(1, 4, 2), 6000);
    // Slower by a second, and then equal: only a strictly shorter time replaces the stored one.
    EXPECT_EQ(StoreBestRun(StraightRun(1, 4, 2, 7)), BestRunSave::NotBetter);
    EXPECT_EQ(StoreBestRun(StraightRun(1, 4, 2, 6)), BestRunSave::NotBetter) << "a tie";
    ASSERT_TRUE(LoadBestRun(1, 4, 2));
    EXPECT_EQ(LoadBestRun(1, 4, 2)->finishSeconds, 6);
    EXPECT_EQ(StoreBestRun(StraightRun(1, 4, 2, 4)), BestRunSave::Stored);
    EXPECT_EQ(StoredMs(1, 4, 2), 4000);
    // A 4 s run has five samples and the 6 s run had seven, so a leftover of the old file would
    // show.
    EXPECT_EQ(LoadBestRun(1, 4, 2)->samples.size(), 5u) << "the new run replaced the old";
    EXPECT_FALSE(SavedBestTime(1, 4, 1)) << "each model has its own";
    // The run is first written under this temporary name, and none may remain once it is stored.
    EXPECT_FALSE(fs::exists(BestRunPath(1, 4, 2) + ".tmp"));

    // The save fails after the file was written: not reported as kept, the old time stays.
    refusing.fail = true;
    // 3 s would beat the stored 4 s, so nothing but the failing save stands in the way.
    EXPECT_EQ(StoreBestRun(StraightRun(1, 4, 2, 3)), BestRunSave::Failed);
    refusing.fail = false;
    EXPECT_EQ(StoredMs(1, 4, 2), 4000);

    // The file cannot be written (its place is a directory): nothing changes.
    fs::create_directories(BestRunPath(0, 1, 0) + ".tmp");
    EXPECT_EQ(StoreBestRun(StraightRun(0, 1, 0, 3)), BestRunSave::Failed);
    EXPECT_EQ(StoredMs(0, 1, 0), -1) << "no time without its run";
    UseBestRunDirectory("");
    EXPECT_EQ(StoreBestRun(StraightRun(0, 2, 0, 3)), BestRunSave::Failed);
    EXPECT_EQ(StoredMs(0, 2, 0), -1);
    UseBestRunDirectory(dir.string());

    // Runs that are no run at all, and levels that do not exist.
    BestRun empty = StraightRun(0, 3, 0, 3);
    // A single sample leaves nothing to interpolate between; the decoder refuses such a run as
    // well.
    empty.samples.resize(1);
    BestRun nan = StraightRun(0, 3, 0, 3);
    nan.finishSeconds = NAN;
    // The last three runs each put one number out of range, the mode, the level or the model, and
    // leave the other two at 0.
    for (const BestRun& bad : {empty, nan, StraightRun(3, 0, 0, 3), StraightRun(0, 15, 0, 3),
                               StraightRun(0, 0, 27, 3)})
        EXPECT_EQ(StoreBestRun(bad), BestRunSave::Failed);

    // Stored times are checked before they are believed.
    for (int ms : {0, -5, 2147483647}) {
        // Written straight to the store, because StoreBestRun is not the way to get such values
        // in. 2147483647 ms is the largest int, nearly 25 days.
        ASSERT_TRUE(refusing.WriteInt(keys::BestTimeKey(2, 0, 0), ms));
        EXPECT_FALSE(SavedBestTime(2, 0, 0)) << ms;
    }
}

TEST_F(BestRunTest, ADamagedFileIsRefusedWithOneLine) {
    ASSERT_EQ(StoreBestRun(StraightRun(1, 4, 2, 6)), BestRunSave::Stored);
    const std::string path = BestRunPath(1, 4, 2);
    {
        // Opening for both reading and writing keeps the contents, so one byte changes and the
        // length stays right. The block closes the file, and so flushes it, before it is loaded.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Byte 60 is 28 bytes into the first sample, inside its rotation.
        f.seekp(60);
        f.put('\x7f');
    }
    Log::ClearCaptured();
    EXPECT_FALSE(LoadBestRun(1, 4, 2));
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].text,
              "best run " + path + " fails its checksum; the level has no ghost");
    // A file of another model put in its place is foreign.
    fs::copy_file(path, BestRunPath(1, 4, 3));
    // The copy just made still has the damaged byte. 5 s beats the stored 6 s, so this writes a
    // good file, and copying that one over leaves the foreign model as the only fault.
    ASSERT_EQ(StoreBestRun(StraightRun(1, 4, 2, 5)), BestRunSave::Stored);
    fs::copy_file(path, BestRunPath(1, 4, 3), fs::copy_options::overwrite_existing);
    Log::ClearCaptured();
    EXPECT_FALSE(LoadBestRun(1, 4, 3));
    EXPECT_EQ(Log::Captured().size(), 1u);
    // A file far too big is not read at all.
    fs::resize_file(BestRunPath(1, 4, 3), 8u << 20);
    Log::ClearCaptured();
    EXPECT_FALSE(LoadBestRun(1, 4, 3));
    ASSERT_EQ(Log::Captured().size(), 1u);
    // The file was stretched to 8 << 20 bytes, 8 MiB. Naming the size shows that it was refused
    // before its contents were judged.
    EXPECT_NE(Log::Captured()[0].text.find("larger than"), std::string::npos);
}

// The ghost on the small gameplay scene: model 1 on mode 1, level 4, with a HUD on the driving
// panel and the ghost's object at the root.
class GhostCarTest : public BestRunTest {
protected:
    // The settings are written before the scene opens, so that it starts on this mode, level and
    // model. The recorder and the ghost get the same mode and level by hand; if they differed,
    // they would look for another run's file.
    void OpenLevel() {
        Settings::SetInt(keys::kMode, 1);
        Settings::SetInt(keys::kLevelNumber, 4);
        Settings::SetInt(keys::kMNum, 1);
        Open();
        for (int m = 0; m < kModels; ++m)
            scene.ui->CarModle[m]->AddComponent<VehicleModelInfo>().model = m;
        SceneObject& panel = engine.CreateObject("Hud", scene.ui->RcPanel.Get());
        hud = &panel.AddComponent<DrivingHud>();
        recorder = &panel.AddComponent<BestRunRecorder>();
        recorder->hud = hud;
        recorder->mode = 1;
        recorder->level = 4;
        // Ties the finish to the recorder, so that crossing it saves the drive.
        scene.finish->bestRun = recorder;
        SceneObject& g = engine.CreateObject("GhostCar");
        ghost = &g.AddComponent<GhostCar>();
        ghost->mode = 1;
        ghost->level = 4;
        ghost->hud = hud;
        // One look for each model number, so the ghost can show whichever car the level is driven
        // with.
        for (int m = 0; m < kModels; ++m) {
            VehicleModel look;
            look.model = m;
            ghost->models.push_back(look);
        }
        ghost->toggleLabel = &engine.CreateObject("GhostLabel").AddComponent<Text>();
        // Gives the components added above their first frames before a test looks at them.
        Frames(2);
    }
    // Presses the showroom's model button, which is what takes the game from choosing a car to
    // driving it.
    void Drive() { scene.ui->ModleSelctionBtn(); }

    // These point into the open scene and are set anew by each OpenLevel; once another scene is
    // loaded they must not be used.
    DrivingHud* hud = nullptr;
    BestRunRecorder* recorder = nullptr;
    GhostCar* ghost = nullptr;
};

TEST_F(GhostCarTest, DrivesTheBestRunSeeThroughAndTouchesNothing) {
    ASSERT_EQ(StoreBestRun(StraightRun(1, 4, 1, 6)), BestRunSave::Stored);
    OpenLevel();
    EXPECT_EQ(ghost->toggleLabel->text, "GHOST ON");
    EXPECT_FALSE(ghost->Look()) << "nothing to see in the showroom";
    Drive();
    Seconds(0.5);
    ASSERT_TRUE(ghost->Showing());
    // The run covers 10 m each second, so x is ten times the HUD's clock. Comparing with the clock
    // and not with 0.5 s leaves frame rounding out of it.
    EXPECT_NEAR(ghost->Object().Pose().Position().x, 10 * hud->Elapsed(), 1e-3f);
    EXPECT_NEAR(ghost->Object().Pose().Position().y, 5, 1e-4f);

    // Renderers only, see-through and without shadows, and nothing a zone, a camera or a sound
    // could take for the car.
    std::vector<MeshRenderer*> renderers;
    ghost->Object().GetComponentsInChildren(renderers, true);
    EXPECT_GT(renderers.size(), 8u) << "the model's body and four wheels";
    for (MeshRenderer* r : renderers) {
        EXPECT_LE(r->color.a, 0.35f + 1e-4f);
        EXPECT_GT(r->color.a, 0.0f);
        EXPECT_FALSE(r->castShadows);
    }
    // A lambda held in auto cannot call itself by name, hence std::function for this walk down the
    // tree.
    std::function<void(const SceneObject&)> check = [&](const SceneObject& o) {
        EXPECT_EQ(o.Tag(), "Untagged") << o.Name();
        for (const auto& c : o.Components())
            EXPECT_TRUE(dynamic_cast<MeshRenderer*>(c.get()) || dynamic_cast<GhostCar*>(c.get()))
                << o.Name() << " carries a " << c->TypeName();
        for (std::size_t i = 0; i < o.ChildCount(); ++i) check(o.Child(i));
    };
    check(ghost->Object());

    // The wheels roll and the front ones steer as the run says.
    const SceneObject* front = ghost->Look()->FindChild("WheelFL");
    ASSERT_NE(front, nullptr);
    // This one rotation holds both the steering and the roll of the wheel.
    const Quat wheel = front->Child(0).Pose().LocalRotation();
    // Rolling turns the wheel about its axle and leaves the axle's direction alone, so the axle
    // shows the steering by itself.
    const Vec3 axle = wheel * Vec3::Right();
    // Turning right by 4 degrees takes the axle from (1, 0, 0) to (cos 4, 0, -sin 4), hence the
    // minus sign before z.
    EXPECT_NEAR(std::atan2(-axle.z, axle.x) / kDeg2Rad, 4, 0.05f) << "steered 4 degrees right";
    EXPECT_NEAR(axle.y, 0, 1e-4f);
    // 300 rpm is 1800 degrees a second: half a second turns the wheel by 900, 180 mod 360.
    EXPECT_LT((wheel * Vec3::Up()).y, -0.9f);

    // Past the run's end it stands at its last pose.
    Seconds(7);
    // The run lasts 6 s at 10 m/s, so its last pose is at x = 60; the clock is past 7 s by now.
    EXPECT_NEAR(ghost->Object().Pose().Position().x, 60, 1e-3f);

    // Switched off and on: the setting is saved each time, the ghost goes and comes back.
    ghost->toggleGhost();
    EXPECT_FALSE(ghost->Showing());
    // The fallback of -1 tells a saved 0 from a setting that was never written.
    EXPECT_EQ(Settings::GetInt(keys::kGhost, -1), 0);
    EXPECT_EQ(ghost->toggleLabel->text, "GHOST OFF");
    // With the save failing, the ghost still comes on, but the stored setting keeps the 0 from the
    // first toggle.
    refusing.fail = true;
    ghost->toggleGhost();
    refusing.fail = false;
    EXPECT_TRUE(ghost->Showing()) << "shown for this drive";
    EXPECT_EQ(ghost->toggleLabel->text, "GHOST ON - NOT SAVED");
    EXPECT_EQ(Settings::GetInt(keys::kGhost, -1), 0);
}

TEST_F(GhostCarTest, NoGhostWithoutAGoodRunForThisModelOrWhenSwitchedOff) {
    // Each prepare runs before the level opens, so the ghost finds the files and settings in place
    // when it starts.
    struct Case {
        const char* name;
        std::function<void(BestRunTest&)> prepare;
        bool shown;
    } cases[] = {
        {"no run", [](BestRunTest&) {}, false},
        {"another model's run", [](BestRunTest&) { StoreBestRun(StraightRun(1, 4, 0, 6)); }, false},
        {"a damaged run", [](BestRunTest&) {
             // The finish is stored properly first and its file then cut from 316 bytes to 100, so
             // a best time exists without a usable run.
             StoreBestRun(StraightRun(1, 4, 1, 6));
             fs::resize_file(BestRunPath(1, 4, 1), 100);
         }, false},
        {"the setting off", [](BestRunTest&) {
             StoreBestRun(StraightRun(1, 4, 1, 6));
             Settings::SetInt(keys::kGhost, 0);
         }, false},
        {"a run without a player", [](BestRunTest&) {
             StoreBestRun(StraightRun(1, 4, 1, 6));
             GhostCar::allowedInRun = false;
         }, false},
        {"a good run", [](BestRunTest&) { StoreBestRun(StraightRun(1, 4, 1, 6)); }, true},
    };
    for (const Case& c : cases) {
        // Each case on a fresh save and an empty directory.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Lives only for this pass of the loop, so no saved time or ghost setting reaches the next
        // case.
        MemorySettingsStore fresh;
        Settings::Use(&fresh);
        // Undoes the case that switches ghosts off for the whole run.
        GhostCar::allowedInRun = true;
        c.prepare(*this);
        OpenLevel();
        Drive();
        Seconds(0.5);
        EXPECT_EQ(ghost->Showing(), c.shown) << c.name;
        EXPECT_EQ(ghost->Look() != nullptr, c.shown) << c.name;
        // Leaves the level so that the next case opens it afresh; ghost and hud point into the old
        // scene from here until OpenLevel sets them.
        engine.LoadScene("User");
        Frames(2);
        // Must come before the pass ends, or Settings would keep a pointer to the destroyed local
        // store.
        Settings::Use(&refusing);
    }
}

TEST_F(GhostCarTest, TheFinishKeepsTheDriveOnTheHudClock) {
    OpenLevel();
    SceneObject& car = *scene.ui->CarModle[1];
    Drive();
    // Sixty frames of 0.02 s make 1.2 s of driving. The car is moved by hand, 1 m a frame, and
    // ends at x = 59.
    for (int i = 0; i < 60; ++i) {
        car.Pose().SetPosition({static_cast<float>(i), 0, 0});
        Frames(1, 0.02f);
    }
    const double finish = hud->Elapsed();
    scene.finish->OnTriggerEnter(HitTagged("Player"));
    EXPECT_EQ(recorder->SaveResult(), BestRunSave::Stored);
    ASSERT_TRUE(SavedBestTime(1, 4, 1));
    // The saved time is in whole milliseconds, so it may be off by up to one; the run file keeps a
    // float and is held to a tighter bound below.
    EXPECT_NEAR(*SavedBestTime(1, 4, 1), finish, 1e-3);
    std::optional<BestRun> run = LoadBestRun(1, 4, 1);
    ASSERT_TRUE(run);
    EXPECT_NEAR(run->finishSeconds, finish, 1e-5);
    // 25 samples a second on the clock, and the last at the finish.
    EXPECT_NEAR(static_cast<double>(run->samples.size()), finish * 25 + 1, 2);
    // The closing sample is placed at the finish itself and does not wait for the next tick of the
    // sampling interval.
    EXPECT_EQ(run->samples.back().t, run->finishSeconds);
    EXPECT_NEAR(run->samples.back().position.x, 59, 1e-4f);
    // A second finish in the same scene changes nothing.
    car.Pose().SetPosition({500, 0, 0});
    // The car now stands at x = 500, so a second recording would show up as the last sample's
    // position.
    scene.finish->completecond();
    EXPECT_NEAR(LoadBestRun(1, 4, 1)->samples.back().position.x, 59, 1e-4f);
}

}  // namespace
}  // namespace stuntway::testing
