// Transform: the pose of a scene object relative to its parent (local position, rotation and
// scale), with world-space reads and writes computed through the parent chain.
// World = parent world * local; a point p maps to position + rotation * (scale ⊙ p).
#pragma once

#include "core/math.h"

namespace stuntway {

class SceneObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(SceneObject& owner) : mOwner(owner) {}

    Vec3 Position() const;                       // world
    void SetPosition(const Vec3& world);
    Quat Rotation() const;                       // world
    void SetRotation(const Quat& world);
    Vec3 EulerAngles() const;                    // world, degrees in [0, 360)
    void SetEulerAngles(const Vec3& degrees);    // world
    void SetPositionAndRotation(const Vec3& world, const Quat& rotation);

    Vec3 LocalPosition() const { return mLocalPosition; }
    void SetLocalPosition(const Vec3& p) { mLocalPosition = p; }
    Quat LocalRotation() const { return mLocalRotation; }
    void SetLocalRotation(const Quat& q) { mLocalRotation = q.Normalized(); }
    Vec3 LocalEulerAngles() const { return mLocalRotation.EulerAngles(); }
    void SetLocalEulerAngles(const Vec3& degrees) { mLocalRotation = Quat::Euler(degrees); }
    Vec3 LocalScale() const { return mLocalScale; }
    void SetLocalScale(const Vec3& s) { mLocalScale = s; }
    Vec3 LossyScale() const;                     // product of scales up the chain

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const {
        return Rotation().Conjugate() * world;
    }

    // Turns +z towards `targetWorld`, keeping +y towards `up`.
    void LookAt(const Vec3& targetWorld, const Vec3& up = Vec3::Up());
    // Euler rotation (z, x, y order) in the object's own or the world frame.
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    // Turns the object about a world axis through a world point.
    void RotateAround(const Vec3& pointWorld, const Vec3& axisWorld, float degrees);
    void Translate(const Vec3& delta, Space space = Space::Self);

    SceneObject& Object() const { return mOwner; }
    Transform* Parent() const;

private:
    SceneObject& mOwner;
    Vec3 mLocalPosition;
    Quat mLocalRotation;
    Vec3 mLocalScale = Vec3::One();
};

}  // namespace stuntway
