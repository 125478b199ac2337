// What the builder makes of a level: tagged zones, the checkpoint chain, the finish, the failure
// volume, the deadly start, colliders and renderers; and empty data builds an empty root.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/physics3d.h"
#include "platform/render.h"
#include "track/checkpoint.h"
#include "track/hazard_mover.h"
#include "track/lights.h"
#include "track/nitro.h"
#include "track/track_builder.h"
#include "track/track_fixture.h"

namespace stuntway::testing {
namespace {

// Mode 2 is the mode whose levels get a deadly start. The heading of 90 sends the first 60 m along
// +x at height 50, which the position checks below count on. The third entry, index 2 when
// segments are counted from 0, is the gap. Changing the order of the segments or their first
// lengths therefore breaks checks that seem to have nothing to do with this text.
const char* kLevel = R"({
  "mode": 2, "level": 3, "width": 8, "start": {"position": [0, 50, 0], "heading": 90},
  "track": [{"type": "straight", "length": 60}, {"type": "ramp", "angle": 12, "length": 30},
            {"type": "gap", "length": 10, "drop": 2, "landing": -5},
            {"type": "curve", "angle": 90, "radius": 30, "bank": 8},
            {"type": "pipe", "length": 40}, {"type": "straight", "length": 80}],
  "objects": [{"type": "checkpoint", "at": 20}, {"type": "checkpoint", "at": 150},
              {"type": "checkpoint", "at": 230}, {"type": "nitro", "at": 30, "max": 77},
              {"type": "start_stunt", "at": 65}, {"type": "End_stunt", "at": 120},
              {"type": "lose", "at": 160}, {"type": "grip", "at": 190},
              {"type": "Sspikes", "at": 240, "offset": 2, "move": {"axis": "side", "amplitude": 1}},
              {"type": "hurderl", "at": 250, "offset": -2}, {"type": "light", "at": 10},
              {"type": "booost", "at": 15}, {"type": "finish2", "at": 260}]})";

// Walks the tree depth first, starting with the root itself, and looks at inactive objects too, so
// checkpoints still waiting their turn would be found. The pointers are borrowed from the tree and
// hold only while it exists. The lambda is kept in a std::function because it has to call itself.
std::vector<SceneObject*> Tagged(SceneObject& root, const std::string& tag) {
    std::vector<SceneObject*> out;
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (o.CompareTag(tag)) out.push_back(&o);
        for (const auto& c : o.Children()) walk(*c);
    };
    walk(root);
    return out;
}

TEST_F(TrackTest, BuiltLevelCarriesEveryTaggedObjectTheSceneNeeds) {
    std::string error;
    LevelData data = ParseLevel(kLevel, "test.json", &error);
    ASSERT_FALSE(data.track.empty()) << error;
    SceneObject& parent = engine.CreateObject("DeadlyRoot");
    LevelObjects objs;
    SceneObject& root = BuildLevel(parent, data, &objs);
    // The name is the mode, then the level padded to two digits: mode 2 and level 3 give 2-03.
    EXPECT_EQ(root.Name(), "Level 2-03");
    EXPECT_EQ(objs.root, &root);

    // Exactly one of each, so an object built twice fails as surely as a missing one. The level
    // text has no entry for imp: the builder adds that one by itself.
    for (const char* tag : {"start_stunt", "End_stunt", "lose", "grip", "finish2", "Sspikes",
                            "hurderl", "booost", "imp"})
        EXPECT_EQ(Tagged(root, tag).size(), 1u) << tag;

    // The checkpoint chain: first active, each pointing to the next, spawn poses above the road.
    ASSERT_EQ(objs.checkpoints.size(), 3u);
    // Only the head of the chain starts active; the second checkpoint has to be off until
    // something switches it on.
    EXPECT_TRUE(objs.checkpoints[0]->ActiveSelf());
    EXPECT_FALSE(objs.checkpoints[1]->ActiveSelf());
    auto* first = objs.checkpoints[0]->GetComponent<cpgetter>();
    EXPECT_EQ(first->NExtcp, objs.checkpoints[1]);
    EXPECT_EQ(first->thiscp, objs.checkpoints[0]);
    EXPECT_TRUE(first->pointsavedtext);
    // The last checkpoint must have an empty link, which is how the chain ends.
    EXPECT_FALSE(objs.checkpoints[2]->GetComponent<cpgetter>()->NExtcp);
    // The checkpoint at 20 lies on the level first straight, so the road under it is still at 50
    // and only the lift is added.
    EXPECT_NEAR(objs.checkpoints[0]->Pose().Position().y, 50 + kSpawnLift, 1e-3f);

    // The deadly start, the finish trigger and the failure volume below everything.
    ASSERT_TRUE(objs.impStart);
    EXPECT_EQ(objs.impStart->Pose().Position(), objs.startPosition);
    EXPECT_NEAR(objs.startPosition.y, 50 + kSpawnLift, 1e-3f);
    ASSERT_TRUE(objs.finish);
    auto* finishBox = objs.finish->GetComponent<BoxCollider>();
    ASSERT_NE(finishBox, nullptr);
    EXPECT_TRUE(finishBox->isTrigger);
    // The trigger must be at least as wide as the 8 m road, or a car could drive past the finish
    // without entering it.
    EXPECT_GE(finishBox->size.x, 8.0f);
    ASSERT_TRUE(objs.failVolume);
    auto* fail = objs.failVolume->GetComponent<BoxCollider>();
    ASSERT_NE(fail, nullptr);
    EXPECT_TRUE(fail->isTrigger);
    // The position is the centre of the box, so half its height is added to get its top. With a
    // lowestY of 40 the top would have to lie below 30, which keeps a car on the lowest road out
    // of the volume.
    EXPECT_LT(objs.failVolume->Pose().Position().y + fail->size.y * 0.5f, objs.lowestY - 10);

    // Behaviour and physics: a nitro with its zoom end, a moving spike, lights, road colliders.
    auto* pad = root.GetComponentInChildren<nos>(true);
    ASSERT_NE(pad, nullptr);
    // 77 is the max given in the nitro entry, so the value has come through from the level text.
    EXPECT_EQ(pad->Max, 77);
    EXPECT_NE(pad->Object().GetComponent<MeshRenderer>(), nullptr);
    SceneObject* spike = Tagged(root, "Sspikes")[0];
    // The spike has a move entry, so it needs the mover. Its body is kinematic so that hits and
    // gravity do not push it off the path it is moved along.
    EXPECT_NE(spike->GetComponent<HazardMover>(), nullptr);
    EXPECT_TRUE(spike->GetComponent<RigidBody>()->isKinematic);
    EXPECT_NE(root.GetComponentInChildren<lightchager>(true), nullptr);
    // One road collider without seams between segments, and nothing of it over the gap.
    std::vector<MeshCollider*> roads;
    root.GetComponentsInChildren(roads, true);
    ASSERT_EQ(roads.size(), 1u);
    const TriangleMesh& road = *roads[0]->mesh;
    EXPECT_FALSE(road.indices.empty());
    TrackPath path = TrackPath::Build(data, nullptr);
    // Segment 2 is the gap: lip is where the road stops and land is where it begins again.
    Vec3 lip = path.At(path.SegmentStart(2)).position, land = path.At(path.SegmentEnd(2)).position;
    int overGap = 0;
    for (const Vec3& v : road.vertices) {
        // Distance of the vertex from the lip, measured along the line to the landing. For a gap
        // of 10 m, values between 0.5 and 9.5 count as over it; the half metre at each end leaves
        // room for the road's own edges. The road runs along x here, so the limit of 6 on z covers
        // its half width of 4 with some to spare.
        float along = Dot(v - lip, (land - lip).Normalized());
        overGap += along > 0.5f && along < Distance(lip, land) - 0.5f && std::fabs(v.z - lip.z) < 6;
    }
    EXPECT_EQ(overGap, 0);
    SceneObject* boost = Tagged(root, "booost")[0];
    ASSERT_GE(boost->ChildCount(), 1u);
    EXPECT_FALSE(boost->Child(0).ActiveSelf()) << "the marker waits for GCnewone";
}

