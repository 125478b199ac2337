// The simulated review prompt in a window: a panel over the game with five stars and "NOT NOW".
// Choosing a star or "NOT NOW" closes it (with one log line of the answer); nothing else waits
// for it. Headless runs keep the prompt a log line only and never make this panel.
#pragma once

#include "core/describe.h"

namespace stuntway::sim {

class SimReviewPanel : public Component {
    SW_COMPONENT(SimReviewPanel)
public:
    static void Describe(Describer<SimReviewPanel>& d);

    // Puts the prompt on screen, making the panel the first time. False when no engine runs.
    static bool Show();
    static Handle<SimReviewPanel> Current() { return sCurrent; }
    bool Open() const { return Object().ActiveSelf(); }

    // The answers: 1 to 5 stars (anything else is taken as no answer), or not now.
    void Rate(int stars);
    void NotNow();

private:
    static inline Handle<SimReviewPanel> sCurrent;
};

}  // namespace stuntway::sim
