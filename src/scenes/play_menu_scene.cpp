// The gameplay scene "PlayMenu": every level of every mode under its mode root, the 27 vehicle
// models, the finish point with its trigger, the level base, the respawn marker "spwan", the
// start marker, the showroom and driving cameras, and the screens (play_menu_ui.cpp). Everything
// starts inactive except the showroom; GCPlayUI switches on the chosen mode, level and model.
//
// The scene is built for the level the store names: its track is built with the scene, and the
// models, the respawn marker, the start marker and the showroom camera stand at its start. Every
// other level's track is built when its root is first switched on.
#include <cmath>
#include <string>
#include <vector>

#include "art/names.h"
#include "core/log.h"
#include "game_flow/saved_keys.h"
#include "game_flow/scene_helpers.h"
#include "game_flow/scene_wiring.h"
#include "kits/cameras/chase_camera.h"
#include "kits/cameras/smooth_follow_camera.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/physics3d.h"
#include "platform/render.h"
#include "platform/settings_store.h"
#include "scenes/play_menu_parts.h"
#include "scenes/play_menu_tracks.h"
#include "scenes/scenes.h"
#include "track/mode_palette.h"
#include "track/track_builder.h"
#include "track/track_path.h"
#include "track/world_backdrop.h"
#include "vehicles/vehicle_effects.h"
#include "vehicles/vehicle_look.h"

