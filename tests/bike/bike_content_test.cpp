// The bike files and the builder: the three bikes load and differ, a bad file is refused with
// one line naming the file and the field, and a built bike has every piece the controller uses.
#include <cstdio>
#include <fstream>
#include <string>

#include "bike/bike_spec.h"
#include "bike_fixture.h"
#include "platform/render.h"

namespace stuntway::testing {
namespace {

// Runs the bike parser, the file loader and the builder on real content and on small JSON texts.
// kGood is the shared baseline: Edited swaps one piece of it, so an edited case differs from a
// loading text in a single place. The BikeSpecFile tests need no engine and read the returned spec
// and error. The BikeContentTest ones take engine, hub and log capture from BikeTest and also
// inspect built objects. The edits search for exact text, so respacing kGood breaks them.
const char* kGood = R"({
  "mass": 180, "EngineTorque": 12, "frontBrakePower": 100, "MaxEngineRPM": 9000,
  "EngineRedline": 9500, "MinEngineRPM": 3000, "GearRatio": [20, 14, 10],
  "normalCoM": -0.7, "CoMWhenCrahsed": -0.2, "crashAngle01": 70, "crashAngle02": 290,
  "crashAngle03": 75, "crashAngle04": 285, "wheelBase": 1.4,
  "frontWheel": {"radius": 0.32, "suspensionDistance": 0.2, "spring": 35000, "damper": 3500},
  "rearWheel": {"radius": 0.32, "suspensionDistance": 0.2, "spring": 38000, "damper": 3800}
})";

// kGood with `from` replaced by `to` (which must occur).
std::string Edited(const std::string& from, const std::string& to) {
    std::string text = kGood;
    auto at = text.find(from);
    // EXPECT, since gtest's ASSERT macros need a void function; the test below then keeps replace
    // from throwing on npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(BikeSpecFile, TheThreeBikesLoadAndDiffer) {
    BikeSpec sport, chopper, motard;
    ASSERT_TRUE(LoadBikeSpec("sport", sport));
    ASSERT_TRUE(LoadBikeSpec("chopper", chopper));
    ASSERT_TRUE(LoadBikeSpec("motard", motard));
    // Only neighbours are compared, so sport and motard could still share a mass.
    EXPECT_NE(sport.mass, chopper.mass);
    EXPECT_NE(chopper.mass, motard.mass);
    EXPECT_NE(sport.GearRatio, motard.GearRatio);
    EXPECT_NE(sport.look.frame, chopper.look.frame);
    EXPECT_NE(chopper.look.frame, motard.look.frame);
    EXPECT_NE(sport.steeringCurve, motard.steeringCurve);
    EXPECT_EQ(motard.steeringCurve.Keys().size(), 3u);
}

TEST(BikeSpecFile, AGoodTextFillsTheSpec) {
    BikeSpec spec;
    std::string error;
    ASSERT_TRUE(ParseBikeSpec(kGood, "test.json", spec, error)) << error;
    EXPECT_EQ(spec.mass, 180);
    EXPECT_EQ(spec.GearRatio, (std::vector<float>{20, 14, 10}));
    EXPECT_EQ(spec.rearWheel.spring, 38000);
    // Compared with a fresh default, not a number, so the default can be retuned without touching
    // this test.
    EXPECT_EQ(spec.frontWheel.targetPosition, BikeWheelSpec{}.targetPosition);   // optional
    EXPECT_EQ(spec.steeringCurve, BikeSpec{}.steeringCurve);
}

