// PrioritiesWheel: a pointer of the two-pointer matching game. The first pointer (`string1`)
// records its sector's tag and schedules Coins_manager's compare 1 s of game time later; the
// second records its tag for that comparison.
#pragma once

#include "core/describe.h"

namespace stuntway {

class PrioritiesWheel : public Component {
    SW_COMPONENT(PrioritiesWheel)
public:
    static void Describe(Describer<PrioritiesWheel>& d);

    bool string1 = false;

    void OnContact2D(const ColliderHit& hit) override;
};

}  // namespace stuntway
