// GetFreeTurn: marks that a free-turn offer is on screen (`IsGetFreeTurn`, read by nothing) and
// serves buttons that load a scene by build index.
#pragma once

#include "core/describe.h"

namespace stuntway {

class GetFreeTurn : public Component {
    SW_COMPONENT(GetFreeTurn)
public:
    static void Describe(Describer<GetFreeTurn>& d);

    static inline bool IsGetFreeTurn = false;

    void OnEnable() override;
    void OnDisable() override;
    void LoadScene(int index);
};

}  // namespace stuntway
