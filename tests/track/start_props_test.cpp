// The start of every level: a gate and props of its own, picked the same way every run, all of it
// beside the road or high above it and none of it solid, so that the drive is what it always was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/physics3d.h"
#include "platform/render.h"
#include "track/start_props.h"
#include "track/track_builder.h"
#include "track/track_fixture.h"

namespace stuntway::testing {
namespace {

constexpr float kRailWidth = 0.4f;   // m, the builder's rail width

SceneObject* FindChild(SceneObject& parent, const std::string& name) {
    for (const auto& child : parent.Children())
        if (child->Name() == name) return child.get();
    return nullptr;
}

bool SamePlan(const StartPlan& a, const StartPlan& b) {
    if (a.gate != b.gate || a.gateS != b.gateS || a.props.size() != b.props.size()) return false;
    for (std::size_t i = 0; i < a.props.size(); ++i) {
        const StartProp &p = a.props[i], &q = b.props[i];
        if (p.kind != q.kind || p.s != q.s || p.side != q.side || p.out != q.out) return false;
    }
    return true;
}

// Every level of every mode: the plan is the same each time it is asked for, each mode shows at
// least three gates, the gate stands ahead of the car's start pose (the chase camera looks at the
// car from behind it), and every vertex of the built dressing lies outside the road and its rails
// or above whatever a car could reach, on the deck beside the road, with no collider anywhere.
TEST_F(TrackTest, EveryLevelStartsWithItsOwnDressingClearOfTheRoad) {
    for (int mode = 0; mode < kModeCount; ++mode) {
        std::vector<LevelData> levels = LoadModeLevels(mode, nullptr);
        std::set<StartGate> gates;
        for (int level = 0; level < kLevelsPerMode; ++level) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
            const StartPlan plan = PlanStart(mode, level);
            EXPECT_TRUE(SamePlan(plan, PlanStart(mode, level)));
            gates.insert(plan.gate);
            EXPECT_GT(plan.gateS, kStartIn + 3);
            EXPECT_FALSE(plan.props.empty());

            const LevelData& data = levels.at(static_cast<std::size_t>(level));
            ASSERT_FALSE(data.track.empty());
            TrackPath path = TrackPath::Build(data, nullptr);
            ASSERT_FALSE(path.Empty());
            SceneObject& parent = engine.CreateObject("Parent");
            parent.SetActive(false);
            SceneObject& root = BuildLevel(parent, data, nullptr);
            SceneObject* dressing = FindChild(root, "StartDressing");
            ASSERT_NE(dressing, nullptr);
            std::vector<Collider*> colliders;
            dressing->GetComponentsInChildren(colliders, true);
            EXPECT_TRUE(colliders.empty());

            std::vector<MeshRenderer*> renderers;
            dressing->GetComponentsInChildren(renderers, true);
            EXPECT_GE(renderers.size(), 4u);
            const PathFrame start = path.At(0);
            int onRoad = 0, offDeck = 0, vertices = 0;
            for (MeshRenderer* r : renderers) {
                ASSERT_TRUE(r->mesh);
                for (const Vec3& v : r->mesh->vertices) {
                    ++vertices;
                    // The start runs straight for more than the dressing's length.
                    const Vec3 d = v - start.position;
                    const float along = Dot(d, start.forward);
                    const float across = std::fabs(Dot(d, start.right));
                    const float up = Dot(d, start.up);
                    const float corridor = path.At(std::max(0.0f, along)).width * 0.5f +
                                           (data.rails == 0 ? 0 : kRailWidth);
                    onRoad += across < corridor - 1e-3f && up < kStartSpanClearance;
                    offDeck += across > corridor + kStartDeckWidth + 0.5f ||
                               along < kStartDressFrom - 0.5f || along > kStartDressTo + 0.5f;
                }
            }
            EXPECT_GT(vertices, 0);
            EXPECT_EQ(onRoad, 0) << "vertices in the driving corridor";
            EXPECT_EQ(offDeck, 0) << "vertices beyond the deck beside the start";
            engine.Destroy(parent);
        }
        EXPECT_GE(gates.size(), 3u) << "mode " << mode;
    }
}

// Levels of one mode do not all open on the same dressing.
TEST(StartPlanTest, NeighbouringLevelsDifferAndOutOfRangeNumbersStillPlan) {
    for (int mode = 0; mode < kModeCount; ++mode)
        for (int level = 0; level + 1 < kLevelsPerMode; ++level)
            EXPECT_FALSE(SamePlan(PlanStart(mode, level), PlanStart(mode, level + 1)))
                << mode << " " << level;
    // Numbers no level has still give a valid plan rather than reading past a table.
    for (int n : {-1, -1000000, 1000000}) {
        const StartPlan plan = PlanStart(n, n);
        EXPECT_NE(StartGateName(plan.gate), nullptr);
        EXPECT_FALSE(plan.props.empty());
    }
}

// A path that cannot carry a dressing builds none, rather than one at the origin.
TEST(StartPlanTest, NothingIsBuiltWithoutARoadOrACorridor) {
    StartMeshes out;
    BuildStartMeshes(PlanStart(0, 0), TrackPath{}, 6, -100, out);
    EXPECT_TRUE(out.frame.vertices.empty());
    LevelData level;
    level.track.push_back({});
    level.track.back().length = 60;
    TrackPath path = TrackPath::Build(level, nullptr);
    ASSERT_FALSE(path.Empty());
    for (float corridor : {0.0f, -3.0f, std::nanf(""), INFINITY}) {
        BuildStartMeshes(PlanStart(0, 0), path, corridor, -100, out);
        EXPECT_TRUE(out.accentA.vertices.empty() && out.deck.vertices.empty()) << corridor;
    }
}

}  // namespace
}  // namespace stuntway::testing
