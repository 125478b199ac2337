/*
 * Turns the controller's rpm, gear, speed and wheel state into sound, frame by frame. OnStart
 * gathers or adds the three audio sources and starts the sequence that sets the loops going.
 * OnFrame then only adjusts pitch and volume, and fires one-shot or skid sounds when a remembered
 * state differs from the current one. The remembered gear and the two skid flags keep a lasting
 * condition from restarting its sound on each frame.
 */
#include "bike/bike_audio.h"

#include <cmath>

#include "bike/bike_controller.h"
#include "core/log.h"
#include "platform/input.h"

namespace stuntway {

void BikeAudio::Describe(Describer<BikeAudio>& d) {
    d.Field("linkToBike", &BikeAudio::linkToBike)
        .Field("lastGear", &BikeAudio::lastGear)
        .Field("highRPMAudio", &BikeAudio::highRPMAudio)
        .Field("skidSound", &BikeAudio::skidSound)
        .Field("engineStartSound", &BikeAudio::engineStartSound)
        .Field("gearingSound", &BikeAudio::gearingSound)
        .Field("IdleRPM", &BikeAudio::IdleRPM)
        .Field("highRPM", &BikeAudio::highRPM)
        .Field("skid", &BikeAudio::skid)
        .Field("isSkidingFront", &BikeAudio::isSkidingFront)
        .Field("isSkidingRear", &BikeAudio::isSkidingRear)
        .Field("engineSource", &BikeAudio::engineSource)
        .Sequence("playEngineWorkSound", &BikeAudio::playEngineWorkSound);
}

// The absolute value makes a backward-turning wheel sound like a forward one. For example 4500 of
// 6000 rpm gives 0.75: OnFrame then plays the idle layer at pitch 1.75 and volume 0.25, the high
// layer at 0.75 for both.
float BikeAudio::RpmRatio(float engineRpm, float maxEngineRpm) {
    float ratio = std::fabs(engineRpm / maxEngineRpm);
    return std::isfinite(ratio) ? ratio : 0.0f;
}

void BikeAudio::OnStart() {
    // The engine source is the one the bike carried before the two added here.
    AudioSource* configured = Object().GetComponent<AudioSource>();

    AudioSource& high = Object().AddComponent<AudioSource>();
    high.loop = true;
    high.playOnAwake = false;
    high.clip = highRPM;
    // Pitch and volume stay at zero until OnFrame sets them from the rpm.
    high.pitch = 0;
    high.volume = 0;
    highRPMAudio = &high;

    AudioSource& skidding = Object().AddComponent<AudioSource>();
    skidding.loop = false;
    skidding.playOnAwake = false;
    skidding.clip = skid;
    skidding.pitch = 1;
    skidding.volume = 1;
    skidSound = &skidding;

    linkToBike = Object().GetComponent<BikeController>();
    if (!linkToBike) Log::Error("BikeAudio on " + Object().Name() + ": no BikeController; silent");

    if (!configured) {
        // The idle layer needs a looping source of its own.
        Log::Error("BikeAudio on " + Object().Name() + ": no engine audio source; one is added");
        configured = &Object().AddComponent<AudioSource>();
        configured->playOnAwake = false;
        configured->loop = true;
    }
    engineSource = configured;
    engineSource->PlayOneShot(engineStartSound);
    StartSequence(playEngineWorkSound(), "playEngineWorkSound");
    // Taking the current gear here keeps the first frame from playing a gear change that never
    // happened.
    if (linkToBike) lastGear = linkToBike->CurrentGear;
}

Sequence BikeAudio::playEngineWorkSound() {
    co_await WaitSeconds(1);
    if (engineSource) {
        // The idle clip is set only after the wait, because until then this source is playing the
        // start-up sound. The high-rpm source already has its clip from OnStart.
        engineSource->clip = IdleRPM;
        engineSource->Play();
    }
    if (highRPMAudio) highRPMAudio->Play();
}

void BikeAudio::OnFrame() {
    if (!linkToBike || !engineSource || !highRPMAudio || !skidSound) return;
    BikeController& bike = *linkToBike;
    AudioSource& engine = *engineSource;

    float ratio = RpmRatio(bike.EngineRPM, bike.MaxEngineRPM);
    engine.pitch = ratio + 1;
    engine.volume = 1 - ratio;
    highRPMAudio->pitch = ratio;
    highRPMAudio->volume = ratio;

    if (Input::GetKey(Key::R)) {
        engine.Stop();
        // Overrides the rpm pitch set above, so the start-up sound begins at normal pitch; the
        // next frame without the key goes back to the rpm value.
        engine.pitch = 1;
        engine.PlayOneShot(engineStartSound);
        StartSequence(playEngineWorkSound(), "playEngineWorkSound");
    }

    if (lastGear != bike.CurrentGear) {
        engine.PlayOneShot(gearingSound);
        lastGear = bike.CurrentGear;
    }

    // Both causes share the one skid source: either start restarts it, either stop silences it.
    if (bike.coll_rearWheel) {
        float s = bike.coll_rearWheel->sidewaysFriction.stiffness;
        // The controller sets this stiffness to 1 minus its grip loss, so a loss of 0.6 leaves 0.4
        // and starts the skid. The flag lets Play run once per slide.
        if (s < 0.5f && !isSkidingRear && bike.bikeSpeed > 1) {
            skidSound->Play();
            isSkidingRear = true;
        } else if ((s >= 0.5f && isSkidingRear) || bike.bikeSpeed <= 1) {
            skidSound->Stop();
            isSkidingRear = false;
        }
    }
    if (bike.coll_frontWheel) {
        float b = bike.coll_frontWheel->brakeTorque;
        // The controller's brake torque is the full power times the brake input, so only an input
        // of -1 gets here; half braking makes no skid.
        if (b >= bike.frontBrakePower && !isSkidingFront && bike.bikeSpeed > 1) {
            skidSound->Play();
            isSkidingFront = true;
        } else if ((b < bike.frontBrakePower && isSkidingFront) || bike.bikeSpeed <= 1) {
            skidSound->Stop();
            isSkidingFront = false;
        }
    }
}

}  // namespace stuntway
