/*
 * Runs one spin from tap to payout and animates the displayed balances. TurnWheel checks the
 * tries, charges the turn and picks the stop angle at once; OnFrame then turns the disc towards
 * that angle and, when the time is up, settles through GiveAwardByAngle and RewardCoins.
 * _isStarted marks the time between charge and payout. The Current amounts change at once, while
 * the Previous amounts keep the value a counter starts from until CountUp brings the two level.
 */
#include "rewards/fortune_wheel.h"

#include <cmath>

#include "core/engine.h"
#include "core/log.h"
#include "core/random.h"
#include "core/time.h"
#include "rewards/minigames_ads.h"
#include "rewards/reward_tables.h"
#include "rewards/try_manager.h"

namespace stuntway {

// StartSequence is given the sequence names as strings, so a name changed here must change at its
// callers too.
void FortuneWheelManager::Describe(Describer<FortuneWheelManager>& d) {
    d.Field("NotEnoughTries", &FortuneWheelManager::NotEnoughTries)
        .Field("_isStarted", &FortuneWheelManager::_isStarted)
        .Field("_sectorsAngles", &FortuneWheelManager::_sectorsAngles)
        .Field("_finalAngle", &FortuneWheelManager::_finalAngle)
        .Field("_startAngle", &FortuneWheelManager::_startAngle)
        .Field("_currentLerpRotationTime", &FortuneWheelManager::_currentLerpRotationTime)
        .Field("TurnButton", &FortuneWheelManager::TurnButton)
        .Field("Circle", &FortuneWheelManager::Circle)
        .Field("CoinsDeltaText", &FortuneWheelManager::CoinsDeltaText)
        .Field("CurrentCoinsText", &FortuneWheelManager::CurrentCoinsText)
        .Field("TurnCost", &FortuneWheelManager::TurnCost)
        .Field("CurrentCoinsAmount", &FortuneWheelManager::CurrentCoinsAmount)
        .Field("PreviousCoinsAmount", &FortuneWheelManager::PreviousCoinsAmount)
        .Field("Diamonds", &FortuneWheelManager::Diamonds)
        .Field("Gems", &FortuneWheelManager::Gems)
        .Field("CurrentAmountGems", &FortuneWheelManager::CurrentAmountGems)
        .Field("PreviousAmountGems", &FortuneWheelManager::PreviousAmountGems)
        .Field("CurrentAmountDiamonds", &FortuneWheelManager::CurrentAmountDiamonds)
        .Field("PreviousAmountDiamonds", &FortuneWheelManager::PreviousAmountDiamonds)
        .Field("SpinCount", &FortuneWheelManager::SpinCount)
        .Handler("TurnWheel", &FortuneWheelManager::TurnWheel)
        .Handler("GiveAwardByAngle", &FortuneWheelManager::GiveAwardByAngle)
        .Handler("RewardCoins", &FortuneWheelManager::RewardCoins)
        .Sequence("HideCoinsDelta", &FortuneWheelManager::HideCoinsDelta)
        .Sequence("UpdateCoinsAmount", &FortuneWheelManager::UpdateCoinsAmount)
        .Sequence("UpdateDiamondsAmount", &FortuneWheelManager::UpdateDiamondsAmount)
        .Sequence("UpdateGemsAmount", &FortuneWheelManager::UpdateGemsAmount);
}

void FortuneWheelManager::OnCreate() {
    // Equal amounts mean that no count is pending when the wheel appears.
    PreviousCoinsAmount = CurrentCoinsAmount;
    if (CurrentCoinsText) CurrentCoinsText->text = std::to_string(CurrentCoinsAmount);
    // The spin and the counters advance by Time::DeltaTime, so a time scale left at zero would
    // freeze them.
    Time::SetTimeScale(1);
}

void FortuneWheelManager::SetNoticeShown(bool shown) {
    if (CoinsDeltaText) CoinsDeltaText->Object().SetActive(shown);
}

void FortuneWheelManager::TurnWheel() {
    if (_isStarted) {
        // The running spin was charged and will pay; a second tap must not charge again.
        Log::Info("FortuneWheelManager: a spin is running; tap ignored");
        return;
    }
    Handle<TryManager> tries = FindObjectOfType<TryManager>();
    if (!tries) {
        Log::Error("FortuneWheelManager: no TryManager in the scene; the turn is refused");
        return;
    }
    if (tries->Tries < 1) {
        if (NotEnoughTries) NotEnoughTries->SetActive(true);
        return;
    }
    tries->OnSpin();
    if (CurrentCoinsAmount < TurnCost) return;
    _currentLerpRotationTime = 0;
    _sectorsAngles.clear();
    // The stops are 30, 60 and so on up to 360 degrees, which makes 0 to 11 the valid indexes for
    // the draw below.
    for (int i = 1; i <= 12; ++i) _sectorsAngles.push_back(30.0f * static_cast<float>(i));
    const float angle = _sectorsAngles[static_cast<std::size_t>(Random::Range(0, 12))];
    _isStarted = true;
    // The balance before the charge is where the counter starts: with 1000 coins and a cost of 300
    // it runs from 1000 down to 700.
    PreviousCoinsAmount = CurrentCoinsAmount;
    // The cost is widened before it is negated, so that even the lowest int has a negative that
    // fits.
    CurrentCoinsAmount = rewards::AddClamped(CurrentCoinsAmount, -static_cast<long long>(TurnCost),
                                             "FortuneWheelManager coins");
    // Five full turns (1800 degrees) come before the chosen stop, in the negative direction: a
    // draw of 90 gives -1890.
    _finalAngle = -(angle + 1800.0f);
    if (CoinsDeltaText) CoinsDeltaText->text = "-" + std::to_string(TurnCost);
    SetNoticeShown(true);
    StartSequence("HideCoinsDelta");
    StartSequence("UpdateCoinsAmount");
}

void FortuneWheelManager::OnFrame() {
    const bool blocked = _isStarted || CurrentCoinsAmount < TurnCost;
    if (TurnButton) {
        TurnButton->interactable = !blocked;
        if (auto* image = TurnButton->Object().GetComponent<Image>())
            image->color = Color(1, 1, 1, blocked ? 0.5f : 1.0f);
    }
    if (!_isStarted) return;
    _currentLerpRotationTime += Time::DeltaTime();
    if (_currentLerpRotationTime > kSpinSeconds) {
        _isStarted = false;
        _currentLerpRotationTime = kSpinSeconds;
        // fmod keeps the sign and drops the full turns: -1890 becomes -90, and -2160 becomes zero.
        // This must come before GiveAwardByAngle, which reads the prize from _startAngle. The next
        // spin also starts here, and since -90 and -1890 are the same position the disc does not
        // jump.
        _startAngle = std::fmod(_finalAngle, 360.0f);
        GiveAwardByAngle();
        // Started once the award has put up its notice, so the winnings stay visible for a second.
        StartSequence("HideCoinsDelta");
    }
    // On the settling frame the time was cut back to kSpinSeconds, so e is 1 and the disc lands on
    // _finalAngle however long that frame was.
    const float e = rewards::QuinticStep(_currentLerpRotationTime / kSpinSeconds);
    const float angle = _startAngle + (_finalAngle - _startAngle) * e;
    if (Circle) Circle->Pose().SetEulerAngles({0, 0, angle});
}

void FortuneWheelManager::GiveAwardByAngle() {
    RewardCoins(rewards::FortunePrize(rewards::WholeDegrees(_startAngle)));
    // Tested before the count is raised, so the first turn (0) asks, the second (1) does not and
    // the third (2) asks again. The prize is already credited by then and does not depend on the
    // ad.
    if (rewards::FortuneWheelAsks(SpinCount)) {
        Log::Info("SpinCount   " + std::to_string(SpinCount));
        MiniGamesAds::RequestInterstitial();
    }
    SpinCount = rewards::Raised(SpinCount);
}

void FortuneWheelManager::RewardCoins(int awardCoins) {
    CurrentCoinsAmount =
        rewards::AddClamped(CurrentCoinsAmount, awardCoins, "FortuneWheelManager coins");
    if (CoinsDeltaText) CoinsDeltaText->text = "+" + std::to_string(awardCoins);
    SetNoticeShown(true);
    // PreviousCoinsAmount is left alone: the count after the charge takes 0.5 s of the 4 s spin,
    // so it normally already equals the charged balance.
    StartSequence("UpdateCoinsAmount");
}

Sequence FortuneWheelManager::HideCoinsDelta() {
    co_await WaitSeconds(1);
    SetNoticeShown(false);
}

Sequence FortuneWheelManager::UpdateCoinsAmount() { return CountUp(this, Counter::Coins); }
Sequence FortuneWheelManager::UpdateDiamondsAmount() { return CountUp(this, Counter::Diamonds); }
Sequence FortuneWheelManager::UpdateGemsAmount() { return CountUp(this, Counter::Gems); }

// The handle is taken by value and so lives in the coroutine's frame, which keeps the lambdas'
// references to it valid across each wait.
Sequence FortuneWheelManager::CountUp(Handle<FortuneWheelManager> wheel, Counter which) {
    // Each frame reads the wheel's amounts afresh: another counter run may have moved them.
    auto amounts = [&wheel, which]() -> std::pair<int*, int*> {
        FortuneWheelManager* w = wheel.TryGet();
        if (!w) return {nullptr, nullptr};
        switch (which) {
            case Counter::Diamonds: return {&w->PreviousAmountDiamonds, &w->CurrentAmountDiamonds};
            case Counter::Gems: return {&w->PreviousAmountGems, &w->CurrentAmountGems};
            default: return {&w->PreviousCoinsAmount, &w->CurrentCoinsAmount};
        }
    };
    auto text = [&wheel, which]() -> Text* {
        FortuneWheelManager* w = wheel.TryGet();
        if (!w) return nullptr;
        const Handle<Text>& t = which == Counter::Diamonds ? w->Diamonds
                                : which == Counter::Gems   ? w->Gems
                                                           : w->CurrentCoinsText;
        return t.TryGet();
    };
    float elapsed = 0;
    do {
        // The pointers lead into the wheel and must not be kept over a wait, because the wheel may
        // be gone by the next frame.
        auto [previous, current] = amounts();
        if (!previous) co_return;
        if (Text* t = text()) t->text = rewards::CountingText(*previous, *current, elapsed);
        elapsed += Time::DeltaTime();
        co_await EndOfFrame();
    } while (elapsed < kCountSeconds);
    // Fetched again after the last wait. Levelling the two amounts makes the next count start from
    // the balance now shown.
    auto [previous, current] = amounts();
    if (!previous) co_return;
    *previous = *current;
    // The final text is exact, while the counting text is limited to seven digits: 12345678 counts
    // as 1.234568E+07 and ends as 12345678.
    if (Text* t = text()) t->text = std::to_string(*current);
}

}  // namespace stuntway
