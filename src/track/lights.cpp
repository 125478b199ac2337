/*
 * A coroutine that alternates two lights for as long as its sequence runs; Describe registers it
 * under the name that OnStart starts.
 */
#include "track/lights.h"

namespace stuntway {

void lightchager::Describe(Describer<lightchager>& d) {
    d.Field("red", &lightchager::red)
        .Field("blue", &lightchager::blue)
        .Field("changeer", &lightchager::changeer)
        .Sequence("lighter", &lightchager::lighter);
}

Sequence lightchager::lighter() {
    for (;;) {
        co_await WaitRealtime(0.5);
        // The flag starts false, so red lights first, after the initial wait.
        if (changeer) {
            changeer = false;
            if (blue) blue->SetActive(true);
            if (red) red->SetActive(false);
        } else {
            changeer = true;
            if (blue) blue->SetActive(false);
            if (red) red->SetActive(true);
        }
    }
}

}  // namespace stuntway
