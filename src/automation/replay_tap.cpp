/*
 * Follows one drive step by step, between Begin and End, and either stores or checks what the car
 * was given. DeliverEvents does the work once per step: it counts the step, takes the input and,
 * at each hash interval, the state. In a replay it also leaves the next recorded input in the
 * class-wide DrivingControls::scripted.
 */
#include "automation/replay_tap.h"

#include "automation/autopilot.h"
#include "automation/state_hash.h"
#include "core/scene_object.h"
#include "vehicles/driving_controls.h"

namespace stuntway::automation {

namespace {

bool Same(const DrivingInput& a, const DrivingInput& b) {
    return a.throttle == b.throttle && a.brake == b.brake && a.steer == b.steer &&
           a.handbrake == b.handbrake && a.nitro == b.nitro;
}

}  // namespace

void ReplayTap::Begin(SceneObject& car) {
    mControls = nullptr;
    mEngine.ForEachObject([&](SceneObject& o) {
        if (!mControls)
            if (auto* controls = o.GetComponent<DrivingControls>()) mControls = controls;
    });
    if (mPlay) {
        // The recording drives; the autopilot still follows the car along the road (the drive
        // reads its progress) but its hands are off the controls.
        if (auto* pilot = car.GetComponent<Autopilot>()) pilot->advisory = true;
        // Step 1 needs its input before any step has ended; DeliverEvents supplies the later ones.
        if (!mPlay->inputs.empty()) DrivingControls::scripted = mPlay->inputs.front();
    }
    mSteps = 0;
    mMismatch.reset();
    mEngine.AddSystem(this);
    mAttached = true;
}

void ReplayTap::End() {
    // Makes a second call harmless, as the destructor calls End again after an explicit one.
    if (!mAttached) return;
    mEngine.RemoveSystem(this);
    mAttached = false;
}

void ReplayTap::Differs(std::string parts) {
    // Later differences are dropped, since they may just follow from the first.
    if (!mMismatch) mMismatch = ReplayMismatch{mSteps, std::move(parts)};
}

void ReplayTap::DeliverEvents() {
    // The controls' input of this step: what they passed to the car before it.
    const DrivingInput input = mControls ? mControls->Current() : DrivingInput{};
    ++mSteps;
    const bool hashStep = mSteps % (mPlay ? mPlay->hashEvery : mRecord->hashEvery) == 0;
    if (mRecord) {
        mRecord->inputs.push_back(input);
        if (hashStep) mRecord->checks.push_back({mSteps, HashState(mEngine)});
        return;
    }
    const std::vector<DrivingInput>& inputs = mPlay->inputs;
    if (mSteps > inputs.size()) return;
    if (!Same(input, inputs[mSteps - 1])) Differs("input");
    if (hashStep) {
        // Checks lie at multiples of the interval, so step 150 with an interval of 50 has index
        // 150 / 50 - 1 = 2.
        const std::size_t at = mSteps / mPlay->hashEvery - 1;
        const StateHash now = HashState(mEngine);
        if (at < mPlay->checks.size() && mPlay->checks[at].step == mSteps) {
            if (std::string parts = DifferingParts(mPlay->checks[at].hash, now); !parts.empty())
                Differs(std::move(parts));
        }
    }
    // Steps count from 1 and the list from 0, so inputs[mSteps] belongs to the next step. After
    // the last one the controls get a neutral input.
    DrivingControls::scripted = mSteps < inputs.size() ? inputs[mSteps] : DrivingInput{};
}

}  // namespace stuntway::automation
