/*
 * Works out where scene objects lie in the 2D plane and passes collider events on to the single
 * installed backend. FrameOf recurses up to the root, then composes position, angle and scale on
 * the way back down, treating root canvases, UI rectangles and plain transforms differently. With
 * no backend installed, collider calls do nothing and IsTouchingAny answers false.
 */
#include "platform/physics2d.h"

#include <cmath>

#include "core/scene_object.h"
#include "platform/ui.h"

namespace stuntway {
namespace {
Physics2DBackend* gBackend = nullptr;

// The direction local x points to, as an angle in the parent's plane.
float PlaneAngle(const Quat& q) {
    // Only the x and y parts count, so a tilt out of the plane is ignored; a local x turned to (0,
    // 1) reads 90 degrees.
    Vec3 x = q * Vec3::Right();
    return std::atan2(x.y, x.x) * kRad2Deg;
}

struct Frame {
    PlanePose pose;
    Rect rect;                       // the object's own rectangle, frame origin at its pivot
};

// Tests the object itself as well as its ancestors, and answers false for null, so a canvas
// without a parent counts as a root.
bool InsideUi(const SceneObject* o) {
    for (; o; o = o->Parent())
        if (o->GetComponent<UiRect>() || o->GetComponent<Canvas>()) return true;
    return false;
}

Frame FrameOf(const SceneObject& o) {
    const SceneObject* parent = o.Parent();
    // Nothing is cached: each call walks the whole parent chain, so the result reflects the
    // current transforms and its cost grows with depth.
    const Frame up = parent ? FrameOf(*parent) : Frame{};
    const Transform& t = o.Pose();
    Vec2 at;
    float angle = PlaneAngle(t.LocalRotation());
    Vec2 scale{t.LocalScale().x, t.LocalScale().y};
    Frame f;
    const auto* ui = o.GetComponent<UiRect>();
    const auto* canvas = o.GetComponent<Canvas>();
    if (canvas && !InsideUi(parent)) {
        // A root canvas: the plane's origin, its reference resolution as its rectangle.
        at = {};
        angle = 0;
        scale = {1, 1};
        f.rect = {0, 0, canvas->referenceResolution.x, canvas->referenceResolution.y};
    } else if (ui) {
        // Resolve works against the parent's rectangle, and the result is then re-based on the
        // pivot. A resolved {100, 50, 200, 40} with pivot (0.5, 0.5) puts the origin at (200, 70)
        // and the rectangle at {-100, -20, 200, 40}, which is what children resolve against.
        const Rect r = ui->Resolve(up.rect);
        at = {r.x + ui->pivot.x * r.width, r.y + ui->pivot.y * r.height};
        f.rect = {-ui->pivot.x * r.width, -ui->pivot.y * r.height, r.width, r.height};
    } else {
        at = {t.LocalPosition().x, t.LocalPosition().y};
    }
    f.pose.position = up.pose.TransformPoint(at);
    // Angles are summed without wrapping, so 350 and 20 give 370.
    f.pose.angle = up.pose.angle + angle;
    f.pose.scale = {up.pose.scale.x * scale.x, up.pose.scale.y * scale.y};
    return f;
}
}  // namespace

// Scales, then rotates, then translates; the order matters. Local (1, 0) with scale 2, angle 90
// and position (5, 5) lands on (5, 7).
Vec2 PlanePose::TransformPoint(Vec2 local) const {
    const float a = angle * kDeg2Rad, c = std::cos(a), s = std::sin(a);
    const Vec2 p{local.x * scale.x, local.y * scale.y};
    return {position.x + c * p.x - s * p.y, position.y + s * p.x + c * p.y};
}

PlanePose PlanePoseOf(const SceneObject& object) { return FrameOf(object).pose; }

// ---- Physics2D --------------------------------------------------------------------------------

void Physics2D::Use(Physics2DBackend* backend) { gBackend = backend; }
Physics2DBackend* Physics2D::Backend() { return gBackend; }

// ---- colliders --------------------------------------------------------------------------------

void Collider2D::Refresh() {
    if (mBackend && gBackend) gBackend->RefreshCollider(*this);
}

bool Collider2D::IsTouchingAny() const {
    return mBackend && gBackend && gBackend->IsTouchingAny(*this);
}

// Needs only an installed backend, while the other calls also require mBackend to be set on the
// collider.
void Collider2D::OnEnable() {
    if (gBackend) gBackend->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (mBackend && gBackend) gBackend->RemoveCollider(*this);
}

// Uses the same guard as OnDisable, so a collider whose mBackend is null is not handed over for
// removal.
void Collider2D::OnDestroy() {
    if (mBackend && gBackend) gBackend->RemoveCollider(*this);
}

void BoxCollider2D::Describe(Describer<BoxCollider2D>& d) {
    d.Handler("Refresh", &BoxCollider2D::Refresh)
        .Handler("IsTouchingAny", &BoxCollider2D::IsTouchingAny);
}

void CircleCollider2D::Describe(Describer<CircleCollider2D>& d) {
    d.Field("radius", &CircleCollider2D::radius)
        .Handler("Refresh", &CircleCollider2D::Refresh)
        .Handler("IsTouchingAny", &CircleCollider2D::IsTouchingAny);
}

void PolygonCollider2D::Describe(Describer<PolygonCollider2D>& d) {
    d.Handler("Refresh", &PolygonCollider2D::Refresh)
        .Handler("IsTouchingAny", &PolygonCollider2D::IsTouchingAny);
}

}  // namespace stuntway
