#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace physics_test {
namespace {

using Events = std::vector<std::string>;

// A kinematic bullet moved by its transform, frame by frame, through a static trigger.
TEST_F(PhysicsTest, BulletMovedByItsTransformEntersAndLeavesATriggerOnce) {
    auto* gate = Box("Gate", Vector3(0, 0, 0), Vector3(1, 2, 1), BodyKind::None, true);
    auto* bullet = Sphere("Bullet", Vector3(-3, 0, 0), 0.15f, BodyKind::Kinematic, true);
    Recorder* gateLog = Record(gate);
    Recorder* bulletLog = Record(bullet);
    for (int frame = 0; frame < 60; ++frame) {
        bullet->transform().setPosition(Vector3(-3 + 0.1f * frame, 0, 0));
        world.StepFrame();
    }
    EXPECT_EQ(gateLog->events, (Events{"TriggerEnter Bullet", "TriggerExit Bullet"}));
    EXPECT_EQ(bulletLog->events, (Events{"TriggerEnter Gate", "TriggerExit Gate"}));
}

TEST_F(PhysicsTest, DynamicBodyResting_InATriggerEntersOnceAndEntersAgainAfterLeaving) {
    auto* zone = Box("Zone", Vector3(0, 0, 0), Vector3(4, 4, 4), BodyKind::None, true);
    auto* ball = Sphere("Ball", Vector3(0, 0, 0), 0.5f, BodyKind::Dynamic);
    ball->attachedRigidbody()->setUseGravity(false);
    Recorder* log = Record(zone);
    world.StepSeconds(1.0);
    EXPECT_EQ(log->events, (Events{"TriggerEnter Ball"}));
    ball->transform().setPosition(Vector3(10, 0, 0));
    world.StepFrames(3);
    ball->transform().setPosition(Vector3(0, 0, 0));
    world.StepFrames(3);
    EXPECT_EQ(log->events, (Events{"TriggerEnter Ball", "TriggerExit Ball", "TriggerEnter Ball"}));
}

TEST_F(PhysicsTest, StaticCollidersNeverReportToStaticTriggers) {
    auto* zone = Box("Zone", Vector3(0, 0, 0), Vector3(4, 4, 4), BodyKind::None, true);
    Box("Wall", Vector3(0, 0, 0), Vector3(1, 1, 1));
    Recorder* log = Record(zone);
    world.StepFrames(5);
    EXPECT_TRUE(log->events.empty());
}

TEST_F(PhysicsTest, LandingReportsCollisionEnterOnBothSidesWithTheContact) {
    auto* floor = Floor();
    auto* crate = Box("Crate", Vector3(0, 1, 0), Vector3(1, 1, 1), BodyKind::Dynamic);
    Recorder* floorLog = Record(floor);
    Recorder* crateLog = Record(crate);
    world.StepSeconds(1.5);
    EXPECT_EQ(floorLog->events, (Events{"CollisionEnter Crate"}));
    EXPECT_EQ(crateLog->events, (Events{"CollisionEnter Floor"}));
    const Collision& hit = crateLog->lastCollision;
    EXPECT_EQ(hit.collider(), floor);
    EXPECT_EQ(hit.rigidbody(), nullptr);
    ASSERT_GT(hit.contactCount(), 0u);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f);  // from the floor towards the crate
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_GT(hit.relativeVelocity().y, 1.0f);  // the floor comes up at the falling crate
    EXPECT_EQ(floorLog->lastCollision.rigidbody(), crate->attachedRigidbody());

    crate->attachedRigidbody()->setVelocity(Vector3(0, 5, 0));
    world.StepFrames(10);
    EXPECT_EQ(crateLog->Count("CollisionExit Floor"), 1);
}

TEST_F(PhysicsTest, IgnoredLayersNeitherCollideNorTrigger) {
    const int a = 8, b = 9;
    auto* floor = Floor();
    floor->gameObject().setLayer(a);
    auto* crate = Box("Crate", Vector3(0, 1, 0), Vector3(1, 1, 1), BodyKind::Dynamic);
    crate->gameObject().setLayer(b);
    auto* zone = Box("Zone", Vector3(0, -3, 0), Vector3(4, 2, 4), BodyKind::None, true);
    zone->gameObject().setLayer(a);
    Physics::IgnoreLayerCollision(a, b);
    Recorder* log = Record(crate);
    world.StepSeconds(1.5);
    EXPECT_LT(crate->transform().position().y, -3.0f);  // fell through the floor
    EXPECT_TRUE(log->events.empty());
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(b, a));
}

