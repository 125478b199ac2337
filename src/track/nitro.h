// nos: a nitro pick-up. A collider of the "Player" hierarchy entering its trigger gets one forward
// push (along the pick-up's forward axis, independent of mass) and starts the shared zoom-out:
// every pick-up widens the main camera's view each frame by its own growing fraction `t` until
// the view reaches `Max`, then the view snaps back to 60 degrees. The pad vanishes from view but
// stays, so driving over it again pushes again.
#pragma once

#include "core/describe.h"

namespace stuntway {

class nos : public Component {
    SW_COMPONENT(nos)
public:
    static void Describe(Describer<nos>& d);

    int Max = 80;                    // degrees at which the zoom ends
    int Min = 60;                    // not read

    static inline bool NOS = false;  // a zoom runs; shared by every pick-up
    static inline bool NOSBACK = false;   // not read or written

    void OnFrame() override;
    void OnTriggerEnter(const ColliderHit& hit) override;
    // Hides the pad's renderer; its object and trigger stay active.
    void NOSDESTROY();

    float Fraction() const { return t; }

private:
    float t = 0.01f;                 // this pick-up's zoom fraction; never reset
};

}  // namespace stuntway
