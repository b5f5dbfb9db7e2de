/*
 * Checks collider geometry in world space: closest points, bounds and ray hits on shapes that are
 * scaled, turned or moved off centre. Most tests set up a shape through the fixture, change its
 * transform and query the collider directly. The last one casts rays through the physics world
 * instead, so it steps frames after a change before it looks again.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/Physics.h"

namespace physics_test {
namespace {

// One query point and the point on or in the box that should come back. The name labels the
// generated test and its failure message.
struct ClosestCase {
    const char* name;
    Vector3 query;
    Vector3 expected;
};

// Scale applies before the turn: a box of (1, 2, 4) scaled by (2, 1, 0.5) is a cube, whichever way
// it is turned; scaling after the turn would give an (8, 2, 0.5) slab.
class BoxClosestPointTest : public PhysicsTest, public ::testing::WithParamInterface<ClosestCase> {};

TEST_P(BoxClosestPointTest, IsExactOnARotatedScaledBox) {
    auto* box = Box("Box", Vector3(10, 0, 0), Vector3(1, 2, 4));
    box->setCenter(Vector3(0, 0.5f, 0));
    box->transform().setLocalScale(Vector3(2, 1, 0.5f));
    box->transform().setRotation(math::Euler(0, 90, 0));
    // Scaled half size (1, 1, 1) around local centre (0, 0.5, 0): world centre (10, 0.5, 0), a
    // cube of half size 1 whichever way it is turned.
    Vector3 closest = box->ClosestPoint(GetParam().query);
    // The cube spans x 9 to 11, y -0.5 to 1.5 and z -1 to 1, and each coordinate is clamped to its
    // range: the corner query (0, -5, -5) becomes (9, -0.5, -1), while the inside query comes back
    // unchanged.
    EXPECT_NEAR(glm::distance(closest, GetParam().expected), 0.0f, 1e-5f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Points, BoxClosestPointTest,
    ::testing::Values(ClosestCase{"inside", Vector3(10.5f, 1, 0.2f), Vector3(10.5f, 1, 0.2f)},
                      ClosestCase{"face", Vector3(15, 0.5f, 0.3f), Vector3(11, 0.5f, 0.3f)},
                      ClosestCase{"edge", Vector3(12, 3, 0), Vector3(11, 1.5f, 0)},
                      ClosestCase{"corner", Vector3(0, -5, -5), Vector3(9, -0.5f, -1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ClosestPointOnAnUnevenBoxTurnedAtAnAngle) {
    auto* box = Box("Box", Vector3(0, 0, 0), Vector3(2, 2, 2));
    box->transform().setLocalScale(Vector3(3, 1, 1));  // half size (3, 1, 1)
    box->transform().setRotation(math::Euler(0, 0, 45));
    // Along the box's own long axis, past its end.
    Vector3 axis = box->transform().rotation() * Vector3(1, 0, 0);
    Vector3 up = box->transform().rotation() * Vector3(0, 1, 0);
    Vector3 closest = box->ClosestPoint(axis * 5.0f + up * 4.0f);
    // In the box's own axes the query is (5, 4, 0). Clamping to half sizes 3 and 1 gives (3, 1,
    // 0), which is then turned back into world space.
    EXPECT_NEAR(glm::distance(closest, axis * 3.0f + up * 1.0f), 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, ClosestPointOnSphereAndCapsule) {
    auto* sphere = Sphere("Sphere", Vector3(0, 0, 0), 0.5f);
    sphere->transform().setLocalScale(Vector3(1, 4, 2));  // largest axis scales the radius: 2
    EXPECT_NEAR(glm::distance(sphere->ClosestPoint(Vector3(0, 0, 10)), Vector3(0, 0, 2)), 0.0f, 1e-5f);
    // This point is about 0.71 from the centre, inside the radius of 2, so it is returned exactly
    // as given.
    EXPECT_EQ(sphere->ClosestPoint(Vector3(0.5f, 0.5f, 0)), Vector3(0.5f, 0.5f, 0));

    GameObject* object = world.Create("Capsule");
    object->transform().setPosition(Vector3(5, 0, 0));
    object->transform().setRotation(math::Euler(0, 0, 90));  // its y axis now lies along -x
    auto* capsule = object->AddComponent<CapsuleCollider>();
    capsule->setRadius(0.5f);
    capsule->setHeight(3.0f);  // inner segment from -1 to 1
    // The segment runs from x 4 to 6, and the query lies beyond its near end: 4 less the radius of
    // 0.5 is 3.5.
    EXPECT_NEAR(glm::distance(capsule->ClosestPoint(Vector3(0, 0, 0)), Vector3(3.5f, 0, 0)), 0.0f, 1e-5f);
    // Here x 5.5 falls within the segment, so only the radius matters and the point lies 0.5 above
    // the axis.
    EXPECT_NEAR(glm::distance(capsule->ClosestPoint(Vector3(5.5f, 3, 0)), Vector3(5.5f, 0.5f, 0)), 0.0f, 1e-5f);
    capsule->setDirection(2);
    // Direction 2 is the local z axis, which a turn about z leaves alone: half segment 1 plus
    // radius 0.5 gives 1.5.
    EXPECT_NEAR(glm::distance(capsule->ClosestPoint(Vector3(5, 0, 9)), Vector3(5, 0, 1.5f)), 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, BoundsCoverTheTurnedScaledShape) {
    auto* box = Box("Box", Vector3(1, 2, 3), Vector3(2, 2, 2));
    box->transform().setLocalScale(Vector3(2, 1, 1));
    box->transform().setRotation(math::Euler(0, 90, 0));
    Bounds b = box->bounds();
    EXPECT_NEAR(glm::distance(b.center, Vector3(1, 2, 3)), 0.0f, 1e-5f);
    // Scaling gives half sizes (2, 1, 1), and the quarter turn about y swaps x and z.
    EXPECT_NEAR(glm::distance(b.extents, Vector3(1, 1, 2)), 0.0f, 1e-5f);
    GameObject* object = world.Create("Capsule");
    auto* capsule = object->AddComponent<CapsuleCollider>();
    capsule->setCenter(Vector3(0, 1, 0));
    // Radius and height are left unset, so this also pins the defaults: radius 0.5 and full height
    // 2.
    EXPECT_NEAR(glm::distance(capsule->bounds().extents, Vector3(0.5f, 1, 0.5f)), 0.0f, 1e-5f);
    EXPECT_NEAR(capsule->bounds().center.y, 1.0f, 1e-6f);
}

TEST_F(PhysicsTest, ScaleOfTheTransformShapesTheCollider) {
    auto* box = Box("Door", Vector3(0, 1, 0), Vector3(1, 2, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
    // A door flattened to 1% of its height.
    box->transform().setLocalScale(Vector3(1, 0.01f, 1));
    // Rays query the physics world, which takes up the new scale when it steps.
    world.StepFrames(2);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    // The half height shrinks from 1 to 0.01 around a centre at y 1, so the top is at 1.01.
    EXPECT_NEAR(hit.point.y, 1.01f, 1e-3f);
    // At height 1.5 this ray would have met the full door, which reached up to 2; it now passes
    // above.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 1.5f, -3), Vector3(0, 0, 1), 10.0f));
}

}  // namespace
}  // namespace physics_test
