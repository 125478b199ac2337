// Wiring of the gameplay scene that its controllers leave to the scene: the driving camera follows
// whichever model is the active "Player" (the showroom may switch models before driving), and the
// points panel comes up when the first reward count-up begins.
#pragma once

#include "core/describe.h"
#include "core/scene_query.h"

namespace stuntway {

class ChaseCamera;
class SmoothFollowCamera;
class VehicleController;

// On the driving camera: points its chase and smooth-follow cameras at the active "Player", and
// turns the chase camera round while that car's controller asks for the reverse view.
class PlayerCameraTarget : public Component {
    SW_COMPONENT(PlayerCameraTarget)
public:
    static void Describe(Describer<PlayerCameraTarget>& d);
    void OnEnable() override { Aim(); }
    void OnFrame() override { Aim(); }

private:
    void Aim();

    TaggedObject mPlayer{"Player"};
    HeldComponent<VehicleController> mCar;
    HeldComponent<ChaseCamera> mChase;
    HeldComponent<SmoothFollowCamera> mFollow;
};

// Shows `PointsPanel` once, when the live completion controller starts counting.
class PointsPanelReveal : public Component {
    SW_COMPONENT(PointsPanelReveal)
public:
    static void Describe(Describer<PointsPanelReveal>& d);
    Handle<SceneObject> PointsPanel;
    void OnFrame() override;

private:
    bool mShown = false;
};

}  // namespace stuntway
