#include "platform/audio_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "core/log.h"

namespace stuntway {
namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// Our own noise source: clips come out the same on every run and never touch the game's seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : mState(seed ? seed : 1) {}
    float Next() {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return float(mState) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t mState;
};

// One-pole low-pass; `cutoff` in Hz.
class LowPass {
public:
    float Run(float x, float cutoff) {
        float a = 1.0f - std::exp(float(-kTau * cutoff / kRate));
        mY += a * (x - mY);
        return mY;
    }

private:
    float mY = 0;
};

// Two-pole resonant band-pass (constant peak gain), for squeals and rings.
class BandPass {
public:
    BandPass(double centre, double q) {
        double w = kTau * centre / kRate;
        double alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    float Run(float x) {
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return float(y);
    }

private:
    double b0, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

int Samples(double seconds) { return int(std::lround(seconds * kRate)); }

// Scales to a peak of `peak`, and fades the first and last few milliseconds so a one-shot
// neither starts nor stops with a click.
void Finish(std::vector<float>& s, float peak, bool fadeEdges) {
    float maxAbs = 0;
    for (float v : s) maxAbs = std::max(maxAbs, std::fabs(v));
    if (maxAbs > 0)
        for (float& v : s) v *= peak / maxAbs;
    if (!fadeEdges) return;
    int fade = std::min<int>(Samples(0.004), int(s.size()) / 2);
    for (int i = 0; i < fade; ++i) {
        float g = float(i) / fade;
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// Makes a loop of `seconds` from a longer rendering: the tail beyond the loop is cross-faded
// into its head, so the end runs on into the start.
std::vector<float> Loop(const std::function<float(double)>& render, double seconds,
                        double crossfade) {
    int n = Samples(seconds), f = Samples(crossfade);
    std::vector<float> raw(n + f);
    for (int i = 0; i < n + f; ++i) raw[i] = render(double(i) / kRate);
    std::vector<float> out(raw.begin(), raw.begin() + n);
    for (int i = 0; i < f; ++i) {
        float g = float(i) / f;
        out[i] = raw[i] * g + raw[n + i] * (1 - g);
    }
    return out;
}

// A running engine: a firing fundamental with falling harmonics, an uneven beat between
// cylinders and breathy intake noise that pulses with the firing.
std::vector<float> Engine(double fundamental, int harmonics, float drive, float noiseLevel,
                          std::uint32_t seed) {
    auto noise = std::make_shared<Noise>(seed);
    auto lp = std::make_shared<LowPass>();
    return Loop(
        [=](double t) {
            double phase = kTau * fundamental * t;
            double tone = 0;
            for (int k = 1; k <= harmonics; ++k)
                tone += std::sin(k * phase + 0.7 * k) / std::pow(k, 0.9);
            double beat = 0.75 + 0.25 * std::sin(0.5 * phase);
            double pulse = 0.5 + 0.5 * std::sin(phase);
            float n = lp->Run(noise->Next(), 1800) * noiseLevel * float(pulse);
            return std::tanh(drive * float(tone * beat)) + n;
        },
        1.0, 0.08);
}

std::vector<float> Skid() {
    Noise noise(11);
    BandPass squeal(1150, 9), rasp(2600, 3);
    int n = Samples(1.5);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        double env = std::min(1.0, t / 0.04) * std::min(1.0, (1.5 - t) / 0.35);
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
    double phase = 0, crank = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        // Cranking for 0.6 s (starter whine, compressions at 9 Hz), then the engine catches and
        // settles down to idle.
        double caught = std::clamp((t - 0.55) / 0.12, 0.0, 1.0);
        crank += kTau * 9 / kRate;
        double whine = std::sin(kTau * (260 + 40 * t) * t) * (0.5 + 0.5 * std::sin(crank));
        double f = 30 + 25 * std::exp(-std::max(0.0, t - 0.65) / 0.25);
        phase += kTau * f / kRate;
        double run = 0;
        for (int k = 1; k <= 7; ++k) run += std::sin(k * phase + 0.7 * k) / k;
        float hiss = lp.Run(noise.Next(), 2000);
        double tail = std::min(1.0, (1.5 - t) / 0.3);
        s[i] = float(((1 - caught) * (0.35 * whine + 0.3 * hiss) +
                      caught * (std::tanh(1.6 * run) + 0.2 * hiss)) *
                     tail);
    }
    Finish(s, 0.85f, true);
    return s;
}

double Note(double t, double start, double freq, double decay) {
    if (t < start) return 0;
    double u = t - start;
    double attack = std::min(1.0, u / 0.005);
    return attack * std::exp(-u / decay) *
           (std::sin(kTau * freq * u) + 0.3 * std::sin(kTau * 2 * freq * u) +
            0.12 * std::sin(kTau * 3 * freq * u));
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
        s[i] = float(std::sin(kTau * 1900 * t) * std::exp(-t / 0.012) +
                     0.4 * noise.Next() * std::exp(-t / 0.002));
    }
    Finish(s, 0.6f, true);
    return s;
}

struct Recipe {
    const char* name;
    bool loopable;
    std::function<std::vector<float>()> make;
};

const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> recipes = {
        {clips::kEngineIdle, true,
         [] {
             auto s = Engine(30, 9, 1.4f, 0.25f, 3);
             Finish(s, 0.8f, false);
             return s;
         }},
        {clips::kEngineHigh, true,
         [] {
             auto s = Engine(95, 14, 2.4f, 0.35f, 5);
             Finish(s, 0.75f, false);
             return s;
         }},
        {clips::kSkid, false, Skid},
        {clips::kGearChange, false, GearChange},
        {clips::kEngineStart, false, EngineStart},
        {clips::kCheckpoint, false, Checkpoint},
        {clips::kWin, false, Win},
        {clips::kExplosion, false, Explosion},
        {clips::kButtonClick, false, ButtonClick},
    };
    return recipes;
}

}  // namespace

const AudioClipData* AudioClips::Find(std::string_view name) {
    static std::map<std::string, std::unique_ptr<AudioClipData>, std::less<>> made;
    if (auto it = made.find(name); it != made.end()) return it->second.get();
    for (const Recipe& r : Recipes()) {
        if (name != r.name) continue;
        auto clip = std::make_unique<AudioClipData>();
        clip->name = r.name;
        clip->sampleRate = kRate;
        clip->loopable = r.loopable;
        clip->samples = r.make();
        return made.emplace(r.name, std::move(clip)).first->second.get();
    }
    // Once per name: a source asked to play a missing clip every frame would flood the log.
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(name)).second)
        Log::Error("audio: no clip named \"" + std::string(name) + "\"");
    return nullptr;
}

const std::vector<std::string>& AudioClips::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Recipe& r : Recipes()) out.push_back(r.name);
        return out;
    }();
    return names;
}

}  // namespace stuntway
