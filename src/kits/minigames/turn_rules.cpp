/*
 * Looks up the turn rules for a mini-game afresh on each call, first on the named component and
 * then across the scene.
 */
#include "kits/minigames/turn_rules.h"

#include "core/engine.h"
#include "core/log.h"

namespace stuntway {

TurnRules* FindTurnRules(const Handle<Component>& named, const std::string& game) {
    if (auto* rules = dynamic_cast<TurnRules*>(named.TryGet())) return rules;
    TurnRules* found = nullptr;
    if (Engine::Exists()) {
        // This search passes over disabled components, while a named one is taken without that
        // check.
        Engine::Current().FindFirst([&](SceneObject& o) {
            for (const auto& c : o.Components())
                if (auto* r = dynamic_cast<TurnRules*>(c.get()); r && c->Enabled()) {
                    found = r;
                    return true;
                }
            return false;
        });
    }
    if (!found) Log::Error(game + ": no turn rules in the scene; the turn is refused");
    return found;
}

}  // namespace stuntway
