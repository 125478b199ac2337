// Two small helpers that scenes use on their own. Handling serves buttons that leave for another
// scene by build index (0 bootstrap, 1 the main menu "User") and a button that closes a panel;
// GCnewone switches on the marker (first child) of the boost object tagged "booost" at start.
#pragma once

#include "core/describe.h"
#include "platform/ui.h"

namespace stuntway {

class Handling : public Component {
    SW_COMPONENT(Handling)
public:
    static void Describe(Describer<Handling>& d);

    Handle<SceneObject> panel;                // closed by on_go
    Handle<Animator> anim;                    // switched on when a scene switch is asked for

    void swtich(int index);
    void swtichCancel(int index);
    void on_go();
};

class GCnewone : public Component {
    SW_COMPONENT(GCnewone)
public:
    static void Describe(Describer<GCnewone>& d);

    Handle<SceneObject> Bostshashka;          // the boost object, found at start

    void OnStart() override;
};

}  // namespace stuntway
