// Autopilot: drives a vehicle along a level's racing line using only what a player has, the
// throttle, brake, steer and handbrake inputs of its VehicleController. It never moves the car
// or touches its physics.
//
// The plan is made once from the level data: a target speed per metre of centreline (capped in
// curves, on crests, in grip-loss stretches and before jumps, with room to brake for what comes)
// and a sideways line that leaves spikes and obstacles on the other side. Every physics step the
// autopilot finds where the car is on the centreline, steers for a point ahead on the line (pure
// pursuit) and works the pedals towards the target speed.
#pragma once

#include <vector>

#include "core/describe.h"
#include "track/level_data.h"
#include "track/track_path.h"

namespace stuntway {

class VehicleController;

// The precomputed line: speed (m/s) and sideways offset (m, + right) at each metre.
struct AutopilotPlan {
    std::vector<float> speed;
    std::vector<float> offset;
    float step = 1;                  ///< m between samples

    float SpeedAt(float s) const;
    float OffsetAt(float s) const;
};

// How the plan is made; the defaults suit the kit's cars on this game's tracks.
struct AutopilotSettings {
    float cruise = 32;               ///< m/s on open road
    float lateralAccel = 6;          ///< m/s^2 allowed in curves on gripping road
    float iceLateralAccel = 3;       ///< m/s^2 in grip-loss stretches
    float brakeDecel = 6;            ///< m/s^2 planned when slowing for what lies ahead
    float crestAccel = 7;            ///< m/s^2 of downward pull the car may need over a crest
    float sagAccel = 6;              ///< m/s^2 of extra load the springs take in a dip
    float airGravityFactor = 3;      ///< gravity multiple after `airGrace` s in the air
    float airGrace = 0.3f;           ///< s
    float carHalfWidth = 0.95f;      ///< m
    float hazardMargin = 0.6f;       ///< m kept clear of a hazard's reach
    float hazardSpeed = 17;          ///< m/s past spikes and obstacles
};

AutopilotPlan MakeAutopilotPlan(const LevelData& level, const TrackPath& path,
                                const AutopilotSettings& settings, float wheelBase);

// The take-off speed (m/s) that carries a car from a lip pitched `pitchDeg` across `length` m
// of horizontal gap to land `landAt` m past its start, `drop` m lower (gravity g for `grace` s,
// then `factor` g).
float JumpSpeed(float pitchDeg, float landAt, float drop, float factor, float grace);

class Autopilot : public Component {
    SW_COMPONENT(Autopilot)
public:
    static void Describe(Describer<Autopilot>& d);

    AutopilotSettings settings;
    bool driving = true;             ///< false: hands off, all inputs released
    // Drive through the scene's driving controls (their scripted input, as a player's buttons
    // would) instead of the controller's inputs; the controls pass them on every frame.
    bool throughControls = false;
    // Follows the car along the road but leaves the controls alone (a replay drives).
    bool advisory = false;

    // Gives the autopilot its level; the vehicle is the VehicleController on the same object.
    void SetLevel(const LevelData& level);

    float Progress() const { return mS; }          ///< m along the centreline
    float TargetSpeed() const { return mTarget; }  ///< m/s
    const TrackPath& Path() const { return mPath; }
    const AutopilotPlan& Plan() const { return mPlan; }
    // Forgets the position on the line (after a revive put the car elsewhere).
    void Relocate() { mLocated = false; }

    void OnPhysicsStep() override;

private:
    void Recover(VehicleController& car, float dt);
    void Apply(VehicleController& car, float throttle, float brake, float steer);

    LevelData mLevel;
    TrackPath mPath;
    AutopilotPlan mPlan;
    float mS = 0;
    float mTarget = 0;
    bool mLocated = false;
    float mStuck = 0;                ///< s at a crawl while it should move
    float mReverse = 0;              ///< s left of backing out
};

}  // namespace stuntway
