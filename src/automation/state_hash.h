// State hash: the simulation's state as a few 64-bit FNV-1a hashes over the exact bit patterns of
// its numbers, one per part, so that two runs that differ say which part went its own way:
// every rigid body in a world (pose and velocities), every wheel (suspension, spin, rpm, contact),
// the player car's health, the checkpoints reached and the level timer.
#pragma once

#include <cstdint>
#include <string>

#include "core/fnv1a.h"

namespace stuntway {
class Engine;

namespace automation {

using ::stuntway::Fnv1a;

struct StateHash {
    std::uint64_t bodies = 0, wheels = 0, health = 0, checkpoint = 0, time = 0;

    bool operator==(const StateHash&) const = default;
};

// The hash of the engine's state now (call between frames or after a physics step).
StateHash HashState(const Engine& engine);

// The names of the parts where `a` and `b` differ, joined by ", " ("" when none do).
std::string DifferingParts(const StateHash& a, const StateHash& b);

}  // namespace automation
}  // namespace stuntway
