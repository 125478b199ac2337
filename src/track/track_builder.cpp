#include "track/track_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "core/engine.h"
#include "core/log.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "track/checkpoint.h"
#include "track/hazard_mover.h"
#include "track/lights.h"
#include "track/nitro.h"
#include "track/start_props.h"
#include "track/track_mesh.h"

namespace stuntway {

namespace {

using trackmesh::Profile;
using MeshPtr = std::shared_ptr<TriangleMesh>;

// Colours of a mode: mega ramps in hot orange with orange and white kerbs, impossible tracks in
// neon blue and purple with magenta and cyan ones, deadly tracks in dark steel and red with hazard
// yellow and dark red ones.
struct Theme {
    Color road, rampUp, rampDown, curve, loop, ice;
    Color side, rail, stripeA, stripeB, pillar;
    float rails;        ///< m, default rail height
    float thickness;    ///< m of slab under the road
    Color laneMark;     ///< centre dashes and edge lines
    Color chevron;      ///< hazard chevrons on ramps
    SurfacePattern pillarPattern;
    Color frame, lamp, deck;   ///< the start's masts and posts, its lamps, the deck they stand on
};

Theme ThemeOf(int mode) {
    switch (mode) {
        case 1:
            return {{0.28f, 0.30f, 0.42f}, {0.20f, 0.78f, 0.95f}, {0.62f, 0.36f, 0.95f},
                    {0.30f, 0.45f, 0.85f}, {0.95f, 0.35f, 0.75f}, {0.70f, 0.92f, 1.0f},
                    {0.42f, 0.20f, 0.70f}, {0.95f, 0.85f, 0.20f}, {0.95f, 0.12f, 0.78f},
                    {0.12f, 0.90f, 0.95f}, {0.35f, 0.30f, 0.45f}, 0.35f, 0.7f,
                    {0.90f, 0.92f, 0.98f}, {1.0f, 0.86f, 0.10f},
                    SurfacePattern::Metal,
                    {0.16f, 0.14f, 0.24f}, {0.55f, 0.95f, 1.0f}, {0.22f, 0.22f, 0.32f}};
        case 2:
            return {{0.18f, 0.18f, 0.20f}, {0.80f, 0.20f, 0.15f}, {0.95f, 0.55f, 0.10f},
                    {0.25f, 0.25f, 0.30f}, {0.85f, 0.15f, 0.20f}, {0.62f, 0.88f, 1.0f},
                    {0.45f, 0.08f, 0.08f}, {0.60f, 0.62f, 0.66f}, {0.98f, 0.80f, 0.06f},
                    {0.50f, 0.05f, 0.05f}, {0.30f, 0.28f, 0.28f}, 0.9f, 0.9f,
                    {0.88f, 0.88f, 0.86f}, {1.0f, 0.86f, 0.14f},
                    SurfacePattern::Metal,
                    {0.12f, 0.12f, 0.13f}, {1.0f, 0.85f, 0.45f}, {0.14f, 0.14f, 0.16f}};
        default:
            return {{0.22f, 0.22f, 0.25f}, {0.98f, 0.55f, 0.12f}, {1.0f, 0.80f, 0.18f},
                    {0.18f, 0.50f, 0.90f}, {0.55f, 0.30f, 0.85f}, {0.70f, 0.92f, 1.0f},
                    {0.85f, 0.35f, 0.10f}, {0.92f, 0.92f, 0.95f}, {1.0f, 0.45f, 0.02f},
                    {0.97f, 0.97f, 0.97f}, {0.55f, 0.55f, 0.60f}, 0.8f, 1.0f,
                    {0.95f, 0.95f, 0.90f}, {0.10f, 0.10f, 0.11f},
                    SurfacePattern::Plain,
                    {0.20f, 0.20f, 0.23f}, {1.0f, 0.92f, 0.70f}, {0.26f, 0.26f, 0.29f}};
    }
}

// How a mesh's colour is shown: its pattern and the share of it that glows.
struct Finish {
    SurfacePattern pattern = SurfacePattern::Plain;
    float emission = 0;
    bool operator==(const Finish&) const = default;
};

constexpr float kCurb = 0.6f;        // m of striped curb at each road edge
constexpr float kRailWidth = 0.4f;   // m
constexpr float kPipeRadius = 3.5f;  // m of a pipe's curved wall
// m of road whose static meshes share one set of draws; a chunk spans at most this much of the
// centreline plus a row (8 m), so that the renderer can leave out the chunks out of view.
constexpr float kChunkLength = 160.0f;
// Lane marks lie this far above the road: enough to win the depth test, too little to see.
constexpr float kMarkLift = 0.015f;
constexpr float kMarkHalfWidth = 0.09f;   // m, half a lane mark's width
constexpr float kDashLength = 3.0f;       // m, with a gap of twice that
constexpr float kDashPeriod = 9.0f;
// Roads at least this wide get edge lines inside the kerbs as well.
constexpr float kEdgeLineWidth = 9.0f;
constexpr float kChevronSpacing = 9.0f;   // m along a ramp
constexpr Finish kAsphalt{SurfacePattern::Asphalt, 0};
constexpr Finish kMetal{SurfacePattern::Metal, 0};

SceneObject& MakeChild(SceneObject& parent, const std::string& name, const Vec3& position,
                       const Quat& rotation = Quat::Identity()) {
    SceneObject& o = parent.AddChild(name);
    o.Pose().SetLocalPosition(position);
    o.Pose().SetLocalRotation(rotation);
    return o;
}

void AddRenderer(SceneObject& o, MeshPtr mesh, Color color, Finish finish = {}) {
    if (!mesh || mesh->indices.empty()) return;
    auto& r = o.AddComponent<MeshRenderer>();
    r.shape = MeshShape::Custom;
    r.mesh = std::move(mesh);
    r.color = color;
    r.pattern = finish.pattern;
    r.emission = finish.emission;
}

// A child holding one coloured mesh.
void AddMeshChild(SceneObject& parent, const std::string& name, MeshPtr mesh, Color color,
                  Finish finish = {}) {
    if (!mesh || mesh->indices.empty()) return;
    AddRenderer(MakeChild(parent, name, {}), std::move(mesh), color, finish);
}

void AddBoxVisual(SceneObject& parent, const std::string& name, const Vec3& centre,
                  const Vec3& size, Color color) {
    auto mesh = std::make_shared<TriangleMesh>();
    trackmesh::AppendBox(*mesh, centre, size);
    AddMeshChild(parent, name, mesh, color);
}

BoxCollider& AddTrigger(SceneObject& o, const Vec3& size, const Vec3& centre) {
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    box.center = centre;
    return box;
}

struct IceSpan {
    float from, to;
};

class Builder {
public:
    Builder(SceneObject& root, const LevelData& level, const TrackPath& path,
            const BuildOptions& options, LevelObjects& out)
        : mRoot(root), mLevel(level), mPath(path), mOptions(options), mOut(out),
          mTheme(ThemeOf(level.mode)) {
        mRails = level.rails >= 0 ? level.rails : mTheme.rails;
        CollectIce();
    }

