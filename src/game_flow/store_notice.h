// Telling the player about the save. StoreNoticePanel shows, once per run, that the saved progress
// could not be read (the damaged file was moved aside) or cannot be saved, and any later kind of
// failed write (a full disk, a read-only file) once, instead of silently starting over.
// ShowNotSaved is the short line of a purchase or reward that could not be stored.
#pragma once

#include <string>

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
    void OnFrame() override;
    void Dismiss();

private:
    void Show(const std::string& text);
};

// Puts "NOT SAVED: <why>" into `text` and shows it; a scene without that text only logs.
void ShowNotSaved(const Handle<Text>& text);

}  // namespace stuntway
