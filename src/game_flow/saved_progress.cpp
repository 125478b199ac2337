/*
 * Progress rules written as batches on the settings store, where a callback returning false
 * declines the write and one returning true asks for it.
 */
#include "game_flow/saved_progress.h"

#include "game_flow/saved_keys.h"
#include "platform/settings_store.h"

namespace stuntway {

bool ApplyFirstRunValues() {
    // Declined means the values were set on an earlier start, which counts as success.
    return Settings::Update([](SettingsBatch& b) {
               if (b.GetInt(keys::kFirst) != 0) return false;
               b.SetInt(keys::kCashin, 500);
               b.SetFloat(keys::kSound, 1.0f);
               b.SetInt(keys::kFirst, 1);
               return true;
           }) != UpdateResult::Failed;
}

void AdvanceLevelAndUnlock(SettingsBatch& b) {
    int level = b.AddInt(keys::kLevelNumber, 1);
    const char* counter = keys::UnlockCounterKey(b.GetInt(keys::kMode));
    // The counter never falls: replaying level 3 with the counter at 9 leaves 9.
    if (counter && b.GetInt(counter) < level) b.SetInt(counter, level);
}

bool AdvanceLevelAndUnlock() {
    return Settings::Update([](SettingsBatch& b) {
               AdvanceLevelAndUnlock(b);
               return true;
           }) == UpdateResult::Stored;
}

bool IsModelOwned(int model) {
    // Answered before the store is read, because model 0 has no key.
    if (model == 0) return true;
    if (model < 1 || model >= keys::kModelCount) return false;
    return Settings::GetInt(keys::CarKey(model)) == 1;
}

}  // namespace stuntway
