// A replay file: one drive of a level as recorded, so that a later run can drive it again and
// tell whether the game still simulates it bit for bit. It holds what starts the drive (seed,
// mode, level, model, step length), the driving input of every physics step, the state hashes
// taken every `hashEvery` steps, and how the drive ended.
//
// Compact binary, little-endian: a magic, a format version, the fields in the order below and a
// 64-bit FNV-1a checksum of everything before it. Reading checks the size before it reads and
// every count and value afterwards; a file it cannot trust is refused with one line saying why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/state_hash.h"
#include "kits/vehicle/drive_input.h"

namespace stuntway::automation {

// Who drove: the autopilot (an autoplay) or a player in the window.
enum class ReplayDriver : std::uint8_t { Autopilot = 0, Player = 1 };

// How the recorded drive ended.
struct ReplayOutcome {
    bool finished = false;
    double finishSeconds = 0;        ///< s of game time from the start, when finished
    std::int32_t checkpoints = 0;    ///< reached
    std::int32_t failures = 0;
    std::int32_t revives = 0;

    bool operator==(const ReplayOutcome&) const = default;
};

// The hashes taken after step `step` (counted from 1).
struct ReplayCheck {
    std::uint32_t step = 0;
    StateHash hash;
};

struct ReplayFile {
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::uint32_t kHashEvery = 50;    ///< steps between state hashes
    static constexpr std::size_t kMaxBytes = 64u << 20;
    static constexpr std::size_t kMaxBuildId = 256;

    std::uint64_t seed = 0;
    std::string buildId;             ///< the build that recorded it (the picture cache's stamp)
    std::int32_t mode = 0, level = 0, model = 0;
    float stepSeconds = 0.02f;       ///< s, the physics step
    float frameSeconds = 0.02f;      ///< s, the frame the drive was played with (headless)
    ReplayDriver driver = ReplayDriver::Autopilot;
    std::uint32_t hashEvery = kHashEvery;
    std::vector<DrivingInput> inputs;   ///< one per physics step, in order
    std::vector<ReplayCheck> checks;    ///< after steps hashEvery, 2 x hashEvery, ... in order
    ReplayOutcome outcome;
};

// The file's bytes; Decode refuses anything Encode could not have written, with the reason.
std::string EncodeReplay(const ReplayFile& replay);
std::optional<ReplayFile> DecodeReplay(std::string_view bytes, std::string* why);

// Writes `path` beside it first and then renames it over, so a reader never sees half a file;
// false with the reason in `why`.
bool WriteReplayFile(const std::string& path, const ReplayFile& replay, std::string* why);
// The replay in `path`, or nothing with the reason in `why`.
std::optional<ReplayFile> ReadReplayFile(const std::string& path, std::string* why);

}  // namespace stuntway::automation
