/*
 * Counts down a visit's tries with `once` as a latch: OnSpin closes it and schedules BoolTrue,
 * which reopens it and takes one try. ResetTries refills the count but leaves the latch and a
 * pending BoolTrue alone.
 */
#include "rewards/try_manager.h"

#include "rewards/reward_tables.h"

namespace stuntway {

void TryManager::Describe(Describer<TryManager>& d) {
    d.Field("Tries", &TryManager::Tries)
        .Field("IntialTries", &TryManager::IntialTries)
        .Field("once", &TryManager::once)
        .Handler("OnSpin", &TryManager::OnSpin)
        .Handler("BoolTrue", &TryManager::BoolTrue)
        .Handler("ResetTries", &TryManager::ResetTries);
}

void TryManager::OnStart() {
    once = true;
    Tries = IntialTries;
}

void TryManager::OnSpin() {
    if (!once) return;
    once = false;
    CallLater("BoolTrue", 1);
}

void TryManager::BoolTrue() {
    once = true;
    Tries = rewards::AddClamped(Tries, -1, "TryManager Tries");
}

void TryManager::ResetTries() { Tries = IntialTries; }

}  // namespace stuntway
