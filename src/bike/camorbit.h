// camorbit: a camera that circles a point. Held pointer: the orbit follows the horizontal
// pointer movement and the view narrows; released: it drifts back to a slow idle turn and the
// view widens again. The rate is in degrees per frame, so the orbit's speed follows the frame
// rate (with the idle rate of 0.1 degree per frame at the default speed).
#pragma once

#include "core/describe.h"

namespace stuntway {

class camorbit : public Component {
    SW_COMPONENT(camorbit)
public:
    static void Describe(Describer<camorbit>& d);

    Handle<SceneObject> target;      ///< the object to circle
    Vec3 point;                      ///< the target's world position taken at set-up
    float x = 0;                     ///< current orbit rate, degrees per frame
    float cameraRotateSpeed = 5;     ///< orbit rate scale

    void OnStart() override;
    void OnFrame() override;
};

}  // namespace stuntway
