// The building blocks of the game's synthesised sounds, all at one rate: a noise source of its
// own (clips come out the same on every run and never touch the game's seed), one- and two-pole
// filters, notes with a bell-like decay, and the finishing of a rendering into a clip.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace stuntway::art {

inline constexpr int kRate = 22050;                   ///< Hz, every clip
inline constexpr double kTau = 6.283185307179586;

class Noise {
public:
    explicit Noise(std::uint32_t seed) : mState(seed ? seed : 1) {}
    float Next();                                     // -1..1, white

private:
    std::uint32_t mState;
};

// One-pole low-pass.
class LowPass {
public:
    float Run(float x, float cutoff);                 // cutoff in Hz

private:
    float mY = 0;
};

// Two-pole resonant band-pass (constant peak gain), for squeals and rings.
class BandPass {
public:
    BandPass(double centre, double q);                // centre in Hz
    float Run(float x);

private:
    double b0, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

int Samples(double seconds);
// Scales to a peak of `peak`; with `fadeEdges`, fades the first and last few milliseconds so a
// one-shot neither starts nor stops with a click.
void Finish(std::vector<float>& s, float peak, bool fadeEdges);
// A loop of `seconds` from a longer rendering (`render(t)`, t in seconds): the tail beyond the
// loop is cross-faded into its head, so the end runs on into the start.
std::vector<float> Loop(const std::function<float(double)>& render, double seconds,
                        double crossfade);
// A note with three harmonics struck at `start` (s), decaying over `decay` (s); 0 before it.
double Note(double t, double start, double freq, double decay);

// Registers the clip `name`, rendered by `make` at kRate on its first use; a name registered
// twice logs an error.
void RegisterClip(const char* name, bool loopable, std::vector<float> (*make)());

}  // namespace stuntway::art
