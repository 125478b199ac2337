// FortuneWheelManager: the fortune wheel and the display hub of the three balances. A turn costs
// `TurnCost` coins of the wheel's own amount (never stored), spins the twelve-sector disc for 4 s
// of game time with a quintic smooth step and pays by the whole-degree stop angle. It owns the
// coin, diamond and gem counters, which count from "previous" to "current" in 0.5 s, and
// `SpinCount`, the settled turns of the visit that pace the interstitials. A tap while a spin
// runs is ignored: the running spin is charged once and pays once.
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"
#include "platform/ui.h"

namespace stuntway {

class FortuneWheelManager : public Component {
    SW_COMPONENT(FortuneWheelManager)
public:
    static void Describe(Describer<FortuneWheelManager>& d);

    Handle<SceneObject> NotEnoughTries;
private:
    bool _isStarted = false;
    std::vector<float> _sectorsAngles;
    float _finalAngle = 0;
    float _startAngle = 0;
    float _currentLerpRotationTime = 0;
public:
    Handle<Button> TurnButton;
    Handle<SceneObject> Circle;
    Handle<Text> CoinsDeltaText;
    Handle<Text> CurrentCoinsText;
    int TurnCost = 300;
    int CurrentCoinsAmount = 0;
    int PreviousCoinsAmount = 0;
    Handle<Text> Diamonds;
    Handle<Text> Gems;
    int CurrentAmountGems = 0;
    int PreviousAmountGems = 0;
    int CurrentAmountDiamonds = 0;
    int PreviousAmountDiamonds = 0;
    int SpinCount = 0;

    static constexpr float kSpinSeconds = 4;
    static constexpr float kCountSeconds = 0.5f;

    void OnCreate() override;
    void OnFrame() override;

    void TurnWheel();
    void GiveAwardByAngle();
    void RewardCoins(int awardCoins);
    Sequence HideCoinsDelta();
    Sequence UpdateCoinsAmount();
    Sequence UpdateDiamondsAmount();
    Sequence UpdateGemsAmount();

    enum class Counter { Coins, Diamonds, Gems };
    // The counter animation of `which`, to be started as a sequence of any component; it reads
    // the wheel's amounts every frame and ends quietly if the wheel goes away.
    static Sequence CountUp(Handle<FortuneWheelManager> wheel, Counter which);

    bool IsSpinning() const { return _isStarted; }
    float FinalAngle() const { return _finalAngle; }
    float StartAngle() const { return _startAngle; }

private:
    void SetNoticeShown(bool shown);
};

}  // namespace stuntway
