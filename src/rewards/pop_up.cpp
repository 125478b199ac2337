/*
 * Shows the panel and rewrites its label from text_to_show at each enabling; either handle may be
 * left unset.
 */
#include "rewards/pop_up.h"

namespace stuntway {

void PopUp::Describe(Describer<PopUp>& d) {
    d.Field("pop_up_panel", &PopUp::pop_up_panel)
        .Field("text_to_show", &PopUp::text_to_show)
        .Field("pop_up_text", &PopUp::pop_up_text);
}

void PopUp::OnEnable() {
    if (pop_up_panel) pop_up_panel->SetActive(true);
    if (pop_up_text) pop_up_text->text = text_to_show;
}

}  // namespace stuntway
