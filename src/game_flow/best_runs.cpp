/*
 * Records a drive as timed poses of the car, stores it when it beats the saved time, and reads it
 * back for replay. BestRunRecorder samples in late frames until Finish hands its run to
 * StoreBestRun, which compares times, encodes the run and replaces the file before it sets the
 * time. LoadBestRun goes the other way through DecodeBestRun, and BestRun::At interpolates between
 * the samples. Both paths share the directory set by UseBestRunDirectory, which has to be set
 * before either can work. LevelBestTimes reads only the saved times, not the files.
 */
#include "game_flow/best_runs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "core/byte_stream.h"
#include "core/data_file.h"
#include "core/fnv1a.h"
#include "core/log.h"
#include "game_flow/saved_keys.h"
#include "kits/vehicle/vehicle_controller.h"
#include "kits/vehicle/wheel_collider.h"
#include "platform/settings_store.h"
#include "track/level_data.h"
#include "track/par_times.h"
#include "vehicles/driving_hud.h"
#include "vehicles/vehicle_look.h"

namespace stuntway {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[4] = {'S', 'W', 'G', 'R'};
// Magic, version, mode, level, model, count, interval and finish time take 8 x 4 = 32 bytes, and a
// sample is ten 4-byte floats. Both sizes must follow EncodeBestRun, since DecodeBestRun computes
// the exact file length from them.
constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kSampleBytes = 40;
constexpr std::size_t kChecksumBytes = 4;
constexpr double kMaxRunSeconds = 3600;   // no drive is kept past an hour
constexpr float kMaxCoordinate = 1e5f;    // m; every level lies well inside
constexpr float kMaxRpm = 1e5f;

std::string& Directory() {
    static std::string dir;
    return dir;
}

bool IsLevel(int mode, int level, int model) {
    return IsLevelPlace(mode, level) && model >= 0 && model < keys::kModelCount;
}

std::string LevelName(int mode, int level, int model) {
    return std::to_string(mode) + "-" + std::to_string(level) + " with model " +
           std::to_string(model);
}

bool Within(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

std::optional<BestRun> Refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

}  // namespace

// The cursor remembers the sample at or before the last time asked for, so a forward clock steps
// on from there instead of searching from the start. With samples at 0.00, 0.04 and 0.08 s and t =
// 0.05, the loop stops at index 1, f is 0.01 / 0.04 = 0.25, and the pose lies a quarter of the way
// to the third sample. A run without samples gives a default pose.
RunSample BestRun::At(double t, std::size_t& cursor) const {
    if (samples.empty()) return {};
    const std::size_t n = samples.size();
    if (cursor >= n) cursor = 0;
    // The clock only moves forward while driving; a jump back starts the search over.
    if (samples[cursor].t > t) cursor = 0;
    while (cursor + 1 < n && samples[cursor + 1].t <= t) ++cursor;
    const RunSample& a = samples[cursor];
    // True past the last sample, before the first, or exactly on a sample; below this line a.t < t
    // < b.t holds.
    if (cursor + 1 >= n || t <= a.t) return a;
    const RunSample& b = samples[cursor + 1];
    const double span = static_cast<double>(b.t) - a.t;
    const float f = span > 1e-6 ? static_cast<float>((t - a.t) / span) : 1.0f;
    RunSample s;
    s.t = static_cast<float>(t);
    s.position = Lerp(a.position, b.position, f);
    s.rotation = Quat::Slerp(a.rotation, b.rotation, f).Normalized();
    s.steer = Lerp(a.steer, b.steer, f);
    s.rpm = Lerp(a.rpm, b.rpm, f);
    return s;
}

std::vector<std::uint8_t> EncodeBestRun(const BestRun& run) {
    ByteWriter w;
    w.Raw(kMagic, 4);
    w.U32(kBestRunVersion);
    w.U32(static_cast<std::uint32_t>(run.mode));
    w.U32(static_cast<std::uint32_t>(run.level));
    w.U32(static_cast<std::uint32_t>(run.model));
    w.U32(static_cast<std::uint32_t>(run.samples.size()));
    w.F32(run.interval);
    w.F32(run.finishSeconds);
    for (const RunSample& s : run.samples) {
        // The order of this list is the file format: DecodeBestRun reads the same ten values in
        // turn, so a change here needs one there and a new kBestRunVersion.
        for (float f : {s.t, s.position.x, s.position.y, s.position.z, s.rotation.x, s.rotation.y,
                        s.rotation.z, s.rotation.w, s.steer, s.rpm})
            w.F32(f);
    }
    w.U32(Fnv1a32(w.Bytes().data(), w.Bytes().size()));
    return {w.Bytes().begin(), w.Bytes().end()};
}

std::optional<BestRun> DecodeBestRun(const std::vector<std::uint8_t>& bytes, int mode, int level,
                                     int model, std::string* why) {
    if (bytes.size() < kHeaderBytes + kChecksumBytes) return Refuse(why, "is too short");
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) return Refuse(why, "is not a best run");
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ByteReader r(all.substr(4));
    const std::uint32_t version = r.U32();
    if (version != kBestRunVersion)
        return Refuse(why, "has version " + std::to_string(version) + ", not " +
                               std::to_string(kBestRunVersion));
    const std::uint32_t fileMode = r.U32(), fileLevel = r.U32(), fileModel = r.U32();
    if (fileMode != static_cast<std::uint32_t>(mode) ||
        fileLevel != static_cast<std::uint32_t>(level) ||
        fileModel != static_cast<std::uint32_t>(model))
        return Refuse(why, "belongs to another level or model");
    const std::uint32_t count = r.U32();
    // Bounding the count before the multiplication keeps a damaged value from asking for a huge
    // size, and At needs two samples to interpolate. With 2 samples the file must be 32 + 80 + 4 =
    // 116 bytes.
    if (count < 2 || count > kBestRunMaxSamples)
        return Refuse(why, "holds " + std::to_string(count) + " samples");
    const std::size_t expected = kHeaderBytes + count * kSampleBytes + kChecksumBytes;
    if (bytes.size() != expected)
        return Refuse(why, "is " + std::to_string(bytes.size()) + " bytes, not the " +
                               std::to_string(expected) + " its count needs");
    const std::size_t body = bytes.size() - kChecksumBytes;
    if (ByteReader(all.substr(body)).U32() != Fnv1a32(bytes.data(), body))
        return Refuse(why, "fails its checksum");

