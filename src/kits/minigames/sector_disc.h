// Sector disc: the turning disc of a prize wheel. Each sector is a child object carrying a tag
// and a PolygonCollider2D wedge; the disc turns in the plane, its children with it. A spin eases
// out over its duration and comes to rest with the centre of one sector under the pointer, so a
// pointer narrower than a sector touches exactly one sector at rest.
//
// Angles are degrees, counter-clockwise, in the plane of the disc's parent; sector i spans
// [i, i + 1) * 360 / count from the disc's own +x axis. A spin always turns clockwise. A second
// pointer at pointerAngle + k * 360 / count (opposite, say, on an even count) also rests on a
// sector's centre. The disc starts at rest the same way, turned by at most half a sector.
#pragma once

#include <string>
#include <vector>

#include "core/describe.h"
#include "platform/physics2d.h"

namespace stuntway {

class SectorDisc : public Component {
    SW_COMPONENT(SectorDisc)
public:
    static void Describe(Describer<SectorDisc>& d);

    float pointerAngle = 90;         ///< degrees, where the pointer stands (90: straight up)
    int fullTurns = 4;               ///< whole clockwise turns before the last part of a spin

    // Adds `tags.size()` sector children (3 to 36) of radius `radius` (canvas units) with wedge
    // colliders; earlier sectors are kept. Returns false (one log line) for a count out of range.
    bool BuildSectors(const std::vector<std::string>& tags, float radius);
    int SectorCount() const;
    // Switches every sector collider on or off (off ends their contacts silently).
    void SetSectorColliders(bool on);
    bool SectorCollidersOn() const { return mCollidersOn; }

    // Starts a spin of `seconds` (> 0) of game time to rest on sector `sector`, or on a random
    // sector when `sector` is -1 or out of range. Returns the sector it will rest on, or -1 when
    // a spin is still running (ignored).
    int StartSpin(float seconds, int sector = -1);
    bool IsSpinning() const { return mSpinning; }
    // The sector under the pointer at the disc's present angle.
    int SectorUnderPointer() const;
    // The tag of sector `index`, or "" for none.
    std::string SectorTag(int index) const;
    float Angle() const { return mAngle; }   ///< degrees, the disc's own turn in its parent
    // The angle, within half a sector of the present one, that puts the middle of the sector now
    // under the pointer right under it; the disc takes it when it starts.
    float CentredRestAngle() const;

    // Quintic ease-out of a spin: fast start, zero speed at the end. x in [0, 1].
    static float EaseOut(float x);

    void OnStart() override;
    void OnFrame() override;

private:
    void ApplyAngle();
    std::vector<PolygonCollider2D*> Sectors() const;   // within this call only

    bool mSpinning = false;
    bool mCollidersOn = true;
    float mAngle = 0;
    float mFrom = 0;
    float mTo = 0;
    float mElapsed = 0;
    float mDuration = 1;
    int mTarget = -1;
};

}  // namespace stuntway
