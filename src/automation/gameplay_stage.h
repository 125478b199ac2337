// The gameplay stage: the game's own scene "PlayMenu" as the menu leaves it, with the showroom's
// model. The autopilot drives through the driving controls, and the game decides the finish,
// failures (its revive offer starting) and revives (the offer's button and a rewarded video).
// The runtime must have booted the services.
#pragma once

#include "automation/autoplay_stage.h"

namespace stuntway {
class Engine;

namespace automation {
class GameHost;

// Frames of `frameSeconds` until the bootstrap hands over to the main menu "User", at most a
// thousand; false when it never does.
bool RunToMainMenu(GameHost& host, const Engine& engine, float frameSeconds);

class GameplayStage : public AutoplayStage {
public:
    // Plays `mode`/`level` with showroom model `model`; a frame is `frameSeconds` long.
    GameplayStage(GameHost& host, Engine& engine, int mode, int level, int model,
                  float frameSeconds);

    std::string Start(const LevelData& level) override;
    std::string Failure() override;
    bool Revive() override;

private:
    GameHost& mHost;
    Engine& mEngine;
    int mMode, mLevel, mModel;
    float mFrameSeconds;
    float mStartY = 0;               ///< m, the level's start height
    bool mOfferSeen = false;         ///< the revive offer was up after the last frame
};

}  // namespace automation
}  // namespace stuntway
