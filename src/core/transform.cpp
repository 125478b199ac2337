/*
 * Stores each pose relative to the parent and works out world values on demand by walking up the
 * parent chain; nothing is cached, so a moved parent shows at once in its children. World setters
 * convert their argument into the parent's frame and write only the local fields. LookAt,
 * RotateAround and Translate are built on those getters and setters.
 */
#include "core/transform.h"

#include "core/scene_object.h"

namespace stuntway {
namespace {

struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// The world pose in one walk up the chain. Each level takes the same steps, in the same order,
// as reading its parent's Position, Rotation and LossyScale one by one would, so the numbers are
// the same to the last bit; it only stops recomputing the parents for each of the three.
WorldPose WorldOf(const Transform& t) {
    const Transform* p = t.Parent();
    if (!p) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    const WorldPose pw = WorldOf(*p);
    // With the parent at (10,0,0), unrotated and scaled by 2, a local position of (1,0,0) gives
    // (12,0,0).
    return {pw.position + pw.rotation * Scale(pw.scale, t.LocalPosition()),
            (pw.rotation * t.LocalRotation()).Normalized(), Scale(pw.scale, t.LocalScale())};
}

}  // namespace

Transform* Transform::Parent() const {
    SceneObject* p = mOwner.Parent();
    return p ? &p->Pose() : nullptr;
}

Vec3 Transform::Position() const {
    const Transform* p = Parent();
    return p ? WorldOf(*this).position : mLocalPosition;
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* p = Parent();
    mLocalPosition = p ? p->InverseTransformPoint(world) : world;
}

Quat Transform::Rotation() const {
    const Transform* p = Parent();
    return p ? (WorldOf(*p).rotation * mLocalRotation).Normalized() : mLocalRotation;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* p = Parent();
    // World is parent times local, so local is the parent's inverse times world; the conjugate
    // equals the inverse only for unit quaternions, hence the normalizing.
    mLocalRotation = (p ? p->Rotation().Conjugate() * world : world).Normalized();
}

Vec3 Transform::EulerAngles() const { return Rotation().EulerAngles(); }
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(Quat::Euler(degrees)); }

void Transform::SetPositionAndRotation(const Vec3& world, const Quat& rotation) {
    SetPosition(world);
    SetRotation(rotation);
}

Vec3 Transform::LossyScale() const {
    const Transform* p = Parent();
    return p ? Scale(WorldOf(*p).scale, mLocalScale) : mLocalScale;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    const WorldPose w = WorldOf(*this);
    return w.position + w.rotation * Scale(w.scale, local);
}

// Undoes TransformPoint in reverse order: offset, rotation, then scale. An axis scaled to zero has
// no inverse and yields 0 instead of infinity.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const WorldPose w = WorldOf(*this);
    Vec3 s = w.scale;
    Vec3 d = w.rotation.Conjugate() * (world - w.position);
    auto inv = [](float v) { return v != 0 ? 1.0f / v : 0.0f; };
    return {d.x * inv(s.x), d.y * inv(s.y), d.z * inv(s.z)};
}

void Transform::LookAt(const Vec3& targetWorld, const Vec3& up) {
    Vec3 dir = targetWorld - Position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation is
    // kept.
    if (dir.LengthSquared() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    Quat q = Quat::Euler(eulerDegrees);
    if (space == Space::Self)
        mLocalRotation = (mLocalRotation * q).Normalized();
    else
        SetRotation(q * Rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
    Quat q = Quat::AngleAxis(degrees, axis);
    if (space == Space::Self)
        mLocalRotation = (mLocalRotation * q).Normalized();
    else
        SetRotation(q * Rotation());
}

void Transform::RotateAround(const Vec3& pointWorld, const Vec3& axisWorld, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axisWorld);
    // Swings the offset from the point: half a turn about y through the origin takes (1,0,0) to
    // (-1,0,0). The rotation is then turned equally.
    SetPosition(pointWorld + q * (Position() - pointWorld));
    SetRotation(q * Rotation());
}

void Transform::Translate(const Vec3& delta, Space space) {
    // A Self delta is rotated but not scaled, so its length stays in world units.
    SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

}  // namespace stuntway
