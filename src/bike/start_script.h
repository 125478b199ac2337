// startScript: the bike-choice menu. It draws the "MOTOVRAK" titles, sways the menu camera and
// the device model gently back and forth, and on a pointer press casts a ray from the main camera
// through the pointer: a hit on "bikeSport", "bikeChop", "bikeMotard" or "mobDevice" loads the
// demo scene of that bike (or of the touch controls). A press that hits nothing does nothing.
#pragma once

#include <string_view>

#include "core/describe.h"

namespace stuntway {

class startScript : public Component {
    SW_COMPONENT(startScript)
public:
    static void Describe(Describer<startScript>& d);

    float camShift = 0.25f;          ///< camera sway rate, degrees per second
    float devShift = 0.25f;          ///< device sway rate, degrees per second
    Handle<SceneObject> menuCam;     ///< the menu camera
    Handle<SceneObject> mobileDevice;   ///< the device model shown in the menu

    void OnFrame() override;
    void OnOverlay() override;

    // The demo scene a press on the object named `hitName` loads, or nullptr for none.
    static const char* DemoSceneFor(std::string_view hitName);
};

}  // namespace stuntway
