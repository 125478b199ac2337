// The car's own sound: two engine loops cross-faded and pitched by speed and throttle, a gear
// change on the way up through the gears, and tyre squeal when a grounded wheel slides.
// AddVehicleSound gives a car model its sources; the component drives them every frame.
// Clips are named by their texts here; the game's art registers clips under the same names.
#pragma once

#include <string>

#include "core/describe.h"
#include "platform/audio.h"

namespace stuntway {

class VehicleController;

class VehicleSound : public Component {
    SW_COMPONENT(VehicleSound)
public:
    static void Describe(Describer<VehicleSound>& d);

    // The loops' clips, as AddVehicleSound sets them on the sources.
    static constexpr const char* kIdleLoop = "engine_idle";
    static constexpr const char* kHighLoop = "engine_high";

    Handle<AudioSource> idle;  ///< the idle loop
    Handle<AudioSource> high;  ///< the high-rpm loop, also plays the one-shots
    float gearStep = 45;       ///< km/h per gear
    float skidSlip = 0.35f;    ///< sideways slip above which a tyre squeals
    std::string startClip = "engine_start";   ///< once, when the car wakes
    std::string gearClip = "gear_change";     ///< on each gear up under throttle
    std::string skidClip = "skid";            ///< tyre squeal

    void OnStart() override;
    void OnEnable() override;
    void OnFrame() override;

    // What the sources are set to at `speedKmh` of `topSpeedKmh` with `throttle` 0..1:
    // rev ratio 0..1 within the current gear.
    static float RevRatio(float speedKmh, float topSpeedKmh, float throttle, float gearStep);

private:
    Handle<VehicleController> mCar;
    int mGear = 0;
    bool mStarting = true;
    float mSkidCooldown = 0;
};

// Adds the two engine sources (children "EngineIdle", "EngineHigh") and the component.
VehicleSound& AddVehicleSound(SceneObject& car);

}  // namespace stuntway
