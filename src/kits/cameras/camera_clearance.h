// Camera clearance: how far a camera may stand from the point it looks at, towards the place it
// wants, without entering geometry. A fan of five rays (to the place and to four points one
// radius around it) stands in for a sphere of that radius; the target's own body is skipped.
// CameraClearance keeps the result smooth: in front of a hit at once, back out eased.
#pragma once

#include "core/math.h"

namespace stuntway {

class RigidBody;

// The clear length of the line from `focus` to `wanted`, a radius short of the nearest hit of
// the fan; the whole length when nothing is in the way, 0 when the focus itself is walled in.
float ClearLength(const Vec3& focus, const Vec3& wanted, float radius,
                  const RigidBody* ignoreBody);

class CameraClearance {
public:
    float radius = 0.5f;             ///< m, kept between the camera and any surface
    float easeOut = 3;               ///< 1/s, how fast it backs out once clear

    // The camera place for this frame: `wanted`, or nearer the focus when something is in the
    // way. `clearOut` receives the clear length of the line (before easing).
    Vec3 Place(const Vec3& focus, const Vec3& wanted, const RigidBody* ignoreBody, float dt,
               float* clearOut = nullptr);
    // Forgets the shortfall (a camera switched on again starts fresh).
    void Reset() { mShort = 0; }
    float Shortfall() const { return mShort; }

private:
    float mShort = 0;                // m the camera stands in front of where it wants to be
};

}  // namespace stuntway
