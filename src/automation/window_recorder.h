// Window recorder: records the drive of a windowed game that was started on a level, as a replay
// file. It waits on an object that survives loads until the player's car takes input from the
// driving controls in the gameplay scene, then keeps every step (see replay_tap.h) until the
// finish, the gameplay scene being left or the end of the game, counting the failures and
// revives on the way.
//
// A window paces its frames by the display and the player chooses when to drive off, so a replay
// of such a drive re-creates its start only as the headless gameplay stage does: it shows how far
// the same input carries the car, and where the two first part.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "automation/replay_file.h"
#include "automation/replay_tap.h"
#include "core/describe.h"

namespace stuntway {
class AutoplayProbe;

namespace automation {

class WindowRecorder : public Component {
    SW_COMPONENT(WindowRecorder)
public:
    static void Describe(Describer<WindowRecorder>&) {}

    // Makes the recorder for the level the game was started on, driven by `driver`.
    static Handle<WindowRecorder> Start(Engine& engine, int mode, int level, int model,
                                        std::uint64_t seed, ReplayDriver driver);

    // Ends the recording and writes it to `path`; false with the reason (nothing was driven, or
    // the file could not be written).
    bool Write(const std::string& path, std::string* why);

    void OnFrame() override;
    void OnAppQuit() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    void Begin();
    void Watch();
    void Stop();

    ReplayFile mFile;
    std::unique_ptr<ReplayTap> mTap;
    Handle<AutoplayProbe> mProbe;
    Handle<SceneObject> mCar;
    double mStart = 0;               ///< s of game time when the drive began
    bool mStarted = false, mStopped = false;
    bool mOfferSeen = false;         ///< the revive offer was up last frame
};

}  // namespace automation
}  // namespace stuntway
