// StoreNoticePanel: tells the player, once per run, that the saved progress could not be read
// (the damaged file was moved aside) or cannot be saved, instead of silently starting over.
#pragma once

#include "core/describe.h"
#include "platform/ui.h"

namespace stuntway {

class StoreNoticePanel : public Component {
    SW_COMPONENT(StoreNoticePanel)
public:
    static void Describe(Describer<StoreNoticePanel>& d);
    Handle<SceneObject> panel;
    Handle<Text> message;

    void OnStart() override;
    void Dismiss();
};

}  // namespace stuntway
