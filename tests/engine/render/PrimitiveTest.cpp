/*
 * Creates the primitive shapes and checks that each one tested has a collider of the matching
 * kind, with the size of the box colliders checked too. A ray then confirms that the physics world
 * knows about them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Primitive.h"
#include "tests/support/TestWorld.h"

using namespace engine;

TEST(PrimitiveTest, EachShapeComesWithTheColliderThatFitsIt) {
    testing_support::TestWorld world;
    GameObject* parent = world.Create("Parent");
    GameObject* cube = CreatePrimitive(PrimitiveType::Cube, parent);
    EXPECT_EQ(cube->name(), "Cube");
    EXPECT_EQ(cube->parent(), parent);
    EXPECT_EQ(cube->GetComponent<MeshRenderer>()->mesh, PrimitiveType::Cube);
    ASSERT_NE(cube->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(cube->GetComponent<BoxCollider>()->size(), Vector3(1, 1, 1));
    EXPECT_NE(CreatePrimitive(PrimitiveType::Sphere)->GetComponent<SphereCollider>(), nullptr);
    EXPECT_NE(CreatePrimitive(PrimitiveType::Cylinder)->GetComponent<CapsuleCollider>(), nullptr);
    // The plane's box has no height: it is a flat sheet of 10 by 10 units.
    EXPECT_EQ(CreatePrimitive(PrimitiveType::Plane)->GetComponent<BoxCollider>()->size(), Vector3(10, 0, 10));
    world.StepFrame();
    // The ray starts at y = 5 and is 10 long, so it passes through the origin down to y = -5.
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), 10.0f));  // the cube is solid at once
}
