/*
 * Reads the player's car, the controls, the clock and the checkpoints each frame and shows them as
 * speed, gear, times, progress, nitro and warning signs. OnFrame adds to the elapsed time first,
 * then hands each value to a Show method, which compares it with what was last shown and touches
 * the widgets only on a change. The static functions turn numbers into text and keep no state.
 * Warning signs travel as a bit mask, which kSigns turns into captions and a tint.
 */
#include "vehicles/driving_hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/time.h"
#include "kits/vehicle/vehicle_controller.h"
#include "platform/physics3d.h"
#include "track/nitro.h"
#include "vehicles/driving_controls.h"
#include "vehicles/tyre_grip.h"
#include "vehicles/vehicle_sound.h"

namespace stuntway {
namespace {

// Ties one bit of the sign mask to its caption and colour.
struct SignLook {
    int bit;
    const char* name;
    Color color;
};
// In order of importance; a sign's colour is its zone's or its button's.
constexpr SignLook kSigns[] = {
    {DrivingHud::SlowMotion, "SLOW-MO", {1.0f, 0.85f, 0.1f, 1}},
    {DrivingHud::Slow, "SLOW", {0.55f, 0.3f, 0.85f, 1}},
    {DrivingHud::Fast, "FAST", {0.98f, 0.55f, 0.12f, 1}},
    {DrivingHud::LowGrip, "NO GRIP", {0.4f, 0.85f, 1.0f, 1}},
};

constexpr Color kNitroOn{0.98f, 0.55f, 0.12f, 1};
constexpr Color kNitroReady{0.3f, 0.32f, 0.38f, 0.9f};
constexpr Color kTimeOver{0.95f, 0.3f, 0.25f, 1};
constexpr Color kParInHand{0.35f, 0.9f, 0.4f, 1};

// Squared metres within which the respawn marker stands on a checkpoint.
constexpr float kOnCheckpoint2 = 0.01f;

}  // namespace

void DrivingHud::Describe(Describer<DrivingHud>& d) {
    d.Field("speedText", &DrivingHud::speedText)
        .Field("gearText", &DrivingHud::gearText)
        .Field("timeText", &DrivingHud::timeText)
        .Field("checkpointText", &DrivingHud::checkpointText)
        .Field("nitroText", &DrivingHud::nitroText)
        .Field("signText", &DrivingHud::signText)
        .Field("checkpointBar", &DrivingHud::checkpointBar)
        .Field("nitroLamp", &DrivingHud::nitroLamp)
        .Field("checkpointGroup", &DrivingHud::checkpointGroup)
        .Field("signGroup", &DrivingHud::signGroup)
        .Field("signTints", &DrivingHud::signTints)
        .Field("controls", &DrivingHud::controls)
        .Field("checkpoints", &DrivingHud::checkpoints)
        .Field("respawn", &DrivingHud::respawn)
        .Field("parText", &DrivingHud::parText)
        .Field("timeLimit", &DrivingHud::timeLimit)
        .Field("slowDrag", &DrivingHud::slowDrag)
        .Field("fastSignSeconds", &DrivingHud::fastSignSeconds)
        .Field("elapsed", &DrivingHud::mElapsed)
        .Field("reached", &DrivingHud::mReached)
        .Field("signs", &DrivingHud::mSigns)
        .Handler("ShowFastSign", &DrivingHud::ShowFastSign);
}

// A gear spans gearStep km/h. With top speed 220 and step 45 there are ceil(4.89) = 5 gears: 100
// km/h gives 100 / 45 = 2, shown as "3", and 230 gives 5, held to the last index 4 and shown as
// "5". Within 1 km/h of standstill it reads "N", so a car at rest does not flicker into "R". The
// limits on step and top speed keep the division and the casts in range.
std::string DrivingHud::GearName(float speedKmh, float topSpeedKmh, float gearStep) {
    if (!std::isfinite(speedKmh)) return "N";
    if (speedKmh < -1) return "R";
    if (speedKmh < 1) return "N";
    float step = std::isfinite(gearStep) ? std::max(1.0f, gearStep) : 45.0f;
    float top = std::isfinite(topSpeedKmh) ? std::clamp(topSpeedKmh, 1.0f, 1000.0f) : 220.0f;
    // As the engine sound counts them: the last gear runs on to top speed and beyond.
    int gears = std::max(1, static_cast<int>(std::ceil(top / step)));
    int gear = std::min(gears - 1, static_cast<int>(std::min(speedKmh, 1e4f) / step));
    return std::to_string(gear + 1);
}

// Fractions are dropped, so 75.9 reads "1:15". Negative or non-finite times read "0:00".
std::string DrivingHud::Clock(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    int whole = static_cast<int>(std::min(seconds, 359999.0));   // at most 5999:59
    std::string out = std::to_string(whole / 60) + ":";
    if (whole % 60 < 10) out += '0';
    return out + std::to_string(whole % 60);
}

std::string DrivingHud::SignNames(int signs) {
    std::string out;
    for (const SignLook& s : kSigns) {
        if (!(signs & s.bit)) continue;
        if (!out.empty()) out += " + ";
        out += s.name;
    }
    return out;
}

// Gives the gap to the medal MedalFor reports for this time, or to bronze once none is left.
// Against a medal time of 60 s, 58.76 s leaves 12.4 tenths in hand and shows "-1.2", while 61.24 s
// is 12.4 tenths over and shows "+1.3". The 1e-6 keeps floating-point error from pushing an exact
// tenth to its neighbour. Without par times the text is empty, which makes ShowPar hide the label.
std::string DrivingHud::ParDelta(const ParTimes& par, double seconds) {
    if (!par.Present()) return "";
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    Medal inReach = MedalFor(par, std::max(seconds, 1e-3));
    const Medal target = inReach == Medal::None ? Medal::Bronze : inReach;
    const double delta = seconds - MedalTime(par, target);
    // Rounded against the player: seconds in hand down, seconds over up.
    const bool inHand = delta <= 0;
    const double tenths = inHand ? std::floor(-delta * 10 + 1e-6) : std::ceil(delta * 10 - 1e-6);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s %s%.1f", MedalName(target), inHand ? "-" : "+",
                  std::min(tenths, 99999.0) / 10);
    return buf;
}

