/*
 * Stores the tag of the sector a pointer touches in Coins_manager, where the delayed comparison
 * finds it.
 */
#include "rewards/priorities_wheel.h"

#include "core/log.h"
#include "rewards/coins_manager.h"

namespace stuntway {

void PrioritiesWheel::Describe(Describer<PrioritiesWheel>& d) {
    d.Field("string1", &PrioritiesWheel::string1);
}

void PrioritiesWheel::OnContact2D(const ColliderHit& hit) {
    Log::Info(hit.tag);
    Handle<Coins_manager> cm = Coins_manager::instance;
    if (!cm) {
        Log::Error("PrioritiesWheel: no Coins_manager; the sector is not reported");
        return;
    }
    // This string1 is the pointer's own flag; the manager's string1 is a tag. The delay gives the
    // other pointer time to report.
    if (string1) {
        Log::Info("True");
        cm->string1 = hit.tag;
        cm->CallLater("compare", 1);
    } else {
        cm->string2 = hit.tag;
        Log::Info("else  False");
    }
}

}  // namespace stuntway
