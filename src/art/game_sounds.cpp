/*
 * Synthesises clips sample by sample and registers the function that makes each one under its
 * name. The two engine loops share Engine, which hands a function of time to Loop; the one-shot
 * sounds fill a buffer of Samples(seconds) themselves, taking t as i / kRate. Both kinds end in
 * Finish, with false for the loops and true for the others. Noise and filters carry state from
 * sample to sample, so the samples must be made in order.
 */
#include "art/game_sounds.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "art/names.h"
#include "art/synth.h"

namespace stuntway::art {
namespace {

// A running engine: a firing fundamental with falling harmonics, an uneven beat between
// cylinders and breathy intake noise that pulses with the firing.
std::vector<float> Engine(double fundamental, int harmonics, float drive, float noiseLevel,
                          std::uint32_t seed) {
    // Held by shared pointer because the lambda below captures by copy and is const, yet the noise
    // and the filter must still advance with each sample.
    auto noise = std::make_shared<Noise>(seed);
    auto lp = std::make_shared<LowPass>();
    return Loop(
        [=](double t) {
            double phase = kTau * fundamental * t;
            double tone = 0;
            // Harmonic k is weakened by k^0.9 and shifted by 0.7 k radians, so the peaks do not
            // line up at t = 0. At 30 Hz with 9 harmonics the highest one lies at 270 Hz.
            for (int k = 1; k <= harmonics; ++k)
                tone += std::sin(k * phase + 0.7 * k) / std::pow(k, 0.9);
            // Runs at half the fundamental, 15 Hz for the idle, and moves the loudness between 0.5
            // and 1.
            double beat = 0.75 + 0.25 * std::sin(0.5 * phase);
            double pulse = 0.5 + 0.5 * std::sin(phase);
            float n = lp->Run(noise->Next(), 1800) * noiseLevel * float(pulse);
            return std::tanh(drive * float(tone * beat)) + n;
        },
        1.0, 0.08);
}

std::vector<float> EngineIdle() {
    auto s = Engine(30, 9, 1.4f, 0.25f, 3);
    Finish(s, 0.8f, false);
    return s;
}

std::vector<float> EngineHigh() {
    auto s = Engine(95, 14, 2.4f, 0.35f, 5);
    Finish(s, 0.75f, false);
    return s;
}

std::vector<float> Skid() {
    Noise noise(11);
    BandPass squeal(1150, 9), rasp(2600, 3);
    int n = Samples(1.5);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // Rises over the first 0.04 s and falls over the last 0.35 s, from 1.15 s on. The length
        // 1.5 appears here and in Samples, and both must change together.
        double env = std::min(1.0, t / 0.04) * std::min(1.0, (1.5 - t) / 0.35);
        // Turning the phase by 2.5 radians at 7 Hz swings the pitch 2.5 * 7 = 17.5 Hz either side
        // of 1180.
        double wobble = std::sin(kTau * 1180 * t + 2.5 * std::sin(kTau * 7 * t));
        float x = noise.Next();
        s[i] = float(env * (2.2 * squeal.Run(x) + 0.5 * rasp.Run(x) + 0.35 * wobble));
    }
    Finish(s, 0.8f, true);
    return s;
}

std::vector<float> GearChange() {
    Noise noise(23);
    BandPass ring(420, 6);
    int n = Samples(0.2);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double thump = std::sin(kTau * 68 * t) * std::exp(-t / 0.04);
        float click = noise.Next() * float(std::exp(-t / 0.004));
        // The click is also what excites the band-pass, so the ring begins with the strike and
        // needs no envelope of its own.
        s[i] = float(thump + 0.6 * click + 1.5 * ring.Run(click));
    }
    Finish(s, 0.85f, true);
    return s;
}

