/*
 * Builds a level with a drivable car and no game around it, then answers the drive's questions
 * about that car. Start registers a scene builder, loads the scene and runs one frame; the builder
 * fills a Layout shared with the stage, which takes the car and the respawn marker from it. During
 * a frame the car's rules lower its health on contacts, and ObstacleHit and Failure read the
 * outcome afterwards. Revive resets pose, motion, health and time scale together.
 */
#include "automation/bare_stage.h"

#include <cstdio>

#include "automation/autopilot.h"
#include "automation/autoplay_probe.h"
#include "automation/script_runner.h"
#include "core/engine.h"
#include "core/time.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"
#include "vehicles/tyre_grip.h"
#include "vehicles/vehicle_look.h"
#include "vehicles/vehicle_models.h"

namespace stuntway {

void BareCarRules::OnTriggerEnter(const ColliderHit& hit) {
    // One branch serves both tags: entering "grip" switches the tyre grip component on and
    // entering "lose" switches it off. Leaving a zone changes nothing here, so the state holds
    // until the next such trigger.
    if (hit.tag == "lose" || hit.tag == "grip")
        if (auto* grip = Object().GetComponent<HandleTyreGrip>())
            grip->SetEnabled(hit.tag == "grip");
    if (hit.tag == "start_stunt") Time::SetTimeScale(0.5f);
    if (hit.tag == "End_stunt") Time::SetTimeScale(1);
}

void BareCarRules::OnContact(const ColliderHit& hit) {
    if (automation::AutoplayTracing())
        std::fprintf(stderr,
                     "contact %s tag %s speed %.1f at (%.1f %.1f %.1f) normal (%.2f %.2f %.2f)\n",
                     hit.object ? hit.object->Name().c_str() : "?", hit.tag.c_str(),
                     hit.relativeSpeed, hit.pointWorld.x, hit.pointWorld.y, hit.pointWorld.z,
                     hit.normalWorld.x, hit.normalWorld.y, hit.normalWorld.z);
    // Each reported contact with this tag costs one kHitDamage. Once health is at zero or below,
    // nothing more is taken.
    if (hit.tag == "hurderl" && health > 0) health -= player_Car::kHitDamage;
}

void BareCarLook::OnCreate() {
    auto* car = Object().GetComponent<VehicleController>();
    if (!car) return;
    VehicleModel look;
    look.name = "Kit car";
    look.style = BodyStyle::Hatch;
    look.body = Color(0.9f, 0.48f, 0.12f, 1);
    look.roof = look.body;
    look.accent = Color(0.12f, 0.12f, 0.14f, 1);
    look.livery = Livery::Stripes;
    look.spec = car->spec;
    AddLookToBuiltCar(Object(), look);
}

namespace automation {

namespace {

constexpr int kBareSceneIndex = 90;
// Below the lowest road by this much, the car has fallen off.
constexpr float kFallBelowRoad = 60;

void BuildBareStage(Engine& engine, BareStage::Layout& layout) {
    const LevelData& level = layout.level;
    LevelObjects& objects = layout.objects;
    SceneObject& root = engine.CreateObject("Autoplay");
    BuildLevel(root, level, &objects);

    SceneObject& respawn = engine.CreateObject("dummy");
    respawn.SetTag("spwan");
    respawn.Pose().SetPositionAndRotation(objects.startPosition, objects.startRotation);
    layout.respawn = Handle<SceneObject>(&respawn);

    if (level.mode == 0) {
        // The finish point's trigger, across the road where it meets the finish point.
        SceneObject& end = engine.CreateObject("Endpoint");
        end.SetTag("finish2");
        end.Pose().SetPositionAndRotation(objects.finishPosition, objects.finishRotation);
        auto& box = end.AddComponent<BoxCollider>();
        box.isTrigger = true;
        TrackPath path = TrackPath::Build(level, nullptr);
        float w = path.At(path.Project(objects.finishPosition)).width;
        // The box reaches 2 past each road edge, so a road 10 wide gets a trigger 14 wide. With a
        // height of 8 and the centre raised by 4, it stands on the finish point instead of being
        // half sunk below it.
        box.size = Vec3(w + 4, 8, 4);
        box.center = Vec3(0, 4, 0);
    }

    SceneObject& car = engine.CreateObject("Player");
    car.SetTag("Player");
    // The car stays inactive while it is put together, and is switched on only when the probe has
    // its failure volume and the pilot its level.
    car.SetActive(false);
    car.Pose().SetPositionAndRotation(objects.startPosition, objects.startRotation);
    car.AddComponent<VehicleController>();   // the kit's default car
    car.AddComponent<HandleTyreGrip>();
    auto& probe = car.AddComponent<AutoplayProbe>();
    probe.failVolume = objects.failVolume;
    car.AddComponent<BareCarRules>();
    auto& pilot = car.AddComponent<Autopilot>();
    pilot.SetLevel(level);
    car.AddComponent<BareCarLook>();   // after the controller, whose wheels exist by then
    car.SetActive(true);
    layout.car = Handle<SceneObject>(&car);
}

}  // namespace

BareStage::BareStage(GameHost& host, Engine& engine, float frameSeconds)
    : mHost(host), mEngine(engine), mFrameSeconds(frameSeconds) {}

std::string BareStage::Start(const LevelData& level) {
    // Each Start gets a fresh Layout, so no object handles from the level before are carried over.
    mLayout = std::make_shared<Layout>();
    mLayout->level = level;
    // The builder holds the layout too, so a later load of this scene builds into live memory.
    mEngine.RegisterScene("Autoplay", kBareSceneIndex,
                          [layout = mLayout](Engine& engine) { BuildBareStage(engine, *layout); });
    mEngine.LoadScene(kBareSceneIndex);
    Time::SetTimeScale(1);
    mHost.Frame(mFrameSeconds);
    // Taken only after the load and one frame. If the handle is empty, ObstacleHit and Failure
    // report nothing and Revive returns false.
    mCar = mLayout->car;
    if (mCar)
        if (auto* rules = mCar->GetComponent<BareCarRules>()) mLastHealth = rules->health;
    return "";
}

std::optional<float> BareStage::ObstacleHit() {
    auto* rules = mCar ? mCar->GetComponent<BareCarRules>() : nullptr;
    if (!rules) return std::nullopt;
    // A hit is a drop in health since the last call, so several contacts in one frame come out as
    // one hit with the final health. Asking again in the same frame gives nothing, because the
    // call has already moved mLastHealth.
    const bool hit = rules->health < mLastHealth;
    mLastHealth = rules->health;
    return hit ? std::optional<float>(rules->health) : std::nullopt;
}

std::string BareStage::Failure() {
    auto* body = mCar ? mCar->GetComponent<RigidBody>() : nullptr;
    auto* rules = mCar ? mCar->GetComponent<BareCarRules>() : nullptr;
    // The limit follows the level: with a lowest road at -5, the car has fallen once its centre is
    // below -65. This test comes first, so a wrecked car that is also falling is reported as a
    // fall.
    if (body && body->Position().y < mLayout->objects.lowestY - kFallBelowRoad)
        return "fell off the track";
    if (rules && rules->health <= 1) return "wrecked on obstacles";
    return "";
}

bool BareStage::Revive() {
    // Back on the respawn marker, at rest, with full health.
    auto* body = mCar ? mCar->GetComponent<RigidBody>() : nullptr;
    if (!body) return false;
    const LevelObjects& objects = mLayout->objects;
    // The marker is preferred because checkpoints move it; the level's start pose serves only when
    // the marker is gone.
    SceneObject* marker = mLayout->respawn.TryGet();
    Vec3 p = marker ? marker->Pose().Position() : objects.startPosition;
    Quat q = marker ? marker->Pose().Rotation() : objects.startRotation;
    body->Teleport(p, q);
    // Both velocities are cleared after the move, or the car would leave the marker with the speed
    // and spin it failed with.
    body->SetVelocity({});
    body->SetAngularVelocity({});
    if (auto* rules = mCar->GetComponent<BareCarRules>()) rules->health = player_Car::kFullHealth;
    // Kept in step with the restored health. With an old, lower value here, a hit right after the
    // revive could still leave health above it and go unnoticed.
    mLastHealth = player_Car::kFullHealth;
    // A car that failed inside a slow-motion stretch never reached "End_stunt", so half speed
    // would otherwise carry on.
    Time::SetTimeScale(1);
    return true;
}

}  // namespace automation
}  // namespace stuntway
