#include "game_flow/saved_progress.h"

#include "game_flow/saved_keys.h"
#include "platform/settings_store.h"

namespace stuntway {

void ApplyFirstRunValues() {
    if (Settings::GetInt(keys::kFirst) != 0) return;
    Settings::SetInt(keys::kCashin, 500);
    Settings::SetFloat(keys::kSound, 1.0f);
    Settings::SetInt(keys::kFirst, 1);
}

void AdvanceLevelAndUnlock() {
    int level = Settings::GetInt(keys::kLevelNumber) + 1;
    Settings::SetInt(keys::kLevelNumber, level);
    const char* counter = keys::UnlockCounterKey(Settings::GetInt(keys::kMode));
    if (counter && Settings::GetInt(counter) < level) Settings::SetInt(counter, level);
}

bool IsModelOwned(int model) {
    if (model == 0) return true;
    if (model < 1 || model >= keys::kModelCount) return false;
    return Settings::GetInt(keys::CarKey(model)) == 1;
}

}  // namespace stuntway