    void Run() {
        mRoadCollider = std::make_shared<TriangleMesh>();
        BuildRoad();
        BuildCentreLine();
        if (!mRoadCollider->indices.empty())
            MakeChild(mRoot, "RoadCollider", {}).AddComponent<MeshCollider>().mesh = mRoadCollider;
        BuildPillars();
        BuildChunks();
        BuildStart();
        BuildObjects();
        BuildFailVolume();
    }

private:
    // ---- road ---------------------------------------------------------------------------------

    void CollectIce() {
        std::vector<const PlacedObject*> zones;
        for (const auto& o : mLevel.objects)
            if (o.type == PlacedType::Lose || o.type == PlacedType::Grip) zones.push_back(&o);
        std::sort(zones.begin(), zones.end(),
                  [](const PlacedObject* a, const PlacedObject* b) { return a->at < b->at; });
        float start = -1;
        for (const auto* z : zones) {
            if (z->type == PlacedType::Lose && start < 0) start = z->at;
            if (z->type == PlacedType::Grip && start >= 0) {
                mIce.push_back({start, z->at});
                start = -1;
            }
        }
        if (start >= 0) mIce.push_back({start, mPath.Length()});
    }

    bool Icy(float s) const {
        for (const auto& span : mIce)
            if (s >= span.from && s <= span.to) return true;
        return false;
    }

    Color TopColor(const TrackSegment& seg) const {
        switch (seg.type) {
            case SegmentType::Ramp: return seg.angle >= 0 ? mTheme.rampUp : mTheme.rampDown;
            case SegmentType::Curve: return mTheme.curve;
            case SegmentType::Loop:
            case SegmentType::Pipe: return mTheme.loop;
            default: return mTheme.road;
        }
    }

    void BuildRoad() {
        const auto& frames = mPath.Frames();
        // Segment i's road runs from the frame that closed segment i - 1 (so that the road has
        // no seams) to its own last frame; a gap has no road.
        std::size_t i = 1;
        bool roadBefore = false;
        while (i < frames.size()) {
            int segment = frames[i].segment;
            std::size_t first = i - 1;
            std::size_t last = i;
            while (last + 1 < frames.size() && frames[last + 1].segment == segment) ++last;
            const bool road = !IsGap(segment);
            if (road) {
                // A road's ends are closed where it starts, stops or meets a gap.
                const bool roadAfter = last + 1 < frames.size() && !IsGap(frames[last + 1].segment);
                BuildRun(first, last, segment, !roadBefore, !roadAfter);
            }
            roadBefore = road;
            i = last + 1;
        }
    }

    // Whether [from, to] touches the ice as drawn, which starts and stops on the mesh's rows.
    bool OnDrawnIce(float from, float to) const {
        for (const auto& span : mDrawnIce)
            if (to >= span.from && from <= span.to) return true;
        return false;
    }

    bool IsGap(int segment) const {
        return mLevel.track[static_cast<std::size_t>(segment)].type == SegmentType::Gap;
    }

