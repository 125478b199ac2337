/*
 * Polls the settings store for problems and puts them on a panel, or on a text the caller
 * supplies.
 */
#include "game_flow/store_notice.h"

#include "core/log.h"
#include "platform/settings_store.h"

namespace stuntway {

void StoreNoticePanel::Describe(Describer<StoreNoticePanel>& d) {
    d.Field("panel", &StoreNoticePanel::panel)
        .Field("message", &StoreNoticePanel::message)
        .Handler("Dismiss", &StoreNoticePanel::Dismiss);
}

void StoreNoticePanel::OnStart() {
    panel->SetActive(false);
    // A notice from opening the store goes first; a waiting write problem is left for the next
    // frame.
    if (!Settings::OpenNotice().empty())
        Show(Settings::OpenNotice());
    else
        OnFrame();
}

void StoreNoticePanel::OnFrame() {
    std::string problem = Settings::TakeNewWriteProblem();
    if (!problem.empty()) Show("Your progress could not be saved: " + problem + ".");
}

void StoreNoticePanel::Show(const std::string& text) {
    message->text = text;
    panel->SetActive(true);
}

void StoreNoticePanel::Dismiss() {
    // Cleared so that a panel started later does not show the same notice again.
    Settings::SetOpenNotice("");
    panel->SetActive(false);
}

void ShowNotSaved(const Handle<Text>& text) {
    std::string line = "NOT SAVED: " + Settings::WriteProblem();
    // Logged before the text is tested, so the failure leaves a trace either way.
    Log::Error("the player was told: " + line);
    if (!text) return;
    text->text = line;
    text->Object().SetActive(true);
}

}  // namespace stuntway
