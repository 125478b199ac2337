// An autoplay stage: where the autopilot drives one level. A stage sets the level up with the car
// on it (the car carries an AutoplayProbe and an Autopilot), says after each frame what went wrong
// that the probe cannot see, and puts the car back on the road when a failure can be revived.
#pragma once

#include <optional>
#include <string>

#include "core/handle.h"
#include "core/scene_object.h"
#include "track/level_data.h"

namespace stuntway::automation {

class AutoplayStage {
public:
    virtual ~AutoplayStage() = default;

    // Sets `level` up and puts the car on it; "" or why the level cannot be played.
    virtual std::string Start(const LevelData& level) = 0;
    // The car being driven: empty before Start, and once the car is gone.
    Handle<SceneObject> Car() const { return mCar; }
    // The health left after an obstacle hit during the last frame; nothing when there was none
    // or the stage leaves damage to the game.
    virtual std::optional<float> ObstacleHit() { return std::nullopt; }
    // What went wrong during the last frame ("" when nothing did); called once a frame.
    virtual std::string Failure() = 0;
    // Puts the car back on the road after a failure; false when no revive is to be had.
    virtual bool Revive() = 0;

protected:
    Handle<SceneObject> mCar;
};

}  // namespace stuntway::automation
