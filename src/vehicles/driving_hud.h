// DrivingHud: the readouts of the driving screen. Each frame it reads the active vehicle tagged
// "Player" through held handles and shows its speed and gear, the drive's time against the
// level's limit, the checkpoints passed, whether nitro is on, and the signs of what slows or
// loosens the car (slow motion, the SLOW and FAST settings, a stretch without extra grip).
//
// It lives on the driving panel, so it runs (and its clock counts) only while the player
// drives: pauses, the showroom and the end panels do not count. A text is written only when
// what it shows changes. Beside the clock it compares the drive with the best medal it can still
// win: "GOLD -12.3" (green, seconds in hand), and once even bronze is past, "BRONZE +4.1" (red).
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"
#include "core/scene_query.h"
#include "platform/ui.h"
#include "track/par_times.h"

namespace stuntway {

class DrivingControls;
class HandleTyreGrip;
class RigidBody;
class VehicleController;
class VehicleSound;

class DrivingHud : public Component {
    SW_COMPONENT(DrivingHud)
public:
    static void Describe(Describer<DrivingHud>& d);

    // The signs, as bits of Signs().
    enum Sign : int {
        SlowMotion = 1,   // the game runs slowed (a stunt stretch)
        Slow = 2,         // the SLOW setting holds the car back
        Fast = 4,         // the FAST setting just let it go again
        LowGrip = 8,      // the tyres' extra grip is off (a "lose" zone)
    };

    // Widgets, set by the scene.
    Handle<Text> speedText, gearText, timeText, checkpointText, nitroText, signText;
    Handle<Text> parText;                  // the drive against the medal in reach
    Handle<Slider> checkpointBar;          // 0..1 of the checkpoints passed
    Handle<Image> nitroLamp;
    Handle<SceneObject> checkpointGroup;   // hidden on a level without checkpoints
    Handle<SceneObject> signGroup;         // the sign and the tinted screen edges
    std::vector<Handle<Image>> signTints;  // tinted in the colour of the first sign
    Handle<DrivingControls> controls;      // whether the player holds nitro

    // The level, set by the scene.
    std::vector<Handle<SceneObject>> checkpoints;   // chain order
    Handle<SceneObject> respawn;           // the "spwan" marker, put on each checkpoint reached
    float timeLimit = 0;                   ///< s; 0 or less: none, the clock shows elapsed time
    ParTimes par;                          ///< none: the par text stays hidden
    float slowDrag = 0.5f;                 ///< body drag from which the SLOW setting counts as on
    float fastSignSeconds = 2;             ///< s of real time the FAST sign stays up

    void OnFrame() override;

    // The FAST button: its sign shows even when the car was not held back.
    void ShowFastSign();

    double Elapsed() const { return mElapsed; }
    int Reached() const { return mReached; }
    int Signs() const { return mSigns; }

    // "R" backwards, "N" at a standstill, else the gear the engine sound is in (1 up).
    static std::string GearName(float speedKmh, float topSpeedKmh, float gearStep);
    // m:ss, whole seconds rounded down; negative and non-finite values read 0:00.
    static std::string Clock(double seconds);
    // The names of the signs in `signs`, joined by " + "; "" for none.
    static std::string SignNames(int signs);
    // The drive after `seconds` against `par`: the best medal still in reach and the seconds in
    // hand ("GOLD -12.3"), or bronze and the seconds over it ("BRONZE +4.1"); "" without par.
    static std::string ParDelta(const ParTimes& par, double seconds);

private:
    void ShowSpeed(const VehicleController* car, const VehicleSound* sound);
    void ShowTime();
    void ShowPar();
    void ShowCheckpoints();
    void ShowNitro(bool on);
    void ShowSigns(int signs);

    double mElapsed = 0;                   // s of game time driven
    int mReached = 0;
    double mFastUntil = -1;                // real time
    bool mWasSlow = false;

    // What the widgets show now, so that unchanged values are not written again.
    int mShownSpeed = -1, mShownSeconds = -1, mShownReached = -1, mShownNitro = -1;
    std::string mShownGear;
    bool mShownOver = false;
    std::string mShownPar = "-";
    int mShownSigns = -1;
    int mSigns = 0;

    TaggedObject mPlayer{"Player"};
    HeldComponent<VehicleController> mCar;
    HeldComponent<RigidBody> mBody;
    HeldComponent<HandleTyreGrip> mGrip;
    HeldComponent<VehicleSound> mSound;
};

}  // namespace stuntway