    void BuildRun(std::size_t first, std::size_t last, int segment, bool closeStart,
                  bool closeEnd) {
        const auto& frames = mPath.Frames();
        const TrackSegment& seg = mLevel.track[static_cast<std::size_t>(segment)];
        const float w = frames[first].width * 0.5f;
        const bool pipe = seg.type == SegmentType::Pipe;

        auto rows = trackmesh::Rows(frames, first, last, 8.0f);
        // Stripes change every few metres, so the curbs need their own finer rows.
        auto curbRows = trackmesh::Rows(frames, first, last, 3.0f);

        const trackmesh::RoadSection section = trackmesh::MakeRoadSection(
            w, kCurb, mTheme.thickness, mRails, kRailWidth, pipe, kPipeRadius);
        const Profile& topProfile = section.top;
        const Profile& sideProfile = section.slab;
        const std::vector<Profile>& rails = section.rails;
        const Color railColor = pipe ? mTheme.side : mTheme.rail;
        const char* railName = pipe ? "Walls" : "Rails";
        const Finish railFinish = pipe ? kAsphalt : kMetal;

        // The collider: the whole driving surface with its curbs, the slab and the rails. One
        // collider for the whole road: separate pieces meet in edges that kick a car crossing
        // the seam.
        TriangleMesh side, rail;
        trackmesh::Sweep(frames, rows, sideProfile, side);
        for (const Profile& r : rails) trackmesh::Sweep(frames, rows, r, rail);
        TriangleMesh collider;
        trackmesh::Sweep(frames, rows, section.surface, collider);
        trackmesh::Append(collider, side);
        trackmesh::Append(collider, rail);
        trackmesh::Append(*mRoadCollider, collider);

        // What is seen: the same sweeps, cut where the road enters the next chunk.
        const Color top = TopColor(seg);
        const char* topName = SegmentTypeName(seg.type);
        // Edge lines just inside the kerbs, on roads wide enough to carry them.
        std::vector<Profile> edgeLines;
        if (2 * w >= kEdgeLineWidth) {
            const float in = w - kCurb - 0.25f;
            edgeLines = {{{-in, kMarkLift}, {-in + 2 * kMarkHalfWidth, kMarkLift}},
                         {{in - 2 * kMarkHalfWidth, kMarkLift}, {in, kMarkLift}}};
        }
        for (const auto& piece : trackmesh::SplitRows(frames, rows, kChunkLength)) {
            // The top, split into icy and ordinary stretches; ice carries no lines.
            auto sweepTop = [&](const std::vector<std::size_t>& strip, bool icy) {
                if (icy) {
                    mDrawnIce.push_back({frames[strip.front()].s, frames[strip.back()].s});
                    trackmesh::Sweep(frames, strip, topProfile,
                                     ChunkMesh(piece.chunk, mTheme.ice, "Ice",
                                               {SurfacePattern::Ice, 0}));
                    return;
                }
                trackmesh::Sweep(frames, strip, topProfile,
                                 ChunkMesh(piece.chunk, top, topName, kAsphalt));
                for (const Profile& line : edgeLines)
                    trackmesh::Sweep(frames, strip, line,
                                     ChunkMesh(piece.chunk, mTheme.laneMark, "LaneMarks"));
            };
            std::vector<std::size_t> strip;
            bool stripIcy = Icy(frames[piece.rows.front()].s);
            for (std::size_t r : piece.rows) {
                bool icy = Icy(frames[r].s);
                strip.push_back(r);
                if (icy != stripIcy) {
                    sweepTop(strip, stripIcy);
                    strip = {r};
                    stripIcy = icy;
                }
            }
            sweepTop(strip, stripIcy);
            trackmesh::Sweep(frames, piece.rows, sideProfile,
                             ChunkMesh(piece.chunk, mTheme.side, "Side"));
            for (const Profile& r : section.railsSeen)
                trackmesh::Sweep(frames, piece.rows, r,
                                 ChunkMesh(piece.chunk, railColor, railName, railFinish));
        }
        for (const auto& [close, row, forward] : {std::tuple{closeStart, rows.front(), false},
                                                 std::tuple{closeEnd, rows.back(), true}}) {
            if (!close || rows.size() < 2) continue;
            const int chunk = trackmesh::ChunkOf(frames[row].s, kChunkLength);
            trackmesh::AppendEnd(frames[row], section.slabEnd, forward,
                                 ChunkMesh(chunk, mTheme.side, "Side"));
            for (const Profile& outline : section.railEnds)
                trackmesh::AppendEnd(frames[row], outline, forward,
                                     ChunkMesh(chunk, railColor, railName, railFinish));
        }

        // Curbs: alternating stripes about 3 m long.
        const Profile& leftCurb = section.leftCurb;
        const Profile& rightCurb = section.rightCurb;
        for (std::size_t k = 0; k + 1 < curbRows.size(); ++k) {
            std::vector<std::size_t> pair{curbRows[k], curbRows[k + 1]};
            const float s = frames[curbRows[k]].s;
            const bool a = static_cast<int>(s / 3.0f) % 2;
            TriangleMesh& target = ChunkMesh(trackmesh::ChunkOf(s, kChunkLength),
                                             a ? mTheme.stripeA : mTheme.stripeB,
                                             a ? "CurbA" : "CurbB");
            trackmesh::Sweep(frames, pair, leftCurb, target);
            trackmesh::Sweep(frames, pair, rightCurb, target);
        }
        if (seg.type == SegmentType::Ramp) BuildChevrons(frames[first].s, frames[last].s, w);
    }

    // A frame on the road at `s`, the flat shape point (x across, z along) `lift` m above it.
    Vec3 OnRoad(float s, float x, float z, float lift) const {
        PathFrame f = mPath.At(s + z);
        return f.position + f.right * x + f.up * lift;
    }

    // Hazard chevrons pointing along a ramp, laid on its top: each vertex on the road where it
    // lies, so that they follow the ramp's bends.
    void BuildChevrons(float from, float to, float halfWidth) {
        const float hw = (halfWidth - kCurb) * 0.8f;
        const float tip = hw * 0.55f, bar = 0.9f, lift = kMarkLift + 0.01f;
        if (hw <= 0.5f) return;
        for (float s = from + 4; s + tip + bar <= to - 2; s += kChevronSpacing) {
            if (OnDrawnIce(s, s + tip + bar)) continue;
            TriangleMesh& m = ChunkMesh(trackmesh::ChunkOf(s, kChunkLength), mTheme.chevron,
                                        "Chevrons");
            // Each arm a quad listed along the road, then across: facing up.
            const Vec3 arms[2][4] = {
                {OnRoad(s, -hw, 0, lift), OnRoad(s, -hw, bar, lift), OnRoad(s, 0, tip + bar, lift),
                 OnRoad(s, 0, tip, lift)},
                {OnRoad(s, 0, tip, lift), OnRoad(s, 0, tip + bar, lift), OnRoad(s, hw, bar, lift),
                 OnRoad(s, hw, 0, lift)}};
            for (const auto& q : arms) trackmesh::AppendQuad(m, q[0], q[1], q[2], q[3]);
        }
    }

