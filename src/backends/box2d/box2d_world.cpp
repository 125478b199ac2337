#include "backends/box2d/box2d_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/scene_object.h"
#include "platform/contact_pairs.h"

namespace stuntway {

// The world's record of one 2D collider component.
struct BackendCollider2D {
    Handle<Collider2D> component;
    Collider2D* collider = nullptr;  // valid while the record exists (removal clears the slot)
    std::uint64_t id = 0;            // a new one each time the collider joins
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;    // nullptr while the shape is refused
    PlanePose placed;                // the pose last pushed
    bool dirty = true;               // shape to (re)build at the next step
};

namespace box2d {
namespace {
// Box2D works best with bodies of about a metre: a hundred canvas units are one.
constexpr float kUnitsPerMetre = 100;

b2Vec2 ToB2(Vec2 v) { return {v.x / kUnitsPerMetre, v.y / kUnitsPerMetre}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre}; }

BackendCollider2D* RecordOf(b2Fixture* f) {
    return reinterpret_cast<BackendCollider2D*>(f->GetUserData().pointer);
}

struct Notice {
    Handle<Collider2D> a, b;         // a has the smaller id
    Vec2 point;                      // canvas units
};

// A pair in touch after a step; its fixtures are valid only within that step.
struct Touch {
    IdPair key;
    b2Fixture* a = nullptr;
    b2Fixture* b = nullptr;
};

// Where two fixtures overlap: the middle of their boxes' common part.
Vec2 OverlapMiddle(const b2Fixture& a, const b2Fixture& b) {
    const b2AABB& ba = a.GetAABB(0);
    const b2AABB& bb = b.GetAABB(0);
    b2Vec2 lo = b2Max(ba.lowerBound, bb.lowerBound), hi = b2Min(ba.upperBound, bb.upperBound);
    return FromB2(0.5f * (lo + hi));
}

struct SameObjectFilter : b2ContactFilter {
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        Collider2D* ca = RecordOf(a)->collider;
        Collider2D* cb = RecordOf(b)->collider;
        return &ca->Object() != &cb->Object();
    }
};

// A convex outline Box2D takes: 3 to 8 distinct points spanning some area.
bool CheckPolygon(const std::vector<b2Vec2>& p, std::string& why) {
    if (p.size() < 3 || p.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) {
        why = "needs 3 to " + std::to_string(b2_maxPolygonVertices) + " points";
        return false;
    }
    for (std::size_t i = 0; i < p.size(); ++i)
        for (std::size_t j = i + 1; j < p.size(); ++j)
            if (b2DistanceSquared(p[i], p[j]) < 0.25f * b2_linearSlop * b2_linearSlop) {
                why = "has points on top of each other";
                return false;
            }
    // Convex and not flat: every turn the same way, and some area.
    float area = 0;
    int sign = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const b2Vec2 &a = p[i], &b = p[(i + 1) % p.size()], &c = p[(i + 2) % p.size()];
        area += b2Cross(a, b);
        float turn = b2Cross(b - a, c - b);
        if (std::fabs(turn) < 1e-9f) continue;
        int s = turn > 0 ? 1 : -1;
        if (sign != 0 && s != sign) {
            why = "is not convex";
            return false;
        }
        sign = s;
    }
    if (std::fabs(area) * 0.5f < 1e-6f) {
        why = "has no area";
        return false;
    }
    return true;
}
}  // namespace

struct Box2DWorld::Impl {
    b2World world{b2Vec2(0, 0)};
    SameObjectFilter filter;
    std::vector<std::unique_ptr<BackendCollider2D>> records;   // join order
    std::uint64_t nextId = 1;
    ContactPairs pairs;
    std::vector<Touch> touches;      // by key, within a step
    std::vector<Notice> notices, delivering;

    Impl() {
        world.SetContactFilter(&filter);
        world.SetAllowSleeping(false);
    }

    void DropFixture(BackendCollider2D& r) {
        if (r.fixture) r.body->DestroyFixture(r.fixture);   // ends its contacts
        r.fixture = nullptr;
    }

