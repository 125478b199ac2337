/*
 * Advances the shared clock once per frame, feeding scaled time to game time and the fixed-step
 * backlog, and unscaled time to real time.
 */
#include "core/time.h"

#include <algorithm>

#include "core/log.h"

namespace stuntway {

void Time::SetTimeScale(float scale) { sTimeScale = std::max(0.0f, scale); }

void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negation so that NaN is refused too.
    if (!(seconds > 0)) {
        Log::Error("fixed step must be positive; keeping " + std::to_string(sFixedDeltaTime));
        return;
    }
    sFixedDeltaTime = seconds;
}

void Time::Reset() {
    sTimeScale = 1;
    sDeltaTime = 0;
    sUnscaledDeltaTime = 0;
    sFixedDeltaTime = 0.02f;
    sGameTime = 0;
    sRealTime = 0;
    sFrameCount = 0;
    sInFixedStep = false;
    sFixedBacklog = 0;
}

void Time::PassRealTime(float seconds) {
    if (seconds > 0) sRealTime += seconds;
}

void Time::BeginFrame(float unscaledSeconds) {
    // A 0.5 s frame is cut to a third before scaling.
    float dt = std::clamp(unscaledSeconds, 0.0f, kMaxFrameSeconds);
    sUnscaledDeltaTime = dt;
    sDeltaTime = dt * sTimeScale;
    sGameTime += sDeltaTime;
    sFixedBacklog += sDeltaTime;
    sRealTime += dt;
    ++sFrameCount;
}

}  // namespace stuntway
