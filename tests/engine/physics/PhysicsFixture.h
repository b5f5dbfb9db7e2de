/*
 * Builds small physics scenes and logs the contacts their objects receive. Box and Sphere both go
 * through Object, which places the object and gives it a body if asked, and then add and return
 * the collider, from which a test reaches the object and its body. Everything lives in the
 * fixture's own world, and gtest makes a new fixture for each test. A Recorder fills its log while
 * the world steps, so attach it with Record before the steps whose contacts matter.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

namespace physics_test {

using namespace engine;

// None adds no Rigidbody at all, so the collider is static; the other two add one and differ only
// in its kinematic flag.
enum class BodyKind { None, Dynamic, Kinematic };

/// Writes every contact callback it gets as "<Callback> <other object's name>".
class Recorder : public Behaviour {
public:
    // In the order the callbacks arrived, so a test can compare the whole sequence.
    std::vector<std::string> events;
    // Optional hooks, run after the event is logged; an empty one is skipped.
    std::function<void(Collider&)> onTriggerEnter;
    std::function<void(Collision&)> onCollisionEnter;
    Collision lastCollision;

    void OnTriggerEnter(Collider& other) override {
        events.push_back("TriggerEnter " + other.name());
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit(Collider& other) override { events.push_back("TriggerExit " + other.name()); }
    void OnCollisionEnter(Collision& collision) override {
        events.push_back("CollisionEnter " + collision.collider()->name());
        // Stored before the hook runs, so the hook can already read lastCollision.
        lastCollision = collision;
        if (onCollisionEnter) onCollisionEnter(collision);
    }
    void OnCollisionExit(Collision& collision) override {
        events.push_back("CollisionExit " + collision.collider()->name());
    }
    // Counts exact matches of the whole text, so the callback and the name must both be given, as
    // in "TriggerEnter Zone".
    int Count(const std::string& event) const {
        int count = 0;
        for (const auto& e : events) count += e == event;
        return count;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // The world member is already constructed when this body runs, but no test object exists yet.
    PhysicsTest() { RegisterPhysicsTypes(); }

    // The position is set after parenting and through setPosition, so it is in world space even
    // for a child.
    GameObject* Object(const std::string& name, const Vector3& position, BodyKind kind, GameObject* parent = nullptr) {
        GameObject* object = world.Create(name, parent);
        object->transform().setPosition(position);
        if (kind != BodyKind::None) object->AddComponent<Rigidbody>()->setIsKinematic(kind == BodyKind::Kinematic);
        return object;
    }
    BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size,
                     BodyKind kind = BodyKind::None, bool trigger = false) {
        auto* box = Object(name, position, kind)->AddComponent<BoxCollider>();
        box->setSize(size);
        box->setIsTrigger(trigger);
        return box;
    }
    SphereCollider* Sphere(const std::string& name, const Vector3& position, float radius,
                           BodyKind kind = BodyKind::None, bool trigger = false) {
        auto* sphere = Object(name, position, kind)->AddComponent<SphereCollider>();
        sphere->setRadius(radius);
        sphere->setIsTrigger(trigger);
        return sphere;
    }
    /// A floor whose top is at height 0.
    BoxCollider* Floor() { return Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20)); }
    // Takes any component and puts the Recorder on its object, next to the collider it listens
    // for.
    Recorder* Record(Component* on) { return on->gameObject().AddComponent<Recorder>(); }

    testing_support::TestWorld world;
};

}  // namespace physics_test
