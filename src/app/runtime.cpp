#include "app/runtime.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "art/game_art.h"
#include "backends/box2d/box2d_world.h"
#include "backends/bullet/bullet_world.h"
#include "backends/openal/openal_device.h"
#include "backends/sim/sim_services.h"
#include "backends/sqlite/data_dir_lock.h"
#include "backends/sqlite/sqlite_settings_store.h"
#include "core/log.h"
#include "core/random.h"
#include "game_flow/best_runs.h"
#include "game_flow/saved_keys.h"
#include "game_flow/saved_progress.h"
#include "platform/audio.h"
#include "platform/screen_cover.h"
#include "scenes/scenes.h"
#include "vehicles/driving_bindings.h"
#include "vehicles/driving_controls.h"
#include "vehicles/ghost_car.h"

namespace stuntway {
namespace fs = std::filesystem;

std::string Runtime::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "stuntway").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "stuntway").string();
    return (fs::temp_directory_path() / "stuntway").string();
}

namespace {
std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "stuntway-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return (fs::temp_directory_path() / "stuntway-run").string();
    return pattern;
}
}  // namespace

Runtime::Runtime(const RuntimeOptions& options) {
    Log::StartCapture();
    if (!options.memoryStore) {
        mDataDir = options.dataDir;
        if (mDataDir.empty()) {
            if (options.headless) {
                mDataDir = MakeTempDir();
                mOwnsTempDir = true;
            } else {
                mDataDir = DefaultDataDir();
            }
        }
        std::error_code ec;
        fs::create_directories(mDataDir, ec);
        if (ec) Log::Error("data directory " + mDataDir + " cannot be created: " + ec.message());
        OpenStore();
    }
    if (!mStore) mStore = std::make_unique<MemorySettingsStore>();
    Settings::Use(mStore.get());
    Settings::SetOpenNotice(mStoreNotice);
    // Best runs live beside the store they belong to; a run that cannot save keeps none.
    UseBestRunDirectory(options.memoryStore || !mDataDirLock ? std::string() : mDataDir);
    // Headless runs are tests and bots: nothing there watches a ghost unless asked to.
    GhostCar::allowedInRun = !options.headless || options.ghost;
    App::Use(&mApp);
    Audio::Reset();
    if (options.sound) {
        std::string why;
        if (auto device = openal::OpenAlDevice::Open(&why)) {
            mSoundDevice = device->Describe();
            mAudioDevice = std::move(device);
            Log::Notice("audio: " + mSoundDevice);
        } else {
            Log::Warning("audio: " + why + "; the game plays without sound");
        }
    }
    Audio::Use(mAudioDevice.get());

    std::uint64_t seed = options.seed.value_or(static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    Random::Seed(seed);

    sim::SimServicesOptions services;
    services.headless = options.headless;
    // A directory another game holds is left to it: its event log and notifications too.
    services.dataDir = options.memoryStore || !mDataDirLock ? std::string() : mDataDir;
    services.tappedNotification = options.tapNotification;
    services.clockOffsetSeconds = options.clockOffsetMinutes * 60;
    services.knobs = options.ads;
    mServices = std::make_unique<sim::SimServices>(services);
    mServices->Install();

    // The game's pictures, sounds and driving keys, before anything can ask for them.
    RegisterGameArt();
    Input::Reset();
    // Input a script held at the end of an earlier game in this process is not this game's.
    DrivingControls::scripted = {};
    BindDrivingControls();
    if (options.headless) Screen::SetSize(1280, 720);
    mEngine = std::make_unique<Engine>();
    mEngine->AddSystem(&mInput);
    mEngine->AddSystem(&mUiPointer);
    mEngine->AddSystem(&mOverlayPass);
    mEngine->AddSystem(&mAudioSystem);
    mPhysics = std::make_unique<bullet::BulletWorld>();
    mPhysics->Install(*mEngine);
    mPhysics2D = std::make_unique<box2d::Box2DWorld>();
    mPhysics2D->Install(*mEngine);
    RegisterComponentClasses();
    RegisterScenes(*mEngine);
    if (options.boot) mEngine->LoadScene(scene_index::kBootstrap);
    if (options.boot) mStartScene = options.startScene;
    if (options.directStart) {
        mStartScene = "PlayMenu";
        // As the menu would on a first run, so that a later menu start keeps what was earned.
        ApplyFirstRunValues();
        const RuntimeOptions::DirectStart start = *options.directStart;
        Settings::Update([&](SettingsBatch& b) {
            b.SetInt(keys::kMode, start.mode);
            b.SetInt(keys::kLevelNumber, start.level);
            b.SetInt(keys::kMNum, start.model);
            return true;
        });
    }
}

void Runtime::OpenStore() {
    std::string refused;
    mDataDirLock = sqlite::DataDirLock::Acquire(mDataDir, &refused);
    if (!mDataDirLock) {
        Log::Error(refused + "; this run keeps its progress in memory only");
        mStoreNotice = "Your progress cannot be saved this time.\n" + refused + ".";
        return;
    }
    std::string path = (fs::path(mDataDir) / "settings.db").string();
    sqlite::StoreOpening opening = sqlite::SqliteSettingsStore::OpenFile(path);
    mStoreNotice = opening.notice;
    if (opening.store) {
        mStore = std::move(opening.store);
    } else if (opening.status == sqlite::OpenStatus::Unavailable ||
               opening.status == sqlite::OpenStatus::ReadOnly) {
        // The file is kept for the next start; meanwhile the player sees what it holds.
        mStore = sqlite::SqliteSettingsStore::ReadCopy(path);
    }
}

Runtime::~Runtime() {
    // The app is going away: components hear it, as they would on a phone.
    if (mEngine) mEngine->SendAppQuit();
    mEngine.reset();
    Audio::Use(nullptr);
    mAudioDevice.reset();
    mPhysics.reset();
    mPhysics2D.reset();
    mServices.reset();
    Settings::Use(nullptr);
    Settings::SetOpenNotice("");
    UseBestRunDirectory("");
    App::Use(nullptr);
    mStore.reset();
    mDataDirLock.reset();
    if (mOwnsTempDir) {
        std::error_code ec;
        fs::remove_all(mDataDir, ec);
    }
}

void Runtime::Frame(float unscaledSeconds) {
    // While a full-screen ad covers the game, no game frame runs.
    if (ScreenCover::BeforeFrame(unscaledSeconds)) return;
    mEngine->RunFrame(unscaledSeconds);
    // The services were made in the bootstrap's first frame; the asked-for scene replaces it.
    if (!mStartScene.empty() && mEngine->ActiveSceneIndex() == scene_index::kBootstrap) {
        mEngine->LoadScene(mStartScene);
        mStartScene.clear();
    }
}

}  // namespace stuntway
