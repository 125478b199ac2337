// BikeAudio: the motorbike's engine and skid sound, next to its BikeController. Two engine
// layers cross-faded by rpm (idle on the bike's own audio source, high rpm on one it adds), the
// start-up sound with the running loops a second later (again on every frame the restart key R
// is held), one gear sound per gear change, and a skid that starts when the rear tyre slides or
// the front brake is at full power and stops when that ends or the bike stops. It only reads
// the controller; nothing reads it back.
#pragma once

#include <string>

#include "core/describe.h"
#include "platform/audio.h"

namespace stuntway {

class BikeController;

class BikeAudio : public Component {
    SW_COMPONENT(BikeAudio)
public:
    static void Describe(Describer<BikeAudio>& d);

    // ---- fields, in declared order
    Handle<BikeController> linkToBike;   ///< the controller on the same object
    int lastGear = 0;                    ///< gear seen in the previous frame
    Handle<AudioSource> highRPMAudio;    ///< looping high-rpm layer, added at set-up
    Handle<AudioSource> skidSound;       ///< skid, not looping, added at set-up
    std::string engineStartSound;        ///< clip names, set by the scene
    std::string gearingSound;
    std::string IdleRPM;                 ///< idle layer, on the engine source
    std::string highRPM;
    std::string skid;
    bool isSkidingFront = false;         ///< skid started by the front brake
    bool isSkidingRear = false;          ///< skid started by the rear slide
    Handle<AudioSource> engineSource;    ///< the bike's own source: start-up, gears, idle layer

    void OnStart() override;
    void OnFrame() override;

    // Waits one second of game time, then starts the idle and high-rpm layers.
    Sequence playEngineWorkSound();

    // |rpm / max|, or 0 where that is no number (a zero maximum): the engine reads as idling.
    static float RpmRatio(float engineRpm, float maxEngineRpm);
};

}  // namespace stuntway