    // The centre line: dashes over the whole road, left out on ice and on ramps (their
    // chevrons say more), across gaps and over the start line.
    void BuildCentreLine() {
        const float length = mPath.Length();
        const Profile dash{{-kMarkHalfWidth, kMarkLift}, {kMarkHalfWidth, kMarkLift}};
        std::vector<PathFrame> rows;
        const std::vector<std::size_t> order{0, 1, 2, 3};
        for (float s = kDashPeriod; s + kDashLength <= length; s += kDashPeriod) {
            rows.clear();
            bool drawn = true;
            for (int k = 0; k < 4 && drawn; ++k) {
                rows.push_back(mPath.At(s + kDashLength * static_cast<float>(k) / 3));
                const PathFrame& f = rows.back();
                const SegmentType type = mLevel.track[static_cast<std::size_t>(f.segment)].type;
                drawn = f.surface && type != SegmentType::Ramp;
            }
            drawn = drawn && !OnDrawnIce(s, s + kDashLength);
            if (!drawn) continue;
            trackmesh::Sweep(rows, order, dash,
                             ChunkMesh(trackmesh::ChunkOf(s, kChunkLength), mTheme.laneMark,
                                       "LaneMarks"));
        }
    }

    // The mesh of one colour and finish in one chunk of the road, made on first use.
    TriangleMesh& ChunkMesh(int chunk, Color color, const char* name, Finish finish = {}) {
        for (ChunkPart& p : mChunkParts)
            if (p.chunk == chunk && p.color == color && p.finish == finish) return *p.mesh;
        mChunkParts.push_back({chunk, color, name, finish, std::make_shared<TriangleMesh>()});
        return *mChunkParts.back().mesh;
    }

    // One object per chunk ("Road chunk 03"), one child per colour in it, in the order they
    // were first used.
    void BuildChunks() {
        std::stable_sort(mChunkParts.begin(), mChunkParts.end(),
                         [](const ChunkPart& a, const ChunkPart& b) { return a.chunk < b.chunk; });
        SceneObject* chunkObject = nullptr;
        int current = -1;
        for (ChunkPart& p : mChunkParts) {
            if (p.mesh->indices.empty()) continue;
            if (p.chunk != current) {
                char name[32];
                std::snprintf(name, sizeof name, "Road chunk %02d", p.chunk);
                chunkObject = &MakeChild(mRoot, name, {});
                current = p.chunk;
            }
            SceneObject& part = MakeChild(*chunkObject, p.name, {});
            AddRenderer(part, std::move(p.mesh), p.color, p.finish);
            // Marks lying on the road cast no shadow worth a place in the shadow maps.
            if (p.color == mTheme.laneMark || p.color == mTheme.chevron)
                part.GetComponent<MeshRenderer>()->castShadows = false;
        }
        mChunkParts.clear();
    }

    // Pillars under the road every 40 m, so that the track reads as elevated.
    void BuildPillars() {
        float floorY = mPath.LowestY() - 40;
        float nextS = 20;
        for (const auto& f : mPath.Frames()) {
            if (f.s < nextS || !f.surface) continue;
            nextS = f.s + 40;
            if (f.up.y < 0.8f) continue;    // not under loops or steep ramps
            float top = f.position.y - mTheme.thickness;
            float bottom = std::max(floorY, top - 260);
            if (top - bottom < 2) continue;
            const Quat q = Quat::LookRotation(Vec3(f.forward.x, 0, f.forward.z));
            const float x = f.position.x, z = f.position.z;
            // A cap under the slab, a collar below it and a foot, so that it reads as built; in
            // the pillar's own draw, as a colour of their own would cost a draw per chunk.
            TriangleMesh& pillar = ChunkMesh(trackmesh::ChunkOf(f.s, kChunkLength), mTheme.pillar,
                                             "Pillars", {mTheme.pillarPattern, 0});
            trackmesh::AppendBox(pillar, Vec3(x, (top + bottom) * 0.5f, z),
                                 Vec3(1.6f, top - bottom, 1.6f), q);
            trackmesh::AppendBox(pillar, Vec3(x, top - 0.25f, z), Vec3(2.4f, 0.5f, 2.4f), q);
            if (top - bottom > 8)
                trackmesh::AppendBox(pillar, Vec3(x, top - 3.0f, z), Vec3(1.75f, 0.7f, 1.75f), q);
            trackmesh::AppendBox(pillar, Vec3(x, bottom + 0.6f, z), Vec3(2.8f, 1.2f, 2.8f), q);
        }
    }

    // ---- placed objects -----------------------------------------------------------------------

    // A pose on the road at `s`, `offset` m to the right and `lift` m above the surface.
    void PoseAt(float s, float offset, float lift, Vec3& position, Quat& rotation) const {
        PathFrame f = mPath.At(s);
        position = f.position + f.right * offset + f.up * lift;
        rotation = f.Rotation();
    }

    void BuildStart() {
        // A car length in, so that the rear wheels stand on the road too.
        PoseAt(std::min(kStartIn, mPath.Length()), 0, kSpawnLift, mOut.startPosition,
               mOut.startRotation);
        PathFrame f = mPath.At(0);
        SceneObject& line = MakeChild(mRoot, "StartLine", f.position, f.Rotation());
        AddBoxVisual(line, "Stripe", Vec3(0, 0.03f, 2), Vec3(f.width - 2 * kCurb, 0.04f, 0.8f),
                     Color(0.97f, 0.97f, 0.97f));
        BuildStartDressing(f.width * 0.5f + (mRails > 0 ? kRailWidth : 0.0f));
        if (mLevel.mode == 2) {
            SceneObject& imp = MakeChild(mRoot, "imp", mOut.startPosition, mOut.startRotation);
            imp.SetTag("imp");
            mOut.impStart = Handle<SceneObject>(&imp);
        }
    }

