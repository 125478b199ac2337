// VehicleEffects: what a player car throws off as it drives, fed to the scene's ParticleField.
// Tyre smoke and skid marks under each grounded tyre that slides (sideways past a slip angle,
// or spinning or locked along its roll); a flame at the exhausts while the nitro burns; sparks
// where the body strikes something at speed; dust under the tyres that land after a time in
// the air, more the harder the landing; and once, when the car is wrecked, a burst of fire,
// smoke and dark chunks. It only reads the car: nothing it does changes the drive.
#pragma once

#include <array>

#include "core/describe.h"
#include "core/scene_query.h"
#include "platform/particles.h"

namespace stuntway {

class DrivingControls;
class RigidBody;
class VehicleController;

class VehicleEffects : public Component {
    SW_COMPONENT(VehicleEffects)
public:
    static void Describe(Describer<VehicleEffects>& d);

    float sideSlip = 0.3f;           ///< tan of the slip angle past which a tyre smokes
    float spinSlip = 0.6f;           ///< slip ratio past which a spinning or locked tyre smokes
    float slideSpeed = 2.5f;         ///< m/s the car moves at least for a tyre to smoke
    float smokeRate = 12;            ///< puffs per second per tyre at a full slide
    float landingAirSeconds = 0.35f; ///< s in the air before a landing raises dust
    float landingSpeed = 2;          ///< m/s down at least for a landing to raise dust
    float sparkSpeed = 4;            ///< m/s a body strike needs to throw sparks
    float flameRate = 40;            ///< flame puffs per second per exhaust

    // Tyres that slid in the last frame, and whether the exhausts burned then.
    int SlidingTyres() const { return mSliding; }
    bool Burning() const { return mBurning; }
    bool Exploded() const { return mExploded; }

    void OnStart() override;
    void OnLateFrame() override;
    void OnContact(const ColliderHit& hit) override;

private:
    void Tyres(ParticleField& field, VehicleController& car, const RigidBody& body, float dt);
    void Landing(ParticleField& field, VehicleController& car, const RigidBody& body, float dt);
    void Flame(ParticlePool& pool, const VehicleController& car, const RigidBody& body, float dt);
    void Explode(ParticlePool& pool, const RigidBody& body);
    bool NitroBurns();

    HeldComponent<VehicleController> mCar;
    HeldComponent<RigidBody> mBody;
    HeldSearch<DrivingControls> mControls;
    EffectRandom mRandom;
    std::array<int, 4> mTrails{-1, -1, -1, -1};
    std::array<float, 4> mSmokeDue{};
    float mFlameDue = 0;
    float mAirSeconds = 0;
    float mFallSpeed = 0;            // m/s down, last seen in the air
    int mSliding = 0;
    bool mBurning = false;
    bool mExploded = false;
};

}  // namespace stuntway
