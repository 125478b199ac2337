// Medals in the save: the best medal won on each level, under its own key per level (MedalKey).
// A finish only ever raises a level's medal. FinishMedal is the completion panel's medal card: at
// the first finish of a scene it takes the drive's time from the HUD, stores the medal it wins
// and shows it with the three par times and the time the next medal needs.
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"
#include "platform/ui.h"
#include "track/par_times.h"

namespace stuntway {

class DrivingHud;

// The best medal stored for a level; None for a level outside the modes, an absent key, a
// value outside 0..3 or a store that cannot be read.
Medal SavedMedal(int mode, int level);

enum class MedalSave {
    Stored,      // the medal is the level's new best, and durable
    NotBetter,   // the level already holds this medal or a better one; nothing written
    Failed,      // it could not be stored (the store failed, or there is no such level)
};
// Keeps `medal` as the level's best when it beats the stored one, read and written in one batch.
MedalSave StoreMedal(int mode, int level, Medal medal);

// The tint of a medal disc, or of the empty ring shown for no medal.
Color MedalColor(Medal medal);

// The pictures of a medal disc and of the empty ring, named by the scene.
struct MedalPictures {
    std::string disc, ring;
    const std::string& For(Medal medal) const { return medal == Medal::None ? ring : disc; }
};

// The medal discs on the level buttons of the menu: one per level, mode by mode (entry
// mode x 15 + level), each showing the level's best medal when the menu starts.
class LevelMedalBadges : public Component {
    SW_COMPONENT(LevelMedalBadges)
public:
    static void Describe(Describer<LevelMedalBadges>& d);

    MedalPictures pictures;
    std::vector<Handle<Image>> badges;

    void OnStart() override { Refresh(); }
    void Refresh();
};

class FinishMedal : public Component {
    SW_COMPONENT(FinishMedal)
public:
    static void Describe(Describer<FinishMedal>& d);

    // The level, set by the scene.
    int mode = 0, level = 0;
    ParTimes par;                       // no par times: the card says so and awards nothing
    Handle<DrivingHud> hud;             // its clock is the drive's time

    // Widgets, set by the scene.
    MedalPictures pictures;
    Handle<Image> medalDisc;
    Handle<Text> medalText;             // "GOLD MEDAL", "NO MEDAL", "... NOT SAVED"
    Handle<Text> timeText;              // "TIME 1:02.3"
    Handle<Text> parText;               // the three par times
    Handle<Text> nextText;              // the time the next medal needs

    // The finish: the medal of the drive's time, stored and shown. Once per scene; a later
    // finish changes nothing.
    void Award();
    // The same for a given time (s).
    void AwardFor(double seconds);

    Medal Won() const { return mWon; }
    MedalSave SaveResult() const { return mSave; }
    bool Awarded() const { return mAwarded; }

private:
    void Show(double seconds);

    bool mAwarded = false;
    Medal mWon = Medal::None;
    Medal mBest = Medal::None;          // the level's best after this finish, as stored
    MedalSave mSave = MedalSave::NotBetter;
};

}  // namespace stuntway
