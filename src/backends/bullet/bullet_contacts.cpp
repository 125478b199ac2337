// Contacts: after each step the touching pairs of colliders, each at its deepest point, are
// compared with the last step's; new pairs become trigger entries or contacts, ended trigger
// pairs trigger exits. The notices wait for DeliverEvents, outside Bullet's own calls.
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <tuple>

#include "backends/bullet/bullet_edges.h"
#include "backends/bullet/bullet_world.h"
#include "backends/bullet/bullet_world_impl.h"
#include "core/scene_object.h"
#include "core/time.h"

namespace stuntway::bullet {

bool AdjustMeshEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA,
                           int indexA, const btCollisionObjectWrapper* b, int partB, int indexB) {
    // The utility looks for the triangle on its first object and leaves other pairs alone;
    // the triangle's entry in the edge map is worked out when first asked for.
    PrepareEdgeContact(b, partB, indexB);
    btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
    PrepareEdgeContact(a, partA, indexA);
    btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
    return true;
}

namespace {
// Sorts the scan's touches by pair, one touch per pair: the first of its deepest points in scan
// order.
void MergeByPair(std::vector<Touch>& touches) {
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
        return std::tie(x.key, x.order) < std::tie(y.key, y.order);
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        if (kept > 0 && touches[kept - 1].key == touches[i].key) {
            Touch& into = touches[kept - 1];
            const Touch& more = touches[i];
            if (more.depth < into.depth) {
                into.depth = more.depth;
                into.normalOnB = more.normalOnB;
                into.point = more.point;
                into.relativeSpeed = more.relativeSpeed;
            }
            continue;
        }
        if (kept != i) touches[kept] = std::move(touches[i]);
        ++kept;
    }
    touches.erase(touches.begin() + static_cast<std::ptrdiff_t>(kept), touches.end());
}

// The touch of a pair in a list sorted by key.
const Touch* Find(const std::vector<Touch>& touches, const IdPair& key) {
    auto it = std::lower_bound(touches.begin(), touches.end(), key,
                               [](const Touch& t, const IdPair& k) { return t.key < k; });
    return it != touches.end() && it->key == key ? &*it : nullptr;
}
}  // namespace

void BulletWorld::Impl::CollectPairs() {
    touches.swap(lastTouches);
    touches.clear();
    std::uint32_t order = 0;
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
        const int points = pm->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = pm->getBody0();
        const btCollisionObject* o1 = pm->getBody1();
        for (int i = 0; i < points; ++i) {
            const btManifoldPoint& pt = pm->getContactPoint(i);
            BackendCollider* c0 = Resolve(o0, pt.m_index0);
            BackendCollider* c1 = Resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            if (c0->body && c0->body == c1->body) continue;
            bool swap = c0->id > c1->id;
            BackendCollider* a = swap ? c1 : c0;
            BackendCollider* b = swap ? c0 : c1;
            const IdPair key{a->id, b->id};
            // A manifold's points are one pair's, mostly: they merge here, the rest below.
            if (touches.empty() || touches.back().key != key) {
                Touch& fresh = touches.emplace_back();
                fresh.key = key;
                fresh.order = order++;
                fresh.a = a->component;
                fresh.b = b->component;
                fresh.trigger = a->collider->isTrigger || b->collider->isTrigger;
            }
            Touch& t = touches.back();
            float depth = pt.getDistance();
            if (depth < t.depth) {
                t.depth = depth;
                // Bullet's normal points from body1 towards body0.
                btVector3 n = pt.m_normalWorldOnB;
                bool aIsBody0 = !swap;
                t.normalOnB = aIsBody0 ? n : -n;
                t.point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
                auto pointVelocity = [&](const BackendCollider* c) {
                    if (!c->body) return btVector3(0, 0, 0);
                    const BackendBody& body = *c->body;
                    btVector3 r = t.point - body.rb->getCenterOfMassPosition();
                    return body.preLinear + body.preAngular.cross(r);
                };
                t.relativeSpeed = (pointVelocity(a) - pointVelocity(b)).length();
            }
        }
    }
    // Nothing touched before or now: nothing to compare.
    if (touches.empty() && pairs.Touching().empty()) return;
    if (touches.size() > 1) MergeByPair(touches);

    pairs.BeginStep();
    for (const Touch& t : touches) pairs.Add(t.key.a, t.key.b);
    pairs.EndStep();
    for (const IdPair& key : pairs.Entered())
        if (const Touch* t = Find(touches, key))
            notices.push_back(
                Notice{t->trigger ? ContactNotice::TriggerEnter : ContactNotice::Contact, t->a,
                       t->b, FromBt(t->point), FromBt(t->normalOnB), t->relativeSpeed});
    for (const IdPair& key : pairs.Exited())
        if (const Touch* t = Find(lastTouches, key); t && t->trigger)
            notices.push_back(Notice{ContactNotice::TriggerExit, t->a, t->b, {}, {}, 0});
}

void BulletWorld::Impl::Deliver(const Notice& n) {
    Collider* a = n.a.TryGet();
    Collider* b = n.b.TryGet();
    // A collider that left the world since (disabled, deactivated, destroyed) hears nothing.
    if (!a || !b || !BulletWorld::Slot(*a) || !BulletWorld::Slot(*b)) return;
    const bool contact = n.kind == ContactNotice::Contact;
    auto describe = [&](Collider& other, const Vec3& normal) {
        ColliderHit hit;
        hit.object = Handle<SceneObject>(&other.Object());
        BackendCollider* rec = BulletWorld::Slot(other);
        hit.root = Handle<SceneObject>(rec && rec->body ? &rec->body->body->Object()
                                                        : &other.Object().Root());
        hit.tag = other.Object().Tag();
        if (contact) {
            hit.pointWorld = n.point;
            hit.normalWorld = normal;
            hit.relativeSpeed = n.relativeSpeed;
        }
        return hit;
    };
    auto send = [&](Collider& self, Collider& other, const Vec3& normal) {
        BackendCollider* rec = BulletWorld::Slot(self);
        if (!rec) return;
        SceneObject* bodyObject = rec->body ? &rec->body->body->Object() : nullptr;
        Handle<SceneObject> selfObject(&self.Object());
        Handle<SceneObject> bodyHandle(bodyObject);
        ColliderHit hit = describe(other, normal);
        Engine& engine = Engine::Current();
        if (selfObject) engine.SendNotice(*selfObject, n.kind, hit);
        if (bodyObject && bodyHandle && bodyHandle.TryGet() != selfObject.TryGet())
            engine.SendNotice(*bodyHandle, n.kind, hit);
    };
    send(*a, *b, n.normalOnB);
    // The first side's handlers may have switched the second off.
    a = n.a.TryGet();
    b = n.b.TryGet();
    if (!a || !b || !BulletWorld::Slot(*b)) return;
    send(*b, *a, -n.normalOnB);
}

void BulletWorld::DeliverEvents() {
    if (!mImpl->notices.empty()) {
        mImpl->delivering.swap(mImpl->notices);
        for (const Notice& n : mImpl->delivering) mImpl->Deliver(n);
        mImpl->delivering.clear();
    }
    // After the frame's last step the objects show the blend for the time left over.
    if (!Time::FixedStepDue()) {
        mImpl->Interpolate(Time::FixedStepFraction());
        mImpl->interpolatedThisFrame = true;
    }
}

}  // namespace stuntway::bullet
