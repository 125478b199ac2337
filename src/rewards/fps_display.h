// fpsDisplay: the smoothed frame time and frame rate in the top-left corner. The frame time is
// smoothed by a tenth per frame; before any time has passed the rate reads 0, never inf or NaN.
#pragma once

#include <string>

#include "core/describe.h"

namespace stuntway {

class fpsDisplay : public Component {
    SW_COMPONENT(fpsDisplay)
public:
    static void Describe(Describer<fpsDisplay>& d);

    void OnFrame() override;
    void OnOverlay() override;

    // "{0:0.0} ms ({1:0.} fps)" for a smoothed frame time in seconds.
    static std::string Label(float deltaTime);
    float Smoothed() const { return deltaTime; }

private:
    float deltaTime = 0;
};

}  // namespace stuntway
