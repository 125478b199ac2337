// TryManager: the turns (tries) a visit allows for every mini-game of the reward scene. A turn
// is admitted while `Tries` is at least 1; the try is taken 1 s of game time after the first
// OnSpin, and any further OnSpin within that second takes none.
#pragma once

#include "core/describe.h"

namespace stuntway {

class TryManager : public Component {
    SW_COMPONENT(TryManager)
public:
    static void Describe(Describer<TryManager>& d);

    int Tries = 0;
    int IntialTries = 3;
private:
    bool once = true;
public:
    void OnStart() override;
    void OnSpin();
    void BoolTrue();
    void ResetTries();
    bool Once() const { return once; }
};

}  // namespace stuntway