    BestRun run;
    run.mode = mode;
    run.level = level;
    run.model = model;
    run.interval = r.F32();
    run.finishSeconds = r.F32();
    // The range is tested as a negated whole because ordered comparisons with NaN are false, so
    // NaN is refused too.
    if (!(run.interval > 0 && run.interval <= 1))
        return Refuse(why, "has a sample interval out of range");
    if (!(run.finishSeconds > 0 && run.finishSeconds <= kMaxRunSeconds))
        return Refuse(why, "has a finish time out of range");
    run.samples.resize(count);
    float last = 0;
    for (RunSample& s : run.samples) {
        s.t = r.F32();
        // Braces fix left-to-right evaluation, so the reads follow the file's order; the same
        // calls as arguments in parentheses could run in another order and swap coordinates.
        s.position = {r.F32(), r.F32(), r.F32()};
        s.rotation = {r.F32(), r.F32(), r.F32(), r.F32()};
        s.steer = r.F32();
        s.rpm = r.F32();
        if (!(s.t >= last && s.t <= run.finishSeconds + 1e-3f))
            return Refuse(why, "has sample times out of order or past the finish");
        last = s.t;
        if (!Within(s.position.x, kMaxCoordinate) || !Within(s.position.y, kMaxCoordinate) ||
            !Within(s.position.z, kMaxCoordinate))
            return Refuse(why, "has a position out of range");
        const Quat& q = s.rotation;
        // This is the squared length, so 0.9 to 1.1 admits lengths of about 0.95 to 1.05. Such a
        // rotation is then scaled to length 1, while a zero one is refused before the division.
        const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        if (!std::isfinite(norm) || norm < 0.9f || norm > 1.1f)
            return Refuse(why, "has a rotation that is not one");
        s.rotation = q.Normalized();
        // BestRunRecorder::Sample clamps to these same limits; narrowing them here alone would
        // refuse runs that it recorded.
        if (!Within(s.steer, 90) || !Within(s.rpm, kMaxRpm))
            return Refuse(why, "has a wheel value out of range");
    }
    return run;
}

