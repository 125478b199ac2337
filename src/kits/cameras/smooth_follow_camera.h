// Smooth-follow camera: glides towards a point behind and above the target with separate yaw
// and height damping, and keeps looking at it. Switchable by its enabled flag. Another view
// (a stunt viewpoint) can take the camera for a frame with YieldThisFrame: the follow then
// leaves the pose alone and only keeps its damped state, so it takes over again without a jump.
// It never stands inside geometry: in front of a hit at once, backing out eased when clear.
#pragma once

#include <cstdint>

#include "core/describe.h"
#include "core/math.h"
#include "kits/cameras/camera_clearance.h"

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
    float radius = 0.5f;             ///< m kept between the camera and any surface
    void OnEnable() override;
    void OnLateFrame() override;
    // Leaves the camera's pose to the caller in this frame; call it each frame from OnFrame.
    void YieldThisFrame();

private:
    bool mPlaced = false;
    std::uint64_t mYieldFrame = 0;   // the frame number, plus one, that was yielded
    float mYaw = 0;                  // degrees
    float mHeight = 0;               // m, world
    CameraClearance mClearance;
};

}  // namespace stuntway
