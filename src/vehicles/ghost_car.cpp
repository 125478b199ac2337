/*
 * Replays a stored best run as a see-through car beside the player. Nothing is loaded at start:
 * the first late frame with an active HUD runs Begin, which notes the player's model, and Load
 * then fetches the run and builds the look, at most once. If the ghost is off at that moment, a
 * later toggle does the loading. From then on each late frame samples the run at the HUD's time
 * and moves this object, with the look as its child.
 */
#include "vehicles/ghost_car.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/log.h"
#include "game_flow/saved_keys.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/render.h"
#include "platform/settings_store.h"
#include "vehicles/driving_hud.h"
#include "vehicles/vehicle_body.h"
#include "vehicles/vehicle_look.h"
#include "vehicles/vehicle_wheels.h"

namespace stuntway {
namespace {

// Every renderer under `o` see-through and shadowless; a car's hierarchy is a few levels deep.
void MakeSeeThrough(SceneObject& o, float alpha, int depth = 0) {
    // The root counts as depth 0, so nine levels are tinted and anything deeper stays as it is.
    if (depth > 8) return;
    if (auto* r = o.GetComponent<MeshRenderer>()) {
        // Multiplied, not set, so a part that is already see-through gets fainter still: 0.5 at
        // alpha 0.35 becomes 0.175.
        r->color.a *= alpha;
        r->castShadows = false;
    }
    for (std::size_t i = 0; i < o.ChildCount(); ++i) MakeSeeThrough(o.Child(i), alpha, depth + 1);
}

}  // namespace

void GhostCar::Describe(Describer<GhostCar>& d) {
    d.Field("mode", &GhostCar::mode)
        .Field("level", &GhostCar::level)
        .Field("hud", &GhostCar::hud)
        .Field("alpha", &GhostCar::alpha)
        .Field("toggleLabel", &GhostCar::toggleLabel)
        .Field("shown", &GhostCar::mShown)
        .Field("model", &GhostCar::mModel)
        .Static("allowedInRun", &GhostCar::allowedInRun)
        .Handler("toggleGhost", &GhostCar::toggleGhost);
}

bool GhostCar::Wanted() { return Settings::GetInt(keys::kGhost, 1) != 0; }

void GhostCar::OnStart() {
    mShown = Wanted();
    ShowLabel(true);
}

bool GhostCar::Showing() const {
    const SceneObject* look = mLook.TryGet();
    return look && look->ActiveInHierarchy();
}

void GhostCar::ShowLabel(bool saved) {
    if (!toggleLabel) return;
    toggleLabel->text =
        std::string(mShown ? "GHOST ON" : "GHOST OFF") + (saved ? "" : " - NOT SAVED");
}

void GhostCar::toggleGhost() {
    mShown = !mShown;
    const bool saved = Settings::SetInt(keys::kGhost, mShown ? 1 : 0);
    if (!saved) Log::Error("the ghost setting was not saved");
    ShowLabel(saved);
    // A look that exists is only hidden or shown. Load waits for Begin, because the model number
    // is -1 until then.
    if (mLook) mLook->SetActive(mShown && allowedInRun);
    else if (mBegun && mShown && allowedInRun) Load();
}

// mBegun is set before the player is looked up, so the lookup is made once; without a
// VehicleModelInfo the model stays -1 and Load returns at once.
void GhostCar::Begin() {
    mBegun = true;
    Handle<SceneObject> player = mPlayer.Find();
    const auto* info = player ? player->GetComponent<VehicleModelInfo>() : nullptr;
    if (!info) return;
    mModel = info->model;
    if (mShown && allowedInRun) Load();
}

void GhostCar::Load() {
    if (mLoaded || mModel < 0) return;
    // Set before the result is known, so a level without a best run is not searched again on every
    // toggle.
    mLoaded = true;
    mRun = LoadBestRun(mode, level, mModel);
    if (!mRun) return;
    if (mModel >= static_cast<int>(models.size())) {
        Log::Error("the ghost has no look for model " + std::to_string(mModel));
        mRun.reset();
        return;
    }
    const VehicleModel& model = models[static_cast<std::size_t>(mModel)];
    SceneObject& look = Object().AddChild("GhostLook");
    AddWheelVisuals(look, model);
    AddBodyRenderers(look, model);
    MakeSeeThrough(look, alpha);
    mLook = &look;
    mWheels.clear();
    // Wheels without a child visual are skipped, so mWheels may hold fewer entries than there are
    // names.
    for (const char* name : VehicleController::kWheelNames)
        if (SceneObject* wheel = look.FindChild(name); wheel && wheel->ChildCount() > 0)
            mWheels.push_back({Handle<SceneObject>(&wheel->Child(0)), name[5] == 'F'});
    mCursor = 0;
    mSpinDegrees = 0;
    mLastT = 0;
    // Posed at once, so the new look does not wait for the next late frame to reach its place.
    if (hud) Pose(hud->Elapsed());
}

void GhostCar::Pose(double t) {
    const RunSample s = mRun->At(t, mCursor);
    Object().Pose().SetPositionAndRotation(s.position, s.rotation);
    // The wheels roll on by the run's rpm over the clock's step.
    const double step = std::clamp(t - mLastT, 0.0, 1.0);
    // One rpm is 6 degrees per second: 600 rpm over 0.02 s adds 72 degrees. A clock that steps
    // back adds nothing, and a gap counts as 1 s at most.
    mSpinDegrees = std::fmod(mSpinDegrees + s.rpm * 6.0 * step, 360.0);
    mLastT = t;
    // The roll is applied first and the steering after it, so a steered wheel still turns about
    // its own axle.
    for (const Wheel& w : mWheels)
        if (SceneObject* visual = w.visual.TryGet())
            visual->Pose().SetLocalRotation(
                Quat::AngleAxis(w.front ? s.steer : 0.0f, Vec3::Up()) *
                Quat::AngleAxis(static_cast<float>(mSpinDegrees), Vec3::Right()));
}

void GhostCar::OnLateFrame() {
    if (!mBegun) {
        if (!hud || !hud->IsActiveAndEnabled()) return;
        Begin();
    }
    // A hidden look is posed too, so it is in the right place when it is switched on again.
    if (!mRun || !mLook || !hud) return;
    Pose(hud->Elapsed());
}

}  // namespace stuntway
