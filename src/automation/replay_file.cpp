/*
 * Turns a recorded drive into a checksummed byte string and back, and moves that string to and
 * from disk. EncodeReplay and DecodeReplay mirror each other field by field, so a change to one
 * needs the same change in the other. Decoding checks counts before it allocates for them and
 * values before it accepts them, and the first problem ends it with a reason. WriteReplayFile and
 * ReadReplayFile wrap the two with file handling and put the path into the message.
 */
#include "automation/replay_file.h"

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/byte_stream.h"
#include "core/data_file.h"
#include "core/fnv1a.h"
#include "game_flow/saved_keys.h"
#include "track/level_data.h"

namespace stuntway::automation {

namespace {

constexpr char kMagic[8] = {'S', 'W', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Stored size of one input: three floats and a flag byte, 13 bytes. It must follow what
// EncodeReplay writes per step, as DecodeReplay bounds the step count with it.
constexpr std::size_t kInputBytes = 3 * 4 + 1;
// Stored size of one check: the step number and five 64-bit hashes, 44 bytes, under the same rule
// as kInputBytes.
constexpr std::size_t kCheckBytes = 4 + 5 * 8;
constexpr std::uint8_t kHandbrake = 1, kNitro = 2;
constexpr std::uint32_t kMaxHashEvery = 100000;
constexpr double kMaxSeconds = 1e6;
constexpr std::int32_t kMaxCount = 1000000;

std::uint64_t Checksum(std::string_view bytes) {
    Fnv1a h;
    h.Bytes(bytes.data(), bytes.size());
    return h.Value();
}

// A NaN or an infinity fails, so neither gets from a file into the simulation.
bool Within(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }
bool Within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Lets a decoding step fail in one return statement; why may be null when the caller does not want
// the reason.
std::optional<ReplayFile> Refuse(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::string EncodeReplay(const ReplayFile& r) {
    ByteWriter w;
    w.Raw(kMagic, sizeof kMagic);
    w.U32(ReplayFile::kVersion);
    w.U64(r.seed);
    // Cutting the id to kMaxBuildId keeps it within the limit DecodeReplay enforces and within the
    // 16-bit length.
    const std::string_view build = std::string_view(r.buildId).substr(0, ReplayFile::kMaxBuildId);
    w.U16(static_cast<std::uint16_t>(build.size()));
    w.Raw(build.data(), build.size());
    w.I32(r.mode);
    w.I32(r.level);
    w.I32(r.model);
    w.F32(r.stepSeconds);
    w.F32(r.frameSeconds);
    w.U8(static_cast<std::uint8_t>(r.driver));
    w.U32(r.hashEvery);
    w.U32(static_cast<std::uint32_t>(r.inputs.size()));
    for (const DrivingInput& in : r.inputs) {
        w.F32(in.throttle);
        w.F32(in.brake);
        w.F32(in.steer);
        // Both switches share one byte: the handbrake alone gives 1, nitro alone 2, both 3.
        w.U8(static_cast<std::uint8_t>((in.handbrake ? kHandbrake : 0) | (in.nitro ? kNitro : 0)));
    }
    w.U32(static_cast<std::uint32_t>(r.checks.size()));
    for (const ReplayCheck& c : r.checks) {
        w.U32(c.step);
        w.U64(c.hash.bodies);
        w.U64(c.hash.wheels);
        w.U64(c.hash.health);
        w.U64(c.hash.checkpoint);
        w.U64(c.hash.time);
    }
    w.U8(r.outcome.finished ? 1 : 0);
    w.F64(r.outcome.finishSeconds);
    w.I32(r.outcome.checkpoints);
    w.I32(r.outcome.failures);
    w.I32(r.outcome.revives);
    // The sum is computed over the bytes written so far and appended after them, so it has to stay
    // the last field.
    w.U64(Checksum(w.Bytes()));
    return std::move(w.Bytes());
}

std::optional<ReplayFile> DecodeReplay(std::string_view bytes, std::string* why) {
    if (bytes.size() > ReplayFile::kMaxBytes)
        return Refuse(why, "too large for a replay (" + std::to_string(bytes.size()) + " bytes)");
    ByteReader in(bytes);
    if (in.Take(sizeof kMagic) != std::string_view(kMagic, sizeof kMagic))
        return Refuse(why, "not a replay file");
    // The version is judged before the fields behind it are read, since another format may lay
    // them out differently.
    const std::uint32_t version = in.U32();
    if (in.Short()) return Refuse(why, "truncated (it ends inside the header)");
    if (version > ReplayFile::kVersion)
        return Refuse(why, "made by a newer game (format " + std::to_string(version) +
                               "; this one reads up to " +
                               std::to_string(ReplayFile::kVersion) + ")");
    if (version == 0) return Refuse(why, "damaged (format version 0)");

    ReplayFile r;
    r.seed = in.U64();
    const std::uint16_t buildSize = in.U16();
    // The length is checked before it is used, so a damaged one cannot take a large part of the
    // file as the id.
    if (buildSize > ReplayFile::kMaxBuildId)
        return Refuse(why, "damaged (a build id of " + std::to_string(buildSize) + " bytes)");
    r.buildId = std::string(in.Take(buildSize));
    for (char c : r.buildId)
        if (c < 0x20 || c > 0x7e) return Refuse(why, "damaged (the build id is not text)");
    r.mode = in.I32();
    r.level = in.I32();
    r.model = in.I32();
    r.stepSeconds = in.F32();
    r.frameSeconds = in.F32();
    const std::uint8_t driver = in.U8();
    r.hashEvery = in.U32();
    const std::uint32_t inputCount = in.U32();
    // One check covers the whole run of reads above; the values are not judged until it has
    // passed.
    if (in.Short()) return Refuse(why, "truncated (it ends inside the header)");
    if (r.mode < 0 || r.mode >= kModeCount || r.level < 0 || r.level >= kLevelsPerMode ||
        r.model < 0 || r.model >= keys::kModelCount)
        return Refuse(why, "damaged (mode " + std::to_string(r.mode) + ", level " +
                               std::to_string(r.level) + ", model " + std::to_string(r.model) +
                               " is no level of this game)");
    if (!Within(r.stepSeconds, 0.001f, 1.0f) || !Within(r.frameSeconds, 0.001f, 1.0f))
        return Refuse(why, "damaged (a step or frame length outside 0.001 to 1 s)");
    if (driver > static_cast<std::uint8_t>(ReplayDriver::Player))
        return Refuse(why, "damaged (driver " + std::to_string(driver) + ")");
    r.driver = static_cast<ReplayDriver>(driver);
    if (r.hashEvery == 0 || r.hashEvery > kMaxHashEvery)
        return Refuse(why, "damaged (a hash every " + std::to_string(r.hashEvery) + " steps)");
    // Dividing the bytes left avoids the overflow that inputCount * kInputBytes could have, and it
    // keeps a damaged count from causing a huge resize. With 130 bytes left, at most 10 steps are
    // accepted.
    if (inputCount > in.Left() / kInputBytes)
        return Refuse(why, "truncated (" + std::to_string(inputCount) +
                               " steps announced, fewer stored)");
    r.inputs.resize(inputCount);
    for (std::uint32_t i = 0; i < inputCount; ++i) {
        DrivingInput& d = r.inputs[i];
        d.throttle = in.F32();
        d.brake = in.F32();
        d.steer = in.F32();
        const std::uint8_t flags = in.U8();
        // Flags above 3 have bits set that EncodeReplay does not write.
        if (!Within(d.throttle, 0.0f, 1.0f) || !Within(d.brake, 0.0f, 1.0f) ||
            !Within(d.steer, -1.0f, 1.0f) || flags > (kHandbrake | kNitro))
            return Refuse(why, "damaged (the input of step " + std::to_string(i + 1) +
                                   " is out of range)");
        d.handbrake = flags & kHandbrake;
        d.nitro = flags & kNitro;
    }
    const std::uint32_t checkCount = in.U32();
    if (in.Short() || checkCount > in.Left() / kCheckBytes)
        return Refuse(why, "truncated (it ends inside the state hashes)");
    // Every `hashEvery` steps through the last input, none left out: a replay looks the hash of
    // a step up by its place, so a gap would leave the later ones unchecked.
    if (checkCount != inputCount / r.hashEvery)
        return Refuse(why, "damaged (" + std::to_string(checkCount) + " state hash" +
                               (checkCount == 1 ? "" : "es") + " for " +
                               std::to_string(inputCount) + " steps)");
    r.checks.resize(checkCount);
    // Runs through the expected step numbers, 50, 100, 150 for an interval of 50, so a check that
    // is out of order, doubled or shifted is refused.
    std::uint32_t due = 0;
    for (ReplayCheck& c : r.checks) {
        c.step = in.U32();
        c.hash.bodies = in.U64();
        c.hash.wheels = in.U64();
        c.hash.health = in.U64();
        c.hash.checkpoint = in.U64();
        c.hash.time = in.U64();
        due += r.hashEvery;
        if (c.step != due)
            return Refuse(why, "damaged (a state hash at step " + std::to_string(c.step) + ")");
    }
    // The raw byte is kept because the comparison with 1 would hide a value such as 7; the range
    // check at the end still sees it.
    const std::uint8_t finished = in.U8();
    r.outcome.finished = finished == 1;
    r.outcome.finishSeconds = in.F64();
    r.outcome.checkpoints = in.I32();
    r.outcome.failures = in.I32();
    r.outcome.revives = in.I32();
    // Marks where the checksum starts, so that the sum is taken over everything before it and not
    // over itself.
    const std::size_t body = in.At();
    const std::uint64_t sum = in.U64();
    if (in.Short()) return Refuse(why, "truncated (it ends inside the outcome)");
    // The checksum must end the file. Extra bytes would lie outside the summed part and go
    // unnoticed by it.
    if (in.Left() != 0)
        return Refuse(why, "damaged (" + std::to_string(in.Left()) + " bytes after the end)");
    if (sum != Checksum(bytes.substr(0, body))) return Refuse(why, "damaged (checksum mismatch)");
    const ReplayOutcome& o = r.outcome;
    // These values are judged after the checksum, so a flipped bit here is reported as a checksum
    // mismatch. Revives may not exceed failures.
    if (finished > 1 || !Within(o.finishSeconds, 0.0, kMaxSeconds) || o.checkpoints < 0 ||
        o.checkpoints > kMaxCount || o.failures < 0 || o.failures > kMaxCount || o.revives < 0 ||
        o.revives > o.failures)
        return Refuse(why, "damaged (the outcome is out of range)");
    return r;
}

bool WriteReplayFile(const std::string& path, const ReplayFile& replay, std::string* why) {
    // The result is empty on success, else a phrase that completes "it ...". The temporary file
    // lies beside the target under the suffix ".part".
    const std::string problem = ReplaceDataFile(path, EncodeReplay(replay), path + ".part");
    if (problem.empty()) return true;
    if (why) *why = "cannot write " + path + ": it " + problem;
    return false;
}

std::optional<ReplayFile> ReadReplayFile(const std::string& path, std::string* why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // With the error code overload a missing file or a directory gives false instead of an
    // exception.
    if (!fs::is_regular_file(path, ec)) return Refuse(why, "no replay file " + path);
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return Refuse(why, "cannot read " + path + ": " + ec.message());
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > ReplayFile::kMaxBytes)
        return Refuse(why, path + ": too large for a replay (" + std::to_string(size) + " bytes)");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank since its size was taken gives a short read; one that grew still has a
    // byte for peek to find. Either way the bytes may mix two states.
    if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size()) || in.peek() != EOF)
        return Refuse(why, "cannot read " + path + " (it changed while being read)");
    std::string reason;
    std::optional<ReplayFile> replay = DecodeReplay(bytes, &reason);
    if (!replay) return Refuse(why, path + ": " + reason);
    return replay;
}

}  // namespace stuntway::automation