    void Build(BackendCollider2D& r, const PlanePose& pose) {
        DropFixture(r);
        // A new shape touches what it overlaps anew.
        pairs.Forget(r.id);
        r.dirty = false;
        Collider2D& c = *r.collider;
        const Vec2 s{std::fabs(pose.scale.x), std::fabs(pose.scale.y)};
        auto local = [&](Vec2 p) { return ToB2({(p.x + c.offset.x) * pose.scale.x,
                                                (p.y + c.offset.y) * pose.scale.y}); };
        b2PolygonShape polygon;
        b2CircleShape circle;
        b2Shape* shape = nullptr;
        std::string why;
        if (auto* box = dynamic_cast<BoxCollider2D*>(&c)) {
            const float hx = std::fabs(box->size.x) * s.x * 0.5f / kUnitsPerMetre;
            const float hy = std::fabs(box->size.y) * s.y * 0.5f / kUnitsPerMetre;
            if (hx < b2_linearSlop || hy < b2_linearSlop) {
                why = "is too small";
            } else {
                polygon.SetAsBox(hx, hy, local({}), 0);
                shape = &polygon;
            }
        } else if (auto* round = dynamic_cast<CircleCollider2D*>(&c)) {
            const float r2 = std::fabs(round->radius) * std::max(s.x, s.y) / kUnitsPerMetre;
            if (r2 < b2_linearSlop) {
                why = "is too small";
            } else {
                circle.m_radius = r2;
                circle.m_p = local({});
                shape = &circle;
            }
        } else if (auto* poly = dynamic_cast<PolygonCollider2D*>(&c)) {
            std::vector<b2Vec2> pts;
            for (Vec2 p : poly->points) pts.push_back(local(p));
            if (CheckPolygon(pts, why)) {
                polygon.Set(pts.data(), static_cast<int32>(pts.size()));
                shape = &polygon;
            }
        } else {
            why = "has no shape";
        }
        if (!shape) {
            Log::Error(std::string(c.TypeName()) + " on " + c.Object().Name() + " " + why +
                       ": it touches nothing");
            return;
        }
        b2FixtureDef def;
        def.shape = shape;
        def.isSensor = true;   // contacts only: nothing pushes anything
        def.density = 1;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
        r.fixture = r.body->CreateFixture(&def);
    }

    // The pairs touching after the step; the ones new since the last step become entries.
    void CollectEntries() {
        touches.clear();
        pairs.BeginStep();
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
            if (!c->IsTouching()) continue;
            b2Fixture* fa = c->GetFixtureA();
            b2Fixture* fb = c->GetFixtureB();
            std::uint64_t ia = RecordOf(fa)->id, ib = RecordOf(fb)->id;
            if (ia > ib) {
                std::swap(ia, ib);
                std::swap(fa, fb);
            }
            touches.push_back({IdPair{ia, ib}, fa, fb});
            pairs.Add(ia, ib);
        }
        pairs.EndStep();
        std::sort(touches.begin(), touches.end(),
                  [](const Touch& x, const Touch& y) { return x.key < y.key; });
        for (const IdPair& key : pairs.Entered()) {
            auto it = std::lower_bound(touches.begin(), touches.end(), key,
                                       [](const Touch& t, const IdPair& k) { return t.key < k; });
            if (it == touches.end() || it->key != key) continue;
            notices.push_back({RecordOf(it->a)->component, RecordOf(it->b)->component,
                               OverlapMiddle(*it->a, *it->b)});
        }
        touches.clear();   // the fixtures may go before the next step
    }
};

Box2DWorld::Box2DWorld() : mImpl(std::make_unique<Impl>()) {}

Box2DWorld::~Box2DWorld() {
    Uninstall();
    for (auto& r : mImpl->records)
        if (Collider2D* c = r->component.TryGet()) Slot(*c) = nullptr;
}

void Box2DWorld::Install(Engine& engine) {
    mEngine = &engine;
    engine.AddSystem(this);
    Physics2D::Use(this);
}

