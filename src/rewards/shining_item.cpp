/*
 * Enabling the component looks up the image on its own object and starts the endless Shine
 * sequence, which turns each sweep's elapsed time into a band position through SweepPosition and
 * writes it to the material.
 */
#include "rewards/shining_item.h"

#include <algorithm>
#include <cmath>

#include "core/time.h"

namespace stuntway {

void ShiningItem::Describe(Describer<ShiningItem>& d) {
    d.Field("shiningTime", &ShiningItem::shiningTime)
        .Field("width", &ShiningItem::width)
        .Field("Max", &ShiningItem::Max)
        .Field("Min", &ShiningItem::Min)
        .Field("sr", &ShiningItem::sr)
        .Sequence("Shine", &ShiningItem::Shine);
}

float ShiningItem::SweepPosition(float min, float max, float shiningTime, float elapsed) {
    // A sweep of no length (or a broken one) is over at once: the band stands at Max.
    if (!(shiningTime > 0) || !std::isfinite(shiningTime)) return max;
    const float speed = 1 / shiningTime;
    // With min 0, max 1 and shiningTime 2, elapsed 0.5 gives 0.25. The cap at 1 keeps the last
    // frame, whose elapsed time overshoots, from passing max.
    return min + (max - min) * std::min(1.0f, speed * elapsed);
}

void ShiningItem::OnEnable() {
    sr = Object().GetComponent<Image>();
    StartSequence("Shine");
}

Sequence ShiningItem::Shine() {
    for (;;) {
        co_await WaitRealtime(0.1);
        float elapsed = 0;
        if (sr) sr->SetFloat("_Width", width);
        while (elapsed <= shiningTime) {
            elapsed += Time::DeltaTime();
            if (sr) sr->SetFloat("_TimeController", SweepPosition(Min, Max, shiningTime, elapsed));
            co_await NextFrame();
        }
        if (sr) sr->SetFloat("_Width", 0);
    }
}

}  // namespace stuntway
