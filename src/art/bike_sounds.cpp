/*
 * Computes each clip sample by sample from decaying sine pulses and filtered noise. The two engine
 * loops share one pulse model and differ only in their numbers, while the start-up, gear and skid
 * clips each run their own loop with local filters. Fixed noise seeds tie each clip to its own
 * noise source. Registration hands over the functions themselves, so nothing is synthesised at
 * that point.
 */
#include "art/bike_sounds.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "art/names.h"
#include "art/synth.h"

namespace stuntway::art {
namespace {

// One exhaust pulse per firing: a sharp decaying bark through a pipe resonance, with a little
// irregularity from cycle to cycle so the loop does not sound like a buzzer.
float Bark(double t, double firing, double pipe, double decay, double jitter, Noise& noise,
           BandPass& body, LowPass& lp) {
    double cycle = t * firing;
    // Seconds since the latest firing, so each pulse restarts at zero. At idle a firing lasts
    // about 45 ms against a 12 ms decay, and the pulse has nearly died before the next.
    double u = (cycle - std::floor(cycle)) / firing;
    // Stretches the decay by up to the jitter fraction either way, repeating about every 2.7
    // firings. Jitter must stay below 1 or the decay could reach zero.
    double wobble = 1 + jitter * std::sin(kTau * 0.37 * t * firing);
    double pulse = std::exp(-u / (decay * wobble)) * std::sin(kTau * pipe * u);
    float breath = lp.Run(noise.Next(), 2400) * float(std::exp(-u / (2 * decay)));
    return float(std::tanh(1.8 * pulse) + 0.6 * body.Run(float(pulse) + 0.3f * breath) +
                 0.25 * breath);
}

std::vector<float> BikeLoop(double firing, double pipe, double decay, double jitter,
                            std::uint32_t seed) {
    // Held by pointer because the lambda's own captures are const, while Bark needs to change the
    // noise and filters; copies of the lambda then share one state.
    auto noise = std::make_shared<Noise>(seed);
    auto body = std::make_shared<BandPass>(pipe * 1.5, 3);
    auto lp = std::make_shared<LowPass>();
    return Loop([=](double t) { return Bark(t, firing, pipe, decay, jitter, *noise, *body, *lp); },
                1.0, 0.08);
}

std::vector<float> BikeIdle() {
    auto s = BikeLoop(22, 110, 0.012, 0.12, 101);
    Finish(s, 0.8f, false);
    return s;
}

std::vector<float> BikeHigh() {
    auto s = BikeLoop(88, 420, 0.004, 0.05, 103);
    Finish(s, 0.75f, false);
    return s;
}

// A kick of the starter, two coughs, then the engine catches and blips once before settling.
std::vector<float> BikeStart() {
    Noise noise(107);
    BandPass body(165, 3);
    LowPass lp;
    int n = Samples(1.3);
    std::vector<float> s(n);
    double cycle = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // Cranks at 8 firings a second, then revs to 52 at 0.6 s and falls back to the idle's 22.
        // Pipe, decay and band match the idle loop, so the clip ends in the same voice.
        double firing = t < 0.35 ? 8 : 22 + 30 * std::exp(-std::pow((t - 0.6) / 0.12, 2));
        // Adds up the phase because the rate changes: computing t * firing would jump from 2.8 to
        // about 7.8 cycles at 0.35 s.
        cycle += firing / kRate;
        double u = (cycle - std::floor(cycle)) / firing;
        double caught = std::clamp((t - 0.3) / 0.1, 0.0, 1.0);
        double pulse = std::exp(-u / 0.012) * std::sin(kTau * 110 * u);
        float hiss = lp.Run(noise.Next(), 1800);
        double crank = (1 - caught) * (0.4 * std::sin(kTau * 180 * t) * std::sin(kTau * 8 * t) +
                                       0.3 * hiss);
        double run = caught * (std::tanh(1.8 * pulse) + 0.5 * body.Run(float(pulse)) + 0.2 * hiss);
        double tail = std::min(1.0, (1.3 - t) / 0.25);
        s[i] = float((crank + run) * tail);
    }
    Finish(s, 0.85f, true);
    return s;
}

// A dog-box clunk: a short metallic knock, lighter than the car's.
std::vector<float> BikeGear() {
    Noise noise(109);
    BandPass ring(760, 8);
    int n = Samples(0.15);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double knock = std::sin(kTau * 120 * t) * std::exp(-t / 0.025);
        float click = noise.Next() * float(std::exp(-t / 0.003));
        // The click alone excites the 760 Hz ring. By the end of 0.15 s the knock is down to e^-6,
        // so no fade is needed.
        s[i] = float(knock + 0.5 * click + 1.8 * ring.Run(click));
    }
    Finish(s, 0.8f, true);
    return s;
}

// A narrow tyre squeals higher and thinner than a car's.
std::vector<float> BikeSkid() {
    Noise noise(113);
    BandPass squeal(1650, 12), rasp(3300, 4);
    int n = Samples(1.2);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double env = std::min(1.0, t / 0.03) * std::min(1.0, (1.2 - t) / 0.3);
        // The inner sine swings the 1700 Hz whistle by 3 * 11 = 33 Hz either way, eleven times a
        // second.
        double wobble = std::sin(kTau * 1700 * t + 3 * std::sin(kTau * 11 * t));
        float x = noise.Next();
        s[i] = float(env * (2.4 * squeal.Run(x) + 0.4 * rasp.Run(x) + 0.3 * wobble));
    }
    Finish(s, 0.75f, true);
    return s;
}

}  // namespace

void RegisterBikeSounds() {
    RegisterClip(clips::kBikeIdle, true, BikeIdle);
    RegisterClip(clips::kBikeHigh, true, BikeHigh);
    RegisterClip(clips::kBikeStart, false, BikeStart);
    RegisterClip(clips::kBikeGear, false, BikeGear);
    RegisterClip(clips::kBikeSkid, false, BikeSkid);
}

}  // namespace stuntway::art