    // The level's own gate and props beside the start, merged into one mesh per colour.
    void BuildStartDressing(float corridorHalf) {
        StartMeshes meshes;
        BuildStartMeshes(PlanStart(mLevel.mode, mLevel.level), mPath, corridorHalf,
                         mPath.LowestY() - 40, meshes);
        SceneObject& dressing = MakeChild(mRoot, "StartDressing", {});
        auto add = [&](const char* name, TriangleMesh& mesh, Color color, Finish finish) {
            AddMeshChild(dressing, name, std::make_shared<TriangleMesh>(std::move(mesh)), color,
                         finish);
        };
        add("AccentA", meshes.accentA, mTheme.stripeA, {});
        add("AccentB", meshes.accentB, mTheme.stripeB, {});
        add("Frame", meshes.frame, mTheme.frame, kMetal);
        add("Light", meshes.light, mTheme.laneMark, {});
        add("Lamps", meshes.lamp, mTheme.lamp, {SurfacePattern::Plain, 1.0f});
        add("Deck", meshes.deck, mTheme.deck, kAsphalt);
    }

    void BuildObjects() {
        // Shared notice and sound for the checkpoints when the scene gives none.
        Handle<SceneObject> notice = mOptions.pointSavedText;
        Handle<SceneObject> sound = mOptions.checkpointSound;
        std::vector<const PlacedObject*> checkpoints;
        for (const auto& o : mLevel.objects)
            if (o.type == PlacedType::Checkpoint) checkpoints.push_back(&o);
        std::stable_sort(checkpoints.begin(), checkpoints.end(),
                         [](const PlacedObject* a, const PlacedObject* b) { return a->at < b->at; });
        if (!checkpoints.empty() && !notice) {
            SceneObject& n = MakeChild(mRoot, "PointSaved", {});
            n.SetActive(false);
            notice = Handle<SceneObject>(&n);
        }
        if (!checkpoints.empty() && !sound) {
            SceneObject& n = MakeChild(mRoot, "CheckpointSound", {});
            n.SetActive(false);
            sound = Handle<SceneObject>(&n);
        }
        std::vector<cpgetter*> chain;
        for (std::size_t i = 0; i < checkpoints.size(); ++i)
            chain.push_back(&BuildCheckpoint(*checkpoints[i], static_cast<int>(i), notice, sound));
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            chain[i]->NExtcp = Handle<SceneObject>(&chain[i + 1]->Object());
        for (std::size_t i = 1; i < chain.size(); ++i) chain[i]->Object().SetActive(false);

        int n = 0;
        bool viewpoint = false;
        for (const auto& o : mLevel.objects) {
            ++n;
            switch (o.type) {
                case PlacedType::Checkpoint: break;
                case PlacedType::Nitro: BuildNitro(o, n); break;
                case PlacedType::StuntStart:
                    BuildZone(o, "start_stunt", Color(1.0f, 0.85f, 0.1f));
                    if (!viewpoint) {
                        BuildViewpoint(o.at);
                        viewpoint = true;
                    }
                    break;
                case PlacedType::StuntEnd: BuildZone(o, "End_stunt", Color(0.6f, 0.3f, 0.9f)); break;
                case PlacedType::Lose: BuildZone(o, "lose", Color(0.4f, 0.85f, 1.0f)); break;
                case PlacedType::Grip: BuildZone(o, "grip", Color(0.2f, 0.85f, 0.3f)); break;
                case PlacedType::Spikes: BuildSpikes(o, n); break;
                case PlacedType::Obstacle: BuildObstacle(o, n); break;
                case PlacedType::Light: BuildLight(o, n); break;
                case PlacedType::Boost: BuildBoost(o); break;
                case PlacedType::Finish: BuildFinish(o, true); break;
                case PlacedType::Endpoint: BuildFinish(o, false); break;
            }
        }
        if (!viewpoint) BuildViewpoint(std::min(60.0f, mPath.Length()));
    }

    cpgetter& BuildCheckpoint(const PlacedObject& o, int number, Handle<SceneObject> notice,
                              Handle<SceneObject> sound) {
        Vec3 p;
        Quat q;
        PoseAt(o.at, 0, kSpawnLift, p, q);
        float w = mPath.At(o.at).width;
        SceneObject& cp = MakeChild(mRoot, "Checkpoint " + std::to_string(number + 1), p, q);
        AddTrigger(cp, Vec3(w + 2, 6, 2), Vec3(0, 3 - kSpawnLift, 0));
        Color green(0.15f, 0.85f, 0.35f);
        float postY = 2.5f - kSpawnLift;
        AddBoxVisual(cp, "PostL", Vec3(-w * 0.5f - 0.6f, postY, 0), Vec3(0.5f, 5, 0.5f), green);
        AddBoxVisual(cp, "PostR", Vec3(w * 0.5f + 0.6f, postY, 0), Vec3(0.5f, 5, 0.5f), green);
        AddBoxVisual(cp, "Banner", Vec3(0, 5.2f - kSpawnLift, 0), Vec3(w + 1.7f, 0.9f, 0.3f),
                     Color(0.95f, 0.95f, 0.95f));
        auto& c = cp.AddComponent<cpgetter>();
        c.thiscp = Handle<SceneObject>(&cp);
        c.pointsavedtext = notice;
        c.cpsound = sound;
        mOut.checkpoints.emplace_back(&cp);
        return c;
    }

