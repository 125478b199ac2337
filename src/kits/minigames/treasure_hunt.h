// Treasure hunt: a set of slots, some holding a prize. Opening a slot shows what it holds (its
// `revealed` object); a slot with a prize then hands over to the game's step for it. The hunt's
// own prizes pay nothing: what a prize is worth is the game's. A visit allows `picks` openings.
#pragma once

#include <vector>

#include "core/describe.h"

namespace stuntway {

class TreasureSlot : public Component {
    SW_COMPONENT(TreasureSlot)
public:
    static void Describe(Describer<TreasureSlot>& d);

    bool hasPrize = false;
    Handle<SceneObject> revealed;    ///< switched on when the slot opens
    bool opened = false;

    // The slot's button: asks its hunt to open it.
    void Open();
};

class TreasureHunt : public Component {
    SW_COMPONENT(TreasureHunt)
public:
    static void Describe(Describer<TreasureHunt>& d);

    std::vector<Handle<TreasureSlot>> slots;
    int picks = 3;                   ///< openings left in this visit
    Handle<Component> rules;         ///< the game's turn rules (turn_rules.h)

    // Opens slot `index`; an opened slot, an index out of range or no picks left do nothing
    // (one log line). Returns whether it opened.
    bool OpenSlot(int index);
    bool OpenSlot(TreasureSlot& slot);
};

}  // namespace stuntway
