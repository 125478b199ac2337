/*
 * Button handlers that change scene or close a panel, and a start-up step that lights a boost
 * marker.
 */
#include "game_flow/scene_helpers.h"

#include "core/engine.h"

namespace stuntway {

void Handling::Describe(Describer<Handling>& d) {
    d.Field("panel", &Handling::panel)
        .Field("anim", &Handling::anim)
        .Handler("swtich", &Handling::swtich)
        .Handler("swtichCancel", &Handling::swtichCancel)
        .Handler("on_go", &Handling::on_go);
}

void Handling::swtich(int index) {
    LoadScene(index);
    // Runs after LoadScene returns, so this object must still exist then.
    anim->SetEnabled(true);
}

void Handling::swtichCancel(int index) { swtich(index); }

void Handling::on_go() { panel->SetActive(false); }

void GCnewone::Describe(Describer<GCnewone>& d) { d.Field("Bostshashka", &GCnewone::Bostshashka); }

void GCnewone::OnStart() {
    Bostshashka = FindWithTag("booost");
    // With no tagged object, or one without children, nothing is switched on.
    if (Bostshashka && Bostshashka->ChildCount() > 0) Bostshashka->Child(0).SetActive(true);
}

}  // namespace stuntway
