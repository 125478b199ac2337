// The autoplay probe: a component on the car being driven that watches for what ends or marks a
// run (the finish, checkpoints, spikes, the fall into the level's failure volume). It only
// records; the drive reads and clears what it saw after each frame.
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"

namespace stuntway {

class AutoplayProbe : public Component {
    SW_COMPONENT(AutoplayProbe)
public:
    static void Describe(Describer<AutoplayProbe>&) {}

    Handle<SceneObject> failVolume;   ///< empty where the game watches falls itself
    bool finished = false;
    std::string failure;              ///< what went wrong ("" while all is well)
    std::vector<double> checkpointTimes;   ///< s of game time, one per checkpoint reached

    void OnTriggerEnter(const ColliderHit& hit) override;
};

namespace automation {
// Per-step lines on stderr for tuning levels: STUNTWAY_AUTOPLAY_TRACE=1.
bool AutoplayTracing();
}  // namespace automation

}  // namespace stuntway