TEST_F(PhysicsTest, ChangingTheLayerOfALiveColliderRefilters) {
    auto* zone = Box("Zone", Vector3(0, 0, 0), Vector3(4, 4, 4), BodyKind::None, true);
    auto* bullet = Sphere("Bullet", Vector3(0, 0, 0), 0.2f, BodyKind::Kinematic, true);
    Physics::IgnoreLayerCollision(0, 10);
    Recorder* log = Record(zone);
    world.StepFrames(2);
    EXPECT_EQ(log->events, (Events{"TriggerEnter Bullet"}));
    bullet->gameObject().setLayer(10);
    world.StepFrames(2);
    EXPECT_EQ(log->events, (Events{"TriggerEnter Bullet", "TriggerExit Bullet"}));
}

TEST_F(PhysicsTest, DisablingOrDestroyingAColliderEndsItsContacts) {
    auto* zone = Box("Zone", Vector3(0, 0, 0), Vector3(4, 4, 4), BodyKind::None, true);
    auto* blade = Box("Blade", Vector3(0, 0, 0), Vector3(0.2f, 1, 0.2f), BodyKind::Kinematic, true);
    auto* other = Sphere("Other", Vector3(1, 0, 0), 0.2f, BodyKind::Kinematic, true);
    Recorder* log = Record(zone);
    world.StepFrames(2);
    blade->setEnabled(false);
    EXPECT_EQ(log->Count("TriggerExit Blade"), 1);
    world.StepFrames(2);
    blade->setEnabled(true);  // a sword's swing switches its blade back on
    world.StepFrames(2);
    EXPECT_EQ(log->Count("TriggerEnter Blade"), 2);
    Destroy(&other->gameObject());
    world.StepFrame();
    EXPECT_EQ(log->Count("TriggerExit Other"), 1);
    world.StepFrames(3);
    EXPECT_EQ(log->events.size(), 5u);
}

TEST_F(PhysicsTest, ContactCallbacksReachEveryEnabledBehaviourOfBothObjects) {
    auto* zone = Box("Zone", Vector3(0, 0, 0), Vector3(4, 4, 4), BodyKind::None, true);
    auto* bullet = Sphere("Bullet", Vector3(0, 0, 0), 0.2f, BodyKind::Kinematic, true);
    Recorder* first = Record(zone);
    Recorder* second = Record(zone);
    Recorder* off = Record(zone);
    off->setEnabled(false);
    Recorder* bulletLog = Record(bullet);
    world.StepFrames(2);
    EXPECT_EQ(first->events, (Events{"TriggerEnter Bullet"}));
    EXPECT_EQ(second->events, (Events{"TriggerEnter Bullet"}));
    EXPECT_TRUE(off->events.empty());
    EXPECT_EQ(bulletLog->events, (Events{"TriggerEnter Zone"}));
}

TEST_F(PhysicsTest, CallbackMayDestroyTheOtherObjectOrSwitchColliders) {
    auto* zone = Box("Zone", Vector3(0, 0, 0), Vector3(4, 4, 4), BodyKind::None, true);
    auto* a = Sphere("A", Vector3(0, 0, 0), 0.2f, BodyKind::Kinematic, true);
    auto* b = Sphere("B", Vector3(0.5f, 0, 0), 0.2f, BodyKind::Kinematic, true);
    auto* c = Sphere("C", Vector3(-0.5f, 0, 0), 0.2f, BodyKind::Kinematic, true);
    Recorder* log = Record(zone);
    Recorder* cLog = Record(c);
    int cEnters = 0;  // counted here: C is gone before the test looks
    cLog->onTriggerEnter = [&](Collider&) { ++cEnters; };
    log->onTriggerEnter = [&](Collider& other) {
        if (other.name() == "A") DestroyImmediate(&b->gameObject());
        if (other.name() == "B") DestroyImmediate(&a->gameObject());
        if (other.name() != "C") {
            zone->setEnabled(false);
            zone->setEnabled(true);
        }
        Destroy(&other.gameObject());
    };
    world.StepFrames(3);
    // Whichever of A and B came first took the other with it. The zone's switch ended C's contact
    // before C heard of it, so C hears one Enter (after the switch) and no Exit without an Enter.
    EXPECT_EQ(log->Count("TriggerEnter A") + log->Count("TriggerEnter B"), 1);
    EXPECT_EQ(cEnters, 1);
    EXPECT_EQ(log->Count("TriggerEnter C"), 1);
    EXPECT_EQ(log->Count("TriggerExit C"), 1);  // C's destruction at the end of the frame
    EXPECT_EQ(world.world().Find("C"), nullptr);
}

