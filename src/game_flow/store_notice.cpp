#include "game_flow/store_notice.h"

#include "platform/settings_store.h"

namespace stuntway {

void StoreNoticePanel::Describe(Describer<StoreNoticePanel>& d) {
    d.Field("panel", &StoreNoticePanel::panel)
        .Field("message", &StoreNoticePanel::message)
        .Handler("Dismiss", &StoreNoticePanel::Dismiss);
}

void StoreNoticePanel::OnStart() {
    const std::string& notice = Settings::OpenNotice();
    if (!notice.empty()) message->text = "Your saved progress could not be used.\n" + notice;
    panel->SetActive(!notice.empty());
}

void StoreNoticePanel::Dismiss() {
    Settings::SetOpenNotice("");
    panel->SetActive(false);
}

}  // namespace stuntway
