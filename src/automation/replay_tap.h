// Replay tap: an engine system that sees the end of every physics step of one drive. Recording,
// it keeps the driving input the controls gave the car for the step and, every `hashEvery`
// steps, the state hash. Replaying, it hands the driving controls the recorded input of the
// next step (in place of the autopilot, whose output it silences) and compares the input the
// car got and the state hashes with the recording; the first difference is kept.
//
// The controls pass what they hold to the car once a frame, after the steps; an input handed
// over at the end of step k is therefore the one the car drives step k + 1 with, however many
// steps the frames hold.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "automation/replay_file.h"
#include "core/engine.h"
#include "core/handle.h"

namespace stuntway {
class DrivingControls;

namespace automation {

struct ReplayMismatch {
    std::uint32_t step = 0;          ///< the first step whose input or state differs
    std::string parts;               ///< "input", or the differing hash parts
};

class ReplayTap : public EngineSystem {
public:
    // Records into `into` (inputs and checks are added; the rest is the caller's).
    static std::unique_ptr<ReplayTap> Recorder(Engine& engine, ReplayFile& into) {
        return std::unique_ptr<ReplayTap>(new ReplayTap(engine, &into, nullptr));
    }
    // Compares against `recorded`, which must outlive the tap.
    static std::unique_ptr<ReplayTap> Player(Engine& engine, const ReplayFile& recorded) {
        return std::unique_ptr<ReplayTap>(new ReplayTap(engine, nullptr, &recorded));
    }
    ~ReplayTap() override { End(); }
    ReplayTap(const ReplayTap&) = delete;
    ReplayTap& operator=(const ReplayTap&) = delete;

    // Joins the engine's steps from now on; `car` is the car being driven.
    void Begin(SceneObject& car);
    // Leaves the engine's steps (also on destruction).
    void End();

    bool Replaying() const { return mPlay != nullptr; }
    std::uint32_t Steps() const { return mSteps; }
    // Replaying: every recorded step has been played.
    bool Exhausted() const { return mPlay && mSteps >= mPlay->inputs.size(); }
    const std::optional<ReplayMismatch>& FirstMismatch() const { return mMismatch; }

    void DeliverEvents() override;

private:
    ReplayTap(Engine& engine, ReplayFile* record, const ReplayFile* play)
        : mEngine(engine), mRecord(record), mPlay(play) {}
    void Differs(std::string parts);

    Engine& mEngine;
    ReplayFile* mRecord;
    const ReplayFile* mPlay;
    Handle<DrivingControls> mControls;
    bool mAttached = false;
    std::uint32_t mSteps = 0;
    std::optional<ReplayMismatch> mMismatch;
};

}  // namespace automation
}  // namespace stuntway