    void BuildNitro(const PlacedObject& o, int n) {
        Vec3 p;
        Quat q;
        PoseAt(o.at, o.offset, 0.05f, p, q);
        float w = o.width > 0 ? o.width : std::min(4.0f, mPath.At(o.at).width - 2 * kCurb);
        SceneObject& pad = MakeChild(mRoot, "Nitro " + std::to_string(n), p, q);
        AddTrigger(pad, Vec3(w, 2.5f, 4), Vec3(0, 1.25f, 0));
        // One renderer, so that the whole pad vanishes when taken; pads of one width share
        // their mesh and are drawn together.
        AddRenderer(pad, NitroMesh(w), Color(0.1f, 0.95f, 1.0f), {SurfacePattern::Plain, 0.85f});
        auto& nitro = pad.AddComponent<nos>();
        nitro.Max = o.fieldOfView;
    }

    // Two arrows inside a thin frame, lying on the pad.
    MeshPtr NitroMesh(float width) {
        for (const auto& [w, mesh] : mNitroMeshes)
            if (w == width) return mesh;
        auto mesh = std::make_shared<TriangleMesh>();
        trackmesh::AppendArrow(*mesh, width * 0.9f, 1.6f, 0.03f);
        TriangleMesh second;
        trackmesh::AppendArrow(second, width * 0.9f, 1.6f, 0.03f);
        for (auto& v : second.vertices) v.z -= 1.8f;
        trackmesh::Append(*mesh, second);
        const float hw = width * 0.5f, hl = 1.9f, t = 0.12f, y = 0.02f;
        auto flat = [&](float x0, float z0, float x1, float z1) {
            trackmesh::AppendQuad(*mesh, Vec3(x0, y, z0), Vec3(x0, y, z1), Vec3(x1, y, z1),
                                  Vec3(x1, y, z0));
        };
        flat(-hw, -hl - 0.9f, hw, -hl - 0.9f + t);
        flat(-hw, hl - 0.9f - t, hw, hl - 0.9f);
        flat(-hw, -hl - 0.9f, -hw + t, hl - 0.9f);
        flat(hw - t, -hl - 0.9f, hw, hl - 0.9f);
        mNitroMeshes.emplace_back(width, mesh);
        return mesh;
    }

    void BuildZone(const PlacedObject& o, const char* tag, Color color) {
        Vec3 p;
        Quat q;
        PoseAt(o.at, 0, 0, p, q);
        float w = mPath.At(o.at).width;
        SceneObject& zone = MakeChild(mRoot, tag, p, q);
        zone.SetTag(tag);
        AddTrigger(zone, Vec3(w + 4, 6, 2), Vec3(0, 3, 0));
        // Marker posts on both edges.
        AddBoxVisual(zone, "MarkL", Vec3(-w * 0.5f - 0.3f, 1.6f, 0), Vec3(0.3f, 3.2f, 0.3f), color);
        AddBoxVisual(zone, "MarkR", Vec3(w * 0.5f + 0.3f, 1.6f, 0), Vec3(0.3f, 3.2f, 0.3f), color);
    }

    void AddMotion(SceneObject& o, const HazardMotion& m) {
        if (m.axis == HazardMotion::Axis::None) return;
        auto& body = o.AddComponent<RigidBody>();
        body.isKinematic = true;
        body.useGravity = false;
        auto& mover = o.AddComponent<HazardMover>();
        mover.axis = m.axis == HazardMotion::Axis::Up ? 1 : 0;
        mover.amplitude = m.amplitude;
        mover.period = m.period;
        mover.phase = m.phase;
    }

    void BuildSpikes(const PlacedObject& o, int n) {
        Vec3 p;
        Quat q;
        PoseAt(o.at, o.offset, 0, p, q);
        float w = o.width > 0 ? o.width : 3;
        float h = o.height > 0 ? o.height : 0.8f;
        SceneObject& spikes = MakeChild(mRoot, "Spikes " + std::to_string(n), p, q);
        spikes.SetTag("Sspikes");
        AddTrigger(spikes, Vec3(w, h + 0.6f, 1.6f), Vec3(0, (h + 0.6f) * 0.5f, 0));
        auto mesh = std::make_shared<TriangleMesh>();
        trackmesh::AppendSpikes(*mesh, w, 1.5f, h);
        AddRenderer(spikes, mesh, Color(0.78f, 0.80f, 0.84f));
        AddBoxVisual(spikes, "Base", Vec3(0, 0.04f, 0), Vec3(w + 0.2f, 0.08f, 1.7f),
                     Color(0.85f, 0.1f, 0.1f));
        AddMotion(spikes, o.motion);
    }

    void BuildObstacle(const PlacedObject& o, int n) {
        Vec3 p;
        Quat q;
        PoseAt(o.at, o.offset, 0, p, q);
        float w = o.width > 0 ? o.width : 2.5f;
        float h = o.height > 0 ? o.height : 1.4f;
        SceneObject& block = MakeChild(mRoot, "Obstacle " + std::to_string(n), p, q);
        block.SetTag("hurderl");
        auto& box = block.AddComponent<BoxCollider>();
        box.size = Vec3(w, h, 1.0f);
        box.center = Vec3(0, h * 0.5f, 0);
        // Red and white bands.
        auto red = std::make_shared<TriangleMesh>();
        auto white = std::make_shared<TriangleMesh>();
        int bands = std::max(2, static_cast<int>(std::round(w / 0.6f)));
        float bw = w / bands;
        for (int i = 0; i < bands; ++i)
            trackmesh::AppendBox(i % 2 ? *white : *red, Vec3(-w * 0.5f + bw * (i + 0.5f), h * 0.5f, 0),
                                 Vec3(bw, h, 1.0f));
        AddRenderer(block, red, Color(0.9f, 0.12f, 0.1f));
        AddMeshChild(block, "Bands", white, Color(0.97f, 0.97f, 0.97f));
        AddMotion(block, o.motion);
    }

