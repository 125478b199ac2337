// The saved-progress rules that several screens share: first-run values, the level unlock at a
// completion and model ownership. Each works on the settings store; the ones that change several
// keys do it in one batch, so a killed game leaves all of it or none.
#pragma once

namespace stuntway {

class SettingsBatch;

// First main-menu start only ("First" reads 0): "cashin" 500, "sound" 1.0 and "First" 1, together.
// False when they could not be stored.
bool ApplyFirstRunValues();

// At a completion: "level_number" + 1, and the current mode's unlock counter raised to the new
// level number if it was lower. A mode outside 0..2 has no counter. The first form adds it to a
// batch that stores more (the final reward); the second stores it alone and says whether it did.
void AdvanceLevelAndUnlock(SettingsBatch& batch);
bool AdvanceLevelAndUnlock();

// Model 0 always; 1..26 when "car<n>" reads 1; anything else never.
bool IsModelOwned(int model);

}  // namespace stuntway
