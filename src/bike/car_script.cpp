#include "bike/car_script.h"

#include "platform/input.h"

namespace stuntway {

void carScript::Describe(Describer<carScript>& d) {
    d.Field("wheelRR", &carScript::wheelRR)
        .Field("wheelRL", &carScript::wheelRL)
        .Field("enginePower", &carScript::enginePower)
        .Field("go", &carScript::go);
}

void carScript::OnFrame() {
    if (Input::GetKeyDown(Key::Space)) go = true;
    if (!go) return;
    // A wheel removed from the car simply stops being driven.
    for (const Handle<WheelCollider>& w : {wheelRR, wheelRL})
        if (w) w->motorTorque = static_cast<float>(enginePower);
}

}  // namespace stuntway