// Some cases also pin which check wins. The 70000 spaces are not JSON either, yet the size message
// is expected. MinEngineRPM equal to MaxEngineRPM, 9000 against 9000, is refused too.
TEST(BikeSpecFile, BadFilesNameTheFileAndTheField) {
    struct Case {
        std::string text;
        std::string expected;   // after "bad.json: "
    } cases[] = {
        {"{", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {Edited("\"mass\": 180, ", ""), "mass: missing"},
        {Edited("\"mass\": 180", "\"mass\": -5"), "mass: -5 is outside 20 .. 2000"},
        {Edited("\"mass\": 180", "\"mass\": \"heavy\""), "mass: must be a number"},
        {Edited("\"mass\": 180", "\"mass\": true"), "mass: must be a number"},
        {Edited("\"mass\": 180", "\"mass\": 1e400"), "not valid JSON"},
        {Edited("\"mass\": 180", "\"mass\": 180, \"masss\": 1"), "masss: unknown field"},
        {Edited("[20, 14, 10]", "[]"), "GearRatio: must be 1 to 12 numbers"},
        {Edited("[20, 14, 10]", "[20, \"x\"]"), "GearRatio[1]: must be a number"},
        {Edited("[20, 14, 10]", "[20, 0]"), "GearRatio[1]: 0 is outside"},
        {Edited("\"MinEngineRPM\": 3000", "\"MinEngineRPM\": 9000"),
         "MinEngineRPM: must be below MaxEngineRPM"},
        {Edited("\"MaxEngineRPM\": 9000", "\"MaxEngineRPM\": 0"), "MaxEngineRPM: 0 is outside"},
        {Edited("\"crashAngle02\": 290", "\"crashAngle02\": 400"), "crashAngle02: 400 is outside"},
        {Edited("\"radius\": 0.32, \"suspensionDistance\": 0.2, \"spring\": 35000",
                "\"radius\": 0, \"suspensionDistance\": 0.2, \"spring\": 35000"),
         "frontWheel.radius: 0 is outside"},
        {Edited("\"damper\": 3800}", "\"damper\": 3800, \"grip\": 2}"),
         "rearWheel.grip: unknown field"},
        {Edited("\"wheelBase\": 1.4,", "\"wheelBase\": 1.4, \"rearWheel\": 3,"),
         "rearWheel: is given twice"},
        {Edited("\"damper\": 3800}", "\"damper\": 3800, \"damper\": 1}"),
         "damper: is given twice"},
        {Edited("\"wheelBase\": 1.4",
                "\"wheelBase\": 1.4, \"steeringCurve\": "
                "[{\"time\": 0, \"value\": 20}, {\"time\": 0, \"value\": 5}]"),
         "steeringCurve: two keys share the time"},
        {Edited("\"wheelBase\": 1.4", "\"wheelBase\": 1.4, \"steeringCurve\": [{\"value\": 20}]"),
         "steeringCurve[0].time: missing"},
        {Edited("\"wheelBase\": 1.4", "\"wheelBase\": 1.4, \"look\": {\"frame\": [1, 2, 0]}"),
         "look.frame[1]: 2 is outside"},
        {Edited("\"wheelBase\": 1.4", "\"wheelBase\": 1.4, \"inertia\": [1, 1]"),
         "inertia: must be 3 numbers"},
        {Edited("\"wheelBase\": 1.4", "\"wheelBase\": 1.4, \"name\": \"" + std::string(65, 'a') +
                                          "\""),
         "name: is longer than 64 characters"},
        {std::string(70000, ' '), "is larger than 64 KB"},
    };
    for (const Case& c : cases) {
        BikeSpec spec;
        // A marker value unlike kGood's 180: a parser that stored mass and then failed on a later
        // field would leave 180 here.
        spec.mass = 123;
        std::string error;
        EXPECT_FALSE(ParseBikeSpec(c.text, "bad.json", spec, error)) << c.expected;
        // rfind from position 0 can match only at the start, so 0 means the error begins with the
        // file name.
        EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
        // Matches anywhere in the message, so an entry may leave out a prefix such as the wheel's
        // name, or the end of a range.
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "wanted \"" << c.expected << "\", got \"" << error << "\"";
        EXPECT_EQ(spec.mass, 123) << "a refused file leaves the values alone: " << c.expected;
    }
}

class BikeContentTest : public BikeTest {};

TEST_F(BikeContentTest, ARefusedOrMissingFileBuildsNoBikeAndSaysWhy) {
    EXPECT_EQ(BuildBikeFromContent("no_such_bike", "Bike", {}), nullptr);
    EXPECT_EQ(LoggedWith("bikes/no_such_bike.json: cannot be opened"), 1);
    // A name that is really a path gets its own message, not the one for a file that cannot be
    // opened.
    EXPECT_EQ(BuildBikeFromContent("../vehicles/00", "Bike", {}), nullptr);
    EXPECT_EQ(LoggedWith("not a bike name"), 1);

    const std::string path = ::testing::TempDir() + "bike_bad.json";
    { std::ofstream(path) << Edited("\"mass\": 180", "\"mass\": 1e9"); }
    // The temporary stream above is destroyed at the end of its statement, which flushes and
    // closes the file before it is read.
    BikeSpec spec;
    std::string error;
    EXPECT_FALSE(LoadBikeSpecFile(path, spec, error));
    // The number is printed from its parsed value: 1e9 comes back as 1000000000.0, while the
    // integer -5 in the table stays -5.
    EXPECT_EQ(error, path + ": mass: 1000000000.0 is outside 20 .. 2000");
    std::remove(path.c_str());
    // Both failed builds asked for the name "Bike", so finding none shows that no half-built
    // object stays in the scene.
    EXPECT_EQ(engine.FindByName("Bike", true), nullptr);
}

TEST_F(BikeContentTest, ABuiltBikeHasEveryPieceWired) {
    // The hub has to exist before the first frame, when the bike's set-up looks for it.
    AddHub();
    SceneObject* o = BuildBikeFromContent("chopper", "Chopper", {0, 1, 0});
    ASSERT_NE(o, nullptr);
    // Runs set-up and one step; baseDistance and the hub link checked below are filled in there.
    Step();
    BikeRig r = RigOf(*o);
    BikeController& c = *r.bike;
    // The names matter to the ground probe: a front wheel called anything else counts as in the
    // air and never brakes.
    EXPECT_EQ(c.coll_frontWheel->Object().Name(), BikeController::kFrontWheelName);
    EXPECT_EQ(c.coll_rearWheel->Object().Name(), BikeController::kRearWheelName);
    // The visible wheel must be the collider's first child.
    EXPECT_EQ(c.meshFrontWheel.TryGet(), &c.coll_frontWheel->Object().Child(0));
    EXPECT_EQ(c.meshRearWheel.TryGet(), &c.coll_rearWheel->Object().Child(0));
    for (const Handle<SceneObject>* h : {&c.CoM, &c.rearPendulumn, &c.steeringWheel,
                                         &c.suspensionFront_down})
        EXPECT_TRUE(*h);
    EXPECT_TRUE(c.HasHub());
    EXPECT_EQ(c.GearRatio.size(), 5u);
    EXPECT_GT(c.baseDistance, 1.0f);
    // With no input on the hub, a step leaves the marker at its resting height.
    EXPECT_FLOAT_EQ(r.Marker().y, c.normalCoM);
    std::vector<MeshRenderer*> parts;
    o->GetComponentsInChildren(parts);
    // A lower bound, so parts can be added to the model without breaking the test.
    EXPECT_GE(parts.size(), 12u);
    for (const char* name : {"tank", "seat", "forkUpperL"}) EXPECT_NE(o->FindChild(name), nullptr);
    // Capture is cleared in SetUp, so this counts only complaints from this test's build and step.
    EXPECT_EQ(LoggedWith("BikeController"), 0);
}

}  // namespace
}  // namespace stuntway::testing