TEST_F(PhysicsTest, TriggerOnAChildMovesWithTheBodyAndNeverTouchesItsOwnBody) {
    Floor();
    GameObject* player = Object("Player", Vector3(0, 1, 0), BodyKind::Dynamic);
    player->GetComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
    player->AddComponent<CapsuleCollider>()->setRadius(0.2f);  // the blade reaches further
    GameObject* sword = world.Create("Sword", player);
    sword->transform().setLocalPosition(Vector3(0.4f, 0, 0));
    auto* blade = sword->AddComponent<CapsuleCollider>();
    blade->setRadius(0.1f);
    blade->setHeight(0.8f);
    blade->setIsTrigger(true);
    auto* lever = Box("Lever", Vector3(3, 1, 0), Vector3(0.5f, 0.5f, 0.5f), BodyKind::None, true);
    Recorder* swordLog = Record(blade);
    Recorder* playerLog = Record(player->GetComponent<Rigidbody>());
    world.StepSeconds(0.5);
    EXPECT_TRUE(swordLog->events.empty()) << swordLog->events.front();
    EXPECT_EQ(blade->attachedRigidbody(), player->GetComponent<Rigidbody>());
    for (int i = 0; i < 50; ++i) {
        player->GetComponent<Rigidbody>()->setVelocity(Vector3(5, 0, 0));
        world.StepFrame(0.02);
        if (swordLog->Count("TriggerEnter Lever")) break;
    }
    EXPECT_EQ(swordLog->Count("TriggerEnter Lever"), 1);
    // The body's object hears about its colliders' contacts too.
    EXPECT_EQ(playerLog->Count("TriggerEnter Lever"), 1);
    (void)lever;
}

// A body that has rested long enough to sleep must still hear of what comes onto it: a falling
// rock, a bar on a turning arm, a volume switched on around it, a wall pushed into it. Each case
// stands on its own floor, far from the others.
TEST_F(PhysicsTest, WhatMovesOntoABodyAtRestIsReportedInTheStepItArrives) {
    struct Case {
        const char* name;
        std::function<Collider*(const Vector3& at)> make;  // away from the body at `at`
        std::function<void(Collider&, const Vector3& at)> arrive;       // brings it onto the body
        const char* event;
    };
    auto moveTo = [](Vector3 offset) { return [offset](Collider& c, const Vector3& at) { c.transform().setPosition(at + offset); }; };
    const Case cases[] = {
        {"static trigger moved by its transform",
         [this](const Vector3& at) { return Sphere("Rock", at + Vector3(0, 6, 0), 0.7f, BodyKind::None, true); },
         moveTo(Vector3(0, 1.5f, 0)), "TriggerEnter Rock"},
        {"static trigger on a turning parent",
         [this](const Vector3& at) {
             GameObject* arm = Object("Arm", at + Vector3(0, 1, 2), BodyKind::None);  // beside the body
             GameObject* bar = world.Create("Bar", arm);
             bar->transform().setLocalPosition(Vector3(2, 0, 0));
             auto* box = bar->AddComponent<BoxCollider>();
             box->setSize(Vector3(4.4f, 0.4f, 0.4f));
             box->setIsTrigger(true);
             return static_cast<Collider*>(box);
         },
         [](Collider& c, const Vector3&) { c.transform().parent()->Rotate(Vector3(0, 1, 0), 90); }, "TriggerEnter Bar"},
        {"static trigger switched on around it",
         [this](const Vector3& at) {
             auto* zone = Box("Zone", at + Vector3(0, 1, 0), Vector3(3, 3, 3), BodyKind::None, true);
             zone->gameObject().SetActive(false);
             return static_cast<Collider*>(zone);
         },
         [](Collider& c, const Vector3&) { c.gameObject().SetActive(true); }, "TriggerEnter Zone"},
        {"kinematic trigger moved by its transform",
         [this](const Vector3& at) { return Sphere("Blade", at + Vector3(0, 6, 0), 0.7f, BodyKind::Kinematic, true); },
         moveTo(Vector3(0, 1.5f, 0)), "TriggerEnter Blade"},
        {"static wall moved into it",
         [this](const Vector3& at) { return Box("Wall", at + Vector3(4, 1, 0), Vector3(1, 2, 3)); },
         moveTo(Vector3(0.8f, 1, 0)), "CollisionEnter Wall"},
    };
    struct Placed {
        Collider* body;
        Collider* mover;
        Recorder* log;
        Vector3 at;
    };
    std::vector<Placed> placed;
    for (size_t i = 0; i < std::size(cases); ++i) {
        Vector3 at(40.0f * static_cast<float>(i), 0, 0);
        Box("Floor", at + Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
        auto* body = Box("Player", at + Vector3(0, 1, 0), Vector3(0.8f, 2, 0.8f), BodyKind::Dynamic);
        body->attachedRigidbody()->setConstraints(RigidbodyConstraints::FreezeRotation);
        placed.push_back({body, cases[i].make(at), Record(body), at});
    }
    world.StepSeconds(10);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(placed[i].body->attachedRigidbody()->IsSleeping());
        EXPECT_EQ(placed[i].log->Count(cases[i].event), 0);
        cases[i].arrive(*placed[i].mover, placed[i].at);
    }
    world.StepFrame(0.02);  // one physics step
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(placed[i].log->Count(cases[i].event), 1);
    }
    // The wall pushes the woken body aside instead of standing in it.
    world.StepSeconds(0.5);
    EXPECT_LT(placed[4].body->transform().position().x - placed[4].at.x, -0.05f);
}

