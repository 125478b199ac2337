/*
 * Makes noise, filtered signals and struck notes one sample at a time, then shapes whole buffers
 * into clips. The noise and filters carry state between calls, so they must run once per sample,
 * in order; Note depends on its arguments alone. Loop and Finish work on a complete rendering, and
 * RegisterClip wraps the function that produces one.
 */
#include "art/synth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/log.h"
#include "platform/audio_clips.h"

namespace stuntway::art {

// Xorshift would stay at zero forever, which is why the constructor swaps a zero seed for 1.
float Noise::Next() {
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return float(mState) / 2147483648.0f - 1.0f;
}

float LowPass::Run(float x, float cutoff) {
    // The step towards the input per sample: a 1000 Hz cutoff gives 1 - exp(-0.285), about 0.25.
    float a = 1.0f - std::exp(float(-kTau * cutoff / kRate));
    mY += a * (x - mY);
    return mY;
}

// Coefficients are divided by a0 here so Run needs no division; the x1 term is zero and left out.
// `q` must not be 0.
BandPass::BandPass(double centre, double q) {
    double w = kTau * centre / kRate;
    double alpha = std::sin(w) / (2 * q);
    double a0 = 1 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
}

float BandPass::Run(float x) {
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return float(y);
}

int Samples(double seconds) { return int(std::lround(seconds * kRate)); }

void Finish(std::vector<float>& s, float peak, bool fadeEdges) {
    float maxAbs = 0;
    for (float v : s) maxAbs = std::max(maxAbs, std::fabs(v));
    // A silent or empty buffer is left as it is, avoiding a division by zero.
    if (maxAbs > 0)
        for (float& v : s) v *= peak / maxAbs;
    if (!fadeEdges) return;
    // 88 samples at kRate, or half of a shorter clip so the two fades never overlap.
    int fade = std::min<int>(Samples(0.004), int(s.size()) / 2);
    for (int i = 0; i < fade; ++i) {
        float g = float(i) / fade;
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

std::vector<float> Loop(const std::function<float(double)>& render, double seconds,
                        double crossfade) {
    int n = Samples(seconds), f = Samples(crossfade);
    std::vector<float> raw(n + f);
    for (int i = 0; i < n + f; ++i) raw[i] = render(double(i) / kRate);
    std::vector<float> out(raw.begin(), raw.begin() + n);
    // Sample 0 becomes raw[n], the natural successor of the last sample raw[n - 1], so the wrap is
    // seamless. `crossfade` must not exceed `seconds`, or this writes past `out`.
    for (int i = 0; i < f; ++i) {
        float g = float(i) / f;
        out[i] = raw[i] * g + raw[n + i] * (1 - g);
    }
    return out;
}

double Note(double t, double start, double freq, double decay) {
    if (t < start) return 0;
    double u = t - start;
    // A 5 ms linear rise keeps the strike from clicking.
    double attack = std::min(1.0, u / 0.005);
    return attack * std::exp(-u / decay) *
           (std::sin(kTau * freq * u) + 0.3 * std::sin(kTau * 2 * freq * u) +
            0.12 * std::sin(kTau * 3 * freq * u));
}

void RegisterClip(const char* name, bool loopable, std::vector<float> (*make)()) {
    // Captured by copy, since the lambda runs after this call has returned.
    bool added = AudioClips::Register(name, [loopable, make] {
        AudioClipData clip;
        clip.sampleRate = kRate;
        clip.loopable = loopable;
        clip.samples = make();
        return clip;
    });
    if (!added) Log::Error(std::string("art: the clip \"") + name + "\" is registered twice");
}

}  // namespace stuntway::art
