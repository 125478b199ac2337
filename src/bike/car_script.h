// carScript: a demo car that stands until the space key is pressed, then drives its two rear
// wheels at `enginePower` every frame for good; nothing stops it.
#pragma once

#include "core/describe.h"
#include "kits/vehicle/wheel_collider.h"

namespace stuntway {

class carScript : public Component {
    SW_COMPONENT(carScript)
public:
    static void Describe(Describer<carScript>& d);

    Handle<WheelCollider> wheelRR;   ///< driven rear wheels
    Handle<WheelCollider> wheelRL;
    int enginePower = 0;             ///< N m of motor torque on each
    bool go = false;                 ///< driving has started

    void OnFrame() override;
};

}  // namespace stuntway
