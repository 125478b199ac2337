// 2D colliders on UI-space objects: contact entries on both sides, switching colliders, and the
// plane poses of turning UI rectangles.
#include <cmath>
#include <string>

#include "backends/box2d/box2d_world.h"
#include "physics/physics_fixture.h"
#include "platform/physics2d.h"
#include "platform/ui.h"

namespace stuntway::testing {
namespace {

class Physics2DTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::StartCapture();
        Log::ClearCaptured();
        Log::SetSink(nullptr);
        world.Install(engine);
        engine.RegisterScene("Test", 0, [](Engine&) {});
        engine.LoadScene(0);
        engine.RunFrame(0);
    }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine.RunFrame(Time::FixedDeltaTime());
    }
    // A plain object in the plane with a box collider and a notice probe.
    SceneObject& Box(const std::string& name, Vec2 at, Vec2 size, const std::string& tag = "") {
        SceneObject& o = engine.CreateObject(name);
        o.SetTag(tag);
        o.Pose().SetLocalPosition({at.x, at.y, 0});
        o.AddComponent<BoxCollider2D>().size = size;
        o.AddComponent<NoticeProbe>();
        return o;
    }
    static NoticeProbe& Probe(SceneObject& o) { return *o.GetComponent<NoticeProbe>(); }

    box2d::Box2DWorld world;
    Engine engine;
};

TEST_F(Physics2DTest, TouchingGivesOneEntryOnBothSidesUntilTheyPart) {
    SceneObject& pointer = Box("Pointer", {0, 300}, {20, 40}, "Pointer");
    SceneObject& sector = Box("Sector", {0, 0}, {100, 100}, "Coins");
    Step(3);
    EXPECT_EQ(Probe(pointer).Count("contact2d"), 0);
    pointer.Pose().SetLocalPosition({0, 60, 0});   // overlaps the sector's top edge
    Step();
    ASSERT_EQ(Probe(pointer).Count("contact2d"), 1);
    ASSERT_EQ(Probe(sector).Count("contact2d"), 1);
    const auto& heard = Probe(pointer).heard[0];
    EXPECT_EQ(heard.other, "Sector");
    EXPECT_EQ(heard.tag, "Coins");
    EXPECT_EQ(heard.root, "Sector");
    EXPECT_NEAR(heard.point.y, 45, 6);   // inside the common part
    EXPECT_GT(heard.normal.y, 0.9f);     // from the sector towards the pointer
    EXPECT_EQ(Probe(sector).heard[0].tag, "Pointer");
    EXPECT_TRUE(pointer.GetComponent<BoxCollider2D>()->IsTouchingAny());
    // Still in touch: nothing more; parted and back: a new entry.
    Step(10);
    EXPECT_EQ(Probe(pointer).Count("contact2d"), 1);
    pointer.Pose().SetLocalPosition({0, 300, 0});
    Step();
    EXPECT_FALSE(pointer.GetComponent<BoxCollider2D>()->IsTouchingAny());
    pointer.Pose().SetLocalPosition({30, 40, 0});
    Step();
    EXPECT_EQ(Probe(pointer).Count("contact2d"), 2);
    EXPECT_EQ(Probe(sector).Count("contact2d"), 2);
    EXPECT_EQ(Probe(pointer).Count("contact"), 0);   // no 3D notices from the 2D world
}

