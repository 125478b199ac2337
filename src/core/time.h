// Time: the clock every component reads. One engine runs at a time, so the state is class-wide.
// Game time advances by the scaled frame time; real time by the unscaled one. Physics steps of
// FixedDeltaTime() are paced by scaled time, so a time scale of 0.5 halves them.
#pragma once

#include <cstdint>

namespace stuntway {

class Time {
public:
    static float TimeScale() { return sTimeScale; }
    static void SetTimeScale(float scale);            // clamped to >= 0
    // Scaled seconds of this frame; inside a physics step, the fixed step.
    static float DeltaTime() { return sInFixedStep ? sFixedDeltaTime : sDeltaTime; }
    static float UnscaledDeltaTime() { return sUnscaledDeltaTime; }
    static float FixedDeltaTime() { return sFixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds);     // > 0; default 0.02 s
    static double GameTime() { return sGameTime; }    // scaled seconds since start
    static double RealTime() { return sRealTime; }    // unscaled seconds since start
    static std::uint64_t FrameCount() { return sFrameCount; }
    static bool InFixedStep() { return sInFixedStep; }
    // Scaled time gathered for fixed steps and not stepped yet, over FixedDeltaTime(): about 1
    // or more while another step of this frame is to run, below 1 after the frame's last step:
    // how far the frame stands from the last step towards the next (what shown poses blend by).
    static float FixedStepFraction() {
        return static_cast<float>(sFixedBacklog / static_cast<double>(sFixedDeltaTime));
    }
    // Another fixed step runs this frame (the test the engine's step loop makes).
    static bool FixedStepDue() { return sFixedBacklog + kFixedStepSlack >= sFixedDeltaTime; }
    // Longest frame the clock accepts; longer frames are cut so physics cannot spiral.
    static constexpr float kMaxFrameSeconds = 1.0f / 3.0f;

    // Engine only.
    static void Reset();
    // Starts a frame; its scaled time joins the fixed-step backlog.
    static void BeginFrame(float unscaledSeconds);
    // Takes a step of `seconds` off the backlog if one is due; false when none is.
    static bool TakeFixedStep(double seconds) {
        if (sFixedBacklog + kFixedStepSlack < seconds) return false;
        sFixedBacklog -= seconds;
        return true;
    }
    static void SetInFixedStep(bool inStep) { sInFixedStep = inStep; }
    // Real time that passes while no frame runs (the app is paused under another screen).
    static void PassRealTime(float seconds);

private:
    static inline float sTimeScale = 1;
    static inline float sDeltaTime = 0;
    static inline float sUnscaledDeltaTime = 0;
    static inline float sFixedDeltaTime = 0.02f;
    static inline double sGameTime = 0;
    static inline double sRealTime = 0;
    static inline std::uint64_t sFrameCount = 0;
    static inline bool sInFixedStep = false;
    static inline double sFixedBacklog = 0;      // scaled seconds
    // A backlog this close to a whole step counts as one, so float frame times that add up to
    // a step do not leave it for the next frame.
    static constexpr double kFixedStepSlack = 1e-7;
};

}  // namespace stuntway
