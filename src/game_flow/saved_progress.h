// The saved-progress rules that several screens share: first-run values, the level unlock at a
// completion and model ownership. Each works directly on the settings store.
#pragma once

namespace stuntway {

// First main-menu start only ("First" reads 0): "cashin" 500, "sound" 1.0, then "First" 1.
void ApplyFirstRunValues();

// At a completion: "level_number" + 1, and the current mode's unlock counter raised to the new
// level number if it was lower. A mode outside 0..2 has no counter.
void AdvanceLevelAndUnlock();

// Model 0 always; 1..26 when "car<n>" reads 1; anything else never.
bool IsModelOwned(int model);

}  // namespace stuntway
