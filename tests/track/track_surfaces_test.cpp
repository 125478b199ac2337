// The road's look as built into its chunk meshes: lane marks where a car can read them and nowhere
// else, kerbs in the mode's own accents, hazard chevrons on ramps, patterned tops and rails, and
// nitro pads that glow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/physics3d.h"
#include "platform/render.h"
#include "track/track_builder.h"
#include "track/track_fixture.h"

namespace stuntway::testing {
namespace {

// `width` m wide: 60 m straight, a 40 m ramp, a 14 m gap, 180 m straight with ice from 230 m
// to 260 m.
std::string Level(int mode, float width) {
    return R"({"mode": )" + std::to_string(mode) + R"(, "level": 1, "width": )" +
           std::to_string(width) + R"(, "start": {"position": [0, 40, 0], "heading": 90},
      "track": [{"type": "straight", "length": 60}, {"type": "ramp", "angle": 10, "length": 40},
                {"type": "gap", "length": 14, "drop": 2}, {"type": "straight", "length": 180}],
      "objects": [{"type": "nitro", "at": 40, "max": 80}, {"type": "nitro", "at": 170, "max": 80},
                  {"type": "lose", "at": 230}, {"type": "grip", "at": 260},
                  {"type": "endpoint", "at": 280}]})";
}

struct Built {
    SceneObject* root = nullptr;
    TrackPath path;
};

// The renderers of the chunk parts named `part`, from objects whose name starts with `prefix`.
std::vector<MeshRenderer*> Parts(SceneObject& root, const std::string& prefix,
                                 const std::string& part) {
    std::vector<MeshRenderer*> out;
    for (const auto& chunk : root.Children()) {
        if (chunk->Name().rfind(prefix, 0) != 0) continue;
        for (const auto& child : chunk->Children())
            if (child->Name() == part)
                if (auto* r = child->GetComponent<MeshRenderer>()) out.push_back(r);
    }
    return out;
}

class SurfacesTest : public TrackTest {
protected:
    Built Build(int mode, float width) {
        std::string error;
        LevelData data = ParseLevel(Level(mode, width), "surfaces.json", &error);
        EXPECT_FALSE(data.track.empty()) << error;
        Built b;
        b.path = TrackPath::Build(data, &error);
        SceneObject& parent = engine.CreateObject("Parent");
        parent.SetActive(false);
        b.root = &BuildLevel(parent, data, nullptr);
        return b;
    }
};

// Where a lane mark lies on the road: s along it, m across and m above its surface.
struct OnRoad {
    float s, across, above;
};
OnRoad Locate(const TrackPath& path, const Vec3& v) {
    const float s = path.Project(v);
    const PathFrame f = path.At(s);
    return {s, Dot(v - f.position, f.right), Dot(v - f.position, f.up)};
}

// Centre dashes on every road a car drives straight over, edge lines only on a wide road, all of
// them just above the surface and none on the ramp (chevrons there), over the gap or on the ice.
TEST_F(SurfacesTest, LaneMarksLieOnTheRoadOutsideRampsGapsAndIce) {
    struct Case {
        float width;
        bool edgeLines;
    };
    for (const Case c : {Case{12, true}, Case{9, true}, Case{6, false}}) {
        SCOPED_TRACE("width " + std::to_string(c.width));
        Built b = Build(0, c.width);
        ASSERT_FALSE(b.path.Empty());
        const auto marks = Parts(*b.root, "Road chunk", "LaneMarks");
        ASSERT_FALSE(marks.empty());
        // The ice as drawn: its top begins and ends on the rows of the road's mesh.
        float iceFrom = 1e9f, iceTo = -1e9f;
        for (MeshRenderer* r : Parts(*b.root, "Road chunk", "Ice"))
            for (const Vec3& v : r->mesh->vertices) {
                const float s = b.path.Project(v);
                iceFrom = std::min(iceFrom, s);
                iceTo = std::max(iceTo, s);
            }
        ASSERT_LT(iceFrom, 240.0f);
        ASSERT_GT(iceTo, 250.0f);
        const float edge = c.width * 0.5f - 0.6f - 0.25f;   // inside the kerbs
        int centre = 0, edges = 0, stray = 0, misplaced = 0;
        for (MeshRenderer* r : marks) {
            for (const Vec3& v : r->mesh->vertices) {
                const OnRoad at = Locate(b.path, v);
                const float a = std::fabs(at.across);
                if (a < 0.1f) ++centre;
                else if (a > edge - 0.2f && a < edge + 0.01f) ++edges;
                else ++stray;
                const bool centreMark = a < 0.1f;
                misplaced += at.above < 0.005f || at.above > 0.03f;
                // The ramp runs 60..100 m, the gap 100..114 m.
                misplaced += centreMark && at.s > 60.5f && at.s < 99.5f;
                misplaced += at.s > 100.5f && at.s < 113.5f;
                misplaced += at.s > iceFrom + 0.1f && at.s < iceTo - 0.1f;
            }
        }
        EXPECT_GT(centre, 0);
        EXPECT_EQ(edges > 0, c.edgeLines);
        EXPECT_EQ(stray, 0);
        EXPECT_EQ(misplaced, 0);
    }
}

