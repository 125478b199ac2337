// The ghost in the whole game: the autopilot's finish keeps the drive as the best run, and the
// same drive again ends on exactly the same state whether its ghost rides along or not, or its
// file is damaged (then no ghost shows and the level plays as ever).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/runtime.h"
#include "automation/autoplay.h"
#include "automation/state_hash.h"
#include "core/engine.h"
#include "game_flow/best_runs.h"
#include "vehicles/ghost_car.h"

namespace stuntway::testing {
namespace {
namespace fs = std::filesystem;

struct Drive {
    automation::AutoplayResult result;
    automation::StateHash end;
    bool ghostSeen = false;
};

Drive DriveLevel(const fs::path& dir, bool ghost) {
    RuntimeOptions options;
    options.dataDir = dir.string();
    options.seed = 7;
    options.ghost = ghost;
    Runtime runtime(options);
    automation::AutoplayOptions autoplay;
    autoplay.realScene = true;
    autoplay.out = nullptr;
    Drive drive;
    autoplay.onStep = [&](const automation::AutoplayStep&) {
        if (GhostCar* g = FindObjectOfType<GhostCar>().TryGet(); g && g->Showing())
            drive.ghostSeen = true;
        return std::string();
    };
    drive.result = automation::AutoplayLevel(runtime, runtime.GetEngine(), 1, 0, autoplay);
    drive.end = automation::HashState(runtime.GetEngine());
    return drive;
}

TEST(GhostDrive, TheGhostChangesNothingAndADamagedRunShowsNone) {
    const fs::path dir =
        fs::temp_directory_path() / ("stuntway-ghost-drive-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);

    const Drive first = DriveLevel(dir, true);
    ASSERT_TRUE(first.result.finished) << automation::AutoplayReportLine(first.result);
    EXPECT_FALSE(first.ghostSeen) << "no best run yet";
    UseBestRunDirectory(dir.string());   // what the runtime pointed it at, to look in
    const std::string file = BestRunPath(1, 0, 0);
    UseBestRunDirectory("");
    ASSERT_TRUE(fs::exists(file));

    const Drive without = DriveLevel(dir, false);
    const Drive with = DriveLevel(dir, true);
    EXPECT_FALSE(without.ghostSeen);
    EXPECT_TRUE(with.ghostSeen);
    ASSERT_TRUE(with.result.finished);
    EXPECT_EQ(with.result.finishSeconds, without.result.finishSeconds);
    EXPECT_TRUE(with.end == without.end) << automation::DifferingParts(with.end, without.end);
    EXPECT_TRUE(first.end == without.end) << automation::DifferingParts(first.end, without.end);

    // A damaged run: no ghost, and the drive as before.
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x55');
    }
    const Drive damaged = DriveLevel(dir, true);
    EXPECT_FALSE(damaged.ghostSeen);
    EXPECT_TRUE(damaged.end == without.end)
        << automation::DifferingParts(damaged.end, without.end);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace stuntway::testing
