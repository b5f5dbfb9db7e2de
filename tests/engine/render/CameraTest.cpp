/*
 * Checks how a camera turns world points into pixels and back, which camera counts as the main
 * one, and how a follow rig moves itself or the main camera. The fixture places one camera above
 * the origin of a 1000 by 2000 screen, so the expected pixels can be worked out by hand. The
 * follow tests build worlds of their own: they give a rig its target with Follow, step frames, and
 * only then read the pose. Screen size and time scale are static state, so the test that stops
 * time sets the scale back to 1 before it checks movement again.
 */
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/FollowCamera.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        // Half as wide as high: with the 90 degree field of view, the view at one unit ahead
        // reaches 1 unit up but only 0.5 units to the side.
        Screen::SetResolution(1000, 2000);
        object = world.Create("Main Camera");
        object->setTag("MainCamera");
        camera = object->AddComponent<Camera>();
        camera->fieldOfView = 90;  // tan(45°) = 1: the screen's top edge is one unit up per unit ahead
        object->transform().setPosition(Vector3(0, 10, -10));
        object->transform().LookAt(Vector3(0, 0, 0));
    }

    TestWorld world;
    GameObject* object;
    Camera* camera;
};

TEST_F(CameraTest, ProjectsWorldPointsToPixels) {
    Vector3 centre = camera->WorldToScreenPoint(Vector3(0, 0, 0));
    EXPECT_NEAR(centre.x, 500, 1e-3f);
    EXPECT_NEAR(centre.y, 1000, 1e-3f);
    // The z of a screen point is the distance ahead of the camera in world units: from (0, 10,
    // -10) to the origin it is the root of 100 + 100, about 14.14.
    EXPECT_NEAR(centre.z, std::sqrt(200.0f), 1e-3f);

    // Straight ahead of a level camera, one unit up at one unit away is the top edge.
    object->transform().setRotation(math::Identity());
    object->transform().setPosition(Vector3(0));
    // At depth 1 the half width is 0.5, so x = 0.25 lies halfway from the centre to the right
    // edge, at pixel 750. The top edge is y = 2000, so pixel rows count upwards.
    Vector3 top = camera->WorldToScreenPoint(Vector3(0.25f, 1, 1));
    EXPECT_NEAR(top.x, 500 + 0.25f / 0.5f * 500, 1e-3f) << "half as wide as high";
    EXPECT_NEAR(top.y, 2000, 1e-3f);
}

TEST_F(CameraTest, ScreenRayPassesThroughThePointThatProjectsThere) {
    for (Vector3 world : {Vector3(0, 0, 0), Vector3(3, 1, 2), Vector3(-4, -2, 5)}) {
        Vector3 screen = camera->WorldToScreenPoint(world);
        Ray ray = camera->ScreenPointToRay(Vector2(screen));
        Vector3 toPoint = world - ray.origin;
        EXPECT_NEAR(glm::length(glm::cross(ray.direction, toPoint)), 0, 1e-3f);
        // The cross product is also zero for a ray that points exactly away from the point, so the
        // sign of the dot product has to rule that out.
        EXPECT_GT(glm::dot(ray.direction, toPoint), 0);
        // The ray starts near the near plane, not at the camera. Off the screen's centre that
        // plane is farther away than nearClipPlane, hence the wide tolerance.
        EXPECT_NEAR(math::Distance(ray.origin, object->transform().position()), camera->nearClipPlane, 0.3f);
        // This way back needs the depth that WorldToScreenPoint left in z; the ray above does
        // without it.
        Vector3 back = camera->ScreenToWorldPoint(screen);
        EXPECT_NEAR(math::Distance(back, world), 0, 1e-3f);
    }
}

