// The car's own sound: two engine loops cross-faded and pitched by speed and throttle, a gear
// change on the way up through the gears, and tyre squeal when a grounded wheel slides.
// AddVehicleSound gives a car model its sources; the component drives them every frame.
#pragma once

#include "core/describe.h"
#include "platform/audio.h"

namespace stuntway {

class VehicleController;

class VehicleSound : public Component {
    SW_COMPONENT(VehicleSound)
public:
    static void Describe(Describer<VehicleSound>& d);

    Handle<AudioSource> idle;  ///< engine_idle loop
    Handle<AudioSource> high;  ///< engine_high loop, also plays the one-shots
    float gearStep = 45;       ///< km/h per gear
    float skidSlip = 0.35f;    ///< sideways slip above which a tyre squeals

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