TEST_F(TrackTest, RoadCarriesABodyDroppedOnIt) {
    // A body dropped onto the built road rests on it instead of falling through.
    LevelData data = ParseLevel(kLevel, "test.json", nullptr);
    SceneObject& parent = engine.CreateObject("Root");
    LevelObjects objs;
    BuildLevel(parent, data, &objs);
    SceneObject& box = engine.CreateObject("Box");
    // 20 m along +x is still on the first straight, where the surface is flat at 50.
    box.Pose().SetPosition(objs.startPosition + Vec3(20, 1, 0));
    box.AddComponent<RigidBody>().mass = 1000;
    box.AddComponent<BoxCollider>().size = {1.8f, 1.0f, 4};
    // Two seconds of simulation. With nothing under it the box would fall about 19.6 m in that
    // time, far outside the tolerance below.
    Frames(120, 1.0f / 60);
    // The box is 1 m high, so at rest its centre is half a metre above the road at 50.
    EXPECT_NEAR(box.Pose().Position().y, 50.5f, 0.2f);
}

TEST_F(TrackTest, EmptyLevelBuildsAnEmptyRootAndTheRealLevelsBuildQuickly) {
    SceneObject& parent = engine.CreateObject("Root");
    LevelObjects objs;
    LevelData empty;
    empty.mode = 1;
    empty.level = 4;
    // With no track the root is still made and named, but gets no children, and the finish handle
    // stays empty.
    SceneObject& root = BuildLevel(parent, empty, &objs);
    EXPECT_EQ(root.Name(), "Level 1-04");
    EXPECT_EQ(root.ChildCount(), 0u);
    EXPECT_FALSE(objs.finish);

    // The clock starts before the level files are read, so the limit covers loading as well as
    // building.
    auto began = std::chrono::steady_clock::now();
    for (int mode = 0; mode < kModeCount; ++mode)
        for (const auto& level : LoadModeLevels(mode, nullptr)) {
            SceneObject& r = BuildLevel(parent, level, &objs);
            // All the levels stay under the one parent, so each is switched off once it is built.
            r.SetActive(false);
            EXPECT_GE(objs.checkpoints.size(), 3u) << level.file;
            // Levels of mode 0 have no finish object, and only those of mode 2 have a deadly
            // start. The same objs goes into every build, so these checks read what the latest one
            // left there.
            EXPECT_EQ(bool(objs.finish), mode != 0) << level.file;
            EXPECT_EQ(bool(objs.impStart), mode == 2) << level.file;
        }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    std::printf("loading and building all 45 levels: %.0f ms\n", ms);
#if defined(__SANITIZE_ADDRESS__)
    const double limitMs = 20000;   // sanitizers slow the builder several times over
#else
    const double limitMs = 3000;
#endif
    EXPECT_LT(ms, limitMs) << "the gameplay scene builds every level on each load";
}

}  // namespace
}  // namespace stuntway::testing