bool Near(float v, float lo, float hi) { return v >= lo && v <= hi; }

// Kerbs alternate the mode's two accents; the ramp carries chevrons of a colour of their own
// facing up off its top; tops, ice and rails carry their patterns.
TEST_F(SurfacesTest, KerbsWearTheModesAccentsAndSurfacesTheirPatterns) {
    struct Case {
        int mode;
        bool (*accentA)(const Color&);
        bool (*accentB)(const Color&);
    };
    const Case cases[] = {
        {0, [](const Color& k) { return k.r > 0.9f && Near(k.g, 0.3f, 0.6f) && k.b < 0.2f; },
         [](const Color& k) { return k.r > 0.9f && k.g > 0.9f && k.b > 0.9f; }},   // orange, white
        {1, [](const Color& k) { return k.r > 0.8f && k.g < 0.3f && k.b > 0.6f; },
         [](const Color& k) { return k.r < 0.3f && k.g > 0.8f && k.b > 0.8f; }},   // magenta, cyan
        {2, [](const Color& k) { return k.r > 0.9f && k.g > 0.7f && k.b < 0.2f; },
         [](const Color& k) { return Near(k.r, 0.3f, 0.6f) && k.g < 0.15f && k.b < 0.15f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Built b = Build(c.mode, 12);
        ASSERT_FALSE(b.path.Empty());
        const auto curbA = Parts(*b.root, "Road chunk", "CurbA");
        const auto curbB = Parts(*b.root, "Road chunk", "CurbB");
        ASSERT_FALSE(curbA.empty());
        ASSERT_FALSE(curbB.empty());
        for (MeshRenderer* r : curbA) EXPECT_TRUE(c.accentA(r->color));
        for (MeshRenderer* r : curbB) EXPECT_TRUE(c.accentB(r->color));

        const auto chevrons = Parts(*b.root, "Road chunk", "Chevrons");
        ASSERT_EQ(chevrons.size(), 1u) << "one ramp in one chunk";
        const TriangleMesh& m = *chevrons[0]->mesh;
        ASSERT_FALSE(m.indices.empty());
        int wrong = 0;
        for (std::size_t t = 0; t < m.indices.size() / 3; ++t) {
            const Vec3 a = m.vertices[m.indices[t * 3]], bb = m.vertices[m.indices[t * 3 + 1]],
                       cc = m.vertices[m.indices[t * 3 + 2]];
            const OnRoad at = Locate(b.path, a);
            wrong += !Near(at.s, 60, 100) || !Near(at.above, 0.005f, 0.05f);
            wrong += Dot(Cross(bb - a, cc - a).Normalized(), b.path.At(at.s).up) < 0.9f;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_FALSE(chevrons[0]->color == curbA[0]->color);
        EXPECT_FALSE(chevrons[0]->color == Parts(*b.root, "Road chunk", "ramp")[0]->color);

        for (const char* top : {"straight", "ramp"})
            for (MeshRenderer* r : Parts(*b.root, "Road chunk", top))
                EXPECT_EQ(r->pattern, SurfacePattern::Asphalt) << top;
        const auto ice = Parts(*b.root, "Road chunk", "Ice");
        ASSERT_FALSE(ice.empty());
        for (MeshRenderer* r : ice) EXPECT_EQ(r->pattern, SurfacePattern::Ice);
        const auto rails = Parts(*b.root, "Road chunk", "Rails");
        ASSERT_FALSE(rails.empty());
        for (MeshRenderer* r : rails) EXPECT_EQ(r->pattern, SurfacePattern::Metal);
    }
}

// Nitro pads glow, and pads of one width share one mesh so that they are drawn together; taking
// a pad hides all of it.
TEST_F(SurfacesTest, NitroPadsGlowAndShareTheirMesh) {
    Built b = Build(1, 12);
    std::vector<MeshRenderer*> pads;
    for (const auto& child : b.root->Children())
        if (child->Name().rfind("Nitro", 0) == 0) {
            auto* r = child->GetComponent<MeshRenderer>();
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(child->Children().empty()) << "a part left standing when the pad is taken";
            pads.push_back(r);
        }
    ASSERT_EQ(pads.size(), 2u);
    for (MeshRenderer* r : pads) {
        EXPECT_GT(r->emission, 0.0f);
        EXPECT_LE(r->emission, 1.0f);
    }
    EXPECT_EQ(pads[0]->mesh, pads[1]->mesh);
}

}  // namespace
}  // namespace stuntway::testing