// Sets the end time afresh, so repeated calls restart the sign and do not add up. Real time keeps
// its length the same in slow motion.
void DrivingHud::ShowFastSign() { mFastUntil = Time::RealTime() + fastSignSeconds; }

void DrivingHud::OnFrame() {
    mElapsed += Time::DeltaTime();
    Handle<SceneObject> player = mPlayer.Find();
    SceneObject* car = player.TryGet();
    const VehicleController* controller = mCar.On(car);
    const RigidBody* body = mBody.On(car);
    const HandleTyreGrip* grip = mGrip.On(car);

    ShowSpeed(controller, mSound.On(car));
    ShowTime();
    ShowPar();
    ShowCheckpoints();
    // Lit by either source: the nitro held in the controls or the nos::NOS flag.
    ShowNitro((controls && controls->Current().nitro) || nos::NOS);

    int signs = 0;
    float scale = Time::TimeScale();
    // The near-freeze of a failure is no slow motion; the panel is on its way out then.
    if (scale < 0.99f && scale > 0.05f) signs |= SlowMotion;
    // The slow state is read from the body's drag, not from a zone.
    bool slow = body && body->drag >= slowDrag;
    if (slow) signs |= Slow;
    // Leaving the slow state starts the fast sign, before the test below so that it shows in the
    // same frame. Requiring a body keeps a vanished car from counting as one that left.
    if (mWasSlow && !slow && body) ShowFastSign();
    mWasSlow = slow;
    if (!slow && Time::RealTime() < mFastUntil) signs |= Fast;
    // A grip component that is present but switched off means low grip; a car without one shows no
    // sign.
    if (grip && !grip->Enabled()) signs |= LowGrip;
    ShowSigns(signs);
}

void DrivingHud::ShowSpeed(const VehicleController* car, const VehicleSound* sound) {
    float speed = car && std::isfinite(car->speed) ? car->speed : 0;
    // The figure drops the direction, so reversing at -20 shows 20; the gear below gets the signed
    // speed and shows "R".
    int shown = static_cast<int>(std::lround(std::min(std::fabs(speed), 9999.0f)));
    if (shown != mShownSpeed && speedText) {
        speedText->text = std::to_string(shown);
        mShownSpeed = shown;
    }
    std::string gear = GearName(speed, car ? car->spec.topSpeed : 220,
                                sound ? sound->gearStep : 45);
    if (gear != mShownGear && gearText) {
        gearText->text = gear;
        mShownGear = gear;
    }
}

