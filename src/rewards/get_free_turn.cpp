/*
 * Keeps one flag, shared by all instances, in step with enabling and disabling.
 */
#include "rewards/get_free_turn.h"

#include "core/engine.h"

namespace stuntway {

void GetFreeTurn::Describe(Describer<GetFreeTurn>& d) {
    d.Static("IsGetFreeTurn", &GetFreeTurn::IsGetFreeTurn)
        .Handler("LoadScene", &GetFreeTurn::LoadScene);
}

void GetFreeTurn::OnEnable() { IsGetFreeTurn = true; }
void GetFreeTurn::OnDisable() { IsGetFreeTurn = false; }
// The qualifier reaches the free function; without it the method would call itself.
void GetFreeTurn::LoadScene(int index) { stuntway::LoadScene(index); }

}  // namespace stuntway
