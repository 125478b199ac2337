// HandleTyreGrip: extra sideways grip and speed-dependent downforce for a four-wheeled vehicle
// while it touches the ground (and for 0.3 s after it leaves it), extra gravity after longer in
// the air. The frame step counts grounded wheels and runs the air timer; the physics step
// applies the forces. While disabled (a "lose" zone) neither runs, so the timer stands still.
#pragma once

#include "core/describe.h"

namespace stuntway {

class HandleTyreGrip : public Component {
    SW_COMPONENT(HandleTyreGrip)
public:
    static void Describe(Describer<HandleTyreGrip>& d);

    float tireGrip = 1000;           // strength of the sideways grip force
    float downforce = 55000;         // strength of the downforce
    float zVel = 0;                  ///< m/s, forward speed in the vehicle's own axes

    // Seconds in the air after which the extra gravity starts.
    static constexpr float kAirGrace = 0.3f;

    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

    float AirTime() const { return airTime; }
    int TiresOnGround() const { return tiresOnGround; }

private:
    float airTime = 0;               ///< s without any wheel on the ground
    int tiresOnGround = 0;           // counted each frame, 0..4
    float xVel = 0;                  ///< m/s, sideways speed in the vehicle's own axes
};

}  // namespace stuntway