TEST_F(Physics2DTest, SwitchedOffCollidersAndInactiveObjectsTouchNothingAndTouchAnewWhenBack) {
    SceneObject& pointer = Box("Pointer", {0, 60}, {20, 40});
    SceneObject& sector = Box("Sector", {0, 0}, {100, 100}, "Coins");
    auto& sectorCollider = *sector.GetComponent<BoxCollider2D>();
    sectorCollider.SetEnabled(false);
    Step(5);
    EXPECT_EQ(Probe(pointer).Count("contact2d"), 0);
    EXPECT_EQ(Probe(sector).Count("contact2d"), 0);
    // Switched on under the pointer: the pointer touches it at the next step.
    sectorCollider.SetEnabled(true);
    Step();
    EXPECT_EQ(Probe(pointer).Count("contact2d"), 1);
    // Off and on again while overlapping all along: a fresh entry each time it comes back.
    sectorCollider.SetEnabled(false);
    Step(3);
    sectorCollider.SetEnabled(true);
    Step(3);
    EXPECT_EQ(Probe(pointer).Count("contact2d"), 2);
    // A deactivated object leaves; back, it touches again.
    sector.SetActive(false);
    Step(3);
    EXPECT_EQ(Probe(pointer).Count("contact2d"), 2);
    EXPECT_FALSE(pointer.GetComponent<BoxCollider2D>()->IsTouchingAny());
    sector.SetActive(true);
    Step();
    EXPECT_EQ(Probe(pointer).Count("contact2d"), 3);
    // Destroyed for good.
    engine.Destroy(sector);
    Step(3);
    EXPECT_EQ(world.ColliderCount(), 1);
    EXPECT_FALSE(pointer.GetComponent<BoxCollider2D>()->IsTouchingAny());
}

TEST_F(Physics2DTest, ARefreshedColliderTouchesWhatItOverlapsAnew) {
    SceneObject& pointer = Box("Pointer", {0, 60}, {20, 40});
    SceneObject& sector = Box("Sector", {0, 0}, {100, 100});
    Step(2);
    ASSERT_EQ(Probe(pointer).Count("contact2d"), 1);
    auto& shape = *sector.GetComponent<BoxCollider2D>();
    shape.size = {120, 120};
    shape.Refresh();
    Step(2);
    EXPECT_EQ(Probe(pointer).Count("contact2d"), 2);
    EXPECT_EQ(Probe(sector).Count("contact2d"), 2);
    EXPECT_TRUE(shape.IsTouchingAny());
}

// Switches a collider off from its contact handler, as a prize wheel settles once per turn.
class SwitchOffOnContact : public Component {
    SW_COMPONENT(SwitchOffOnContact)
public:
    static void Describe(Describer<SwitchOffOnContact>&) {}
    int heard = 0;
    void OnContact2D(const ColliderHit& hit) override {
        ++heard;
        if (hit.object) hit.object->GetComponent<Collider2D>()->SetEnabled(false);
    }
};

TEST_F(Physics2DTest, OtherSideHearsTheEntryEvenWhenSwitchedOffByTheFirst) {
    SceneObject& pointer = Box("Pointer", {0, 300}, {20, 40});
    auto& off = pointer.AddComponent<SwitchOffOnContact>();
    SceneObject& sector = Box("Sector", {0, 0}, {100, 100});
    Step();
    pointer.Pose().SetLocalPosition({0, 60, 0});
    Step(5);
    EXPECT_EQ(off.heard, 1);
    EXPECT_FALSE(sector.GetComponent<BoxCollider2D>()->Enabled());
    EXPECT_EQ(Probe(sector).Count("contact2d"), 1);
}

