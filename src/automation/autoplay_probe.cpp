/*
 * Turns the car's trigger entries into a finish flag, the first failure and checkpoint times; the
 * tests are independent, so one hit can set several.
 */
#include "automation/autoplay_probe.h"

#include <cstdlib>

#include "core/scene_object.h"
#include "core/time.h"
#include "game_flow/completion.h"
#include "track/checkpoint.h"

namespace stuntway {

void AutoplayProbe::OnTriggerEnter(const ColliderHit& hit) {
    SceneObject* other = hit.object.TryGet();
    if (hit.tag == "finish2") finished = true;
    if (other && other->GetComponent<GCParkingbarScrip>()) finished = true;
    // The first failure wins: a fall after "hit spikes" changes nothing until the text is cleared.
    if (hit.tag == "Sspikes" && failure.empty()) failure = "hit spikes";
    if (other && failVolume && other == failVolume.TryGet() && failure.empty())
        failure = "fell off the track";
    if (other && other->GetComponent<cpgetter>()) checkpointTimes.push_back(Time::GameTime());
}

namespace automation {

bool AutoplayTracing() {
    static const bool on = [] {
        // Read once, at the first call; unset, empty or starting with 0 means off.
        const char* v = std::getenv("STUNTWAY_AUTOPLAY_TRACE");
        return v && *v && *v != '0';
    }();
    return on;
}

}  // namespace automation
}  // namespace stuntway
