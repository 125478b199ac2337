/*
 * Medals travel between a drive's time, the settings store and two displays. At a finish, AwardFor
 * turns the time into a medal, passes it through StoreMedal and hands the outcome to Show, which
 * fills whatever widgets the scene has set. On the menu, LevelMedalBadges reads the same keys back
 * through SavedMedal. Storing and reading both check the level first, so a number outside the
 * modes never becomes a key.
 */
#include "game_flow/medals.h"

#include <algorithm>

#include "core/log.h"
#include "game_flow/saved_keys.h"
#include "platform/settings_store.h"
#include "track/level_data.h"
#include "vehicles/driving_hud.h"

namespace stuntway {
Medal SavedMedal(int mode, int level) {
    if (!IsLevelPlace(mode, level)) return Medal::None;
    return MedalFromNumber(Settings::GetInt(keys::MedalKey(mode, level)));
}

MedalSave StoreMedal(int mode, int level, Medal medal) {
    if (!IsLevelPlace(mode, level)) {
        Log::Error("a medal for level " + std::to_string(mode) + "-" + std::to_string(level) +
                   ", which does not exist, was not stored");
        return MedalSave::Failed;
    }
    // The comparison sits inside the batch, so no other write can slip between reading the old
    // medal and storing the new one. Returning false ends the batch without a write: a stored
    // silver (2) declines bronze (1) and a second silver, and accepts gold (3).
    const std::string key = keys::MedalKey(mode, level);
    switch (Settings::Update([&](SettingsBatch& b) {
        if (medal <= MedalFromNumber(b.GetInt(key))) return false;
        b.SetInt(key, static_cast<int>(medal));
        return true;
    })) {
        case UpdateResult::Stored: return MedalSave::Stored;
        case UpdateResult::Declined: return MedalSave::NotBetter;
        case UpdateResult::Failed: break;
    }
    return MedalSave::Failed;
}

Color MedalColor(Medal medal) {
    switch (medal) {
        case Medal::Gold: return {1.0f, 0.8f, 0.15f, 1};
        case Medal::Silver: return {0.82f, 0.85f, 0.9f, 1};
        case Medal::Bronze: return {0.85f, 0.5f, 0.25f, 1};
        case Medal::None: break;
    }
    // Reached for None: a faint white that leaves the ring dimmer than a won disc.
    return {1, 1, 1, 0.6f};
}

void LevelMedalBadges::Describe(Describer<LevelMedalBadges>& d) {
    d.Field("badges", &LevelMedalBadges::badges).Handler("Refresh", &LevelMedalBadges::Refresh);
}

void LevelMedalBadges::Refresh() {
    for (std::size_t i = 0; i < badges.size(); ++i) {
        Image* image = badges[i].TryGet();
        if (!image) continue;
        const int index = static_cast<int>(i);
        // The list runs mode by mode, so with 15 levels per mode entry 32 is mode 2, level 2. An
        // unset entry is skipped but still counts as a place.
        const Medal medal = SavedMedal(index / kLevelsPerMode, index % kLevelsPerMode);
        image->sprite = pictures.For(medal);
        image->color = MedalColor(medal);
    }
}

void FinishMedal::Describe(Describer<FinishMedal>& d) {
    d.Field("mode", &FinishMedal::mode)
        .Field("level", &FinishMedal::level)
        .Field("hud", &FinishMedal::hud)
        .Field("medalDisc", &FinishMedal::medalDisc)
        .Field("medalText", &FinishMedal::medalText)
        .Field("timeText", &FinishMedal::timeText)
        .Field("parText", &FinishMedal::parText)
        .Field("nextText", &FinishMedal::nextText)
        .Field("awarded", &FinishMedal::mAwarded)
        .Handler("Award", &FinishMedal::Award);
}

void FinishMedal::Award() {
    // Without a clock there is no time to judge, and no medal.
    AwardFor(hud ? hud->Elapsed() : -1.0);
}

void FinishMedal::AwardFor(double seconds) {
    if (mAwarded) return;
    // Set before any work, so the first call settles the card even when the store then fails; a
    // later call does not retry.
    mAwarded = true;
    mWon = MedalFor(par, seconds);
    mBest = SavedMedal(mode, level);
    // Without a medal the store is not asked to write, and the result counts as NotBetter. A
    // failed write leaves mBest at the medal read just before.
    mSave = mWon == Medal::None ? MedalSave::NotBetter : StoreMedal(mode, level, mWon);
    if (mSave == MedalSave::Stored) mBest = mWon;
    Show(seconds);
}

void FinishMedal::Show(double seconds) {
    const bool lost = mSave == MedalSave::Failed;
    if (medalText) {
        std::string name = mWon == Medal::None ? "NO MEDAL"
                                               : std::string(MedalName(mWon)) + " MEDAL";
        if (!par.Present()) name = "NO PAR TIMES";
        if (lost) name += " - NOT SAVED";
        medalText->text = name;
        medalText->color = lost ? Color{0.95f, 0.3f, 0.25f, 1} : MedalColor(mWon);
        // Replaces the faint ring tint, which MedalColor gives for None, with full white for the
        // text.
        if (mWon == Medal::None && !lost) medalText->color = Color::White();
    }
    if (medalDisc) {
        // A medal that could not be stored is shown as the ring of one not held.
        const Medal shown = lost ? Medal::None : mWon;
        medalDisc->sprite = pictures.For(shown);
        medalDisc->color = MedalColor(shown);
    }
    if (timeText) timeText->text = seconds >= 0 ? "TIME " + ParClock(seconds) : "";
    if (parText)
        parText->text = par.Present() ? "GOLD " + ParClock(par.gold) + "\nSILVER " +
                                            ParClock(par.silver) + "\nBRONZE " +
                                            ParClock(par.bronze)
                                      : "";
    if (nextText) {
        // What to beat next time: the medal after the better of this drive's and the save's.
        const Medal next = NextMedal(std::max(mBest, mWon));
        if (!par.Present()) nextText->text = "";
        else if (next == Medal::None) nextText->text = "BEST MEDAL WON";
        else
            nextText->text = "BEAT " + ParClock(MedalTime(par, next)) + " FOR " +
                             MedalName(next);
    }
}

}  // namespace stuntway
