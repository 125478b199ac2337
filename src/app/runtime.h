// Runtime: one run of the game, headless or windowed. It picks the data directory, opens the
// settings store, installs the platform services, registers the scenes and boots scene 0.
// Tests make one with an in-memory store.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "automation/script_runner.h"
#include "core/engine.h"
#include "platform/app_services.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/overlay.h"
#include "platform/ui_layout.h"
#include "platform/settings_store.h"

namespace stuntway {

namespace bullet {
class BulletWorld;
}
namespace box2d {
class Box2DWorld;
}

namespace sim {
class SimServices;
}

namespace sqlite {
class DataDirLock;
}

struct RuntimeOptions {
    bool headless = true;
    std::string dataDir;                 // empty: the default for the mode
    std::optional<std::uint64_t> seed;   // empty: from the clock
    bool memoryStore = false;            // tests: no file at all
    bool boot = true;                    // request the bootstrap scene
    std::string ads;                     // knobs of the simulated ad networks ("key=value,...")
    bool tapNotification = false;        // this start came from tapping a notification
    long long clockOffsetMinutes = 0;    // wall clock moved ahead (notifications)
    // Open the system's sound device (windowed runs). Without one, or headless, the game runs
    // with no audio device and stays silent.
    bool sound = false;
    // Start this level directly: the keys are written at once and "PlayMenu" loads right after
    // the bootstrap scene's first frame, instead of the main menu.
    struct DirectStart {
        int mode = 0, level = 0, model = 0;
    };
    std::optional<DirectStart> directStart;
    std::string startScene;              // after the bootstrap's first frame, load this scene
    // Show the best run's ghost car; a windowed run always may (as its setting says).
    bool ghost = false;
};

class Runtime : public automation::GameHost {
public:
    explicit Runtime(const RuntimeOptions& options);
    ~Runtime() override;

    Engine& GetEngine() { return *mEngine; }
    void Frame(float unscaledSeconds) override;
    bool QuitRequested() const override { return mApp.QuitRequested(); }
    const std::string& DataDir() const { return mDataDir; }
    // What the player must be told about the saved progress at start ("" when all is well).
    const std::string& StoreNotice() const { return mStoreNotice; }
    RecordingAppServices& AppRecord() { return mApp; }
    // The simulated platform services (ad networks, review, analytics, notifications, bridge).
    sim::SimServices& Services() { return *mServices; }
    // The open sound device's name, or "none".
    const std::string& SoundDevice() const { return mSoundDevice; }

    // The user's data directory: $XDG_DATA_HOME/stuntway or ~/.local/share/stuntway.
    static std::string DefaultDataDir();

private:
    // Locks the data directory and opens the store in it, or leaves mStore empty.
    void OpenStore();

    std::string mDataDir;
    std::shared_ptr<sqlite::DataDirLock> mDataDirLock;   // held while the store is open
    bool mOwnsTempDir = false;
    std::string mStoreNotice;
    std::string mStartScene;
    std::unique_ptr<SettingsStore> mStore;
    RecordingAppServices mApp;
    std::unique_ptr<bullet::BulletWorld> mPhysics;   // outlives the engine's objects
    std::unique_ptr<box2d::Box2DWorld> mPhysics2D;   // likewise
    std::unique_ptr<sim::SimServices> mServices;   // outlives the engine: ads belong to it
    std::unique_ptr<AudioDevice> mAudioDevice;     // outlives the engine's audio sources
    std::string mSoundDevice = "none";
    // Frame systems every run has: input commit, then UI presses; the overlay pass.
    InputSystem mInput;
    UiPointerSystem mUiPointer;
    OverlayPass mOverlayPass;
    AudioSystem mAudioSystem;
    std::unique_ptr<Engine> mEngine;
};

}  // namespace stuntway