namespace stuntway {
namespace {

// Where the finish point waits in the modes that do not place it: far from every track, so that
// nothing falling or driving ever reaches its trigger.
constexpr Vec3 kEndpointParked{-6000, 800, -6000};

SceneObject& Visual(SceneObject& parent, const char* name, Vec3 localPosition, Vec3 size, Color color,
                    MeshShape shape = MeshShape::Box) {
    SceneObject& o = parent.AddChild(name);
    o.Pose().SetLocalPosition(localPosition);
    o.Pose().SetLocalScale(size);
    auto& mesh = o.AddComponent<MeshRenderer>();
    mesh.shape = shape;
    mesh.color = color;
    return o;
}

// The finish point: an arch over the road with the completion trigger, and the finish area whose
// confetti goes off when anything drives in. The road arrives along the local -x axis.
void BuildEndpoint(PlayMenuParts& parts) {
    SceneObject& end = CreateObject("Endpoint");
    end.Pose().SetPosition(kEndpointParked);
    parts.ui->Endpoint = &end;
    auto& trigger = end.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {4, 8, 26};
    trigger.center = {0, 3, 0};
    parts.finish = &end.AddComponent<GCParkingbarScrip>();

    const Color post{0.95f, 0.95f, 0.95f, 1};
    Visual(end, "PostLeft", {0, 4, -12}, {0.8f, 8, 0.8f}, post);
    Visual(end, "PostRight", {0, 4, 12}, {0.8f, 8, 0.8f}, post);
    Visual(end, "Banner", {0, 8.5f, 0}, {0.6f, 1.6f, 25}, Color{0.1f, 0.1f, 0.1f, 1});
    for (int i = 0; i < 12; ++i)
        Visual(end, "Checker", {0.32f, 8.5f + ((i % 2) ? 0.4f : -0.4f), -11 + 2.0f * i}, {0.05f, 0.8f, 1},
               Color::White());

    SceneObject& area = end.AddChild("FinishArea");
    auto& areaTrigger = area.AddComponent<BoxCollider>();
    areaTrigger.isTrigger = true;
    areaTrigger.size = {12, 8, 26};
    areaTrigger.center = {-6, 3, 0};
    auto& party = area.AddComponent<endpartiii>();
    SceneObject& confetti = area.AddChild("Confetti");
    const Color colours[] = {Color{1, 0.2f, 0.2f, 1}, Color{1, 0.85f, 0.1f, 1}, Color{0.2f, 0.6f, 1, 1},
                             Color{0.3f, 0.9f, 0.3f, 1}};
    for (int i = 0; i < 24; ++i)
        Visual(confetti, "Piece", {-3.0f - (i % 4) * 1.5f, 4.0f + (i % 5) * 1.1f, -10.0f + i * 0.9f},
               {0.3f, 0.3f, 0.05f}, colours[i % 4]);
    confetti.SetActive(false);
    party.particllles = &confetti;

    SceneObject& win = CreateObject("WinSound");
    win.AddComponent<AudioSource>().clip = clips::kWin;
    win.SetActive(false);
    parts.finish->winsound = &win;
}

void BuildCameras(PlayMenuParts& parts, const LevelStart& start, const ModePalette& palette) {
    GCPlayUI& ui = *parts.ui;
    // The showroom camera looks at the car from ahead and to the side.
    SceneObject& show = CreateObject("carscam");
    Vec3 forward = start.rotation * Vec3::Forward();
    Vec3 right = start.rotation * Vec3::Right();
    Vec3 eye = start.position + forward * 6.5f + right * 3.2f + Vec3{0, 1.6f, 0};
    show.Pose().SetPosition(eye);
    show.Pose().LookAt(start.position + Vec3{0, 0.2f, 0});
    auto& showCam = show.AddComponent<Camera>();
    showCam.fieldOfView = 50;
    ApplyPalette(palette, showCam);
    ui.carscam = &show;

    SceneObject& drive = CreateObject("rccam");
    drive.SetTag("MainCamera");
    drive.Pose().SetPosition(start.position - forward * 8 + Vec3{0, 3, 0});
    drive.Pose().LookAt(start.position);
    auto& driveCam = drive.AddComponent<Camera>();
    driveCam.fieldOfView = 60;
    ApplyPalette(palette, driveCam);
    drive.AddComponent<ChaseCamera>();
    drive.AddComponent<SmoothFollowCamera>().SetEnabled(false);
    drive.AddComponent<PlayerCameraTarget>();
    drive.SetActive(false);
    ui.rccam = &drive;
}

void BuildMarkers(PlayMenuParts& parts, const LevelStart& start) {
    GCPlayUI& ui = *parts.ui;
    SceneObject& spawn = CreateObject("SpawnMarker");
    spawn.SetTag("spwan");
    spawn.Pose().SetPositionAndRotation(start.position, start.rotation);
    ui.dummy = &spawn;

    SceneObject& gate = CreateObject("Startpoint");
    gate.Pose().SetPositionAndRotation(start.position, start.rotation);
    const Color stripe{0.95f, 0.8f, 0.1f, 1};
    Visual(gate, "PostLeft", {-6.5f, 2.5f, 2}, {0.6f, 6, 0.6f}, stripe);
    Visual(gate, "PostRight", {6.5f, 2.5f, 2}, {0.6f, 6, 0.6f}, stripe);
    Visual(gate, "Banner", {0, 5.6f, 2}, {13.6f, 1.2f, 0.4f}, Color{0.85f, 0.15f, 0.1f, 1});
    ui.Startpoint = &gate;

    // The level base: the launch platform's foundation that mega-ramps levels raise or lower.
    SceneObject& base = CreateObject("bbase");
    Visual(base, "Slab", {0, -0.5f, 0}, {60, 1, 60}, Color{0.42f, 0.44f, 0.48f, 1});
    ui.bbase = &base;
}

void BuildVehicles(PlayMenuParts& parts, const LevelStart& start, const LevelExtras& extras) {
    std::string errors;
    std::vector<VehicleModel> models = LoadVehicleModels(&errors);
    if (!errors.empty()) Log::Error("vehicle specs: " + errors);
    // Each model is a root of its own: a nitro pad finds the vehicle as the root above the
    // collider it touches.
    CreateObject("Effects").AddComponent<ParticleField>();
    for (const VehicleModel& m : models) {
        SceneObject& car = BuildVehicleModel(m);
        car.Pose().SetPositionAndRotation(start.position, start.rotation);
        AttachTrackComponents(car, parts, extras);
        car.AddComponent<VehicleEffects>();
        car.SetActive(false);
        parts.ui->CarModle.emplace_back(&car);
    }
    if (parts.ghost) parts.ghost->models = std::move(models);
}

// A roadside boost sign for levels whose track has none; GCnewone lights its arrow at start.
void BuildBoostSign(const LevelStart& start) {
    SceneObject& sign = CreateObject("BoostSign");
    sign.SetTag("booost");
    Vec3 right = start.rotation * Vec3::Right();
    Vec3 forward = start.rotation * Vec3::Forward();
    sign.Pose().SetPositionAndRotation(start.position + right * 9 + forward * 14, start.rotation);
    SceneObject& arrow = Visual(sign, "Marker", {0, 4.2f, 0}, {2.4f, 0.8f, 0.3f}, Color{1, 0.55f, 0.05f, 1});
    arrow.SetActive(false);
    Visual(sign, "Board", {0, 4.2f, 0.2f}, {3.2f, 1.6f, 0.15f}, Color{0.1f, 0.1f, 0.12f, 1});
    Visual(sign, "Pole", {0, 1.7f, 0.3f}, {0.25f, 3.4f, 0.25f}, Color{0.6f, 0.6f, 0.62f, 1});
}

// The box round the chosen level's road; round the start when the level has no track.
BackdropArea ChosenRoadArea(const PlayMenuParts& parts, int mode, int level,
                            const LevelStart& start) {
    const GCPlayUI& ui = *parts.ui;
    const std::vector<Handle<SceneObject>>* lists[kModeCount] = {&ui.levels, &ui.levels2,
                                                                 &ui.levels3};
    if (mode >= 0 && mode < kModeCount && level >= 0 &&
        level < static_cast<int>(lists[mode]->size())) {
        const Handle<SceneObject>& root = (*lists[mode])[static_cast<std::size_t>(level)];
        if (const LevelTrack* track = root ? root->GetComponent<LevelTrack>() : nullptr) {
            std::string error;
            const TrackPath path = TrackPath::Build(track->Data(), &error);
            if (!path.Empty()) return {path.BoundsMin(), path.BoundsMax()};
        }
    }
    return {start.position - Vec3{100, 0, 100}, start.position + Vec3{100, 0, 100}};
}

// The mode's sky, sun and ground, and the silhouettes round the chosen level.
void BuildWorld(const PlayMenuParts& parts, DirectionalLight& light, int mode, int level,
                const LevelStart& start) {
    const BackdropArea area = ChosenRoadArea(parts, mode, level, start);
    const Vec3 ahead = start.rotation * Vec3::Forward();
    const float heading = std::atan2(ahead.x, ahead.z) / kDeg2Rad;
    ApplyPalette(PaletteOf(mode), light, heading, GroundHeight(area));
    BuildWorldBackdrop(mode, level, area);
}

}  // namespace

void BuildPlayMenuScene(Engine& engine) {
    (void)engine;
    PlayMenuParts parts;
    SceneObject& sun = CreateObject("Sun");
    sun.Pose().SetEulerAngles({50, 30, 0});
    auto& light = sun.AddComponent<DirectionalLight>();

    SceneObject& controller = CreateObject("GameplayController");
    parts.controller = &controller;
    parts.ui = &controller.AddComponent<GCPlayUI>();
    controller.AddComponent<GCnewone>();

    int mode = Settings::GetInt(keys::kMode);
    int level = Settings::GetInt(keys::kLevelNumber);

    BuildEndpoint(parts);
    SceneObject& chime = CreateObject("CheckpointSound");
    chime.AddComponent<AudioSource>().clip = clips::kCheckpoint;
    chime.SetActive(false);
    parts.checkpointSound = &chime;
    BuildPlayMenuScreens(parts);
    TrackSet tracks = BuildTracks(parts, mode, level);
    BuildWorld(parts, light, mode, level, tracks.start);
    BuildMarkers(parts, tracks.start);
    BuildCameras(parts, tracks.start, PaletteOf(mode));
    WirePlayMenuScreens(parts);
    BuildVehicles(parts, tracks.start, tracks.extras);
    if (!tracks.levelHasBoost) BuildBoostSign(tracks.start);
}

}  // namespace stuntway
