// ShiningItem: an endless light sweep over the image on its own object, through the image's
// material parameters "_Width" (band width, 0 hides it) and "_TimeController" (band position).
// A sweep runs from Min to Max in `shiningTime` seconds of game time, hides the band and starts
// again 0.1 s of real time later, while the object is active. A `shiningTime` of 0 or less (or
// not finite) puts the band at Max at once.
#pragma once

#include "core/describe.h"
#include "platform/ui.h"

namespace stuntway {

class ShiningItem : public Component {
    SW_COMPONENT(ShiningItem)
public:
    static void Describe(Describer<ShiningItem>& d);

    float shiningTime = 1;
    float width = 0.2f;
    float Max = 1;
    float Min = 0;
private:
    Handle<Image> sr;
public:
    void OnEnable() override;
    Sequence Shine();
    // The band position `elapsed` seconds into a sweep.
    static float SweepPosition(float min, float max, float shiningTime, float elapsed);
};

}  // namespace stuntway
