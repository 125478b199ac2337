#include "vehicles/vehicle_sound.h"

#include <algorithm>
#include <cmath>

#include "core/time.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/wheel_collider.h"

namespace stuntway {

void VehicleSound::Describe(Describer<VehicleSound>& d) {
    d.Field("idle", &VehicleSound::idle)
        .Field("high", &VehicleSound::high)
        .Field("gearStep", &VehicleSound::gearStep)
        .Field("skidSlip", &VehicleSound::skidSlip)
        .Field("startClip", &VehicleSound::startClip)
        .Field("gearClip", &VehicleSound::gearClip)
        .Field("skidClip", &VehicleSound::skidClip);
}

float VehicleSound::RevRatio(float speedKmh, float topSpeedKmh, float throttle, float gearStep) {
    float v = std::fabs(speedKmh);
    float step = std::max(1.0f, gearStep);
    // Each gear revs from a third of the band to the top, so the engine never falls to idle
    // while the car is moving; the last gear runs on up to top speed.
    int gears = std::max(1, static_cast<int>(std::ceil(std::max(1.0f, topSpeedKmh) / step)));
    int gear = std::min(gears - 1, static_cast<int>(v / step));
    float inGear = std::clamp((v - gear * step) / step, 0.0f, 1.0f);
    float moving = std::min(1.0f, v / 5);
    float revs = moving * (0.3f + 0.7f * inGear);
    return std::clamp(std::max(revs, 0.25f * std::clamp(throttle, 0.0f, 1.0f)), 0.0f, 1.0f);
}

void VehicleSound::OnStart() {
    mCar = Handle<VehicleController>(Object().GetComponent<VehicleController>());
}

void VehicleSound::OnEnable() {
    mGear = 0;
    mStarting = true;
}

void VehicleSound::OnFrame() {
    if (!mCar || !idle || !high) return;
    // Started here rather than on enable: the sources' own objects wake after this one.
    if (mStarting) {
        mStarting = false;
        high->PlayOneShot(startClip, 0.8f);
    }
    if (!idle->IsPlaying()) idle->Play();
    if (!high->IsPlaying()) high->Play();
    const VehicleController& car = *mCar;
    float throttle = car.canControl ? car.throttleInput : 0;
    float revs = RevRatio(car.speed, car.spec.topSpeed, throttle, gearStep);

    idle->pitch = 0.8f + 0.6f * revs;
    idle->volume = 0.55f * (1 - revs) + 0.1f;
    high->pitch = 0.6f + 0.9f * revs;
    high->volume = 0.15f + 0.55f * revs * (0.6f + 0.4f * throttle);

    int gear = static_cast<int>(std::fabs(car.speed) / std::max(1.0f, gearStep));
    if (gear > mGear && throttle > 0.1f) high->PlayOneShot(gearClip, 0.6f);
    mGear = gear;

    mSkidCooldown = std::max(0.0f, mSkidCooldown - Time::DeltaTime());
    if (mSkidCooldown > 0 || std::fabs(car.speed) < 15) return;
    for (int i = 0; i < 4; ++i) {
        WheelCollider* wheel = car.Wheel(i);
        WheelHit hit;
        if (wheel && wheel->GetGroundHit(hit) && std::fabs(hit.sidewaysSlip) > skidSlip) {
            high->PlayOneShot(skidClip, 0.7f);
            mSkidCooldown = 1.2f;  // about the clip's length: one squeal at a time
            return;
        }
    }
}

VehicleSound& AddVehicleSound(SceneObject& car) {
    auto source = [&](const char* name, const char* clip) {
        auto& s = car.AddChild(name).AddComponent<AudioSource>();
        s.clip = clip;
        s.loop = true;
        s.playOnAwake = false;  // the component starts both loops when the car wakes
        s.volume = 0;
        return Handle<AudioSource>(&s);
    };
    auto& sound = car.AddComponent<VehicleSound>();
    sound.idle = source("EngineIdle", VehicleSound::kIdleLoop);
    sound.high = source("EngineHigh", VehicleSound::kHighLoop);
    return sound;
}

}  // namespace stuntway
