// Chase camera: follows `target` from behind and above, turning with it, and looks back while
// `lookBack` is set. Switchable by its enabled flag.
#pragma once

#include "core/describe.h"
#include "core/math.h"

namespace stuntway {

class ChaseCamera : public Component {
    SW_COMPONENT(ChaseCamera)
public:
    static void Describe(Describer<ChaseCamera>& d);
    Handle<SceneObject> target;
    float distance = 7.5f;           ///< m behind
    float height = 2.6f;             ///< m above
    float stiffness = 6;             ///< 1/s, how fast it catches up
    float lookHeight = 1.0f;         ///< m above the target's origin it looks at
    bool lookBack = false;           ///< look back over the target's tail
    void OnEnable() override;
    void OnLateFrame() override;

private:
    bool mPlaced = false;
    Vec3 mLastForward = Vec3::Forward();
};

}  // namespace stuntway