void Box2DWorld::Uninstall() {
    if (mEngine && Engine::Exists() && &Engine::Current() == mEngine) mEngine->RemoveSystem(this);
    mEngine = nullptr;
    if (Physics2D::Backend() == this) Physics2D::Use(nullptr);
}

int Box2DWorld::ColliderCount() const { return static_cast<int>(mImpl->records.size()); }

void Box2DWorld::AddCollider(Collider2D& collider) {
    if (Slot(collider)) return;
    auto rec = std::make_unique<BackendCollider2D>();
    rec->component = Handle<Collider2D>(&collider);
    rec->collider = &collider;
    rec->id = mImpl->nextId++;
    b2BodyDef def;
    // Contacts need a moving body on one side; ours are moved by hand and never integrate.
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.allowSleep = false;
    def.fixedRotation = true;
    rec->body = mImpl->world.CreateBody(&def);
    Slot(collider) = rec.get();
    mImpl->records.push_back(std::move(rec));
}

void Box2DWorld::RemoveCollider(Collider2D& collider) {
    BackendCollider2D* r = Slot(collider);
    if (!r) return;
    mImpl->world.DestroyBody(r->body);   // ends its contacts without an entry
    mImpl->pairs.Forget(r->id);
    Slot(collider) = nullptr;
    std::erase_if(mImpl->records,
                  [r](const std::unique_ptr<BackendCollider2D>& p) { return p.get() == r; });
}

void Box2DWorld::RefreshCollider(Collider2D& collider) {
    if (BackendCollider2D* r = Slot(collider)) r->dirty = true;
}

bool Box2DWorld::IsTouchingAny(const Collider2D& collider) const {
    BackendCollider2D* r = Slot(collider);
    if (!r) return false;
    for (b2ContactEdge* e = r->body->GetContactList(); e; e = e->next)
        if (e->contact->IsTouching()) return true;
    return false;
}

void Box2DWorld::StepPhysics(float dt) {
    for (auto& r : mImpl->records) {
        const PlanePose pose = PlanePoseOf(r->collider->Object());
        if (pose.scale.x != r->placed.scale.x || pose.scale.y != r->placed.scale.y) r->dirty = true;
        if (r->dirty) mImpl->Build(*r, pose);
        if (pose.position.x != r->placed.position.x || pose.position.y != r->placed.position.y ||
            pose.angle != r->placed.angle)
            r->body->SetTransform(ToB2(pose.position), pose.angle * kDeg2Rad);
        r->body->SetLinearVelocity({0, 0});
        r->placed = pose;
    }
    // An empty world has nothing to move or touch; its step would only read the clock.
    if (mImpl->world.GetBodyCount() > 0) mImpl->world.Step(dt, 1, 1);
    mImpl->CollectEntries();
}

void Box2DWorld::DeliverEvents() {
    mImpl->delivering.swap(mImpl->notices);
    if (!Engine::Exists()) {
        mImpl->delivering.clear();
        return;
    }
    Engine& engine = Engine::Current();
    for (const Notice& n : mImpl->delivering) {
        Collider2D* a = n.a.TryGet();
        Collider2D* b = n.b.TryGet();
        // A collider switched off since hears nothing.
        if (!a || !b || !Slot(*a) || !Slot(*b)) continue;
        auto tell = [&](Collider2D& self, Collider2D& other) {
            ColliderHit hit;
            hit.object = Handle<SceneObject>(&other.Object());
            hit.root = Handle<SceneObject>(&other.Object().Root());
            hit.tag = other.Object().Tag();
            hit.pointWorld = {n.point.x, n.point.y, 0};
            Vec2 from = PlanePoseOf(other.Object()).position;
            Vec2 to = PlanePoseOf(self.Object()).position;
            Vec3 away{to.x - from.x, to.y - from.y, 0};
            hit.normalWorld = away.LengthSquared() > 1e-12f ? away.Normalized() : Vec3{};
            engine.SendNotice(self.Object(), ContactNotice::Contact2D, hit);
        };
        tell(*a, *b);
        // Heard on both sides, even if the first side's answer switched the second off.
        tell(*b, *a);
    }
    mImpl->delivering.clear();
}

}  // namespace box2d
}  // namespace stuntway