std::vector<float> EngineStart() {
    Noise noise(37);
    LowPass lp;
    int n = Samples(1.5);
    std::vector<float> s(n);
    // Both phases are summed step by step. The engine's frequency changes as it settles, and a sum
    // lets the pitch slide without a jump in the wave.
    double phase = 0, crank = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // Cranking for 0.6 s (starter whine, compressions at 9 Hz), then the engine catches and
        // settles down to idle.
        double caught = std::clamp((t - 0.55) / 0.12, 0.0, 1.0);
        crank += kTau * 9 / kRate;
        double whine = std::sin(kTau * (260 + 40 * t) * t) * (0.5 + 0.5 * std::sin(crank));
        // Holds 55 Hz until 0.65 s, then falls towards the idle loop's 30 Hz; at 0.9 s it is about
        // 39 Hz.
        double f = 30 + 25 * std::exp(-std::max(0.0, t - 0.65) / 0.25);
        phase += kTau * f / kRate;
        double run = 0;
        for (int k = 1; k <= 7; ++k) run += std::sin(k * phase + 0.7 * k) / k;
        float hiss = lp.Run(noise.Next(), 2000);
        double tail = std::min(1.0, (1.5 - t) / 0.3);
        // The weights of starter and engine add up to 1, so one fades into the other between 0.55
        // s and 0.67 s.
        s[i] = float(((1 - caught) * (0.35 * whine + 0.3 * hiss) +
                      caught * (std::tanh(1.6 * run) + 0.2 * hiss)) *
                     tail);
    }
    Finish(s, 0.85f, true);
    return s;
}

std::vector<float> Checkpoint() {
    int n = Samples(0.5);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        s[i] = float(Note(t, 0, 880, 0.09) + Note(t, 0.11, 1318.5, 0.14));
    }
    Finish(s, 0.7f, true);
    return s;
}

std::vector<float> Win() {
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    int n = Samples(1.8);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double v = 0;
        for (int k = 0; k < 4; ++k) v += Note(t, 0.15 * k, notes[k], k == 3 ? 0.5 : 0.16);
        // The last note of the run also enters at 0.15 * 3 = 0.45 s, so these two turn it into a
        // full chord.
        v += 0.6 * Note(t, 0.45, notes[1], 0.45) + 0.5 * Note(t, 0.45, notes[2], 0.45);
        s[i] = float(v);
    }
    Finish(s, 0.75f, true);
    return s;
}

std::vector<float> Explosion() {
    Noise noise(59);
    LowPass lp, rumble;
    int n = Samples(2.0);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double env = std::min(1.0, t / 0.006) * std::exp(-t / 0.45);
        // The cutoff drops from 4200 Hz towards 200 Hz, about 1670 Hz after 0.12 s, which dulls
        // the blast as it fades.
        float cutoff = float(200 + 4000 * std::exp(-t / 0.12));
        float x = noise.Next();
        double boom = std::sin(kTau * (38 + 30 * std::exp(-t / 0.1)) * t) * std::exp(-t / 0.35);
        s[i] = float(env * (1.6 * lp.Run(x, cutoff) + 1.2 * rumble.Run(x, 120)) + boom);
    }
    Finish(s, 0.9f, true);
    return s;
}

std::vector<float> ButtonClick() {
    Noise noise(71);
    int n = Samples(0.06);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // The 0.06 s buffer lasts five time constants of the tone, which has then decayed below 1
        // per cent.
        s[i] = float(std::sin(kTau * 1900 * t) * std::exp(-t / 0.012) +
                     0.4 * noise.Next() * std::exp(-t / 0.002));
    }
    Finish(s, 0.6f, true);
    return s;
}

}  // namespace

void RegisterGameSounds() {
    // The flag is true for the two clips that come from Loop and false for the rest.
    RegisterClip(clips::kEngineIdle, true, EngineIdle);
    RegisterClip(clips::kEngineHigh, true, EngineHigh);
    RegisterClip(clips::kSkid, false, Skid);
    RegisterClip(clips::kGearChange, false, GearChange);
    RegisterClip(clips::kEngineStart, false, EngineStart);
    RegisterClip(clips::kCheckpoint, false, Checkpoint);
    RegisterClip(clips::kWin, false, Win);
    RegisterClip(clips::kExplosion, false, Explosion);
    RegisterClip(clips::kButtonClick, false, ButtonClick);
}

}  // namespace stuntway::art