void DrivingHud::ShowTime() {
    if (!timeText) return;
    int seconds = static_cast<int>(std::min(mElapsed, 359999.0));
    bool limited = timeLimit > 0 && std::isfinite(timeLimit);
    bool over = limited && mElapsed > timeLimit;
    // The text changes once a second, but passing the limit needs its own test: with a limit of 60
    // s, both 60.00 and 60.02 count as second 60, and only the latter is over.
    if (seconds == mShownSeconds && over == mShownOver) return;
    mShownSeconds = seconds;
    mShownOver = over;
    timeText->text = limited ? Clock(seconds) + " / " + Clock(timeLimit) : Clock(seconds);
    timeText->color = over ? kTimeOver : Color::White();
}

void DrivingHud::ShowPar() {
    if (!parText) return;
    std::string shown = ParDelta(par, mElapsed);
    if (shown == mShownPar) return;
    mShownPar = shown;
    parText->Object().SetActive(!shown.empty());
    parText->text = shown;
    // Red once no medal can be reached any more, green until then.
    parText->color = MedalFor(par, std::max(mElapsed, 1e-3)) == Medal::None ? kTimeOver
                                                                             : kParInHand;
}

void DrivingHud::ShowCheckpoints() {
    const int total = static_cast<int>(checkpoints.size());
    // A checkpoint is passed once the respawn marker stands on it or the next one is switched
    // on (only its predecessor does that); the last one hides itself when passed. Counted
    // forward only, since a passed checkpoint switches itself off.
    for (int i = mReached; i < total; ++i) {
        SceneObject* cp = checkpoints[i].TryGet();
        if (!cp) continue;
        bool passed = i + 1 < total && checkpoints[i + 1] && checkpoints[i + 1]->ActiveSelf();
        if (!passed && respawn)
            passed = (respawn->Pose().Position() - cp->Pose().Position()).LengthSquared() <
                     kOnCheckpoint2;
        // An inactive last checkpoint counts as passed only when all before it are counted;
        // otherwise one not yet switched on would complete the row.
        if (!passed && i == total - 1 && i == mReached) passed = !cp->ActiveSelf();
        if (passed) mReached = i + 1;
    }
    if (mReached == mShownReached) return;
    mShownReached = mReached;
    if (checkpointGroup) checkpointGroup->SetActive(total > 0);
    if (checkpointText)
        checkpointText->text =
            "CHECKPOINT " + std::to_string(mReached) + "/" + std::to_string(total);
    if (checkpointBar)
        checkpointBar->SetValue(total > 0 ? static_cast<float>(mReached) / total : 0);
}

void DrivingHud::ShowNitro(bool on) {
    // Compared as an int because mShownNitro holds the last state as a number.
    if (static_cast<int>(on) == mShownNitro) return;
    mShownNitro = on;
    if (nitroText) nitroText->text = on ? "NITRO ON" : "NITRO READY";
    if (nitroLamp) nitroLamp->color = on ? kNitroOn : kNitroReady;
}

void DrivingHud::ShowSigns(int signs) {
    // Stored ahead of the early return, so the described field follows the mask every frame.
    mSigns = signs;
    if (signs == mShownSigns) return;
    mShownSigns = signs;
    if (signGroup) signGroup->SetActive(signs != 0);
    // With no signs the group is hidden, so its text and tint can stay as they were.
    if (signs == 0) return;
    if (signText) signText->text = SignNames(signs);
    Color tint = Color::White();
    // The first match in kSigns wins: SlowMotion with Fast reads "SLOW-MO + FAST" in the
    // slow-motion yellow.
    for (const SignLook& s : kSigns)
        if (signs & s.bit) {
            tint = s.color;
            break;
        }
    // Each image keeps its own alpha and takes only the sign's colour.
    for (Handle<Image>& image : signTints)
        if (image) image->color = Color{tint.r, tint.g, tint.b, image->color.a};
}

}  // namespace stuntway