// The step reads only the transforms that moved since the last one; whatever moved them (a
// parent, a parent moved again after a child arrived under it, a contact callback after the step),
// the physics world follows.
TEST_F(PhysicsTest, CollidersFollowEveryWayTheirTransformsMoveBetweenSteps) {
    auto* gate = Box("Gate", Vector3(10, 0, 0), Vector3(1, 2, 1), BodyKind::None, true);
    Recorder* gateLog = Record(gate);
    // A static wall moved by its parent: rays find it at its new place after the next step.
    GameObject* holder = Object("Holder", Vector3(0, 0, 0), BodyKind::None);
    GameObject* wall = Object("Wall", Vector3(0, 0, 5), BodyKind::None, holder);
    wall->AddComponent<BoxCollider>()->setSize(Vector3(2, 2, 0.5f));
    world.StepFrame(0.02);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 10));
    holder->transform().setPosition(Vector3(0, 20, 0));
    world.StepFrame(0.02);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), 10));
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 20, 0), Vector3(0, 0, 1), 10));

    // A trigger that arrives under a carrier already moved in this round, before the carrier moves
    // on in the same round.
    GameObject* carrier = Object("Carrier", Vector3(0, 0, 0), BodyKind::None);
    world.StepFrame(0.02);
    carrier->transform().setPosition(Vector3(1, 0, 0));
    GameObject* bullet = world.Create("Bullet", carrier);
    bullet->AddComponent<Rigidbody>()->setIsKinematic(true);
    auto* sphere = bullet->AddComponent<SphereCollider>();
    sphere->setRadius(0.15f);
    sphere->setIsTrigger(true);
    carrier->transform().setPosition(Vector3(10, 0, 0));
    world.StepFrame(0.02);
    EXPECT_EQ(gateLog->events, (Events{"TriggerEnter Bullet"}));

    // Moved away by the gate's own callback, after the step: the next step sees it gone.
    gateLog->events.clear();
    auto* runner = Sphere("Runner", Vector3(20, 0, 0), 0.15f, BodyKind::Kinematic, true);
    gateLog->onTriggerEnter = [&](Collider& other) {
        if (&other == runner) runner->transform().setPosition(Vector3(30, 0, 0));
    };
    runner->transform().setPosition(Vector3(10, 0.5f, 0));
    world.StepFrame(0.02);
    world.StepFrame(0.02);
    EXPECT_EQ(gateLog->events, (Events{"TriggerEnter Runner", "TriggerExit Runner"}));
}

TEST_F(PhysicsTest, ProjectLayersComeFromTheSettingsFile) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("No Such Layer"), -1);
    EXPECT_EQ(LayerMask::GetMask({"Default", "Player", "No Such Layer"}), 0x101);
    EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
    int player = LayerMask::NameToLayer("Player"), umbrella = LayerMask::NameToLayer("Umbrella");
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(player, umbrella));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(player, 0));
}

}  // namespace
}  // namespace physics_test