TEST_F(CameraTest, MainIsTheTaggedCamera) {
    world.Create("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    // With the tagged camera disabled, main falls back to another enabled camera instead of
    // returning null.
    camera->setEnabled(false);
    EXPECT_NE(Camera::main(), nullptr);
    EXPECT_NE(Camera::main(), camera);
}

TEST(FollowCameraTest, FollowsItsTargetInLateUpdateWithDamping) {
    TestWorld world;
    GameObject* player = world.Create("Player");
    auto* rig = world.Create("Rig")->AddComponent<FollowCamera>();
    rig->offset = Vector3(0, 10, -7);
    rig->damping = 0.3f;
    world.StepFrames(10);
    EXPECT_EQ(rig->transform().position(), Vector3(0)) << "no target: it stays";

    rig->Follow(&player->transform());
    world.StepFrame();
    // The rig starts at the origin, about 12.2 units from its goal (0, 10, -7), so more than half
    // a unit must remain after one frame. Three seconds, ten times the damping value, bring it
    // within a hundredth.
    float firstStep = math::Distance(rig->transform().position(), Vector3(0, 10, -7));
    EXPECT_GT(firstStep, 0.5f) << "damped: not there at once";
    world.StepSeconds(3);
    EXPECT_LT(math::Distance(rig->transform().position(), Vector3(0, 10, -7)), 1e-2f);

    player->transform().setPosition(Vector3(5, 0, 0));
    Time::setTimeScale(0);
    // The target has moved 5 units and frames still run, but at time scale 0 the damped rig must
    // not close any of that gap.
    world.StepFrames(10);
    EXPECT_LT(math::Distance(rig->transform().position(), Vector3(0, 10, -7)), 1e-2f) << "game time stands still";

    Time::setTimeScale(1);
    rig->damping = 0;
    world.StepFrame();
    // Without damping one frame reaches the goal exactly: (5, 0, 0) + (0, 10, -7).
    EXPECT_EQ(rig->transform().position(), Vector3(5, 10, -7));
    world.world().Destroy(player);
    // Once its target is destroyed the rig keeps its last position, as it does without a target.
    world.StepFrames(2);
    EXPECT_EQ(rig->transform().position(), Vector3(5, 10, -7));
}

// A rig without a camera of its own is a virtual camera: the main camera takes its pose, so the
// view drawn and the rays of taps follow the player; a rig on the camera moves only itself.
TEST(FollowCameraTest, ARigWithoutACameraDrivesTheMainCamera) {
    TestWorld world;
    GameObject* player = world.Create("Player");
    player->transform().setPosition(Vector3(3, 0, 4));
    auto* camera = world.Create("MainCamera")->AddComponent<Camera>();
    camera->gameObject().setTag("MainCamera");
    auto* rig = world.Create("Rig")->AddComponent<FollowCamera>();
    rig->damping = 0;
    rig->lookAtTarget = true;
    world.StepFrame();
    EXPECT_EQ(camera->transform().position(), Vector3(0)) << "without a target it leaves the camera alone";

    rig->Follow(&player->transform());
    world.StepFrame();
    // The offset is left at its default here, so this also pins that default at (0, 10, -7): (3,
    // 0, 4) plus it gives (3, 10, -3).
    EXPECT_EQ(camera->transform().position(), Vector3(3, 10, -3));
    EXPECT_LT(math::Angle(camera->transform().rotation(), rig->transform().rotation()), 0.01f);
    // Because lookAtTarget turns the view towards the player, the player must land in the middle
    // of the screen, within a pixel.
    const Vector3 centre = camera->WorldToScreenPoint(player->transform().position());
    EXPECT_NEAR(centre.x, Screen::width() / 2.0f, 1);
    EXPECT_NEAR(centre.y, Screen::height() / 2.0f, 1);

    auto* own = world.Create("OwnRig");
    own->AddComponent<Camera>();
    auto* onCamera = own->AddComponent<FollowCamera>();
    onCamera->damping = 0;
    onCamera->offset = Vector3(0, 5, 0);
    onCamera->Follow(&player->transform());
    world.StepFrame();
    // A rig that shares its object with a camera moves that object: (3, 0, 4) + (0, 5, 0).
    EXPECT_EQ(own->transform().position(), Vector3(3, 5, 4));
    EXPECT_EQ(camera->transform().position(), Vector3(3, 10, -3)) << "the main camera still follows the first rig";
}

}  // namespace
