// The screens of "PlayMenu": driving controls, pause, showroom, points, completion, revive and
// failure panels, laid out at the 1280 x 720 reference.
#include "art/names.h"
#include "game_flow/scene_wiring.h"
#include "game_flow/showroom.h"
#include "scenes/play_menu_parts.h"
#include "scenes/ui_builder.h"
#include "vehicles/driving_hud.h"

namespace stuntway {
namespace {

using namespace ui;

// Makes a button and binds it to a method of `target` by name. The name is a plain string that the
// compiler cannot check, so renaming a handler such as OnPause means changing it here too. `args`
// travel with the listener: the two scheme buttons share one handler and differ only in passing 0
// or 1.
Button& Btn(SceneObject& parent, const char* name, const Place& place, const char* label, Color color,
            Component& target, const char* handler, ValueList args = {}, float fontSize = 30) {
    Button& b = MakeButton(parent, name, place, label, color, "button", fontSize);
    b.AddListener(Handle<Component>(&target), handler, std::move(args));
    return b;
}

// Returns the inner box, where callers put their widgets, and not the dimmed full-screen panel
// round it. The outer panel is the one to switch on and off, so callers store `box.Parent()`;
// storing the box would leave the dim layer out of the switch. The outer panel starts inactive.
SceneObject& Dialog(SceneObject& canvas, const char* name, Vec2 size, const char* title, Color titleColor) {
    SceneObject& dim = MakePanel(canvas, name, Place::Fill(), palette::kDim);
    SceneObject& box = MakePanel(dim, "Box", Place::Centre({0, 0}, size), palette::kPanel, "rounded");
    MakeText(box, "Title", Place::At({0.5f, 1}, {0, -55}, {size.x - 40, 70}), title, 50, titleColor).bold =
        true;
    dim.SetActive(false);
    return box;
}

// Speed and gear at the bottom centre, between the steering and the pedal buttons.
void BuildSpeedometer(SceneObject& rc, DrivingHud& hud) {
    // At the reference width the box spans 522 to 758, between the steering group, which ends at
    // 420, and the pedal group, which begins at 780. Growing it by more than 22 on the right would
    // run it under the pedals.
    SceneObject& box = MakePanel(rc, "Speedometer", Place::At({0.5f, 0}, {0, 62}, {236, 92}),
                                 palette::kDark, "rounded");
    box.GetComponent<Image>()->raycastTarget = false;
    Text& speed = MakeText(box, "SpeedText", Place::At({0, 0.5f}, {80, 8}, {140, 60}), "0", 52,
                           Color::White(), Text::Align::Right);
    speed.bold = true;
    hud.speedText = &speed;
    MakeText(box, "SpeedUnit", Place::At({0, 0}, {108, 14}, {84, 20}), "KM/H", 16,
             palette::kYellow, Text::Align::Right);
    MakeText(box, "GearLabel", Place::At({1, 1}, {-40, -16}, {64, 20}), "GEAR", 14,
             palette::kYellow);
    Text& gear = MakeText(box, "GearText", Place::At({1, 0.5f}, {-40, -8}, {64, 52}), "N", 42);
    gear.bold = true;
    hud.gearText = &gear;
}

// The clock and the checkpoints at the top centre, below the banner strip.
void BuildLevelProgress(SceneObject& rc, DrivingHud& hud) {
    Text& time = MakeText(rc, "TimeText", Place::At({0.5f, 1}, {0, -102}, {320, 44}), "0:00", 34);
    time.bold = true;
    hud.timeText = &time;
    // The par starts hidden and without text. Its box covers 160 to 350 right of the centre, so it
    // begins where the clock's box of 320 ends, and neither has to move when it appears.
    Text& par = MakeText(rc, "ParText", Place::At({0.5f, 1}, {255, -102}, {190, 36}), "", 26);
    par.bold = true;
    par.Object().SetActive(false);
    hud.parText = &par;
    SceneObject& group =
        MakeWidget(rc, "CheckpointGroup", Place::At({0.5f, 1}, {0, -146}, {320, 40}));
    hud.checkpointGroup = &group;
    Text& count = MakeText(group, "CheckpointText", Place::At({0.5f, 1}, {0, -12}, {320, 24}),
                           "CHECKPOINT 0/0", 20);
    count.bold = true;
    hud.checkpointText = &count;
    hud.checkpointBar = &MakeSlider(group, "CheckpointBar",
                                    Place::At({0.5f, 0}, {0, 7}, {240, 10}), 0, 1, palette::kGreen);
}

// The zone and speed-setting sign under the health and nitro readouts, with tinted screen edges.
void BuildSign(SceneObject& rc, DrivingHud& hud) {
    SceneObject& group = MakeWidget(rc, "SignGroup", Place::Fill());
    hud.signGroup = &group;
    // Collects the images that share the sign's colour: the two edges and the icon, but not the
    // badge behind the text. It also turns touches off for them, as the edge strips run the full
    // height of the screen.
    auto tint = [&](SceneObject& o) {
        Image& image = *o.GetComponent<Image>();
        image.raycastTarget = false;
        hud.signTints.emplace_back(&image);
    };
    const Color edge{1, 1, 1, 0.5f};
    tint(MakePanel(group, "SignEdgeLeft", {{0, 0}, {0, 1}, {6, 0}, {12, 0}}, edge));
    tint(MakePanel(group, "SignEdgeRight", {{1, 0}, {1, 1}, {-6, 0}, {12, 0}}, edge));
    SceneObject& badge = MakePanel(group, "SignBadge", Place::At({0, 1}, {160, -372}, {280, 36}),
                                   palette::kDark, "rounded");
    badge.GetComponent<Image>()->raycastTarget = false;
    tint(MakePanel(badge, "SignIcon", Place::At({0, 0.5f}, {18, 0}, {20, 20}), Color::White(),
                   "rounded"));
    Text& name = MakeText(badge, "SignText", Place::At({0, 0.5f}, {152, 0}, {244, 30}), "", 17);
    name.bold = true;
    hud.signText = &name;
    group.SetActive(false);
}

// The components go on the panel first and the buttons second, since Btn needs an existing target
// to bind to. The controls, the hud and the recorder are also kept in `parts`, because
// WirePlayMenuScreens still has to give them the driving camera and the chosen level's values once
// the track exists.
void BuildDrivingPanel(SceneObject& canvas, PlayMenuParts& parts) {
    GCPlayUI& ui = *parts.ui;
    SceneObject& rc = MakeWidget(canvas, "RcPanel", Place::Fill());
    ui.RcPanel = &rc;
    auto& controls = rc.AddComponent<DrivingControls>();
    parts.controls = &controls;
    auto& hud = rc.AddComponent<DrivingHud>();
    hud.controls = &controls;
    parts.hud = &hud;
    auto& recorder = rc.AddComponent<BestRunRecorder>();
    recorder.hud = &hud;
    parts.bestRun = &recorder;

    // The left column: pause, the speed settings, then health, nitro and the sign.
    Btn(rc, "PauseButton", Place::At({0, 1}, {70, -55}, {100, 80}), "II", palette::kBlue, ui, "OnPause");
    Btn(rc, "SlowButton", Place::At({0, 1}, {70, -150}, {100, 70}), "SLOW", palette::kPurple, ui,
        "speedresuce", {}, 24);
    Button& fast = Btn(rc, "FastButton", Place::At({0, 1}, {70, -230}, {100, 70}), "FAST",
                       palette::kOrange, ui, "speedinc", {}, 24);
    // A press of FAST makes two calls, speedinc on GCPlayUI from Btn and ShowFastSign on the hud;
    // SLOW has just the one on GCPlayUI.
    fast.AddListener(Handle<Component>(&hud), "ShowFastSign");
    Btn(rc, "ReverseCamera", Place::At({1, 1}, {-75, -55}, {120, 80}), "LOOK\nBACK", palette::kPurple, ui,
        "cameraReverse", {}, 22);
    Btn(rc, "SettingsToggle", Place::At({1, 1}, {-205, -55}, {110, 80}), "SET", palette::kDark, ui,
        "toglee", {}, 26);

    MakeText(rc, "HealthLabel", Place::At({0, 1}, {65, -290}, {90, 26}), "HEALTH", 20).bold = true;
    Slider& health = MakeSlider(rc, "carhealth", Place::At({0, 1}, {195, -290}, {160, 22}), 0, 30,
                                palette::kRed);
    // Full health is 30, the top of the slider's range. Each vehicle's player_Car gets this same
    // slider through `parts.carhealth`, so a change of range has to suit the code that works with
    // it.
    health.SetValue(30);
    parts.carhealth = &health;
    SceneObject& nitro = MakePanel(rc, "NitroLamp", Place::At({0, 1}, {110, -328}, {180, 34}),
                                   Color{0.3f, 0.32f, 0.38f, 0.9f}, "rounded");
    nitro.GetComponent<Image>()->raycastTarget = false;
    hud.nitroLamp = nitro.GetComponent<Image>();
    Text& nitroText = MakeText(nitro, "NitroText", Place::Fill(), "NITRO READY", 18);
    nitroText.bold = true;
    hud.nitroText = &nitroText;
    BuildSign(rc, hud);
    BuildSpeedometer(rc, hud);
    BuildLevelProgress(rc, hud);

    // The sliding settings panel: control schemes and the camera view. It opens between the
    // pedals and the top-right buttons, clear of both.
    SceneObject& settings = MakePanel(rc, "SettingsPanel", Place::At({1, 0.5f}, {150, 100}, {250, 300}),
                                      palette::kPanel, "rounded");
    // Open and closed differ in x only. Centred 150 beyond the right edge, the 250 wide panel
    // starts 25 outside the screen; centred at -140 it covers 15 to 265 inside. In height it keeps
    // to 310 to 610 of the 720, above the nitro button, whose top is at 295, and below the
    // top-right buttons, which end at 625.
    auto& slide = settings.AddComponent<Animator>();
    slide.slideParameter = "Open";
    // These are the offsets of the panel's own Place, so that it is built in its closed position;
    // change the two together.
    slide.closedPosition = {150, 100};
    slide.openPosition = {-140, 100};
    ui.uianim = &slide;
    controls.uianim = &slide;
    parts.settingsPanel = &settings;
    MakeText(settings, "Title", Place::At({0.5f, 1}, {0, -28}, {230, 36}), "CONTROLS", 26, palette::kYellow);
    Btn(settings, "SchemeButtons", Place::Centre({0, 50}, {210, 66}), "STEER LEFT", palette::kBlue,
        controls, "SetControlScheme", {Value(0)}, 24);
    Btn(settings, "SchemeMirror", Place::Centre({0, -28}, {210, 66}), "STEER RIGHT", palette::kBlue,
        controls, "SetControlScheme", {Value(1)}, 24);
    Btn(settings, "CameraButton", Place::Centre({0, -106}, {210, 66}), "CAMERA", palette::kGreen,
        controls, "SwitchCamera", {}, 26);

    // The controls get the rects of the whole groups, so that steering and pedals can each be
    // placed as one without touching their buttons.
    SceneObject& steer = MakeWidget(rc, "SteerGroup", Place::At({0, 0}, {230, 130}, {380, 170}));
    controls.steerGroup = steer.GetComponent<UiRect>();
    Btn(steer, "Left", Place::Centre({-95, 0}, {160, 160}), "<", palette::kDark, controls, "LeftPress",
        {}, 70);
    Btn(steer, "Right", Place::Centre({95, 0}, {160, 160}), ">", palette::kDark, controls, "RightPress",
        {}, 70);

    SceneObject& pedals = MakeWidget(rc, "PedalGroup", Place::At({1, 0}, {-270, 140}, {460, 300}));
    controls.pedalGroup = pedals.GetComponent<UiRect>();
    Btn(pedals, "Throttle", Place::Centre({130, 0}, {160, 200}), "GAS", palette::kGreen, controls,
        "ThrottlePress", {}, 40);
    Btn(pedals, "Brake", Place::Centre({-50, -25}, {160, 150}), "BRAKE", palette::kRed, controls,
        "BrakePress", {}, 32);
    Btn(pedals, "Handbrake", Place::Centre({-180, 100}, {120, 90}), "DRIFT", palette::kPurple, controls,
        "HandbrakePress", {}, 24);
    Btn(pedals, "Nitro", Place::Centre({-50, 110}, {130, 90}), "NITRO", palette::kOrange, controls,
        "NitroPress", {}, 28);
    rc.SetActive(false);
}

// GCPlayUI is given whole objects for what gets shown or hidden, such as the lock, the two buttons
// and the two notices, and Text components where the wording changes, as with the cash and the
// price. Switching an object off takes its children along, so the price goes with the buy button.
void BuildShowroom(SceneObject& canvas, PlayMenuParts& parts) {
    GCPlayUI& ui = *parts.ui;
    SceneObject& room = MakeWidget(canvas, "CarSelectionPanel", Place::Fill());
    ui.CarSelectionPanel = &room;
    MakeText(room, "Title", Place::At({0.5f, 1}, {0, -122}, {700, 80}), "GARAGE", 60, palette::kYellow).bold =
        true;
    Btn(room, "GarageHome", Place::At({0, 1}, {100, -60}, {160, 80}), "HOME", palette::kRed, ui, "OnHome");
    SceneObject& cashBox = MakePanel(room, "CashBox", Place::At({1, 1}, {-150, -60}, {260, 70}),
                                     palette::kPanel, "rounded");
    MakePanel(cashBox, "CoinIcon", Place::At({0, 0.5f}, {38, 0}, {48, 48}), palette::kYellow, "coin");
    ui.cash = &MakeText(cashBox, "Cash", Place::Fill(6), " 0", 36, Color::White(), Text::Align::Right);

    Btn(room, "PrevModel", Place::At({0, 0.5f}, {90, 0}, {120, 160}), "<", palette::kBlue, ui,
        "PreviousModleBtn", {}, 80);
    Btn(room, "NextModel", Place::At({1, 0.5f}, {-90, 0}, {120, 160}), ">", palette::kBlue, ui,
        "NextModleBtn", {}, 80);

    // The model on show: its name and place under the title, its handling in a card at the
    // bottom right; the lock sits beside the price, clear of the car.
    auto& card = room.AddComponent<ShowroomCard>();
    Text& name = MakeText(room, "ModelName", Place::At({0.5f, 1}, {0, -196}, {760, 56}), "", 46);
    name.bold = true;
    card.modelName = &name;
    Text& place = MakeText(room, "ModelPlace", Place::At({0.5f, 1}, {0, -242}, {200, 36}), "", 30);
    place.bold = true;
    card.modelPlace = &place;
    SceneObject& stats = MakePanel(room, "HandlingCard", Place::At({1, 0}, {-230, 115}, {400, 180}),
                                   palette::kPanel, "rounded");
    // `field` is a reference into the ShowroomCard, so the assignment in the loop fills the
    // component and not a copy. Another handling value needs one more row here and a taller card:
    // three rows 52 apart, each 40 high, already take 144 of its 180.
    struct Bar {
        const char* label;
        const char* name;
        const float* range;
        Handle<Slider>& field;
        Color color;
    };
    Bar bars[] = {{"TOP SPEED", "TopSpeedBar", kTopSpeedBar, card.topSpeedBar, palette::kOrange},
                  {"ACCELERATION", "AccelerationBar", kAccelerationBar, card.accelerationBar, palette::kGreen},
                  {"GRIP", "GripBar", kGripBar, card.gripBar, palette::kBlue}};
    float y = 52;
    for (Bar& b : bars) {
        MakeText(stats, std::string(b.name) + "Label", Place::Centre({-92, y}, {190, 40}), b.label, 22,
                 Color::White(), Text::Align::Left);
        b.field = &MakeSlider(stats, b.name, Place::Centre({98, y}, {180, 22}), b.range[0], b.range[1], b.color);
        y -= 52;
    }

    // A light badge, so that the lock reads over the dark road.
    SceneObject& lock = MakePanel(room, "LockImage", Place::At({0.5f, 0}, {-215, 90}, {84, 84}),
                                  palette::kYellow, "rounded");
    lock.GetComponent<Image>()->raycastTarget = false;
    SceneObject& icon = MakePanel(lock, "LockIcon", Place::Fill(12), Color{1, 1, 1, 0.95f}, "lock");
    icon.GetComponent<Image>()->raycastTarget = false;
    ui.LockImage = &lock;

    // The button's own label is empty because it carries two lines of its own: BUY 22 above the
    // centre and the price 20 below it.
    Button& buy = Btn(room, "BuyButton", Place::At({0.5f, 0}, {0, 90}, {300, 100}), "", palette::kOrange,
                      ui, "buyCars");
    ui.buybtn = &buy.Object();
    MakeText(buy.Object(), "BuyLabel", Place::Centre({0, 22}, {280, 40}), "BUY", 32).bold = true;
    ui.CashRequired = &MakeText(buy.Object(), "CashRequired", Place::Centre({0, -20}, {280, 40}), "", 30,
                                palette::kYellow);
    // SELECT has the same place and size as BUY, so only one of the two can be on show at a time
    // without covering the other.
    Button& select = Btn(room, "SelectButton", Place::At({0.5f, 0}, {0, 90}, {300, 100}), "SELECT",
                         palette::kGreen, ui, "ModleSelctionBtn", {}, 40);
    ui.Selectbtn = &select.Object();

    Text& bought = MakeText(room, "PurchasedText", Place::Centre({0, -120}, {700, 60}), "PURCHASED!", 44,
                            palette::kGreen);
    bought.bold = true;
    ui.PurchasedText = &bought.Object();
    bought.Object().SetActive(false);
    Text& low = MakeText(room, "LowCashText", Place::Centre({0, -120}, {700, 60}), "NOT ENOUGH CASH", 44,
                         palette::kRed);
    low.bold = true;
    ui.LowCashText = &low.Object();
    low.Object().SetActive(false);
}

void BuildPointsPanel(SceneObject& canvas, PlayMenuParts& parts) {
    GCParkingbarScrip& f = *parts.finish;
    SceneObject& box = Dialog(canvas, "PointsPanel", {720, 430}, "REWARDS", palette::kYellow);
    f.PointsPanel = box.Parent();
    struct Row {
        const char* label;
        const char* slider;
        const char* text;
        float max;
        Handle<Slider>& sliderField;
        Handle<Text>& textField;
    };
    // Each number is the top of that row's slider, and the references at the end are fields of the
    // finish script, which the loop fills. The rows land at 60, -30 and -120. The finish point
    // must therefore be built before the screens, or there is no script to fill.
    Row rows[] = {{"TIME", "TimeSlider", "TTimeText", 100, f.TimeSlider, f.TTimeText},
                  {"STUNTS", "StuntsSlider", "SStuntsText", 149, f.StuntsSlider, f.SStuntsText},
                  {"BONUS", "BonusSlider", "BBonusText", 49, f.BonusSlider, f.BBonusText}};
    float y = 60;
    for (Row& r : rows) {
        MakeText(box, std::string(r.label) + "Label", Place::Centre({-250, y}, {160, 50}), r.label, 30,
                 Color::White(), Text::Align::Left);
        r.sliderField = &MakeSlider(box, r.slider, Place::Centre({20, y}, {340, 30}), 0, r.max, palette::kYellow);
        r.textField = &MakeText(box, r.text, Place::Centre({270, y}, {140, 50}), "+0", 32, palette::kYellow);
        y -= 90;
    }
    SceneObject* panel = box.Parent();
    // The reveal sits on the controller and not on the panel it holds: Dialog leaves the panel
    // inactive, and a component on it would be inactive as well.
    auto& reveal = parts.controller->AddComponent<PointsPanelReveal>();
    reveal.PointsPanel = panel;
}

// The medal card at the right of the completion panel: the medal won, the drive's time, the
// three par times and what the next medal needs.
void BuildMedalCard(SceneObject& box, PlayMenuParts& parts) {
    // Centred at 385 with a width of 330, the card covers 220 to 550 in a box that reaches 580 to
    // the right, and stays clear of the NEXT button, which ends at 180.
    SceneObject& card = MakePanel(box, "MedalCard", Place::Centre({385, -35}, {330, 400}),
                                  palette::kDark, "rounded");
    card.GetComponent<Image>()->raycastTarget = false;
    auto& medal = card.AddComponent<FinishMedal>();
    medal.pictures = {pictures::kMedal, pictures::kMedalRing};
    SceneObject& disc = MakePanel(card, "MedalDisc", Place::At({0.5f, 1}, {0, -75}, {110, 110}),
                                  MedalColor(Medal::None), pictures::kMedalRing);
    disc.GetComponent<Image>()->raycastTarget = false;
    medal.medalDisc = disc.GetComponent<Image>();
    Text& name = MakeText(card, "MedalText", Place::At({0.5f, 1}, {0, -158}, {310, 40}), "", 28);
    name.bold = true;
    medal.medalText = &name;
    medal.timeText =
        &MakeText(card, "MedalTime", Place::At({0.5f, 1}, {0, -196}, {310, 32}), "", 24);
    medal.parText = &MakeText(card, "ParTimes", Place::At({0.5f, 1}, {0, -268}, {310, 96}), "", 22,
                              Color{1, 1, 1, 0.85f});
    Text& next = MakeText(card, "NextMedal", Place::At({0.5f, 0}, {0, 40}, {310, 40}), "", 22,
                          palette::kYellow);
    next.bold = true;
    medal.nextText = &next;
    // One component with two holders: the finish script gets it here, and WirePlayMenuScreens
    // later uses `parts.medal` to give it the mode, level, par times and hud.
    parts.medal = &medal;
    parts.finish->medal = &medal;
}

// The rewards on the left, the medal card on the right.
void BuildCompletePanel(SceneObject& canvas, PlayMenuParts& parts) {
    GCPlayUI& ui = *parts.ui;
    GCParkingbarScrip& f = *parts.finish;
    SceneObject& box =
        Dialog(canvas, "CompletePanel", {1160, 540}, "LEVEL COMPLETE!", palette::kGreen);
    f.CompletePanel = box.Parent();
    // The centre line of the left column. The rewards and the buttons are all placed from it, so a
    // change moves them together. NEXT reaches x + 350, here 180, so x can grow by less than 40
    // before that button meets the medal card.
    const float x = -170;
    MakeText(box, "EarnedLabel", Place::Centre({x - 120, 120}, {300, 50}), "CASH EARNED", 32);
    f.cashEarned = &MakeText(box, "cashEarned", Place::Centre({x + 150, 120}, {240, 60}), " 300",
                             44, palette::kYellow);
    SceneObject& bonus = MakeWidget(box, "CompleteCash", Place::Centre({x, 50}, {600, 50}));
    auto& bonusText = bonus.AddComponent<Text>();
    bonusText.fontSize = 30;
    bonusText.color = Color{1, 1, 1, 0.85f};
    // completecash sits on the same object as the Text it holds. The double button is a child of
    // the box and not of this widget, so hiding the widget would leave the button on show;
    // completecash has its own handle to it, while the press itself goes to GCPlayUI.
    auto& cc = bonus.AddComponent<completecash>();
    cc.cashearnd = &bonusText;
    cc.doubleButton = &Btn(box, "DoubleCoin", Place::Centre({x, -40}, {380, 80}),
                           "DOUBLE IT (VIDEO)", palette::kPurple, ui, "doubleupCoin", {}, 28);
    Btn(box, "CompleteHome", Place::Centre({x - 250, -170}, {200, 90}), "HOME", palette::kRed, ui,
        "OnHome");
    Btn(box, "CompleteRestart", Place::Centre({x, -170}, {220, 90}), "RESTART", palette::kBlue, ui,
        "OnCompleteRestart");
    Btn(box, "NextButton", Place::Centre({x + 250, -170}, {200, 90}), "NEXT", palette::kGreen, ui,
        "OnNext");
    BuildMedalCard(box, parts);
}

// The panels and the ring go into `parts` for the failure scripts. FailVolumeWiring copies these
// handles while the tracks are being set up, so a call after BuildTracks would leave later levels
// with empty ones.
void BuildFailurePanels(SceneObject& canvas, PlayMenuParts& parts) {
    GCPlayUI& ui = *parts.ui;
    SceneObject& revive = Dialog(canvas, "revivePanel", {600, 460}, "REVIVE?", palette::kYellow);
    MakeText(revive, "Hint", Place::Centre({0, 100}, {560, 50}), "Watch a video to continue", 28);
    SceneObject& ring = MakePanel(revive, "revivefill", Place::Centre({0, -40}, {200, 200}),
                                  palette::kGreen, "ring");
    auto& fill = *ring.GetComponent<Image>();
    fill.fillMethod = Image::FillMethod::Radial;
    fill.fillAmount = 0;
    fill.raycastTarget = false;
    SceneObject& failBox = Dialog(canvas, "FailPanel", {640, 400}, "LEVEL FAILED", palette::kRed);
    Btn(failBox, "FailHome", Place::Centre({-140, -80}, {220, 90}), "HOME", palette::kRed, ui, "OnHome");
    Btn(failBox, "FailRestart", Place::Centre({140, -80}, {220, 90}), "RESTART", palette::kGreen, ui,
        "OnRestart");
    parts.failPanel = failBox.Parent();
    parts.revivePanel = revive.Parent();
    parts.reviveFill = &fill;
    // Made with MakeButton and not Btn because its target does not exist yet: the failure script
    // comes with the chosen track, and WirePlayMenuScreens adds the listener. At 150 across it
    // lies inside the ring of 200 round the same centre, which is why the ring takes no touches.
    parts.reviveButton = &MakeButton(revive, "ReviveButton", Place::Centre({0, -40}, {150, 150}), "GO",
                                     palette::kOrange, "button", 44);
}

void BuildPausePanel(SceneObject& canvas, PlayMenuParts& parts) {
    GCPlayUI& ui = *parts.ui;
    SceneObject& box = Dialog(canvas, "PausePanel", {560, 560}, "PAUSED", palette::kYellow);
    ui.PausePanel = box.Parent();
    Btn(box, "ResumeButton", Place::Centre({0, 95}, {300, 80}), "RESUME", palette::kGreen, ui, "OnResume");
    Btn(box, "PauseRestart", Place::Centre({0, 0}, {300, 80}), "RESTART", palette::kBlue, ui, "OnRestart");
    Btn(box, "PauseHome", Place::Centre({0, -95}, {300, 80}), "HOME", palette::kRed, ui, "OnHome");
    // The ghost of the best run: a root of its own, so that it stays on the track while the
    // driving panel comes and goes.
    GhostCar& ghost = CreateObject("GhostCar").AddComponent<GhostCar>();
    // WirePlayMenuScreens uses this pointer without a check, and BuildVehicles hands the loaded
    // vehicle models over to it.
    parts.ghost = &ghost;
    Button& toggle = Btn(box, "GhostToggle", Place::Centre({0, -190}, {300, 80}), "GHOST ON",
                         palette::kPurple, ghost, "toggleGhost", {}, 26);
    // The caption is looked up by its child name, so it depends on what MakeButton calls it. If
    // the name differed, the toggle would stay bound but the ghost would have no label to change.
    if (SceneObject* label = toggle.Object().FindChild("Label"))
        ghost.toggleLabel = label->GetComponent<Text>();
}

}  // namespace

// The caller must have set `ui`, `finish` and `controller`, which are used here without checks.
// The order of the calls matters as well: the driving panel comes first, because the finish script
// takes RcPanel from GCPlayUI further down, and a widget made later lies above the earlier ones,
// so the dialogs follow the driving panel and the save notice comes last.
void BuildPlayMenuScreens(PlayMenuParts& parts) {
    SceneObject& canvas = MakeCanvas("PlayCanvas", 0);
    BuildDrivingPanel(canvas, parts);
    BuildShowroom(canvas, parts);

    // Messages of the track and the vehicle sit outside the driving panel, which they outlive.
    Text& saved = MakeText(canvas, "PointSaved", Place::At({0.5f, 1}, {0, -205}, {600, 60}), "POINT SAVED",
                           44, palette::kGreen);
    saved.bold = true;
    saved.Object().SetActive(false);
    parts.pointSaved = &saved.Object();
    Text& spiked = MakeText(canvas, "FailText", Place::Centre({0, 120}, {800, 90}), "SPIKED!", 70,
                            palette::kRed);
    spiked.bold = true;
    spiked.Object().SetActive(false);
    parts.failText = &spiked.Object();

    GCParkingbarScrip& f = *parts.finish;
    SceneObject& parking = MakePanel(canvas, "ParkingBar", Place::At({0.5f, 1}, {0, -200}, {420, 50}),
                                     palette::kPanel, "rounded");
    f.ParkingBar = &parking;
    f.anim = &parking.AddComponent<Animator>();
    f.PBar = &MakeSlider(parking, "PBar", Place::Fill(8), 0, 1, palette::kGreen);
    parking.SetActive(false);
    f.rcpanel = parts.ui->RcPanel;

    BuildPointsPanel(canvas, parts);
    BuildCompletePanel(canvas, parts);
    BuildFailurePanels(canvas, parts);
    BuildPausePanel(canvas, parts);

    // A purchase or reward that could not be stored says so here, above every panel.
    Text& unsaved = MakeText(canvas, "SaveFailedText", Place::At({0.5f, 1}, {0, -60}, {1100, 56}),
                             "", 34, palette::kRed);
    unsaved.bold = true;
    unsaved.Object().SetActive(false);
    // GCPlayUI and the finish script share one text, so a message from one replaces what the other
    // wrote.
    parts.ui->SaveFailedText = &unsaved;
    parts.finish->SaveFailedText = &unsaved;
}

// The second half of the screens' setup, run once the respawn marker and both cameras exist; any
// earlier, the handles copied here would be empty. The turntable's pivot lies 0.2 above the
// marker, the same point at which BuildCameras aims the showroom camera, so the two offsets have
// to change together.
void WirePlayMenuScreens(PlayMenuParts& parts) {
    GCPlayUI& ui = *parts.ui;
    // The showroom camera circles the models' start, where the shown one stands.
    if (ui.carscam && ui.dummy)
        ui.carscam->AddComponent<ShowroomTurntable>().pivot = ui.dummy->Pose().Position() + Vec3{0, 0.2f, 0};
    parts.controls->rccam = ui.rccam;
    // When the chosen level has no track, the chosen fields still hold their defaults: no
    // checkpoints, a time limit of 0, no par times, and mode and level 0.
    parts.hud->checkpoints = parts.chosenCheckpoints;
    parts.hud->timeLimit = parts.chosenTimeLimit;
    parts.hud->par = parts.chosenPar;
    parts.medal->par = parts.chosenPar;
    parts.medal->mode = parts.chosenMode;
    parts.medal->level = parts.chosenLevel;
    parts.medal->hud = parts.hud;
    parts.bestRun->mode = parts.chosenMode;
    parts.bestRun->level = parts.chosenLevel;
    parts.finish->bestRun = parts.bestRun;
    parts.ghost->mode = parts.chosenMode;
    parts.ghost->level = parts.chosenLevel;
    parts.ghost->hud = parts.hud;
    parts.hud->respawn = ui.dummy;
    // Sets the same five fields that FailVolumeWiring sets for levels built later, so a new field
    // has to be added in both places. The list holds one volume at most, as one level is chosen.
    // It is empty when that level has no track or no failure volume, and then the revive button
    // gets no listener below.
    for (GCFailScript* fail : parts.failVolumes) {
        fail->FailPanel = parts.failPanel;
        fail->revivePanel = parts.revivePanel;
        fail->rcpanel = ui.RcPanel;
        fail->rccam = ui.rccam;
        fail->revivefill = parts.reviveFill;
    }
    // Only the chosen level's volume is ever live in this scene.
    if (parts.chosenFail)
        parts.reviveButton->AddListener(Handle<Component>(parts.chosenFail), "revivefunctionality");
}

}  // namespace stuntway
