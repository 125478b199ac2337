// Every #include under src/ follows the layer arrows; and the check itself refuses what it must.
#include <gtest/gtest.h>

#include <string>

#include "layering/include_rules.h"

namespace stuntway::layering {
namespace {

// The tree's path is glued together at compile time, so STUNTWAY_SOURCE_DIR must be a string
// literal. Unreadable files count as violations too, and fail here like a wrong arrow.
TEST(Layering, EveryIncludeUnderSrcFollowsTheArrows) {
    const std::vector<Violation> found = CheckTree(STUNTWAY_SOURCE_DIR "/src");
    std::string report;
    // Joining all violations into one message lets a single failing run list every refused
    // include, not just the first.
    for (const Violation& v : found) report += v.Describe() + "\n";
    EXPECT_TRUE(found.empty()) << report;
}

// The include text carries its own quotes or angle brackets, because the test pastes it straight
// after "#include ".
struct Case {
    const char* file;
    const char* include;
    bool allowed;
};

TEST(Layering, CheckerRefusesIncludesAgainstTheArrows) {
    // Permission hangs on the pair, not on the header: nlohmann/json.hpp passes in
    // track/level_data.cpp and fails in core/log.cpp, and art/sounds.h passes from scenes but not
    // from vehicles. The arrow between vehicles and game_flow runs both ways. A header named
    // without its folder, like "nitro.h", is refused even from its own folder.
    const Case cases[] = {
        // down the arrows
        {"platform/audio.cpp", "\"core/log.h\"", true},
        {"kits/vehicle/wheel_collider.cpp", "\"platform/physics3d.h\"", true},
        {"track/nitro.cpp", "\"kits/vehicle/vehicle_controller.h\"", true},
        {"vehicles/player_car.cpp", "\"game_flow/completion.h\"", true},
        {"game_flow/failure.cpp", "\"vehicles/player_car.h\"", true},
        {"scenes/play_menu_scene.cpp", "\"art/sounds.h\"", true},
        {"automation/autoplay.cpp", "\"scenes/scenes.h\"", true},
        {"app/runtime.cpp", "\"backends/bullet/bullet_world.h\"", true},
        {"backends/bullet/bodies.cpp", "\"backends/bullet/bullet_world.h\"", true},
        {"backends/bullet/bodies.cpp", "<btBulletDynamicsCommon.h>", true},
        {"track/level_data.cpp", "<nlohmann/json.hpp>", true},
        {"automation/script_runner.cpp", "<lua.hpp>", true},
        {"core/engine.cpp", "<vector>", true},
        // against them
        {"vehicles/player_car.cpp", "\"backends/bullet/bullet_world.h\"", false},
        {"game_flow/main_menu.cpp", "\"backends/sdl_gl/sdl_window.h\"", false},
        {"scenes/scenes.cpp", "\"backends/sim/sim_services.h\"", false},
        {"core/engine.cpp", "\"platform/audio.h\"", false},
        {"platform/audio.cpp", "\"kits/vehicle/wheel_collider.h\"", false},
        {"kits/vehicle/vehicle_controller.cpp", "\"track/nitro.h\"", false},
        {"track/nitro.cpp", "\"game_flow/completion.h\"", false},
        {"track/nitro.cpp", "\"vehicles/player_car.h\"", false},
        {"art/pictures.cpp", "\"vehicles/vehicle_sound.h\"", false},
        {"vehicles/vehicle_sound.cpp", "\"art/sounds.h\"", false},
        {"services/ads_manager.cpp", "\"scenes/scenes.h\"", false},
        {"scenes/scenes.cpp", "\"automation/autoplay.h\"", false},
        {"automation/autoplay.cpp", "\"app/runtime.h\"", false},
        {"backends/sim/sim_services.cpp", "\"backends/sqlite/sqlite_settings_store.h\"", false},
        {"backends/openal/openal_device.cpp", "\"game_flow/saved_keys.h\"", false},
        {"vehicles/driving_controls.cpp", "<SDL.h>", false},
        {"track/track_builder.cpp", "<btBulletDynamicsCommon.h>", false},
        {"game_flow/saved_progress.cpp", "<sqlite3.h>", false},
        {"core/log.cpp", "<nlohmann/json.hpp>", false},
        {"platform/input.cpp", "<unknown/library.h>", false},
        {"track/nitro.cpp", "\"nitro.h\"", false},
    };
    for (const Case& c : cases) {
        const std::string text = "// x\n#include " + std::string(c.include) + "\n";
        const std::vector<Violation> found = CheckFile(c.file, text);
        EXPECT_EQ(found.empty(), c.allowed) << c.file << " includes " << c.include;
        if (!found.empty()) {
            EXPECT_EQ(found[0].line, 2);
            // For track/nitro.cpp the description must contain "track/nitro.cpp:2: #include ", so
            // the reason text has to begin with the include itself.
            EXPECT_NE(found[0].Describe().find(std::string(c.file) + ":2: #include "),
                      std::string::npos)
                << found[0].Describe();
        }
    }
}

TEST(Layering, IncludesAreFoundWhereverTheyStandAndFilesOutsideTheLayersAreNamed) {
    const std::string text =
        "#include \"vehicles/player_car.h\"\n"
        "  #  include   \"backends/bullet/bullet_world.h\"  // spaced out\n"
        "// #include mentioned in a comment is no include\n"
        "#include <SDL.h>\n";
    const std::vector<Violation> found = CheckFile("track/checkpoint.cpp", text);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].line, 1);
    EXPECT_EQ(found[1].line, 2);
    EXPECT_EQ(found[2].line, 4);
    // Even an empty text gives one violation, since the path lies in no layer.
    EXPECT_EQ(CheckFile("misc/thing.cpp", "").size(), 1u);
    // A backend's layer takes two folder names, whereas everything under kits shares the one
    // layer.
    EXPECT_EQ(LayerOf("backends/bullet/x.cpp"), "backends/bullet");
    EXPECT_EQ(LayerOf("kits/vehicle/x.cpp"), "kits");
}

}  // namespace
}  // namespace stuntway::layering
