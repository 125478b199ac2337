// PopUp: shows its message panel with the scene's text every time it is switched on.
#pragma once

#include <string>

#include "core/describe.h"
#include "platform/ui.h"

namespace stuntway {

class PopUp : public Component {
    SW_COMPONENT(PopUp)
public:
    static void Describe(Describer<PopUp>& d);

    Handle<SceneObject> pop_up_panel;
    std::string text_to_show;
    Handle<Text> pop_up_text;

    void OnEnable() override;
};

}  // namespace stuntway
