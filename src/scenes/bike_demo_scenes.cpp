// The four bike demo scenes: "BikeSport", "BikeChopper", "BikeMotard" and "BikeMobile" (the
// sport bike again, with the touch pads on screen). Each is a wide ground with a stunt run of
// ramps and a jump built from track pieces, the "gameScenario" hub with its keyboard writer
// (Escape goes back to "BikeMenu"), the bike with its engine sound, and a camera that follows
// it. The sport scene also parks the demo car beside the run.
#include <cmath>
#include <string_view>
#include <vector>

#include "art/names.h"
#include "bike/bike_controller.h"
#include "bike/bike_audio.h"
#include "bike/bike_factory.h"
#include "bike/car_script.h"
#include "bike/control_hub.h"
#include "bike/control_hub_touch.h"
#include "kits/cameras/smooth_follow_camera.h"
#include "kits/vehicle/wheel_collider.h"
#include "platform/audio.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "scenes/scenes.h"
#include "track/track_builder.h"
#include "vehicles/vehicle_body.h"
#include "vehicles/vehicle_models.h"
#include "vehicles/vehicle_wheels.h"

namespace stuntway {
namespace {

// Where a full restart puts the bike: the run starts ahead of it along +z.
constexpr Vec3 kBikeStart{0, 1, -11};

struct DemoSetup {
    const char* bikeFile;            ///< content/bikes/<name>.json
    int theme;                       ///< track colours: 0 orange, 1 neon, 2 steel
    Color ground;
    std::vector<TrackSegment> run;   ///< laid from just ahead of the start
    bool touchPads = false;
    bool demoCar = false;
};

TrackSegment Straight(float length) {
    TrackSegment s;
    s.type = SegmentType::Straight;
    s.length = length;
    return s;
}

// Road whose pitch blends to `angle` over `length`.
TrackSegment Ramp(float angle, float length) {
    TrackSegment s;
    s.type = SegmentType::Ramp;
    s.angle = angle;
    s.length = length;
    return s;
}

TrackSegment Gap(float length, float landing) {
    TrackSegment s;
    s.type = SegmentType::Gap;
    s.length = length;
    s.landing = landing;
    return s;
}

TrackSegment Curve(float angle, float radius) {
    TrackSegment s;
    s.type = SegmentType::Curve;
    s.angle = angle;
    s.radius = radius;
    return s;
}

void BuildWorld(const DemoSetup& setup) {
    SceneObject& sun = CreateObject("Sun");
    sun.Pose().SetEulerAngles({50, 30, 0});
    auto& light = sun.AddComponent<DirectionalLight>();
    // The slab's ground runs on to the horizon under a few clouds.
    light.ground = DirectionalLight::Ground::Fields;
    light.groundHeight = -0.05f;
    light.groundColor = setup.ground;
    light.groundAccent = {setup.ground.r * 0.75f, setup.ground.g * 0.8f, setup.ground.b * 0.75f, 1};
    light.cloudCover = 0.35f;

    // A slab rather than a plane, so nothing tunnels through it on a hard landing.
    SceneObject& ground = CreateObject("Ground");
    ground.Pose().SetPosition({0, -1, 0});
    ground.Pose().SetLocalScale({600, 2, 600});
    ground.AddComponent<BoxCollider>();
    auto& look = ground.AddComponent<MeshRenderer>();
    look.color = setup.ground;
    look.castShadows = false;

    // Hills all round the horizon, so height and speed read against something.
    const Color hill{setup.ground.r * 0.75f, setup.ground.g * 0.8f, setup.ground.b * 0.75f, 1};
    for (int i = 0; i < 14; ++i) {
        float a = i * (2 * kPi / 14);
        float size = 90.0f + 40.0f * static_cast<float>((i * 7) % 5);
        SceneObject& h = CreateObject("Hill");
        h.Pose().SetPosition({std::sin(a) * 270, -size * 0.12f, 60 + std::cos(a) * 270});
        h.Pose().SetLocalScale({size, size * 0.35f, size});
        auto& r = h.AddComponent<MeshRenderer>();
        r.shape = MeshShape::Sphere;
        r.color = hill;
        r.castShadows = false;
    }

    // A start gate over the lead-in, where a full restart puts the bike.
    const Color post{0.95f, 0.95f, 0.95f, 1};
    for (float x : {-4.5f, 4.5f}) {
        SceneObject& p = CreateObject("GatePost");
        p.Pose().SetPosition({x, 2, kBikeStart.z + 3});
        p.Pose().SetLocalScale({0.4f, 4, 0.4f});
        p.AddComponent<MeshRenderer>().color = post;
    }
    SceneObject& banner = CreateObject("GateBanner");
    banner.Pose().SetPosition({0, 4.2f, kBikeStart.z + 3});
    banner.Pose().SetLocalScale({9.4f, 0.9f, 0.3f});
    banner.AddComponent<MeshRenderer>().color = {0.95f, 0.35f, 0.15f, 1};

    // The run: a flat lead-in, then the pieces of the scene, without rails to ride off anywhere.
    LevelData run;
    run.name = "Bike run";
    run.mode = setup.theme;
    run.width = 8;
    run.rails = 0;
    run.startPosition = {0, 0.03f, 0};
    run.startHeading = 0;
    run.track = setup.run;
    for (std::size_t i = 0; i < run.track.size(); ++i) run.track[i].index = static_cast<int>(i);
    SceneObject& parent = CreateObject("Track");
    BuildLevel(parent, run, nullptr);
}

SceneObject* BuildRider(const DemoSetup& setup) {
    SceneObject& hubObject = CreateObject(BikeController::kHubObjectName);
    hubObject.AddComponent<controlHub>();
    hubObject.AddComponent<BikeHubInput>();
    if (setup.touchPads) hubObject.AddComponent<BikeTouchControls>();

    SceneObject* bike = BuildBikeFromContent(setup.bikeFile, "Bike", kBikeStart);
    if (!bike) return nullptr;
    // The engine's own source comes first: it carries the start-up, the gears and the idle loop.
    auto& engine = bike->AddComponent<AudioSource>();
    engine.loop = true;
    engine.playOnAwake = false;
    auto& sound = bike->AddComponent<BikeAudio>();
    sound.engineStartSound = clips::kBikeStart;
    sound.gearingSound = clips::kBikeGear;
    sound.IdleRPM = clips::kBikeIdle;
    sound.highRPM = clips::kBikeHigh;
    sound.skid = clips::kBikeSkid;
    return bike;
}

void BuildFollowCamera(SceneObject* bike) {
    SceneObject& cam = CreateObject("BikeCamera");
    cam.SetTag("MainCamera");
    cam.Pose().SetPosition(kBikeStart + Vec3{0, 2.5f, -6});
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 60;
    camera.background = {0.55f, 0.7f, 0.95f, 1};
    auto& follow = cam.AddComponent<SmoothFollowCamera>();
    follow.distance = 6;
    follow.height = 2.4f;
    if (bike) follow.target = bike;
}

// A plain four-wheeled car that stands until Space, then drives off for good.
// The parked car's look: a shaped sedan on its collision box and wheel radius.
VehicleModel DemoCarLook() {
    VehicleModel m;
    m.name = "Demo car";
    m.style = BodyStyle::Sedan;
    m.body = m.roof = Color(0.15f, 0.45f, 0.9f, 1);
    m.accent = Color(0.95f, 0.95f, 0.97f, 1);
    m.livery = Livery::SideStripe;
    m.spec.bodySize = {1.8f, 0.7f, 4.0f};
    m.spec.wheelRadius = 0.34f;
    m.spec.wheelBase = 2.7f;
    m.spec.trackWidth = 1.7f;
    m.spec.groundClearance = 0.34f;   // the wheel centres level with the box's bottom
    return m;
}

void BuildDemoCar(const Vec3& position) {
    SceneObject& car = CreateObject("DemoCar");
    car.Pose().SetPosition(position);
    auto& body = car.AddComponent<RigidBody>();
    body.mass = 1100;
    auto& box = car.AddComponent<BoxCollider>();
    box.size = {1.8f, 0.7f, 4.0f};
    box.center = {0, 0.35f, 0};
    // The body's meshes are centred on the collision box; renderers only.
    const VehicleModel look = DemoCarLook();
    SceneObject& shell = car.AddChild("Body");
    shell.Pose().SetLocalPosition(box.center);
    AddBodyRenderers(shell, look);
    const WheelMeshes wheelMeshes = BuildWheelMeshes(look.spec.wheelRadius, 6);

    auto& drive = car.AddComponent<carScript>();
    drive.enginePower = 900;
    struct Corner {
        const char* name;
        Vec3 at;
    };
    const Corner corners[] = {{"wheelFL", {-0.85f, 0.1f, 1.35f}},
                              {"wheelFR", {0.85f, 0.1f, 1.35f}},
                              {"wheelRL", {-0.85f, 0.1f, -1.35f}},
                              {"wheelRR", {0.85f, 0.1f, -1.35f}}};
    for (const Corner& c : corners) {
        SceneObject& w = car.AddChild(c.name);
        w.Pose().SetLocalPosition(c.at);
        auto& wheel = w.AddComponent<WheelCollider>();
        wheel.radius = 0.34f;
        wheel.suspensionDistance = 0.2f;
        // Where it rests on the ground.
        AddWheelVisual(w, wheelMeshes, c.at.x < 0, {0, -0.1f, 0}, look.rim);
        if (std::string_view(c.name) == "wheelRL") drive.wheelRL = &wheel;
        if (std::string_view(c.name) == "wheelRR") drive.wheelRR = &wheel;
    }
}

void BuildDemo(const DemoSetup& setup) {
    BuildWorld(setup);
    SceneObject* bike = BuildRider(setup);
    BuildFollowCamera(bike);
    if (setup.demoCar) BuildDemoCar({-12, 0.6f, 10});
}

// A long straight to run up through the gears, then a kicker, a jump and a fast landing.
std::vector<TrackSegment> SportRun() {
    return {Straight(170), Ramp(16, 16), Gap(12, -12), Ramp(0, 16), Straight(40),
            Ramp(12, 14), Ramp(0, 10), Straight(12), Ramp(-12, 14), Ramp(0, 10), Straight(30)};
}

// Gentle rollers and a wide sweep, for a heavy bike.
std::vector<TrackSegment> ChopperRun() {
    return {Straight(30), Ramp(8, 14), Ramp(0, 10), Ramp(-8, 14), Ramp(0, 10), Straight(20),
            Curve(90, 30), Straight(20), Ramp(8, 12), Ramp(-8, 12), Ramp(0, 8), Straight(30)};
}

// Short steep bumps and a tight turn, for a light bike.
std::vector<TrackSegment> MotardRun() {
    return {Straight(25), Ramp(18, 8),  Gap(6, -15),   Ramp(0, 8),  Straight(10),
            Ramp(18, 8),  Gap(6, -15), Ramp(0, 8),    Straight(15), Curve(-120, 16),
            Straight(15), Ramp(14, 8),  Ramp(-14, 10), Ramp(0, 8),  Straight(30)};
}

}  // namespace

void BuildBikeSportScene(Engine&) {
    BuildDemo({"sport", 0, {0.42f, 0.58f, 0.32f, 1}, SportRun(), false, true});
}

void BuildBikeChopperScene(Engine&) {
    BuildDemo({"chopper", 2, {0.62f, 0.52f, 0.38f, 1}, ChopperRun()});
}

void BuildBikeMotardScene(Engine&) {
    BuildDemo({"motard", 1, {0.36f, 0.5f, 0.3f, 1}, MotardRun()});
}

void BuildBikeMobileScene(Engine&) {
    BuildDemo({"sport", 0, {0.42f, 0.58f, 0.32f, 1}, SportRun(), true});
}

}  // namespace stuntway
