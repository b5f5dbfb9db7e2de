/*
 * Places colliders at known spots and checks what rays, line casts and bounds queries answer about
 * them. Expected distances follow from plain geometry, such as the start's distance to a centre
 * less the radius or half size. Queries go through static Physics functions without naming a
 * world, while the fixture's world holds and steps the colliders. Where a body moves, the test
 * steps first and casts afterwards. Later tests compare two forms of a query with each other, so
 * the quick and the full answers cannot drift apart.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>
#include <vector>

#include "engine/physics/Physics.h"

namespace physics_test {
namespace {

const Vector3 kDown(0, -1, 0);

// Without a distance argument the ray must reach at least the floor 5 units below. The misses
// cover a ray 0.1 too short, one pointing away, and a direction of zero length, which answers
// false.
TEST_F(PhysicsTest, RaycastAnswersPointNormalDistanceAndCollider) {
    auto* floor = Floor();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 5, 2), kDown, hit));
    EXPECT_EQ(hit.collider, floor);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit.point, Vector3(1, 0, 2)), 0.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.transform(), &floor->transform());
    EXPECT_FALSE(Physics::Raycast(Vector3(1, 5, 2), kDown, 4.9f));
    EXPECT_FALSE(Physics::Raycast(Vector3(1, 5, 2), -kDown));
    EXPECT_FALSE(Physics::Raycast(Vector3(1, 5, 2), Vector3(0, 0, 0)));
}

TEST_F(PhysicsTest, ATurnedBoxIsHitOnItsFaceWithThatFacesNormal) {
    auto* box = Box("Crate", Vector3(0, 0, 0), Vector3(2, 2, 2));
    box->transform().setRotation(math::Euler(0, 45, 0));
    world.StepFrame(0.02);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(-5, 0.3f, 0), Vector3(1, 0, 0), hit));
    // Turned by 45 degrees, the box of half size 1 points an edge at the ray, half a diagonal from
    // the centre: 5 - 1.414 = 3.586.
    EXPECT_NEAR(hit.distance, 5 - std::sqrt(2.0f), 1e-4f);  // the corner faces the ray
    ASSERT_TRUE(Physics::Raycast(Vector3(-5, 0, -5), Vector3(1, 0, 1), hit));
    // The direction (1, 0, 1) is not of unit length, yet the distance is in world units: 7.071 to
    // the centre less 1 is 6.071. Counted in multiples of the direction it would be about 4.29.
    EXPECT_NEAR(hit.distance, std::sqrt(50.0f) - 1, 1e-4f);  // straight at a face
    EXPECT_NEAR(hit.normal.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), 1e-4f);
}

TEST_F(PhysicsTest, ACastAtOneColliderSeesItAloneAndARegionGathersTheCandidates) {
    auto* near = Box("Near", Vector3(0, 0, 3), Vector3(1, 1, 1), BodyKind::None, true);
    auto* far = Sphere("Far", Vector3(0, 0, 8), 0.5f, BodyKind::Dynamic);
    // Keeps the ball on the rays' line at height 0 during the step below.
    far->attachedRigidbody()->setUseGravity(false);
    far->gameObject().setLayer(9);
    world.StepFrame(0.02);
    RaycastHit hit;
    // Collider::Raycast asks this collider alone, so the nearer box does not block it. The ball's
    // surface is at 8 - 0.5 = 7.5, which is also why a ray of length 7 misses below.
    ASSERT_TRUE(far->Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit, 20));  // through the trigger in front
    EXPECT_EQ(hit.collider, far);
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_TRUE(near->Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit, 20));  // triggers too
    // The start is the box's own centre, and a ray does not hit a collider it starts in.
    EXPECT_FALSE(near->Raycast(Vector3(0, 0, 3), Vector3(0, 0, 1), hit, 20));  // from inside
    EXPECT_FALSE(far->Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit, 7));

    std::vector<Collider*> found;
    // The second vector is a half size: the region runs from z 1 to 9 and so takes in the ball,
    // which starts at 7.5. As a full size it would end at 7 and miss it.
    Physics::CollidersInBounds(Bounds{Vector3(0, 0, 5), Vector3(1, 1, 4)}, found);
    EXPECT_EQ(found.size(), 2u);
    // The same vector is passed again without clearing; the call replaces its content, or the
    // earlier two would still be in it.
    Physics::CollidersInBounds(Bounds{Vector3(0, 0, 5), Vector3(1, 1, 4)}, found, Physics::kAllLayers,
                               QueryTriggerInteraction::Ignore);
    EXPECT_EQ(found, std::vector<Collider*>{far});
    // The ball is on layer 9, which this mask leaves out. The box remains although it is a
    // trigger, since no interaction is given to exclude it.
    Physics::CollidersInBounds(Bounds{Vector3(0, 0, 5), Vector3(1, 1, 4)}, found, ~(1 << 9));
    EXPECT_EQ(found, std::vector<Collider*>{near});
}

TEST_F(PhysicsTest, LongRaysStayPrecise) {
    Box("Target", Vector3(0, 0, 0), Vector3(1, 1, 1));
    RaycastHit hit;
    // The near face is at z -0.5, so the distance is 4999.5. Floats near 5000 are about 0.0005
    // apart, which leaves the tolerance of 0.01 some twenty such steps.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.2f, 0.1f, -5000), Vector3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 4999.5f, 1e-2f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
}

// Made in the order far, near, middle, so that neither creation order nor its reverse gives the
// expected result by luck.
TEST_F(PhysicsTest, RaycastAllIsOrderedByDistanceAndLinecastStopsAtItsEnd) {
    Box("Far", Vector3(0, 0, 6), Vector3(1, 1, 1));
    Box("Near", Vector3(0, 0, 2), Vector3(1, 1, 1));
    Sphere("Middle", Vector3(0, 0, 4), 0.5f);
    auto hits = Physics::RaycastAll(Vector3(0, 0, 0), Vector3(0, 0, 1), 100.0f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->name(), "Near");
    EXPECT_EQ(hits[1].collider->name(), "Middle");
    EXPECT_EQ(hits[2].collider->name(), "Far");
    EXPECT_NEAR(hits[1].distance, 3.5f, 1e-4f);

    RaycastHit hit;
    // Starts at z 3, behind the near box that ends at 2.5, so the sphere's surface at 3.5 comes
    // first. The second line ends at 3.4, just short of it.
    EXPECT_TRUE(Physics::Linecast(Vector3(0, 0, 3), Vector3(0, 0, 10), hit));
    EXPECT_EQ(hit.collider->name(), "Middle");
    EXPECT_FALSE(Physics::Linecast(Vector3(0, 0, 3), Vector3(0, 0, 3.4f)));
}

TEST_F(PhysicsTest, RayStartingInsideAColliderPassesOutOfIt) {
    Box("Shield", Vector3(0, 0, 0), Vector3(1, 1, 1), BodyKind::None, true);
    Box("Wall", Vector3(0, 0, 5), Vector3(1, 1, 1));
    RaycastHit hit;
    // The start is 0.01 inside the shield's face at 0.5. Collide is asked for so that the shield
    // is passed because the ray starts in it, and not because it is a trigger.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0.49f), Vector3(0, 0, 1), hit, 20.0f, Physics::kAllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->name(), "Wall");
}

// The plate lies above the floor, so it is the first hit whenever the mask lets it through, and
// the floor answers when it does not.
TEST_F(PhysicsTest, LayerMaskPicksWhatRaysSee) {
    auto* floor = Floor();
    auto* plate = Box("Plate", Vector3(0, 1, 0), Vector3(2, 0.2f, 2));
    plate->gameObject().setLayer(8);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), kDown, hit, 10.0f, ~(1 << 8)));
    EXPECT_EQ(hit.collider, floor);
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), kDown, hit, 10.0f, 1 << 8));
    EXPECT_EQ(hit.collider, plate);
    // The default query mask leaves out "Ignore Raycast".
    plate->gameObject().setLayer(Physics::kIgnoreRaycastLayer);
    world.StepFrames(2);
    // No mask is passed here, unlike in the casts above, so the default one decides.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), kDown, hit));
    EXPECT_EQ(hit.collider, floor);
    plate->setEnabled(false);
    // This mask includes the plate's layer, so only its being disabled can explain the floor being
    // hit.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 5, 0), kDown, hit, 10.0f, Physics::kAllLayers));
    EXPECT_EQ(hit.collider, floor);
}

// One way of asking about triggers, with the name of the collider the ray should stop at.
struct TriggerCase {
    QueryTriggerInteraction interaction;
    // Matters only for UseGlobal; the other two interactions override it.
    bool projectDefault;
    const char* expected;
};

class RayTriggerTest : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(RayTriggerTest, TriggersStopRaysOnlyWhenAsked) {
    Box("Trigger", Vector3(0, 0, 2), Vector3(1, 1, 1), BodyKind::None, true);
    Box("Wall", Vector3(0, 0, 5), Vector3(1, 1, 1));
    // Set before either cast, since UseGlobal reads it at the time of the query.
    Physics::setQueriesHitTriggers(GetParam().projectDefault);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit, 20.0f, Physics::kDefaultRaycastLayers,
                                 GetParam().interaction));
    EXPECT_EQ(hit.collider->name(), GetParam().expected);
    auto all = Physics::RaycastAll(Vector3(0, 0, 0), Vector3(0, 0, 1), 20.0f, Physics::kDefaultRaycastLayers,
                                   GetParam().interaction);
    // The wall is in the list either way; the trigger in front adds the second hit.
    EXPECT_EQ(all.size(), std::string(GetParam().expected) == "Trigger" ? 2u : 1u);
}

// Collide and Ignore are each paired with the opposite project default, which shows that they win
// over it. UseGlobal runs with both defaults.
INSTANTIATE_TEST_SUITE_P(Interactions, RayTriggerTest,
                         ::testing::Values(TriggerCase{QueryTriggerInteraction::Collide, false, "Trigger"},
                                           TriggerCase{QueryTriggerInteraction::Ignore, true, "Wall"},
                                           TriggerCase{QueryTriggerInteraction::UseGlobal, true, "Trigger"},
                                           TriggerCase{QueryTriggerInteraction::UseGlobal, false, "Wall"}));

TEST_F(PhysicsTest, RaysHitCollidersOfBodiesAndFollowThemAfterEachStep) {
    auto* ball = Sphere("Ball", Vector3(0, 3, 0), 0.5f, BodyKind::Dynamic);
    world.StepSeconds(0.5);
    RaycastHit hit;
    // In half a second the ball falls about 1.2 units, more than its radius of 0.5. A collider
    // left at its starting height would be missed by this ray.
    ASSERT_TRUE(Physics::Raycast(Vector3(-5, ball->transform().position().y, 0), Vector3(1, 0, 0), hit));
    EXPECT_EQ(hit.collider, ball);
    EXPECT_EQ(hit.rigidbody(), ball->attachedRigidbody());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Rays past a turned box, a thin plate (whose rounded edges are most of it) and a sphere, grazing
// their faces, edges and corners just inside and just outside, and from inside: a cast that asks
// only whether it hits must answer what the full cast answers.
TEST_F(PhysicsTest, AskingOnlyWhetherARayHitsAgreesWithTheFullCast) {
    // A copy of the geometry from which the rays are worked out. For the sphere, half is its
    // radius on every axis.
    struct Shape {
        Vector3 centre, half;
        Quaternion turn;
    };
    const Quaternion turned = math::Euler(Vector3(20, 35, 10));
    const Shape shapes[] = {{Vector3(0, 0, 0), Vector3(1, 0.5f, 1.5f), turned},
                            {Vector3(6, 0, 0), Vector3(1, 0.025f, 1), Quaternion(1, 0, 0, 0)},
                            {Vector3(-6, 0, 0), Vector3(0.7f), Quaternion(1, 0, 0, 0)}};
    Box("Box", shapes[0].centre, shapes[0].half * 2.0f)->transform().setRotation(turned);
    Box("Plate", shapes[1].centre, shapes[1].half * 2.0f);
    Sphere("Ball", shapes[2].centre, 0.7f);
    world.StepFrames(1);
    int hits = 0, misses = 0;
    for (const Shape& shape : shapes) {
        for (int along = 0; along < 3; ++along) {
            // The two axes across the ray, taken in a cycle: along 0 gives side 1 and other 2,
            // along 2 gives side 0 and other 1.
            int side = (along + 1) % 3, other = (along + 2) % 3;
            // Negative offsets start within the face's plane and positive ones outside. They are
            // this small to land on both sides of the edges' rounding.
            for (float offset : {-0.03f, -0.012f, -0.006f, -0.002f, 0.002f, 0.006f, 0.012f, 0.03f}) {
                for (bool edge : {false, true}) {
                    // In the shape's frame: along one axis, just off one face or one edge.
                    Vector3 start(0.0f), way(0.0f);
                    // From -5 and 10 long, the ray ends at 5, well past the largest half size of
                    // 1.5.
                    start[along] = -5;
                    way[along] = 1;
                    start[side] = shape.half[side] + offset;
                    // Without this the ray passes over the middle of the face, as start[other]
                    // stays 0.
                    if (edge) start[other] = shape.half[other] + offset;
                    Vector3 origin = shape.centre + shape.turn * start;
                    Vector3 end = origin + shape.turn * way * 10.0f;
                    RaycastHit hit;
                    bool full = Physics::Linecast(origin, end, hit);
                    // The full cast is the reference; no outcome is worked out by hand for single
                    // rays.
                    EXPECT_EQ(Physics::Linecast(origin, end), full) << "along " << along << " offset " << offset << " edge " << edge;
                    full ? ++hits : ++misses;
                }
            }
        }
        // From 0.01 off the centre, a ray of 0.3 reaches only 0.31 and ends inside each of the
        // three shapes.
        Vector3 inside = shape.centre + Vector3(0.01f, 0, 0);
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast(inside, Vector3(1, 0, 0), 0.3f), Physics::Raycast(inside, Vector3(1, 0, 0), hit, 0.3f));
    }
    // Two casts that gave one constant answer would agree as well, so both outcomes must turn up
    // often among the 144 rays.
    EXPECT_GT(hits, 20);
    EXPECT_GT(misses, 20);
}

// The nearest hit whatever order the colliders were made in and however they overlap.
TEST_F(PhysicsTest, RaycastFindsTheNearestOfManyOverlappingColliders) {
    for (int order : {1, -1}) {
        std::vector<Collider*> made;
        for (int i = 0; i < 40; ++i) {
            // Round two makes the same forty shapes from 39 down to 0, so B0 is created last
            // instead of first.
            int k = order > 0 ? i : 39 - i;
            // Centres are 0.4 apart in z while the shapes are 0.8 or 1 deep, so neighbours
            // overlap. B0 starts at z 0.6 and S1 at about 0.9, which makes B0 the nearest, 3.6
            // from the ray's start.
            Vector3 at(0.05f * (k % 3), 0.03f * (k % 5), 1.0f + 0.4f * static_cast<float>(k));
            if (k % 2) made.push_back(Sphere("S" + std::to_string(k), at, 0.5f));
            else made.push_back(Box("B" + std::to_string(k), at, Vector3(0.8f, 0.8f, 0.8f)));
        }
        world.StepFrames(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -3), Vector3(0, 0, 1), hit, 100.0f));
        auto all = Physics::RaycastAll(Vector3(0, 0, -3), Vector3(0, 0, 1), 100.0f);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(hit.collider, all.front().collider);
        EXPECT_EQ(hit.collider->name(), "B0");
        EXPECT_FLOAT_EQ(hit.distance, all.front().distance);
        // Empties the world before the reversed round, whose nearest hit could otherwise be the B0
        // of this one.
        for (Collider* collider : made) world.world().Destroy(&collider->gameObject());
        world.StepFrames(1);
    }
}

}  // namespace
}  // namespace physics_test