// A disc of twelve 30 degree sectors on a canvas turns under a fixed pointer at its top: the
// sector under the pointer is the one the angle says.
TEST_F(Physics2DTest, PointerTouchesTheSectorUnderItOnATurningUiDisc) {
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>().referenceResolution = {1280, 720};
    SceneObject& disc = engine.CreateObject("Disc", &canvas);
    auto& discRect = disc.AddComponent<UiRect>();
    discRect.anchorMin = discRect.anchorMax = {0.5f, 0.5f};
    discRect.anchoredPosition = {0, -40};
    discRect.sizeDelta = {400, 400};
    const float radius = 200;
    std::vector<PolygonCollider2D*> sectors;
    for (int i = 0; i < 12; ++i) {
        SceneObject& s = engine.CreateObject("Sector" + std::to_string(i), &disc);
        s.SetTag("S" + std::to_string(i));
        auto& r = s.AddComponent<UiRect>();   // fills the disc; the outline is in its frame
        r.Stretch();
        // Sector i spans [90 + 30 i - 15, 90 + 30 i + 15] degrees: sector 0 at the top.
        auto& poly = s.AddComponent<PolygonCollider2D>();
        poly.points.push_back({0, 0});
        for (float a : {-15.0f, 0.0f, 15.0f}) {
            float d = (90 + 30 * i + a) * kDeg2Rad;
            poly.points.push_back({radius * std::cos(d), radius * std::sin(d)});
        }
        sectors.push_back(&poly);
    }
    SceneObject& pointer = engine.CreateObject("Pointer", &canvas);
    auto& pr = pointer.AddComponent<UiRect>();
    pr.anchoredPosition = {0, -40 + radius - 20};   // just inside the rim, above the centre
    pr.sizeDelta = {10, 10};
    pointer.AddComponent<CircleCollider2D>().radius = 4;
    auto& probe = pointer.AddComponent<NoticeProbe>();

    // The pointer is at the disc's centre plus (0, r - 20) on the canvas.
    EXPECT_NEAR(PlanePoseOf(pointer).position.x, 640, 1e-3f);
    EXPECT_NEAR(PlanePoseOf(pointer).position.y, 360 - 40 + radius - 20, 1e-3f);
    EXPECT_NEAR(PlanePoseOf(sectors[0]->Object()).position.y, 320, 1e-3f);

    struct Case {
        float discAngle;     // counter-clockwise
        int expected;        // the sector that comes under the top
    };
    for (Case c : {Case{0, 0}, Case{30, 11}, Case{-30, 1}, Case{95, 9}, Case{181, 6},
                   Case{-100, 3}}) {
        for (auto* s : sectors) s->SetEnabled(false);   // off while the wheel turns
        disc.Pose().SetLocalRotation(Quat::AngleAxis(c.discAngle, Vec3::Forward()));
        Step();
        const std::size_t before = probe.heard.size();
        for (auto* s : sectors) s->SetEnabled(true);
        Step();
        ASSERT_EQ(probe.heard.size(), before + 1) << c.discAngle;
        EXPECT_EQ(probe.heard.back().tag, "S" + std::to_string(c.expected)) << c.discAngle;
    }
    // Children turn with the disc, about its pivot.
    disc.Pose().SetLocalRotation(Quat::AngleAxis(40, Vec3::Forward()));
    EXPECT_NEAR(PlanePoseOf(sectors[3]->Object()).angle, 40, 1e-3f);
    EXPECT_NEAR(PlanePoseOf(sectors[3]->Object()).position.y, 320, 1e-3f);
}

TEST_F(Physics2DTest, OutlinesBox2DCannotTakeAreRefusedWithALogLine) {
    SceneObject& pointer = Box("Pointer", {0, 0}, {20, 20});
    struct Case {
        const char* name;
        std::vector<Vec2> points;
    };
    for (const Case& c : {Case{"two points", {{0, 0}, {50, 0}}},
                          Case{"flat", {{0, 0}, {50, 0}, {100, 0}}},
                          Case{"concave", {{-50, -50}, {50, -50}, {0, -10}, {50, 50}, {-50, 50}}},
                          Case{"nine points", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0},
                                               {6, 0}, {7, 0}, {8, 8}}}}) {
        Log::ClearCaptured();
        SceneObject& o = engine.CreateObject(c.name);
        o.AddComponent<PolygonCollider2D>().points = c.points;
        Step(2);
        int refused = 0;
        for (const auto& line : Log::Captured())
            refused += line.text.find("touches nothing") != std::string::npos;
        EXPECT_EQ(refused, 1) << c.name;
        engine.Destroy(o);
        Step();
    }
    EXPECT_EQ(Probe(pointer).Count("contact2d"), 0);
}

}  // namespace
}  // namespace stuntway::testing