    void BuildLight(const PlacedObject& o, int n) {
        float w = mPath.At(o.at).width;
        float offset = o.offset != 0 ? o.offset : w * 0.5f + 1.2f;
        Vec3 p;
        Quat q;
        PoseAt(o.at, offset, 0, p, q);
        SceneObject& post = MakeChild(mRoot, "Light " + std::to_string(n), p, q);
        AddBoxVisual(post, "Post", Vec3(0, 2, 0), Vec3(0.25f, 4, 0.25f), Color(0.3f, 0.3f, 0.33f));
        SceneObject& red = MakeChild(post, "red", {});
        AddBoxVisual(red, "Lamp", Vec3(-0.35f, 4.2f, 0), Vec3(0.5f, 0.5f, 0.5f), Color(1, 0.1f, 0.1f));
        SceneObject& blue = MakeChild(post, "blue", {});
        AddBoxVisual(blue, "Lamp", Vec3(0.35f, 4.2f, 0), Vec3(0.5f, 0.5f, 0.5f), Color(0.15f, 0.35f, 1));
        red.SetActive(false);
        blue.SetActive(false);
        auto& lights = post.AddComponent<lightchager>();
        lights.red = Handle<SceneObject>(&red);
        lights.blue = Handle<SceneObject>(&blue);
    }

    void BuildBoost(const PlacedObject& o) {
        Vec3 p;
        Quat q;
        PoseAt(o.at, o.offset, 0, p, q);
        float w = mPath.At(o.at).width;
        SceneObject& boost = MakeChild(mRoot, "booost", p, q);
        boost.SetTag("booost");
        SceneObject& marker = MakeChild(boost, "Marker", {});
        auto mesh = std::make_shared<TriangleMesh>();
        trackmesh::AppendArrow(*mesh, w * 0.6f, 3, 0);
        // The sign stands upright above the road, its arrow pointing up along it and facing the
        // cars that come along the road (-z).
        for (auto& v : mesh->vertices) v = Vec3(v.x, 6.5f + v.z, 0.2f);
        AddRenderer(marker, mesh, Color(1.0f, 0.85f, 0.1f));
        AddBoxVisual(marker, "Board", Vec3(0, 6.5f, 0.3f), Vec3(w * 0.7f, 3.4f, 0.15f),
                     Color(0.1f, 0.1f, 0.12f));
        marker.SetActive(false);
        mOut.boostMarker = Handle<SceneObject>(&boost);
    }

    void BuildFinish(const PlacedObject& o, bool trigger) {
        Vec3 p;
        Quat q;
        PoseAt(o.at, 0, 0, p, q);
        mOut.finishPosition = p;
        mOut.finishRotation = q;
        float w = mPath.At(o.at).width;
        SceneObject& gate = MakeChild(mRoot, trigger ? "finish2" : "FinishLine", p, q);
        // A chequered line across the road and, for a triggered finish, an arch over it.
        auto black = std::make_shared<TriangleMesh>();
        auto white = std::make_shared<TriangleMesh>();
        int squares = std::max(4, static_cast<int>(w / 1.0f));
        float sq = w / squares;
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < squares; ++i)
                trackmesh::AppendBox((i + row) % 2 ? *white : *black,
                                     Vec3(-w * 0.5f + sq * (i + 0.5f), 0.03f, (row - 0.5f) * sq),
                                     Vec3(sq, 0.04f, sq));
        if (trigger) {
            gate.SetTag("finish2");
            AddTrigger(gate, Vec3(w + 4, 8, 3), Vec3(0, 4, 0));
            for (int i = 0; i < squares; ++i)
                trackmesh::AppendBox(i % 2 ? *white : *black,
                                     Vec3(-w * 0.5f + sq * (i + 0.5f), 6.2f, 0), Vec3(sq, 1.0f, 0.4f));
            AddBoxVisual(gate, "PostL", Vec3(-w * 0.5f - 0.5f, 3.3f, 0), Vec3(0.6f, 6.6f, 0.6f),
                         Color(0.1f, 0.1f, 0.1f));
            AddBoxVisual(gate, "PostR", Vec3(w * 0.5f + 0.5f, 3.3f, 0), Vec3(0.6f, 6.6f, 0.6f),
                         Color(0.1f, 0.1f, 0.1f));
            mOut.finish = Handle<SceneObject>(&gate);
        }
        AddMeshChild(gate, "Black", black, Color(0.05f, 0.05f, 0.05f));
        AddMeshChild(gate, "White", white, Color(0.97f, 0.97f, 0.97f));
    }

    void BuildViewpoint(float s) {
        PathFrame f = mPath.At(s);
        Vec3 p = f.position + Vec3(f.right.x, 0, f.right.z).Normalized() * (f.width * 0.5f + 14) +
                 Vec3(0, 9, 0);
        SceneObject& view = MakeChild(mRoot, "StuntView", p);
        mOut.stuntViewpoint = Handle<SceneObject>(&view);
    }

    void BuildFailVolume() {
        Vec3 lo = mPath.BoundsMin(), hi = mPath.BoundsMax();
        float margin = 300;
        Vec3 centre((lo.x + hi.x) * 0.5f, mPath.LowestY() - 35, (lo.z + hi.z) * 0.5f);
        SceneObject& fail = MakeChild(mRoot, "FailVolume", centre);
        AddTrigger(fail, Vec3(hi.x - lo.x + 2 * margin, 20, hi.z - lo.z + 2 * margin), {});
        mOut.failVolume = Handle<SceneObject>(&fail);
    }

    SceneObject& mRoot;
    const LevelData& mLevel;
    const TrackPath& mPath;
    const BuildOptions& mOptions;
    LevelObjects& mOut;
    Theme mTheme;
    struct ChunkPart {
        int chunk;
        Color color;
        const char* name;
        Finish finish;
        MeshPtr mesh;
    };

