// What scenario scripts reach in the reward scene: a 2D contact delivered to a component found
// by class name, and the private fields the checks read, by name.
#include "automation/script_runner.h"
#include "rewards/rewards_fixture.h"
#include "rewards/spin_wheel.h"

namespace stuntway::testing {
namespace {

// Runs a Lua script against the booted reward scene, then checks the log from C++. The asserts
// build on one another: the first contact moves SpinCount from 0 to 1, and TurnWheel must find the
// wheel idle before game.run(4.2) carries it past the end of its four-second spin.
TEST_F(RewardsTest, ScriptsDeliverA2DContactAndReadTheWheelsPrivateFields) {
    Coins_manager::MiniGamesIndex = 2;
    Returning(1000);
    // Pointer is an object name, so the script's second contact goes by object where the first
    // goes by class.
    extraObjects = [] { CreateObject("Pointer").AddComponent<Spin_wheel_1>().random_spinwheel = true; };
    Boot();
    // The bound of -1830 is the shortest spin: a drawn angle of 30 plus five whole turns of 1800,
    // negated.
    const std::string script = R"(
        assert(game.get("FortuneWheelManager", "SpinCount") == 0)
        assert(game.get("FortuneWheelManager", "_isStarted") == false)
        game.contact2d("Spin_wheel_1", "Jewels")
        assert(game.get("FortuneWheelManager", "SpinCount") == 1)
        game.contact2d("Pointer", "Coins")
        assert(game.get("Coins_manager", "coins") > 1000)
        assert(game.get("Coins_manager", "no") == 2)
        assert(game.get("Coins_manager", "MiniGamesIndex") == 2)
        game.call("FortuneWheelManager", "TurnWheel")
        assert(game.get("FortuneWheelManager", "_isStarted") == true)
        assert(game.get("FortuneWheelManager", "_finalAngle") <= -1830)
        assert(game.get("TryManager", "once") == false)
        game.run(4.2)
        assert(game.get("FortuneWheelManager", "_startAngle") ==
               math.fmod(game.get("FortuneWheelManager", "_finalAngle"), 360))
        assert(game.get("TryManager", "once") == true)
        assert(game.get("TryManager", "Tries") == 2)
        local ok = pcall(game.contact2d, "NoSuchThing", "Coins")
        assert(not ok)
    )";
    std::string error;
    // A result of 0 is a pass; otherwise error is printed with the failure.
    EXPECT_EQ(automation::RunScriptText(*rt, script, "rewards", {}, &error), 0) << error;
    EXPECT_EQ(Logged("Jewels"), 1);
    EXPECT_EQ(Logged("You Won Coins"), 1);
}

}  // namespace
}  // namespace stuntway::testing
