// Spin_wheel_1: the pointer of a one-pointer prize wheel. Its contact with a sector settles a
// turn: "Spin Count  " with the wheel's SpinCount, the sector's tag, the prize of every rule set
// whose flag is set (in the order random_spinwheel, diamonds_Spin_wheel, WheelStar), SpinCount
// raised, then the cadence of games 2, 5 and 7. Without Coins_manager nothing is paid, without
// the wheel nothing is counted (one error line each).
#pragma once

#include "core/describe.h"

namespace stuntway {

class Spin_wheel_1 : public Component {
    SW_COMPONENT(Spin_wheel_1)
public:
    static void Describe(Describer<Spin_wheel_1>& d);

    bool diamonds_Spin_wheel = false;
    bool random_spinwheel = false;
    bool WheelStar = false;

    void OnContact2D(const ColliderHit& hit) override;
};

}  // namespace stuntway
