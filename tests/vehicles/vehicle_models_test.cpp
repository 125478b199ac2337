// Every showroom model, built as the gameplay scene builds it, rests, drives, brakes and turns.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "kits/vehicle_fixture.h"
#include "vehicles/vehicle_look.h"
#include "vehicles/vehicle_models.h"

namespace stuntway::testing {
namespace {

// The tests go from a spec to a car on the road and then to the files that specs come from. The
// driving tests write inputs to the controller's public fields, advance the world with Step and
// Settle, and read back speed, wheel contact and tilt. Inputs stay in force until changed, so each
// phase must clear those of the one before. The file test needs no world: it gives texts straight
// to ParseVehicleModel, then points LoadVehicleModels at a temporary directory holding three
// broken files.
TEST_F(VehicleTest, SpecGivenAfterCreationTakesEffectAtStart) {
    SceneObject& o = engine.CreateObject("Late");
    o.Pose().SetPosition({0, 1.2f, 0});
    auto& car = o.AddComponent<VehicleController>();   // active: created at once
    car.spec.mass = 900;
    car.spec.wheelRadius = 0.42f;
    car.spec.sidewaysGrip = 1.3f;
    Step();
    EXPECT_FLOAT_EQ(Body(car).mass, 900);
    EXPECT_FLOAT_EQ(car.Wheel(2)->radius, 0.42f);
    EXPECT_FLOAT_EQ(car.Wheel(2)->sidewaysFriction.stiffness, 1.3f);
    Settle(car, 2);
    EXPECT_EQ(car.GroundedWheelCount(), 4);
}

TEST_F(VehicleTest, EveryShowroomModelRestsDrivesBrakesAndTurns) {
    std::string errors;
    const std::vector<VehicleModel> models = LoadVehicleModels(&errors);
    // The count alone proves little, since a refused file still leaves a default model in its
    // slot; the empty error text is what shows that all the files were read.
    ASSERT_EQ(models.size(), 27u);
    EXPECT_EQ(errors, "");
    float slowest = 0, longest = 0;
    for (const VehicleModel& m : models) {
        SceneObject& holder = engine.CreateObject("Holder");
        holder.SetActive(false);   // built like the scene's models, woken afterwards
        SceneObject& root = BuildVehicleModel(m, &holder);
        root.Pose().SetPosition({0, m.spec.bodySize.y, 0});
        holder.SetActive(true);
        auto& car = *root.GetComponent<VehicleController>();
        Settle(car, 2);
        const std::string name = std::to_string(m.model) + " " + m.name;
        EXPECT_EQ(car.GroundedWheelCount(), 4) << name;
        EXPECT_LT(Body(car).Velocity().Length(), 0.05f) << name;
        EXPECT_LT(Tilt(car), 1.5f) << name;

        car.throttleInput = 1;
        int steps = 0;
        // The cap ends the loop for a car that never reaches 100. With steps of 0.02 s it comes to
        // 30 s, twice the limit checked below, so such a car still fails.
        while (car.speed < 100 && steps < 1500) {
            Step();
            ++steps;
        }
        const float toHundred = steps * Time::FixedDeltaTime();
        car.throttleInput = 0;
        car.brakeInput = 1;
        // Measured along z alone, which is the whole distance only because the car has not been
        // steered yet.
        const float from = root.Pose().Position().z;
        // Stops just above standstill, as a braked car may creep without its speed reaching
        // exactly 0.
        for (int s = 0; s < 500 && car.speed > 0.5f; ++s) Step();
        const float braking = root.Pose().Position().z - from;
        car.brakeInput = 0;
        Settle(car, 0.5f);

        // Full lock at 60 km/h.
        car.throttleInput = 1;
        for (int s = 0; s < 500 && car.speed < 60; ++s) Step();
        car.throttleInput = 0.4f;
        car.steerInput = 1;
        float maxTilt = 0;
        int fewWheels = 0;
        for (int s = 0; s < 200; ++s) {
            Step();
            maxTilt = std::max(maxTilt, Tilt(car));
            // Counts the steps with fewer than three wheels down. One lifted wheel is allowed in
            // the turn, two are not, even for a single step.
            fewWheels += car.GroundedWheelCount() < 3;
        }
        std::printf("[figures] model %2d %-22s %5.0f kg: 0-100 %5.2f s, 100-0 %5.1f m, "
                    "full lock at 60 tilt %.1f deg\n",
                    m.model, m.name.c_str(), m.spec.mass, toHundred, braking, maxTilt);
        EXPECT_LT(toHundred, 15.0f) << name;   // the heavy trucks are the slow ones
        // Also fails if the loop ended at once, which would give a time of 0.
        EXPECT_GT(toHundred, 3.0f) << name;
        EXPECT_LT(braking, 60.0f) << name;
        EXPECT_LT(maxTilt, 10.0f) << name;
        EXPECT_EQ(fewWheels, 0) << name;
        slowest = std::max(slowest, toHundred);
        longest = std::max(longest, braking);
        engine.Destroy(holder);
        Step();
    }
    std::printf("[figures] all models: slowest 0-100 %.2f s, longest 100-0 %.1f m\n", slowest,
                longest);
}

// A broken file is refused with its name and the reason, never read past a cap, never wrapped
// onto another model; every other model still loads.
TEST(VehicleFiles, BrokenFilesAreRefusedByNameAndTheRestLoad) {
    // Leaves the outer object open, so each text built from it adds the last brace itself.
    const std::string look =
        R"("look": {"style": "sedan"}, "spec": {"mass": 900, "engineTorque": 800})";
    // Starts with the brace that closes the look, so sedan() can put extra look fields in front of
    // it: the text runs {"style": "sedan", then the fields, then this.
    const std::string spec = R"(}, "spec": {"mass": 900, "engineTorque": 800}})";
    auto sedan = [&](const char* more) {
        return std::string(R"({"model": 3, "look": {"style": "sedan", )") + more + spec;
    };
    // An empty message marks a text that must be accepted. Entries 0 and 7 are used again by index
    // below, so new ones belong at the end. The huge numbers are chosen to wrap: 4294967299 is
    // 2^32 + 3 and would become model 3, and 18446744073709551623 is 2^64 + 7 and would become
    // number 7.
    const std::pair<std::string, const char*> texts[] = {
        {R"({"model": 3, "name": "x", )" + look + "}", ""},
        {R"({"model": 3, "name": "x", "look": {"style": "sedan"}, "spec": {"mass": 1e400}})",
         "v.json: not valid JSON"},
        {R"({"model": 4294967299, )" + look + "}", "v.json: model: 4294967299 is outside 0..26"},
        {R"({"model": -1, )" + look + "}", "v.json: model: -1 is outside 0..26"},
        {R"({"model": 3, "name": 5, )" + look + "}", "v.json: name: must be a text"},
        {R"({"model": 3, "look": {"style": "sedan"}, "spec": {"mass": "heavy"}})",
         "v.json: spec.mass: must be a number"},
        {std::string(300 << 10, ' ') + "{}", "v.json: is larger than 256 KB"},
        {sedan(R"("livery": "numbers", "number": 99, "spoiler": true, "roof": [0, 0, 0],
                   "rim": [1, 1, 1])"),
         ""},
        {sedan(R"("livery": "zebra")"),
         "v.json: look.livery: not a known livery"},
        {sedan(R"("livery": 2)"),
         "v.json: look.livery: not a known livery"},
        {sedan(R"("number": 100)"),
         "v.json: look.number: must be a whole number in 0..99"},
        {sedan(R"("number": -1)"),
         "v.json: look.number: must be a whole number in 0..99"},
        {sedan(R"("number": 18446744073709551623)"),
         "v.json: look.number: must be a whole number in 0..99"},
        {sedan(R"("number": 7.5)"),
         "v.json: look.number: must be a whole number in 0..99"},
        {sedan(R"("spoiler": "yes")"),
         "v.json: look.spoiler: must be true or false"},
        {sedan(R"("roof": [2, 0, 0])"),
         "v.json: look.roof: entries must be numbers in range"},
        {sedan(R"("rim": [0, 0])"),
         "v.json: look.rim: must be 3 numbers"},
    };
    for (const auto& [text, message] : texts) {
        VehicleModel m;
        std::string error;
        const bool ok = ParseVehicleModel(text, "v.json", m, &error);
        EXPECT_EQ(ok, *message == 0) << message << ": got \"" << error << "\"";
        // Searching backwards from position 0 tests for a prefix, so the parser may add detail
        // after the expected reason. An empty message matches any error text.
        EXPECT_EQ(error.rfind(message, 0), 0u) << message << ": got \"" << error << "\"";
    }
    // The look's optional fields as given, and their defaults when absent.
    VehicleModel full, plain;
    ASSERT_TRUE(ParseVehicleModel(texts[7].first, "v.json", full, nullptr));
    EXPECT_EQ(full.livery, Livery::Numbers);
    EXPECT_EQ(full.number, 99);
    // The field has three states: 1 for a given true, and -1, checked below, for not given.
    EXPECT_EQ(full.spoiler, 1);
    EXPECT_EQ(full.roof.r, 0);
    EXPECT_EQ(full.rim.g, 1);
    ASSERT_TRUE(ParseVehicleModel(texts[0].first, "v.json", plain, nullptr));
    EXPECT_EQ(plain.livery, Livery::Plain);
    EXPECT_EQ(plain.number, -1);
    EXPECT_EQ(plain.spoiler, -1);
    // Without a roof colour of its own, the roof takes the body's.
    EXPECT_EQ(plain.roof.r, plain.body.r);

    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time apart, and the removal clears what an
    // earlier process with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("sw-vehicles-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "vehicles");
    for (int n = 0; n < 27; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d.json", n);
        // Here the name is a compile-time macro for the real content; the environment variable of
        // the same name is changed further down.
        fs::copy_file(fs::path(STUNTWAY_CONTENT_DIR) / "vehicles" / name, dir / "vehicles" / name);
    }
    fs::remove(dir / "vehicles/00.json");
    // A device that never ends: a loader that read it before checking the file type would not come
    // to an end by itself. The copy has to be removed first, as a link cannot replace an existing
    // file.
    fs::create_symlink("/dev/zero", dir / "vehicles/00.json");
    fs::remove(dir / "vehicles/01.json");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // load. The number is 2^32 + 2, which would wrap to 2, this file's own slot, and go unnoticed.
    std::ofstream(dir / "vehicles/02.json") << R"({"model": 4294967298, )" << look << "}";
    const char* before = std::getenv("STUNTWAY_CONTENT_DIR");
    // Copied because setenv may invalidate the pointer from getenv; afterwards the pointer only
    // tells whether the variable was set.
    const std::string saved = before ? before : "";
    ::setenv("STUNTWAY_CONTENT_DIR", dir.c_str(), 1);
    std::string errors;
    const std::vector<VehicleModel> models = LoadVehicleModels(&errors);
    // Restored before the checks, so that a failed ASSERT cannot leave later tests reading the
    // temporary directory.
    if (before) ::setenv("STUNTWAY_CONTENT_DIR", saved.c_str(), 1);
    else ::unsetenv("STUNTWAY_CONTENT_DIR");
    const std::string v = (dir / "vehicles/").string();
    // Exactly these three lines in file order, so the other 24 files must load without a
    // complaint.
    EXPECT_EQ(errors, v + "00.json: is not a regular file\n" + v + "01.json: cannot be opened\n" +
                          v + "02.json: model: 4294967298 is outside 0..26\n");
    ASSERT_EQ(models.size(), 27u);
    EXPECT_EQ(models[2].name, "Vehicle 2");   // the default model in the refused file's slot
    // The slot after the broken ones holds a loaded model, not a default, so the loader went on
    // past the refusals.
    EXPECT_NE(models[3].name, "Vehicle 3");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace stuntway::testing
