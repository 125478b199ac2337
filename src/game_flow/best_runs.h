// Best runs: the fastest finish per level and model. Its time (whole milliseconds) sits in the
// save under BestTimeKey; the drive itself, the car's pose on the driving clock, is a small binary
// file per level and model in the data directory, which the ghost car replays. A finish that beats
// the stored time writes the file (to a temporary name, then renamed over the old one), then the
// time. A file that is short, long, damaged, of another version or of another level or model is
// refused with one log line: that level then has no ghost.
//
// File layout, little-endian: "SWGR", version, mode, level, model, sample count (u32 each),
// sample interval and finish time (f32 s), then per sample t (s on the driving clock), position
// (x, y, z), rotation (x, y, z, w), front steer (degrees) and wheel rpm (f32 each), and last an
// FNV-1a checksum (u32) of everything before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/describe.h"
#include "core/math.h"
#include "core/scene_query.h"
#include "platform/ui.h"

namespace stuntway {

class DrivingHud;

// One pose of the car at `t` on the driving clock.
struct RunSample {
    float t = 0;                  ///< s of driving time
    Vec3 position;                ///< world, m
    Quat rotation;                ///< world
    float steer = 0;              ///< degrees, the front wheels', positive right
    float rpm = 0;                ///< the wheels' spin, signed revolutions per minute
};

struct BestRun {
    int mode = 0, level = 0, model = 0;
    float interval = 0.04f;       ///< s between samples
    float finishSeconds = 0;      ///< the finish time on the driving clock
    std::vector<RunSample> samples;   ///< t non-decreasing

    // The pose at `t`, interpolated between the samples around it; the first before the start,
    // the last past the end. `cursor` (any value) speeds up a clock that moves forward.
    RunSample At(double t, std::size_t& cursor) const;
};

inline constexpr std::uint32_t kBestRunVersion = 1;
inline constexpr std::size_t kBestRunMaxSamples = 30000;   // 20 minutes at 25 Hz

// The bytes of the file of `run`.
std::vector<std::uint8_t> EncodeBestRun(const BestRun& run);
// The run in `bytes` when it is whole and of this level and model; otherwise nullopt and why.
std::optional<BestRun> DecodeBestRun(const std::vector<std::uint8_t>& bytes, int mode, int level,
                                     int model, std::string* why);

// Where the runs are kept; "" (the default) keeps none, and every write then fails.
void UseBestRunDirectory(std::string dir);
// The file of a level and model, or "" when no directory is set.
std::string BestRunPath(int mode, int level, int model);

// The stored best time in seconds, or nullopt (none, a value out of range, no such level).
std::optional<double> SavedBestTime(int mode, int level, int model);

enum class BestRunSave {
    Stored,       // the file and the time are durable
    NotBetter,    // the stored time is as fast or faster; nothing written
    Failed,       // not stored (a file that could not be written, or the store failed)
};
// Keeps `run` as the level's and model's best when it beats the stored time.
BestRunSave StoreBestRun(const BestRun& run);

// The stored run of a level and model; nullopt (with one log line when a file was there but was
// refused) when there is none to replay.
std::optional<BestRun> LoadBestRun(int mode, int level, int model);

// Records the drive on the driving panel, on the HUD's clock, and keeps it as the best run when
// the finish beats the stored one. The model is the one tagged "Player" as the drive begins.
class BestRunRecorder : public Component {
    SW_COMPONENT(BestRunRecorder)
public:
    static void Describe(Describer<BestRunRecorder>& d);

    int mode = 0, level = 0;      // set by the scene
    Handle<DrivingHud> hud;
    float interval = 0.04f;       ///< s of driving time between samples

    void OnLateFrame() override;
    // The finish: the last sample at the finish time, then the run kept if it is the best.
    // Once per scene; without a clock or a car nothing is kept.
    void Finish();

    const BestRun& Run() const { return mRun; }
    bool Finished() const { return mFinished; }
    BestRunSave SaveResult() const { return mSave; }

private:
    void Sample(double t);

    BestRun mRun;
    bool mHasModel = false;
    bool mFinished = false;
    bool mOverflow = false;
    double mNextDue = 0;          // s, the clock of the next sample
    BestRunSave mSave = BestRunSave::NotBetter;
    TaggedObject mPlayer{"Player"};
};

// The best times on the level buttons of the menu, one text per level, mode by mode (entry
// mode x 15 + level), for the model in use ("MNum"); empty for a level without one.
class LevelBestTimes : public Component {
    SW_COMPONENT(LevelBestTimes)
public:
    static void Describe(Describer<LevelBestTimes>& d);

    std::vector<Handle<Text>> times;

    void OnStart() override { Refresh(); }
    void Refresh();
};

}  // namespace stuntway
