// HazardMover: swings a hazard (spikes, an obstacle) back and forth from its rest pose, along its
// own side axis or up and down, in game time. Disabling it stops the hazard where it is (the
// spike hit does that).
#pragma once

#include "core/describe.h"
#include "core/scene_query.h"

namespace stuntway {

class RigidBody;

class HazardMover : public Component {
    SW_COMPONENT(HazardMover)
public:
    static void Describe(Describer<HazardMover>& d);

    int axis = 0;                    // 0 the local x (across the road), 1 the local y (up)
    float amplitude = 1;             ///< m either way
    float period = 2;                ///< s of game time per full swing
    float phase = 0;                 ///< 0..1 of the period at the start

    void OnStart() override;
    void OnFrame() override;
    // The offset from the rest pose at `seconds` of the swing (m, local frame of the parent).
    Vec3 OffsetAt(double seconds) const;

private:
    Vec3 mRest;
    double mClock = 0;               // s of game time while enabled
    HeldComponent<RigidBody> mBody;
};

}  // namespace stuntway
