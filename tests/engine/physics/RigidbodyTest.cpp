/*
 * Steps bodies through the world and checks where they end up and how fast they move. Data flows
 * both ways: a dynamic body writes its result to the transform, while a transform or velocity set
 * by the test is taken up by the following step. Tests that need contact with the floor first run
 * some steps to let the body settle. Expected values come from simple motion, speed times time,
 * with tolerances for the integration and for contacts.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/content/TemplateReader.h"
#include "engine/physics/Physics.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, DynamicBodyFallsUnderGravityAndWritesItsTransform) {
    auto* ball = Sphere("Ball", Vector3(0, 10, 0), 0.5f, BodyKind::Dynamic);
    world.StepSeconds(1.0);
    // Free fall for 1 s: 4.9 units, give or take one physics step of integration.
    EXPECT_NEAR(ball->transform().position().y, 10 - 4.905f, 0.15f);
    EXPECT_NEAR(ball->attachedRigidbody()->velocity().y, -9.81f, 0.25f);
}

TEST_F(PhysicsTest, CapsuleComesToRestStandingOnABox) {
    Floor();
    GameObject* player = Object("Player", Vector3(0, 2, 0), BodyKind::Dynamic);
    auto* capsule = player->AddComponent<CapsuleCollider>();
    capsule->setRadius(0.3f);
    capsule->setHeight(1.6f);
    // A standing capsule could topple; with its rotation frozen it rests at half its height, 0.8
    // above the floor.
    player->GetComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
    world.StepSeconds(3.0);
    EXPECT_NEAR(player->transform().position().y, 0.8f, 0.03f);
    EXPECT_NEAR(player->GetComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, VelocityWrittenEachStepMovesTheBodyAndKeepsItsFall) {
    Floor();
    auto* box = Box("Crate", Vector3(0, 0.5f, 0), Vector3(1, 1, 1), BodyKind::Dynamic);
    Rigidbody* body = box->attachedRigidbody();
    body->setConstraints(RigidbodyConstraints::FreezeRotation);
    world.StepFrames(10);
    for (int i = 0; i < 50; ++i) {
        // The current y is handed back, so only the sideways speed is overwritten. Writing 0 there
        // would cancel what gravity has added at every step.
        body->setVelocity(Vector3(2, body->velocity().y, 0));
        world.StepFrame(0.02);
    }
    // 50 steps of 0.02 s at 2 units per second come to 2 units.
    EXPECT_NEAR(box->transform().position().x, 2.0f, 0.1f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(math::EulerAngles(box->transform().rotation()).z, 0.0f, 0.01f);
}

TEST_F(PhysicsTest, AFrictionlessBodySlidesOnWhereAGrippingOneSlows) {
    Box("Floor", Vector3(0, -0.5f, 0), Vector3(100, 1, 100));
    auto* slider = Box("Slider", Vector3(0, 0.5f, -5), Vector3(1, 1, 1), BodyKind::Dynamic);
    auto* gripper = Box("Gripper", Vector3(0, 0.5f, 5), Vector3(1, 1, 1), BodyKind::Dynamic);
    // Only the slider is changed; the gripper keeps the default of 0.5 checked below.
    slider->setFriction(0);
    EXPECT_EQ(gripper->friction(), 0.5f);
    for (BoxCollider* crate : {slider, gripper}) crate->attachedRigidbody()->setConstraints(RigidbodyConstraints::FreezeRotation);
    // Lets both crates settle on the floor before they are given their speed.
    world.StepFrames(10, 0.02);
    for (BoxCollider* crate : {slider, gripper}) crate->attachedRigidbody()->setVelocity(Vector3(3, 0, 0));
    world.StepFrames(25, 0.02);
    EXPECT_NEAR(slider->attachedRigidbody()->velocity().x, 3.0f, 0.01f);
    // The run lasts 25 * 0.02 = 0.5 s, so friction must take more than 1 unit per second off the
    // starting 3.
    EXPECT_LT(gripper->attachedRigidbody()->velocity().x, 2.0f);
}

TEST_F(PhysicsTest, FrozenAxesAndDisabledGravityHoldTheBody) {
    auto* box = Box("Crate", Vector3(0, 5, 0), Vector3(1, 1, 1), BodyKind::Dynamic);
    Rigidbody* body = box->attachedRigidbody();
    body->setConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    // Speed is given along a frozen and a free axis at once: x must stay at 0 while z covers 3
    // units in the second. The spin set next is stopped by the frozen rotation.
    body->setVelocity(Vector3(3, 0, 3));
    body->setAngularVelocity(Vector3(0, 5, 0));
    body->setUseGravity(false);
    world.StepSeconds(1.0);
    Vector3 p = box->transform().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.y, 5.0f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 0.1f);
    EXPECT_LT(math::Angle(box->transform().rotation(), math::Identity()), 0.01f);
}

TEST_F(PhysicsTest, SettingTheTransformOfADynamicBodyPlacesIt) {
    auto* ball = Sphere("Ball", Vector3(0, 10, 0), 0.5f, BodyKind::Dynamic);
    world.StepFrames(5);
    ball->transform().setPosition(Vector3(7, 20, 0));
    world.StepFrame(0.02);
    EXPECT_NEAR(ball->transform().position().x, 7.0f, 1e-4f);
    // The ball may fall a little during the step, hence a lower limit in place of an exact height.
    EXPECT_GT(ball->transform().position().y, 19.9f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Floor();
    auto* crate = Box("Crate", Vector3(0, 0.5f, 0), Vector3(1, 1, 1), BodyKind::Dynamic);
    auto* pusher = Box("Pusher", Vector3(-2, 0.5f, 0), Vector3(1, 1, 1), BodyKind::Kinematic);
    world.StepFrames(5);
    for (int i = 0; i < 60; ++i) {
        // The pusher moves 0.05 a step. Its front starts 1 unit from the crate, so they touch at i
        // = 20, and the last position is -2 + 0.05 * 59 = 0.95.
        pusher->transform().setPosition(Vector3(-2 + 0.05f * i, 0.5f, 0));
        world.StepFrame(0.02);
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.95f, 1e-5f);
    // The crate was shoved ahead of the pusher, not left where it stood nor passed through.
    EXPECT_GT(crate->transform().position().x, 1.3f);
}

TEST_F(PhysicsTest, MovePositionTakesEffectAtTheNextStep) {
    auto* platform = Box("Platform", Vector3(0, 0, 0), Vector3(2, 0.2f, 2), BodyKind::Kinematic);
    Rigidbody* body = platform->attachedRigidbody();
    body->MovePosition(Vector3(1, 0, 0));
    // The move is only requested so far; reading the position back before a step still gives the
    // old one.
    EXPECT_NEAR(body->position().x, 0.0f, 1e-6f);
    world.StepFrame(0.02);
    EXPECT_NEAR(body->position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(body->velocity().x, 50.0f, 0.1f);  // 1 unit in one 0.02 s step
}

TEST_F(PhysicsTest, ChildCollidersMoveWithTheBodyOfTheirParent) {
    GameObject* cart = Object("Cart", Vector3(0, 3, 0), BodyKind::Dynamic);
    cart->AddComponent<BoxCollider>();
    GameObject* wheel = world.Create("Wheel", cart);
    // Relative to the cart, so the wheel's centre is at (2, 3, 0) in the world.
    wheel->transform().setLocalPosition(Vector3(2, 0, 0));
    auto* sphere = wheel->AddComponent<SphereCollider>();
    // The wheel has no Rigidbody of its own; its collider finds the one on the parent.
    EXPECT_EQ(sphere->attachedRigidbody(), cart->GetComponent<Rigidbody>());
    Floor();
    // Falling 2.5 units takes about 0.7 s, which leaves more than a second to come to rest.
    world.StepSeconds(2.0);
    // Resting on the box at the centre and the wheel beside it: both lie on the floor.
    EXPECT_NEAR(wheel->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, RemovingTheBodyLeavesItsCollidersStatic) {
    auto* box = Box("Crate", Vector3(0, 3, 0), Vector3(1, 1, 1), BodyKind::Dynamic);
    world.StepFrames(3);
    DestroyImmediate(box->attachedRigidbody());
    // Checked before any step: the link is gone at once and must not point at the destroyed body.
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    float y = box->transform().position().y;
    world.StepFrames(10);
    // Exact equality is meant: without a body nothing may move the crate, not even by rounding.
    EXPECT_EQ(box->transform().position().y, y);
    // There is no floor in this test, so a hit proves that the crate's collider is still in the
    // world.
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), 20.0f));
}

// Bullet takes a mass of 0 for a static body: authored content must never ask for that by mistake.
TEST_F(PhysicsTest, AuthoredMassOfZeroIsReportedAndNeverReachesTheEngine) {
    GameObject holder("<scene>");
    TemplateReader::ReadScene("Scenes/Bad.json",
                              R"({"objects": [{"name": "Crate", "components": [{"type": "Rigidbody", "mass": 0},
                                  {"type": "BoxCollider", "size": [1, -2, 1]}]}]})",
                              holder);
    GameObject* crate = holder.FindChild("Crate");
    ASSERT_NE(crate, nullptr);
    // The authored 0 is refused and the mass stays at 1.
    EXPECT_FLOAT_EQ(crate->GetComponent<Rigidbody>()->mass(), 1.0f);
    // Only the negative part is changed, from -2 to 0; the valid 1 on either side is kept.
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->size(), Vector3(1, 0, 1));
}

}  // namespace
}  // namespace physics_test