    MeshPtr mRoadCollider;
    std::vector<ChunkPart> mChunkParts;
    float mRails = 0;
    std::vector<IceSpan> mIce;
    std::vector<IceSpan> mDrawnIce;   ///< the stretches whose top was drawn as ice
    std::vector<std::pair<float, MeshPtr>> mNitroMeshes;
};

}  // namespace

namespace {

SceneObject& AddLevelRoot(SceneObject& parent, const LevelData& level) {
    char name[32];
    std::snprintf(name, sizeof name, "Level %d-%02d", level.mode, level.level);
    return parent.AddChild(name);
}

// Outside a scene build the engine wakes each component as it is added, before the builder has
// set its fields or switched its object off; with the root off for the build, the new objects
// wake together when it comes back on, in the order a scene load wakes them.
class QuietBuild {
public:
    explicit QuietBuild(SceneObject& root)
        : mRoot(&root),
          mQuiet(Engine::Exists() && !Engine::Current().Building() && root.ActiveInHierarchy()) {
        if (mQuiet) root.SetActive(false);
    }
    ~QuietBuild() {
        if (mQuiet && mRoot) mRoot->SetActive(true);
    }
    QuietBuild(const QuietBuild&) = delete;
    QuietBuild& operator=(const QuietBuild&) = delete;

private:
    Handle<SceneObject> mRoot;
    bool mQuiet;
};

void BuildInto(SceneObject& root, const LevelData& level, LevelObjects& objs,
               const BuildOptions& options) {
    objs = LevelObjects{};
    objs.root = Handle<SceneObject>(&root);
    if (level.track.empty()) return;
    std::string error;
    TrackPath path = TrackPath::Build(level, &error);
    if (path.Empty()) {
        Log::Error((level.file.empty() ? std::string("level") : level.file) + ": " + error);
        return;
    }
    objs.lowestY = path.LowestY();
    objs.highestY = path.HighestY();
    objs.length = path.Length();
    Builder(root, level, path, options, objs).Run();
}

}  // namespace

SceneObject& BuildLevel(SceneObject& parent, const LevelData& level, LevelObjects* out,
                        const BuildOptions& options) {
    SceneObject& root = AddLevelRoot(parent, level);
    LevelObjects local;
    QuietBuild quiet(root);
    BuildInto(root, level, out ? *out : local, options);
    return root;
}

// Nothing of it is for automation to set: the data was checked when it was read.
void LevelTrack::Describe(Describer<LevelTrack>&) {}

const LevelObjects& LevelTrack::Build() {
    if (mBuilt || !Attached()) return mObjects;
    mBuilt = true;
    SceneObject& root = Object();
    QuietBuild quiet(root);
    BuildInto(root, mLevel, mObjects, mOptions);
    if (mOnBuilt.IsSet()) mOnBuilt.Invoke("level built", mObjects);
    return mObjects;
}

LevelTrack& AddLevelTrack(SceneObject& parent, LevelData level, const BuildOptions& options,
                          Callback<const LevelObjects&> onBuilt) {
    SceneObject& root = AddLevelRoot(parent, level);
    return root.AddComponent<LevelTrack>(std::move(level), options, std::move(onBuilt));
}

namespace {

// Workers that read a mode's files side by side: reading and checking is most of what the
// gameplay scene's load costs, and each file is read on its own.
constexpr unsigned kReadWorkers = 4;

// Reads `paths` into `levels` and `errors`, slot by slot, on up to kReadWorkers threads; on its
// own thread alone when no other can be had.
void ReadLevelFiles(const std::vector<std::string>& paths, std::vector<LevelData>& levels,
                    std::vector<std::string>& errors) {
    const std::size_t n = paths.size();
    auto work = [&](std::size_t from, std::size_t step) {
        for (std::size_t k = from; k < n; k += step) levels[k] = LoadLevelFile(paths[k], &errors[k]);
    };
    const std::size_t step =
        std::max<std::size_t>(1, std::min<std::size_t>({kReadWorkers, n,
                                                        std::thread::hardware_concurrency()}));
    std::vector<std::future<void>> helpers;
    std::size_t started = 1;
    for (std::size_t w = 1; w < step; ++w) {
        try {
            helpers.push_back(std::async(std::launch::async, work, w, step));
            ++started;
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0, step);
    for (auto& h : helpers) h.get();
    // The slots of helpers that could not be started.
    for (std::size_t w = started; w < step; ++w) work(w, step);
}

}  // namespace

std::vector<LevelData> LoadModeLevels(int mode, std::string* errors) {
    std::vector<std::string> paths(kLevelsPerMode);
    for (int k = 0; k < kLevelsPerMode; ++k) paths[static_cast<std::size_t>(k)] = LevelFilePath(mode, k);
    std::vector<LevelData> read(kLevelsPerMode);
    std::vector<std::string> readErrors(kLevelsPerMode);
    ReadLevelFiles(paths, read, readErrors);

    // Checked and reported in file order, as if read one after another.
    std::vector<LevelData> levels(kLevelsPerMode);
    for (int k = 0; k < kLevelsPerMode; ++k) {
        const std::string& path = paths[static_cast<std::size_t>(k)];
        std::string& error = readErrors[static_cast<std::size_t>(k)];
        LevelData& data = read[static_cast<std::size_t>(k)];
        if (!data.track.empty() && (data.mode != mode || data.level != k)) {
            error = path + ": level: says mode " + std::to_string(data.mode) + " level " +
                    std::to_string(data.level) + " but lies in the place of mode " +
                    std::to_string(mode) + " level " + std::to_string(k);
            data = LevelData{};
        }
        if (data.track.empty()) {
            Log::Error(error);
            if (errors) *errors += error + "\n";
            continue;
        }
        levels[static_cast<std::size_t>(k)] = std::move(data);
    }
    return levels;
}

}  // namespace stuntway
