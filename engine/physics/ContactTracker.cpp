/*
 * Turns Bullet's contact manifolds into enter and exit callbacks. Update gathers the overlapping
 * collider pairs, compares them with the active ones, copies contact data for new pairs, then
 * delivers exits before enters. Both pair lists must stay sorted by instance ids, since the
 * comparison and the lookups depend on it. Callbacks may destroy objects or end contacts, so
 * validity is asked again between calls.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <exception>
#include <string>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ObjectTags.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

using physics_detail::FromBt;

enum class Callback { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

const char* NameOf(Callback kind) {
    switch (kind) {
        case Callback::TriggerEnter: return "OnTriggerEnter";
        case Callback::TriggerExit: return "OnTriggerExit";
        case Callback::CollisionEnter: return "OnCollisionEnter";
        default: return "OnCollisionExit";
    }
}

// Calls one contact callback on every active Behaviour of `object`. `stillValid` is asked before
// each call, since an earlier call may have ended the contact or destroyed either side.
template <class StillValid>
void CallBehaviours(GameObject& object, Callback kind, Collider& other, Collision* collision, StillValid&& stillValid) {
    // The Ref is tested on each pass and the component list is read afresh by index, because a
    // callback may destroy the object or change its components, which would invalidate an
    // iterator.
    Ref<GameObject> alive(&object);
    for (size_t i = 0; alive && i < object.components().size(); ++i) {
        Component* component = object.components()[i].get();
        if (!component->isBehaviour()) continue;
        auto* behaviour = static_cast<Behaviour*>(component);
        if (!behaviour->isActiveAndEnabled() || !stillValid()) continue;
        Guarded(NameOf(kind), behaviour, [&] {
            switch (kind) {
                case Callback::TriggerEnter: behaviour->OnTriggerEnter(other); break;
                case Callback::TriggerExit: behaviour->OnTriggerExit(other); break;
                case Callback::CollisionEnter: behaviour->OnCollisionEnter(*collision); break;
                case Callback::CollisionExit: behaviour->OnCollisionExit(*collision); break;
            }
        });
    }
}

// The callback goes to the collider's object and, when it moves with a body elsewhere in the
// hierarchy, to the body's object too.
template <class StillValid>
void CallSide(Collider& self, Callback kind, Collider& other, Collision* collision, StillValid&& stillValid) {
    // Both Refs are taken before the first round of callbacks, and the second round needs both
    // still alive. A collider on the body's own object gets one round, not two.
    Ref<Collider> selfAlive(&self);
    GameObject* bodyObject = self.attachedRigidbody() ? &self.attachedRigidbody()->gameObject() : nullptr;
    Ref<GameObject> bodyAlive(bodyObject);
    CallBehaviours(self.gameObject(), kind, other, collision, stillValid);
    if (bodyObject && bodyObject != &self.gameObject() && bodyAlive && selfAlive)
        CallBehaviours(*bodyObject, kind, other, collision, stillValid);
}

}  // namespace

// Dynamic bodies answer with their velocity from before the step: the solver has already
// stopped them against each other by now.
Vector3 ContactTracker::VelocityOf(const Collider* collider) {
    Rigidbody* body = collider ? collider->attachedRigidbody() : nullptr;
    if (!body) return Vector3(0.0f);
    // Kinematic bodies, and those outside the physics world, have no stored pre-step velocity to
    // prefer here, so they are asked through velocity().
    return body->_inWorld && !body->_isKinematic ? body->_velocity : body->velocity();
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int childIndex) {
    if (object.getUserIndex2() == physics_detail::kColliderObject)
        return static_cast<Collider*>(object.getUserPointer());
    // Without the collider tag the user pointer is a Rigidbody, whose _children are indexed like
    // the child shapes of its compound.
    auto* body = static_cast<Rigidbody*>(object.getUserPointer());
    if (!body || body->_children.empty()) return nullptr;
    // An index that names no child, such as -1, falls back to the first collider.
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= body->_children.size()) return body->_children.front();
    return body->_children[static_cast<size_t>(childIndex)];
}

void ContactTracker::Gather(btCollisionDispatcher& dispatcher) {
    _current.clear();
    int count = dispatcher.getNumManifolds();
    for (int m = 0; m < count; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        int points = manifold->getNumContacts();
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Bullet also keeps points that are close but still apart; only a negative distance
            // counts as contact.
            if (point.getDistance() >= 0) continue;
            Collider* c0 = PhysicsWorld::ColliderOf(*manifold->getBody0(), point.m_index0);
            Collider* c1 = PhysicsWorld::ColliderOf(*manifold->getBody1(), point.m_index1);
            if (!c0 || !c1 || c0 == c1) break;
            uint64_t id0 = c0->instanceId(), id1 = c1->instanceId();
            // The lower id always becomes a, so a pair looks the same whichever way Bullet orders
            // it. Ids 7 and 3 give low 3, high 7, with a taken from body 1 and aIsBody0 false.
            bool first = id0 < id1;
            _current.push_back({first ? id0 : id1, first ? id1 : id0, first ? c0 : c1, first ? c1 : c0, manifold, first,
                                c0->isTrigger() || c1->isTrigger(), false});
            // One overlapping point is enough to record the pair; FillCollisions reads the others
            // if the contact is new.
            break;
        }
    }
    // Two colliders can share several manifolds. Sorting puts equal pairs side by side, which
    // unique needs, and gives Diff and Find their order.
    std::sort(_current.begin(), _current.end());
    _current.erase(std::unique(_current.begin(), _current.end(), [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
                   _current.end());
}

void ContactTracker::Diff() {
    _began.clear();
    _ended.clear();
    // Walks both sorted lists in step. With active (1,2), (3,4) and current (1,2), (2,5), the pair
    // (1,2) carries over, (2,5) begins and (3,4) ends.
    size_t i = 0, j = 0;
    while (i < _current.size() || j < _active.size()) {
        if (j == _active.size() || (i < _current.size() && _current[i] < _active[j])) {
            _began.push_back({_current[i++], {}, {}});
        } else if (i == _current.size() || _active[j] < _current[i]) {
            // A pair whose enter was never delivered ends silently, so no exit comes without an
            // enter.
            if (_active[j].announced)
                _ended.push_back({Ref<Collider>(_active[j].a), Ref<Collider>(_active[j].b), _active[j].trigger});
            ++j;
        } else {
            // Gather creates pairs with the flag unset; without this copy a lasting contact would
            // lose its exit.
            _current[i++].announced = _active[j].announced;
            ++j;
        }
    }
    // From here _active is this step's set, still sorted; the old list is cleared by the next
    // Gather.
    _active.swap(_current);
}

// Copies what the callbacks need before any of them runs: a callback may free the manifold.
void ContactTracker::FillCollisions(Began& began) {
    const Pair& pair = began.pair;
    Vector3 velocityA = VelocityOf(pair.a), velocityB = VelocityOf(pair.b);
    began.forA._collider = pair.b;
    began.forA._rigidbody = pair.b->attachedRigidbody();
    // Each side sees the other's motion relative to its own: if A moves at 3 along x into a static
    // B, A receives -3 and B receives 3.
    began.forA._relativeVelocity = velocityB - velocityA;
    began.forB._collider = pair.a;
    began.forB._rigidbody = pair.a->attachedRigidbody();
    began.forB._relativeVelocity = velocityA - velocityB;
    const btPersistentManifold& manifold = *pair.manifold;
    size_t count = 0;
    // The count runs apart from p because separated points are skipped, and it stops at the
    // capacity of the fixed array.
    for (int p = 0; p < manifold.getNumContacts() && count < Collision::kMaxContacts; ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        if (point.getDistance() >= 0) continue;
        // Bullet's normal points from body 1 to body 0.
        Vector3 towardsBody0 = FromBt(point.m_normalWorldOnB);
        Vector3 towardsA = pair.aIsBody0 ? towardsBody0 : -towardsBody0;
        Vector3 where = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        began.forA._contacts[count] = {where, towardsA, point.getDistance(), pair.a, pair.b};
        began.forB._contacts[count] = {where, -towardsA, point.getDistance(), pair.b, pair.a};
        ++count;
    }
    began.forA._contactCount = began.forB._contactCount = count;
}

bool ContactTracker::IsActive(uint64_t low, uint64_t high) const {
    return Find(low, high) != nullptr;
}

ContactTracker::Pair* ContactTracker::Find(uint64_t low, uint64_t high) {
    // Only the two ids matter for the search; the remaining members are placeholders.
    Pair key{low, high, nullptr, nullptr, nullptr, false, false, false};
    auto it = std::lower_bound(_active.begin(), _active.end(), key);
    // lower_bound returns the first pair not below the key, which may be a different pair, hence
    // the SameAs test.
    return it != _active.end() && it->SameAs(key) ? &*it : nullptr;
}

const ContactTracker::Pair* ContactTracker::Find(uint64_t low, uint64_t high) const {
    return const_cast<ContactTracker*>(this)->Find(low, high);
}

void ContactTracker::DeliverBegin(Began& began) {
    Pair& pair = began.pair;
    // Marked on the entry in _active, as began.pair is a copy, and before any callback runs: if a
    // callback ends the contact, EndContactsOf then knows an exit is due.
    if (Pair* active = Find(pair.low, pair.high)) active->announced = true;
    // Searches by id each time instead of keeping the pointer from Find, since a callback may
    // change _active and move its entries.
    auto stillActive = [&] { return IsActive(pair.low, pair.high); };
    if (pair.trigger) {
        CallSide(*pair.a, Callback::TriggerEnter, *pair.b, nullptr, stillActive);
        if (stillActive()) CallSide(*pair.b, Callback::TriggerEnter, *pair.a, nullptr, stillActive);
    } else {
        CallSide(*pair.a, Callback::CollisionEnter, *pair.b, &began.forA, stillActive);
        if (stillActive()) CallSide(*pair.b, Callback::CollisionEnter, *pair.a, &began.forB, stillActive);
    }
}

void ContactTracker::DeliverEnd(Collider* a, Collider* b, bool trigger) {
    Ref<Collider> aliveA(a), aliveB(b);
    // The pair has already left _active, so the test is whether both colliders still live, not
    // whether the contact does.
    auto bothAlive = [&] { return aliveA && aliveB; };
    if (trigger) {
        CallSide(*a, Callback::TriggerExit, *b, nullptr, bothAlive);
        if (bothAlive()) CallSide(*b, Callback::TriggerExit, *a, nullptr, bothAlive);
        return;
    }
    Collision forA, forB;
    forA._collider = b;
    forA._rigidbody = b->attachedRigidbody();
    forA._relativeVelocity = VelocityOf(b) - VelocityOf(a);
    forB._collider = a;
    forB._rigidbody = a->attachedRigidbody();
    forB._relativeVelocity = -forA._relativeVelocity;
    CallSide(*a, Callback::CollisionExit, *b, &forA, bothAlive);
    if (bothAlive()) CallSide(*b, Callback::CollisionExit, *a, &forB, bothAlive);
}

void ContactTracker::Update(btCollisionDispatcher& dispatcher) {
    Gather(dispatcher);
    Diff();
    if (_began.empty() && _ended.empty()) return;
    // Done for all new pairs before the first callback, exits included, while the manifold
    // pointers still hold.
    for (Began& began : _began) FillCollisions(began);
    // Callbacks may end contacts and start steps of their own: work on copies of this step's lists.
    std::vector<Ended> ended;
    ended.swap(_ended);
    std::vector<Began> began;
    began.swap(_began);
    for (Ended& end : ended)
        if (end.a && end.b) DeliverEnd(end.a.get(), end.b.get(), end.trigger);
    // An earlier callback may have ended this contact. It then gets no enter and, being
    // unannounced, no exit either.
    for (Began& start : began)
        if (IsActive(start.pair.low, start.pair.high)) DeliverBegin(start);
    // Keep the lists' capacity for the next step.
    ended.clear();
    began.clear();
    // A step started by a callback may have left larger buffers in the members, so the local ones
    // return only if they hold more.
    if (_ended.capacity() < ended.capacity()) _ended.swap(ended);
    if (_began.capacity() < began.capacity()) _began.swap(began);
}

void ContactTracker::EndContactsOf(const Collider& collider) {
    uint64_t id = collider.instanceId();
    std::vector<Pair> ending;
    for (const Pair& pair : _active)
        if ((pair.low == id || pair.high == id) && pair.announced) ending.push_back(pair);
    // Removed before any exit is delivered, so callbacks already find the contact inactive and a
    // nested call cannot report it twice. Erasing keeps the remaining pairs in order.
    std::erase_if(_active, [id](const Pair& pair) { return pair.low == id || pair.high == id; });
    for (const Pair& pair : ending) DeliverEnd(pair.a, pair.b, pair.trigger);
}

}  // namespace engine
