/*
 * Makes one inactive root per mode with a root under it for each playable level, and hangs the
 * track components on a vehicle. BuildTracks runs after the screens, whose panels and texts it
 * takes from PlayMenuParts, and before the markers and cameras, which stand at the start pose it
 * returns. The chosen level's geometry is built at once; the other levels carry a callback from
 * FailVolumeWiring for when theirs is. AttachTrackComponents comes after that, as it also needs
 * the driving camera.
 */
#include "scenes/play_menu_tracks.h"

#include "art/names.h"
#include "core/callback.h"
#include "core/log.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "track/track_builder.h"
#include "vehicles/player_car.h"
#include "vehicles/spike_reaction.h"
#include "vehicles/tyre_grip.h"

namespace stuntway {

namespace {

// The failure volume of a level built after the scene: its GCFailScript with the shared panels.
// The chosen level's volume is built with the scene and wired with the screens instead.
Callback<const LevelObjects&> FailVolumeWiring(const PlayMenuParts& parts) {
    GCPlayUI* ui = parts.ui;
    // The handles are copied out of `parts` because that struct is a local of the scene builder,
    // gone by the time a later level is built.
    Handle<SceneObject> failPanel = parts.failPanel, revivePanel = parts.revivePanel;
    Handle<Image> reviveFill = parts.reviveFill;
    Handle<GCPlayUI> owner(ui);
    return Callback<const LevelObjects&>::Make(ui, [=](const LevelObjects& objs) {
        if (!objs.failVolume || !owner) return;
        auto& fail = objs.failVolume->AddComponent<GCFailScript>();
        fail.FailPanel = failPanel;
        fail.revivePanel = revivePanel;
        // These two are read through the owner when the callback runs: the driving camera is made
        // after BuildTracks, so a copy taken above would be empty.
        fail.rcpanel = owner->RcPanel;
        fail.rccam = owner->rccam;
        fail.revivefill = reviveFill;
    });
}

}  // namespace

TrackSet BuildTracks(PlayMenuParts& parts, int mode, int level) {
    GCPlayUI& ui = *parts.ui;
    TrackSet set;
    const char* rootNames[kModeCount] = {"MegarmpGO", "imposibleGO", "DeadlyGo"};
    // All three arrays are indexed by mode and must keep one order: mode 1 fills `levels2` under
    // imposibleGO.
    std::vector<Handle<SceneObject>>* lists[kModeCount] = {&ui.levels, &ui.levels2, &ui.levels3};
    Handle<SceneObject>* roots[kModeCount] = {&ui.MegarmpGO, &ui.imposibleGO, &ui.DeadlyGo};
    BuildOptions options;
    options.pointSavedText = parts.pointSaved;
    options.checkpointSound = parts.checkpointSound;

    for (int m = 0; m < kModeCount; ++m) {
        SceneObject& root = CreateObject(rootNames[m]);
        *roots[m] = &root;
        std::string errors;
        // Reading checks each level whole (its layout and its objects' places), so a track that
        // cannot be built is reported here even though its geometry waits for its activation.
        std::vector<LevelData> data = LoadModeLevels(m, &errors);
        const int count = static_cast<int>(data.size());
        int built = 0;
        for (LevelData& d : data) {
            // Unbuilt levels stay out of the list: an index is a playable track or nothing.
            if (d.track.empty()) break;
            // `built` is the index this level will have in its list: with mode 1 and level 2
            // stored, the third level of the second mode is chosen. A stored level beyond the list
            // matches nothing, and `set` and the chosen fields keep their defaults.
            const bool chosen = m == mode && built == level;
            LevelTrack& track = AddLevelTrack(root, std::move(d), options,
                                              chosen ? Callback<const LevelObjects&>{}
                                                     : FailVolumeWiring(parts));
            if (chosen) {
                // The markers, cameras and models of the scene stand at this level's start.
                const LevelObjects& objs = track.Build();
                if (objs.failVolume) {
                    auto& fail = objs.failVolume->AddComponent<GCFailScript>();
                    parts.failVolumes.push_back(&fail);
                    parts.chosenFail = &fail;
                }
                set.chosenExists = true;
                set.start.position = objs.startPosition;
                set.start.rotation = objs.startRotation;
                set.extras.stuntViewpoint = objs.stuntViewpoint;
                set.levelHasBoost = static_cast<bool>(objs.boostMarker.Exists());
                parts.chosenCheckpoints = objs.checkpoints;
                // `d` was moved into the track above, so the level's data is read back from there.
                parts.chosenTimeLimit = track.Data().timeLimit;
                parts.chosenPar = track.Data().par;
                parts.chosenMode = m;
                parts.chosenLevel = level;
            }
            // Each level is off in its own right, so switching on a mode's root shows no track
            // until a level is switched on too.
            track.Object().SetActive(false);
            lists[m]->emplace_back(&track.Object());
            ++built;
        }
        if (built < count && !errors.empty())
            Log::Info("mode " + std::to_string(m) + " has " + std::to_string(built) + " levels; " + errors);
        root.SetActive(false);
    }
    return set;
}

void AttachTrackComponents(SceneObject& car, PlayMenuParts& parts, const LevelExtras& extras) {
    GCPlayUI& ui = *parts.ui;
    auto& triggers = car.AddComponent<player_Car>();
    triggers.Player_Car_Camera = ui.rccam;
    triggers.carcontrollers = ui.RcPanel;
    triggers.revivepanel = parts.revivePanel;
    triggers.carhealth = parts.carhealth;
    triggers.stunt_point_One = extras.stuntViewpoint;

    SceneObject& blast = car.AddChild("Blast");
    for (int i = 0; i < 6; ++i) {
        SceneObject& puff = blast.AddChild("Puff");
        // Three columns 0.9 apart in two rows, with alternating depth: puff 4 stands at x 0, y
        // 1.5, z -0.4. The integer division i / 3 picks the row.
        puff.Pose().SetLocalPosition({(i % 3 - 1) * 0.9f, 0.6f + (i / 3) * 0.9f, (i % 2) * 0.8f - 0.4f});
        puff.Pose().SetLocalScale({1.6f, 1.6f, 1.6f});
        auto& mesh = puff.AddComponent<MeshRenderer>();
        mesh.shape = MeshShape::Sphere;
        mesh.color = i % 2 ? Color{1, 0.55f, 0.1f, 1} : Color{0.95f, 0.2f, 0.05f, 1};
    }
    blast.AddComponent<AudioSource>().clip = clips::kExplosion;
    blast.SetActive(false);
    auto& spikes = car.AddComponent<Pplayer>();
    spikes.FailText = parts.failText;
    spikes.rcpanel = ui.RcPanel;
    spikes.blastobj = &blast;
    spikes.FailPanel = parts.failPanel;

    car.AddComponent<HandleTyreGrip>();
}

}  // namespace stuntway
