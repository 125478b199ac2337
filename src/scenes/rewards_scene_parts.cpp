/*
 * Keeps a turns-left label in step with its source by polling every frame, and gives event
 * bindings named handlers that switch a panel on or off.
 */
#include "scenes/rewards_scene_parts.h"

namespace stuntway {

void TurnsReadout::Describe(Describer<TurnsReadout>& d) {
    d.Field("text", &TurnsReadout::text)
        .Field("caption", &TurnsReadout::caption)
        .Field("tries", &TurnsReadout::tries)
        .Field("controller", &TurnsReadout::controller)
        .Field("hunt", &TurnsReadout::hunt);
}

void TurnsReadout::OnFrame() {
    if (!text) return;
    int left = 0;
    // The first source set wins; with none, the text is left alone.
    if (controller) left = controller->freeTurns;
    else if (hunt) left = hunt->picks;
    else if (tries) left = tries->Tries;
    else return;
    // Negative counts show as 0. Comparing first avoids rewriting unchanged text.
    std::string shown = caption + "  " + std::to_string(std::max(left, 0));
    if (text->text != shown) text->text = shown;
}

void PanelSwitch::Describe(Describer<PanelSwitch>& d) {
    d.Field("panel", &PanelSwitch::panel).Handler("Show", &PanelSwitch::Show)
        .Handler("Hide", &PanelSwitch::Hide);
}

void PanelSwitch::Show() {
    if (panel) panel->SetActive(true);
}

void PanelSwitch::Hide() {
    if (panel) panel->SetActive(false);
}

}  // namespace stuntway
