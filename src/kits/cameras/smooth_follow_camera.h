// Smooth-follow camera: glides towards a point behind and above the target with separate yaw
// and height damping, and keeps looking at it. Switchable by its enabled flag.
#pragma once

#include "core/describe.h"
#include "core/math.h"

namespace stuntway {

class SmoothFollowCamera : public Component {
    SW_COMPONENT(SmoothFollowCamera)
public:
    static void Describe(Describer<SmoothFollowCamera>& d);
    Handle<SceneObject> target;
    float distance = 10;             ///< m
    float height = 4;                ///< m
    float damping = 2.5f;            ///< 1/s
    float heightDamping = 2.0f;      ///< 1/s
    void OnEnable() override;
    void OnLateFrame() override;

private:
    bool mPlaced = false;
    float mYaw = 0;                  // degrees
    float mHeight = 0;               // m, world
};

}  // namespace stuntway
