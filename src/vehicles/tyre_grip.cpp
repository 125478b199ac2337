/*
 * Adds grip and downforce near the ground and extra weight in a long fall. OnFrame counts the
 * grounded wheels and keeps the air timer, and OnPhysicsStep picks its forces from those two
 * values, so it works with the count of the latest frame.
 */
#include "vehicles/tyre_grip.h"

#include <cmath>

#include "core/time.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"

namespace stuntway {

void HandleTyreGrip::Describe(Describer<HandleTyreGrip>& d) {
    d.Field("airTime", &HandleTyreGrip::airTime)
        .Field("tiresOnGround", &HandleTyreGrip::tiresOnGround)
        .Field("xVel", &HandleTyreGrip::xVel)
        .Field("tireGrip", &HandleTyreGrip::tireGrip)
        .Field("downforce", &HandleTyreGrip::downforce)
        .Field("zVel", &HandleTyreGrip::zVel);
}

void HandleTyreGrip::OnStart() {
    xVel = 0;
    zVel = 0;
}

void HandleTyreGrip::OnFrame() {
    tiresOnGround = 0;
    auto* controller = Object().GetComponent<VehicleController>();
    if (controller) {
        // rear left, front left, rear right, front right
        for (int i = 0; i < 4; ++i) {
            if (controller->WheelGrounded(i)) {
                airTime = 0;
                ++tiresOnGround;
            }
        }
    }
    // A vehicle without a controller counts no wheels, so its timer keeps running.
    if (tiresOnGround < 1) airTime += Time::DeltaTime();
}

void HandleTyreGrip::OnPhysicsStep() {
    auto* body = Object().GetComponent<RigidBody>();
    if (!body) return;
    Vec3 local = Pose().InverseTransformDirection(body->Velocity());
    xVel = local.x;
    zVel = local.z;
    float dt = Time::DeltaTime();
    if (tiresOnGround > 0 || airTime < kAirGrace) {
        // The minus sign makes the force oppose the slide: at grip 1000 and a 0.02 s step, 1 m/s
        // to the right gives 2800 N to the left.
        body->AddForce(Pose().Right() * (xVel * (tireGrip * -140.0f) * dt));
        body->AddForce(Pose().Up() * (-std::fabs(zVel) * downforce * dt));
    } else if (airTime > kAirGrace) {
        // Twice the body's weight, applied as a force.
        body->AddForce(Physics::Gravity() * body->mass * 2.0f);
    }
}

}  // namespace stuntway
