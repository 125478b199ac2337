#include "scenes/play_menu_tracks.h"

#include "art/names.h"
#include "core/log.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "track/track_builder.h"
#include "vehicles/player_car.h"
#include "vehicles/spike_reaction.h"
#include "vehicles/tyre_grip.h"

namespace stuntway {

TrackSet BuildTracks(PlayMenuParts& parts, int mode, int level) {
    GCPlayUI& ui = *parts.ui;
    TrackSet set;
    const char* rootNames[kModeCount] = {"MegarmpGO", "imposibleGO", "DeadlyGo"};
    std::vector<Handle<SceneObject>>* lists[kModeCount] = {&ui.levels, &ui.levels2, &ui.levels3};
    Handle<SceneObject>* roots[kModeCount] = {&ui.MegarmpGO, &ui.imposibleGO, &ui.DeadlyGo};
    BuildOptions options;
    options.pointSavedText = parts.pointSaved;
    options.checkpointSound = parts.checkpointSound;

    for (int m = 0; m < kModeCount; ++m) {
        SceneObject& root = CreateObject(rootNames[m]);
        *roots[m] = &root;
        std::string errors;
        std::vector<LevelData> data = LoadModeLevels(m, &errors);
        int built = 0;
        for (const LevelData& d : data) {
            // Unbuilt levels stay out of the list: an index is a playable track or nothing.
            if (d.track.empty()) break;
            LevelObjects objs;
            SceneObject& track = BuildLevel(root, d, &objs, options);
            if (objs.failVolume) {
                auto& fail = objs.failVolume->AddComponent<GCFailScript>();
                parts.failVolumes.push_back(&fail);
                if (m == mode && built == level) parts.chosenFail = &fail;
            }
            if (m == mode && built == level) {
                set.chosenExists = true;
                set.start.position = objs.startPosition;
                set.start.rotation = objs.startRotation;
                set.extras.stuntViewpoint = objs.stuntViewpoint;
                set.levelHasBoost = static_cast<bool>(objs.boostMarker.Exists());
            }
            track.SetActive(false);
            lists[m]->emplace_back(&track);
            ++built;
        }
        if (built < static_cast<int>(data.size()) && !errors.empty())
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