void UseBestRunDirectory(std::string dir) { Directory() = std::move(dir); }

std::string BestRunPath(int mode, int level, int model) {
    if (Directory().empty() || !IsLevel(mode, level, model)) return "";
    return (fs::path(Directory()) / ("best_run_" + std::to_string(mode) + "_" +
                                     std::to_string(level) + "_" + std::to_string(model) + ".bin"))
        .string();
}

std::optional<double> SavedBestTime(int mode, int level, int model) {
    if (!IsLevel(mode, level, model)) return std::nullopt;
    const int ms = Settings::GetInt(keys::BestTimeKey(mode, level, model), 0);
    // Zero is the default for a missing key, so it reads as no time, and the cap of 3,600,000 ms
    // rejects stray values. A stored 83456 returns 83.456.
    if (ms <= 0 || ms > static_cast<int>(kMaxRunSeconds * 1000)) return std::nullopt;
    return ms / 1000.0;
}

BestRunSave StoreBestRun(const BestRun& run) {
    const std::string name = LevelName(run.mode, run.level, run.model);
    if (!IsLevel(run.mode, run.level, run.model) || run.samples.size() < 2 ||
        run.samples.size() > kBestRunMaxSamples || !(run.finishSeconds > 0) ||
        run.finishSeconds > kMaxRunSeconds) {
        Log::Error("the best run of level " + name + " is not one that can be kept");
        return BestRunSave::Failed;
    }
    // Below half a millisecond the rounding gives 0, which SavedBestTime takes as no time, hence
    // the floor of 1.
    const int ms = std::max(1, static_cast<int>(std::lround(run.finishSeconds * 1000.0)));
    const std::optional<double> best = SavedBestTime(run.mode, run.level, run.model);
    // Both sides are compared as whole milliseconds, since that is all the save keeps. A finish of
    // 12.3456 s becomes 12346, so a stored 12346 counts as equal and the older run stays.
    if (best && static_cast<int>(std::lround(*best * 1000.0)) <= ms) return BestRunSave::NotBetter;

    const std::string path = BestRunPath(run.mode, run.level, run.model);
    std::string why = "has no data directory to go to";
    if (!path.empty()) {
        // Under a temporary name first: a failure leaves the old run.
        const std::vector<std::uint8_t> bytes = EncodeBestRun(run);
        why = ReplaceDataFile(
            path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, path + ".tmp");
    }
    if (!why.empty()) {
        Log::Error("the best run of level " + name + " was not saved: its file " + why);
        return BestRunSave::Failed;
    }
    // The time follows the file, so a failed write leaves the old time in place and a later drive
    // is still measured against it.
    if (!Settings::SetInt(keys::BestTimeKey(run.mode, run.level, run.model), ms)) {
        Log::Error("the best time of level " + name + " was not saved");
        return BestRunSave::Failed;
    }
    Log::Info("best run of level " + name + " saved: " + ParClock(run.finishSeconds));
    return BestRunSave::Stored;
}

std::optional<BestRun> LoadBestRun(int mode, int level, int model) {
    const std::string path = BestRunPath(mode, level, model);
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    // A missing file logs nothing, as a level without a stored run is a normal case; with ec
    // given, a failed query counts as missing instead of throwing.
    if (!fs::exists(path, ec)) return std::nullopt;
    std::string text;
    const std::size_t cap = kHeaderBytes + kBestRunMaxSamples * kSampleBytes + kChecksumBytes;
    std::string why = ReadDataFile(path, cap, text);
    std::optional<BestRun> run;
    if (why.empty()) {
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        run = DecodeBestRun(bytes, mode, level, model, &why);
    }
    if (!run) Log::Error("best run " + path + " " + why + "; the level has no ghost");
    return run;
}

// ---- BestRunRecorder -----------------------------------------------------------------------

