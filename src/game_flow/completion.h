// Level completion. GCParkingbarScrip sits on the finish trigger: a "Player" entering it (or the
// vehicle touching a "finish2" zone, through `inst`) runs `completecond`, which slows the car,
// takes the controls away and pays the finish reward; 5 s later three count-ups (time, stunts,
// bonus) run one after another on their sliders, each paying its final figure into "cashin";
// the last one is stored together with "dumping" and the level advance (once per scene load);
// 1 s later the completion panel shows, the sound mutes and an interstitial and a review are
// asked for. A payment that could not be stored is not counted into the panel's figure, and
// `SaveFailedText` says so.
//
// The first finish of a scene also awards the level's medal through `medal` (medals.h) and keeps
// the drive as the best run when it is one (`bestRun`, best_runs.h).
//
// completecash is the completion panel's cash text that the double-coin reward rewrites; the
// reward credits the doubled amount it shows, once, and switches its button off.
// endpartiii switches an effect on when anything enters the finish area.
#pragma once

#include "core/describe.h"
#include "game_flow/best_runs.h"
#include "game_flow/medals.h"
#include "platform/ui.h"

namespace stuntway {

class GCParkingbarScrip : public Component {
    SW_COMPONENT(GCParkingbarScrip)
public:
    static void Describe(Describer<GCParkingbarScrip>& d);

    Handle<SceneObject> ParkingBar;
    Handle<Slider> PBar;
    Handle<Animator> anim;                    // gets "Paint" when a collider leaves
    Handle<SceneObject> rcpanel;              // driving controls, hidden at the finish
    Handle<SceneObject> PointsPanel;          // the three reward sliders
    Handle<SceneObject> CompletePanel;
    Handle<SceneObject> winsound;             // mega-ramps mode only
    Handle<Slider> TimeSlider, StuntsSlider, BonusSlider;   // ranges reach 100, 149, 49
    Handle<Text> TTimeText, SStuntsText, BBonusText;
    Handle<Text> cashEarned;

    int Timer = 0, stunter = 0, bonuser = 0;  // count-up targets, drawn at start
    int dumpingvalue = 0;                     // the current figure of the running count-up
    int cashnmber = 300;                      // earned cash shown on the completion panel
    bool tslider = false, sslider = false, bslider = false;   // which count-up runs
    bool unlockL = true;                      // the level has not been advanced in this scene
    Handle<Text> SaveFailedText;              // shown when a reward could not be stored
    Handle<FinishMedal> medal;                // the completion panel's medal card
    Handle<BestRunRecorder> bestRun;          // the drive, kept when it is the best

    static inline Handle<GCParkingbarScrip> inst;

    void OnEnable() override { inst = this; }
    void OnStart() override;
    void OnFrame() override;
    void OnTriggerEnter(const ColliderHit& hit) override;
    void OnTriggerExit(const ColliderHit& hit) override;

    // The finish: pays 300 (+200 for levels 5-8, +700 from level 9) and starts the count-ups.
    void completecond();
    Sequence Ddelay();
    Sequence completed();

private:
    // One count-up frame; returns true when the stage ended this frame.
    bool CountUp(Slider& slider, int target, Text& text);
    // Pays the current figure; only a stored payment counts into `cashnmber`.
    void PayStage();

    bool mFinishStored = false;               // a finish reward was stored in this scene
    bool mFinishShown = true;                 // `cashnmber` holds the finish reward's 300
};

enum class DoubleGrant { Credited, AlreadyGranted, NotStored };

class completecash : public Component {
    SW_COMPONENT(completecash)
public:
    static void Describe(Describer<completecash>& d);

    Handle<Text> cashearnd;
    Handle<Button> doubleButton;              // the double-coin button, off once granted
    int num = 0;                              // the amount last shown

    static inline Handle<completecash> inst;

    void OnStart() override;
    // The double-coin reward's text: "cash Doubled  " and twice a random 300..699.
    void revise();
    // The double-coin reward: "dumping" doubles and "cashin" gets the doubled amount in one
    // write; only a stored write shows the amount and switches the button off. Once per scene.
    DoubleGrant GrantDoubled();
    bool Granted() const { return mGranted; }

private:
    void Show(int amount);

    bool mGranted = false;
};

class endpartiii : public Component {
    SW_COMPONENT(endpartiii)
public:
    static void Describe(Describer<endpartiii>& d);

    Handle<SceneObject> particllles;

    void OnTriggerEnter(const ColliderHit& hit) override;
};

}  // namespace stuntway
