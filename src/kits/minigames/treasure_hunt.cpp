/*
 * Connects a slot's button to the hunt above it: a slot looks for its TreasureHunt among its
 * parents and passes itself in, while callers with an index go through the slots list, and both
 * end in the same overload of OpenSlot. That overload spends the pick, marks and shows the slot,
 * then reports a prize to the turn rules.
 */
#include "kits/minigames/treasure_hunt.h"

#include "core/log.h"
#include "core/scene_object.h"
#include "kits/minigames/turn_rules.h"

namespace stuntway {

void TreasureSlot::Describe(Describer<TreasureSlot>& d) {
    d.Field("hasPrize", &TreasureSlot::hasPrize)
        .Field("revealed", &TreasureSlot::revealed)
        .Field("opened", &TreasureSlot::opened)
        .Handler("Open", &TreasureSlot::Open);
}

void TreasureSlot::Open() {
    auto* hunt = Object().GetComponentInParent<TreasureHunt>();
    if (!hunt) {
        Log::Error("TreasureSlot " + Object().Name() + ": not inside a treasure hunt");
        return;
    }
    hunt->OpenSlot(*this);
}

void TreasureHunt::Describe(Describer<TreasureHunt>& d) {
    d.Field("slots", &TreasureHunt::slots)
        .Field("picks", &TreasureHunt::picks)
        .Field("rules", &TreasureHunt::rules)
        .Handler("OpenSlot", static_cast<bool (TreasureHunt::*)(int)>(&TreasureHunt::OpenSlot));
}

bool TreasureHunt::OpenSlot(int index) {
    if (index < 0 || index >= static_cast<int>(slots.size()) || !slots[static_cast<std::size_t>(index)]) {
        Log::Error("TreasureHunt: no slot " + std::to_string(index));
        return false;
    }
    return OpenSlot(*slots[static_cast<std::size_t>(index)]);
}

bool TreasureHunt::OpenSlot(TreasureSlot& slot) {
    if (slot.opened) return false;
    if (picks < 1) {
        Log::Info("TreasureHunt: no picks left");
        return false;
    }
    // The pick and the flag are settled before the rules are called, so a call back into OpenSlot
    // from there finds this slot already opened.
    --picks;
    slot.opened = true;
    if (slot.revealed) slot.revealed->SetActive(true);
    if (slot.hasPrize)
        if (TurnRules* turn = FindTurnRules(rules, "TreasureHunt")) turn->SlotOpenedWithPrize();
    return true;
}

}  // namespace stuntway