void BestRunRecorder::Describe(Describer<BestRunRecorder>& d) {
    d.Field("mode", &BestRunRecorder::mode)
        .Field("level", &BestRunRecorder::level)
        .Field("hud", &BestRunRecorder::hud)
        .Field("interval", &BestRunRecorder::interval)
        .Field("finished", &BestRunRecorder::mFinished)
        .Handler("Finish", &BestRunRecorder::Finish);
}

void BestRunRecorder::Sample(double t) {
    Handle<SceneObject> player = mPlayer.Find();
    if (!player) return;
    if (!mHasModel) {
        const auto* info = player->GetComponent<VehicleModelInfo>();
        if (!info) return;
        mRun.mode = mode;
        mRun.level = level;
        mRun.model = info->model;
        mRun.interval = std::isfinite(interval) ? std::clamp(interval, 0.005f, 1.0f) : 0.04f;
        mHasModel = true;
    }
    // Poses past the cap are dropped, and the flag makes Finish reject the drive, since a run cut
    // short would end its replay before the finish.
    if (mRun.samples.size() >= kBestRunMaxSamples) {
        mOverflow = true;
        return;
    }
    RunSample s;
    s.t = static_cast<float>(t);
    s.position = player->Pose().Position();
    s.rotation = player->Pose().Rotation();
    if (const auto* car = player->GetComponent<VehicleController>()) {
        if (const WheelCollider* front = car->Wheel(1)) s.steer = front->steerAngle;
        if (const WheelCollider* rear = car->Wheel(0)) s.rpm = rear->Rpm();
    }
    s.steer = std::isfinite(s.steer) ? std::clamp(s.steer, -90.0f, 90.0f) : 0.0f;
    s.rpm = std::isfinite(s.rpm) ? std::clamp(s.rpm, -kMaxRpm, kMaxRpm) : 0.0f;
    mRun.samples.push_back(s);
}

void BestRunRecorder::OnLateFrame() {
    if (mFinished || !hud) return;
    // Samples fall on a grid of the interval, so that frames of any length keep its rate.
    const double t = hud->Elapsed();
    // While no sample exists, each frame tries again, which covers a car that appears late. The
    // tolerance accepts a frame that lands just short of its due time.
    if (!mRun.samples.empty() && t < mNextDue - 1e-4) return;
    Sample(t);
    // Normally the due time moves on by one interval: at 0.04 s, a sample taken at 0.05 for the
    // due time 0.04 sets the next to 0.08, not 0.09. After a long frame to 0.50 with 0.08 due, max
    // picks 0.52 over 0.12, so missed points are not made up in a burst.
    mNextDue = std::max(mNextDue + mRun.interval, t + 0.5 * mRun.interval);
}

void BestRunRecorder::Finish() {
    if (mFinished) return;
    mFinished = true;
    if (!hud) return;
    const double t = hud->Elapsed();
    // Sampled only if the clock has moved on, which avoids a duplicate and keeps the times in
    // order.
    if (mRun.samples.empty() || t > mRun.samples.back().t) Sample(t);
    if (!mHasModel || mRun.samples.size() < 2) return;
    if (mOverflow) {
        Log::Error("the drive was too long to keep as a best run");
        mSave = BestRunSave::Failed;
        return;
    }
    mRun.finishSeconds = static_cast<float>(t);
    mSave = StoreBestRun(mRun);
}

// ---- LevelBestTimes ------------------------------------------------------------------------

void LevelBestTimes::Describe(Describer<LevelBestTimes>& d) {
    d.Field("times", &LevelBestTimes::times).Handler("Refresh", &LevelBestTimes::Refresh);
}

void LevelBestTimes::Refresh() {
    const int model = Settings::GetInt(keys::kMNum);
    for (std::size_t i = 0; i < times.size(); ++i) {
        Text* text = times[i].TryGet();
        if (!text) continue;
        const int index = static_cast<int>(i);
        // With 15 levels per mode, entry 17 is mode 1, level 2. An entry without a time is
        // cleared, so a refresh leaves no old figure behind.
        const std::optional<double> best =
            SavedBestTime(index / kLevelsPerMode, index % kLevelsPerMode, model);
        text->text = best ? ParClock(*best) : "";
    }
}

}  // namespace stuntway
