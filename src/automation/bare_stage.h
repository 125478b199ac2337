// The bare stage: a level alone, for tests and tuning. The builder's level with the kit's default
// car on the start pose, the respawn marker "spwan" that checkpoints move and, for mega ramps, a
// finish trigger at the level's finish point. BareCarRules stands in for the game's player_Car:
// grip zones, slow-motion stretches and obstacle damage. A revive puts the car back on the respawn
// marker, as the game does.
#pragma once

#include <memory>

#include "automation/autoplay_stage.h"
#include "core/describe.h"
#include "track/track_builder.h"
#include "vehicles/player_car.h"

namespace stuntway {
class Engine;

// What the game's player_Car does with zones and obstacles, on a stage without it.
class BareCarRules : public Component {
    SW_COMPONENT(BareCarRules)
public:
    static void Describe(Describer<BareCarRules>&) {}

    float health = player_Car::kFullHealth;

    void OnTriggerEnter(const ColliderHit& hit) override;
    void OnContact(const ColliderHit& hit) override;
};

// The kit's car seen as a car: a shaped body and four wheels on the wheels its controller made,
// added once the controller has made them. Renderers only: the car drives as it would unseen.
class BareCarLook : public Component {
    SW_COMPONENT(BareCarLook)
public:
    static void Describe(Describer<BareCarLook>&) {}

    void OnCreate() override;
};

namespace automation {
class GameHost;

class BareStage : public AutoplayStage {
public:
    // `frameSeconds`: the frame that wakes the stage up.
    BareStage(GameHost& host, Engine& engine, float frameSeconds);

    std::string Start(const LevelData& level) override;
    std::optional<float> ObstacleHit() override;
    std::string Failure() override;
    bool Revive() override;

    // What the stage's scene builder made; shared with the builder, which the engine keeps.
    struct Layout {
        LevelData level;
        LevelObjects objects;
        Handle<SceneObject> car;
        Handle<SceneObject> respawn;
    };

private:
    GameHost& mHost;
    Engine& mEngine;
    float mFrameSeconds;
    std::shared_ptr<Layout> mLayout;
    float mLastHealth = player_Car::kFullHealth;
};

}  // namespace automation
}  // namespace stuntway
