// StoreCamera: a showroom camera that glides to a target pose. The step is a share of what is
// left, so the approach slows as it closes in and the rotation arrives with the position; within
// 0.01 m and 0.1 degree it snaps. A target that is destroyed leaves the camera where it is, with
// one log line.
#pragma once

#include "core/describe.h"

namespace stuntway {

class StoreCamera : public Component {
    SW_COMPONENT(StoreCamera)
public:
    static void Describe(Describer<StoreCamera>& d);

    Handle<SceneObject> target;      ///< the pose to reach
    float distance = 0;              ///< m to the target in the current frame

    void OnFrame() override;

private:
    bool mToldGone = false;
};

}  // namespace stuntway
