// The native alert of a window build: a panel over the running game, drawn through the overlay,
// with a title, the message and an OK button that closes it. Nothing waits for it: the game
// keeps its frames under the panel, while presses on the game's own UI are held off until it is
// closed, as under a phone's alert box. An alert that comes while one is up goes on top of it.
//
// The panel lives on a canvas of its own that survives scene loads; its rectangles are UI
// rectangles (an invisible full-screen blocker and the OK button's hit area), so what is drawn
// is what takes the press.
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"
#include "platform/overlay.h"
#include "platform/ui.h"

namespace stuntway::sim {

class SimAlertPanel : public Component {
    SW_COMPONENT(SimAlertPanel)
public:
    static void Describe(Describer<SimAlertPanel>& d);

    struct Alert {
        std::string title;
        std::string message;
    };

    // Puts an alert on screen, making the panel the first time. False when no engine runs.
    static bool Show(const std::string& title, const std::string& message);
    // The panel of the running engine; empty before the first alert.
    static Handle<SimAlertPanel> Current() { return sCurrent; }

    // The alerts on screen, the one on top last.
    const std::vector<Alert>& Alerts() const { return mAlerts; }
    // The OK button: closes the alert on top.
    void OK();

    // Where the parts are drawn for a screen of `width` x `height` pixels (overlay pixels, top
    // left origin).
    struct Layout {
        OverlayRect box, title, message, ok;
    };
    Layout LayoutFor(float width, float height) const;

    void OnFrame() override;
    void OnOverlay() override;

private:
    static inline Handle<SimAlertPanel> sCurrent;

    std::vector<Alert> mAlerts;
    Handle<Canvas> mCanvas;
    Handle<UiRect> mBox, mOkArea;
    Handle<Button> mOkButton;
};

}  // namespace stuntway::sim
