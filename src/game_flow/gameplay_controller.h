// GCPlayUI: the gameplay scene's controller. The two class-wide flags cross scene loads without
// the store: `isnextClick` (the player left through next; the menu then opens the mode's level
// panel) and `tfunction` (state of the driving panel toggle). Both are false when the app starts.
#pragma once

#include "core/describe.h"

namespace stuntway {

class GCPlayUI : public Component {
    SW_COMPONENT(GCPlayUI)
public:
    static void Describe(Describer<GCPlayUI>& d);

    static inline bool isnextClick = false;
    static inline bool tfunction = false;
    static inline Handle<GCPlayUI> inst;

    void OnCreate() override { inst = this; }
};

}  // namespace stuntway
