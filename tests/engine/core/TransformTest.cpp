/*
 * Checks how local values and the parent chain combine into world poses, how hierarchy changes and
 * refused moves behave, and which transforms a change marks as moved. The early tests accept small
 * rounding errors, while the two that compare GetWorldPose with other ways to the same values
 * demand exact results. The last two rest on the World's round number: AdvanceMoveRound starts a
 * round, and a transform counts as moved in it when its movedInRound equals moveRound.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Compares component by component with a tolerance, because a quarter turn computed in floats
// leaves tiny remainders where the exact answer is 0. A failure is reported at these lines, not at
// the caller's, so look at the printed values to tell which call it was.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(TransformTest, ChildWorldPoseComposesParentPositionRotationAndScale) {
    TestWorld test;
    Transform& parent = test.Create("p")->transform();
    Transform& child = test.Create("c", &parent.gameObject())->transform();
    parent.setPosition({10, 0, 0});
    parent.setRotation(math::Euler(0, 90, 0));
    parent.setLocalScale({2, 2, 2});
    // Scale applies first, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), the
    // quarter turn about y carries it to (2, 0, 0), and the parent's position makes it (12, 0, 0).
    child.setLocalPosition({0, 0, 1});
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});
    // A direction is only turned: with the parent's scale of 2 or its position applied, the result
    // would not be (1, 0, 0).
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    // The setter runs the same chain backwards: (10, 5, 0) less the parent's position is (0, 5,
    // 0), the turn about y leaves that alone, and dividing by the scale of 2 gives 2.5.
    child.setPosition({10, 5, 0});
    ExpectNear(child.localPosition(), {0, 2.5f, 0});
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
    TestWorld test;
    Transform& a = test.Create("a")->transform();
    Transform& b = test.Create("b")->transform();
    Transform& item = test.Create("item")->transform();
    a.setPosition({1, 2, 3});
    b.setPosition({-5, 0, 0});
    b.setRotation(math::Euler(0, 180, 0));
    item.setPosition({4, 4, 4});
    // Keeping the world pose means new local values: the offset from b is (9, 4, 4), which b's
    // half turn makes (-9, 4, -4).
    item.SetParent(&b, true);
    ExpectNear(item.position(), {4, 4, 4});
    // Keeping the local values lets the item jump instead: (-9, 4, -4) under the unturned a at (1,
    // 2, 3) lands at (-8, 6, -1).
    item.SetParent(&a, false);
    ExpectNear(item.position(), a.TransformPoint(item.localPosition()));
    EXPECT_EQ(item.parent(), &a);
    EXPECT_EQ(b.childCount(), 0u);
}

TEST(TransformTest, SiblingOrderCanBeChanged) {
    TestWorld test;
    GameObject* parent = test.Create("p");
    GameObject* first = test.Create("1", parent);
    test.Create("2", parent);
    GameObject* third = test.Create("3", parent);
    // The order goes from 1, 2, 3 to 3, 1, 2, which puts "1" at index 1; sending it last then
    // gives 3, 2, 1.
    third->transform().SetAsFirstSibling();
    EXPECT_EQ(parent->child(0), third);
    EXPECT_EQ(first->transform().GetSiblingIndex(), 1u);
    first->transform().SetAsLastSibling();
    EXPECT_EQ(parent->child(2), first);
}

TEST(TransformTest, LookAtAndRotate) {
    TestWorld test;
    Transform& t = test.Create()->transform();
    t.setPosition({0, 0, 0});
    // The target lies straight behind the starting forward of +z, so this is a half turn; the
    // check on up makes sure it goes about y and does not leave the object upside down.
    t.LookAt(Vector3(0, 0, -5));
    ExpectNear(t.forward(), {0, 0, -1});
    ExpectNear(t.up(), {0, 1, 0});
    t.setRotation(math::Identity());
    // A positive quarter turn about y takes forward from +z to +x and right from +x to -z, which
    // fixes the sign of rotation that the other tests count on.
    t.Rotate({0, 90, 0});
    ExpectNear(t.forward(), {1, 0, 0});
    ExpectNear(t.right(), {0, 0, -1});
}

TEST(TransformTest, ImpossibleMovesAreRefusedWithAnError) {
    TestWorld test;
    testing_support::LogCapture log;
    GameObject* parent = test.Create("p");
    GameObject* child = test.Create("c", parent);
    // Hanging a parent under its own child would close a loop in the hierarchy, so the call must
    // leave the parent where it was and log one error.
    parent->transform().SetParent(&child->transform());
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);

    // Outside a World there is no scene root to move to.
    GameObject tree("template");
    GameObject* inner = tree.AddChild(std::make_unique<GameObject>("inner"));
    // A null parent asks for the scene root. The refusal has to leave inner attached to the tree
    // that owns it, and the error count, running since the start of the test, reaches 2.
    inner->transform().SetParent(nullptr);
    EXPECT_EQ(inner->parent(), &tree);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
}

// Physics compares poses to decide what moved, so the one-walk pose must match the getters to
// the bit, in a short chain and in one deeper than the walk keeps on hand.
TEST(TransformTest, WorldPoseAtOnceEqualsTheSeparateGettersExactly) {
    TestWorld test;
    for (int depth : {1, 3, 20}) {
        GameObject* parent = nullptr;
        for (int i = 0; i < depth; ++i) {
            GameObject* object = test.Create("t" + std::to_string(i), parent);
            // Counting from i + 1 keeps f above zero, so 2.1f / f below is always finite, and it
            // gives each level its own pose.
            float f = 0.37f * static_cast<float>(i + 1);
            object->transform().setLocalPosition({1.3f * f, -0.7f, 2.1f / f});
            object->transform().setLocalRotation(math::Euler(17 * f, -33 * f, 71 * f));
            // Uneven scales with a negative z mirror each level, so the chain is not limited to
            // plain rotations and uniform sizes.
            object->transform().setLocalScale({1.1f, 0.9f + 0.01f * f, -1.05f});
            parent = object;
        }
        const Transform& leaf = parent->transform();
        Vector3 position, scale;
        Quaternion rotation;
        leaf.GetWorldPose(position, rotation, scale);
        // Exact equality is meant here; a tolerance would hide a different order of float
        // operations in the two paths.
        EXPECT_EQ(position, leaf.position()) << depth;
        EXPECT_EQ(rotation, leaf.rotation()) << depth;
        EXPECT_EQ(scale, leaf.lossyScale()) << depth;
    }
}

// Under a root at the origin, unturned and unscaled, world values take a shorter path that must
// give what the general expressions give to the bit, signed zeros included; a root whose values
// are plain but whose bits are not (-0) keeps the general path.
TEST(TransformTest, UnderAPlainRootWorldValuesMatchTheGeneralExpressionsToTheBit) {
    // Compares bytes, since == treats -0 and +0 as equal and would miss a lost sign.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    struct Case {
        Vector3 position;
        Quaternion rotation;  // (w, x, y, z)
        Vector3 scale;
    };
    const std::vector<Case> cases = {
        {{-0.0f, 0.0f, 3.5f}, {0.70710677f, -0.0f, 0.70710677f, 0.0f}, {1, 1, 1}},  // a turn about y
        {{0.0f, -0.0f, -0.0f}, {-0.0f, 0.0f, 1.0f, -0.0f}, {-1, -0.0f, 2}},         // half a turn, w = -0
        {{1.25f, -7.5f, 0.1f}, glm::normalize(Quaternion(0.3f, -0.2f, 0.5f, 0.7f)), {0.5f, 3, 1}},
    };
    // The two roots differ only in the sign bit of x. That sign can show in a sum: -0 + +0 gives
    // +0, while -0 + -0 stays -0.
    for (Vector3 rootPosition : {Vector3(0.0f), Vector3(-0.0f, 0.0f, 0.0f)}) {
        TestWorld test;
        GameObject* root = test.Create("root");
        root->transform().setLocalPosition(rootPosition);
        // The root's values, like the child's rotation further down, are read back after being
        // set, so the expected results are built from what the transforms really hold.
        const Quaternion r = root->transform().localRotation();
        const Vector3 s = root->transform().localScale(), t = root->transform().localPosition();
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            Transform& child = test.Create("child", root)->transform();
            child.setLocalPosition(c.position);
            child.setLocalRotation(c.rotation);
            child.setLocalScale(c.scale);
            const Quaternion q = child.localRotation();
            Vector3 position, scale;
            Quaternion rotation;
            child.GetWorldPose(position, rotation, scale);
            EXPECT_TRUE(same(position, r * (s * c.position) + t)) << i;
            EXPECT_TRUE(same(child.position(), r * (s * c.position) + t)) << i;
            EXPECT_TRUE(same(rotation, r * q)) << i;
            EXPECT_TRUE(same(child.rotation(), r * q)) << i;
            EXPECT_TRUE(same(scale, s * c.scale)) << i;
            // This overwrites the child's local position, so it has to follow the checks above,
            // which expect the pose built from the original one.
            child.setPosition(c.position);
            // Undoes the parent in reverse order: translation, rotation, then scale. The divisor
            // is the root's scale, not the child's, so the case with a -0 in its own scale causes
            // no division by zero.
            Vector3 local = glm::inverse(r) * (c.position - t);
            EXPECT_TRUE(same(child.localPosition(), local / s)) << i;
        }
    }
}

// Every way of moving a transform marks it and everything under it in the World's move round, and
// nothing beside it; the next round starts unmarked.
TEST(TransformTest, ChangesMarkTheTransformAndItsDescendantsInTheMoveRound) {
    struct Case {
        std::string name;
        std::function<void(Transform& moved, Transform& elsewhere)> change;
    };
    const std::vector<Case> cases = {
        {"setLocalPosition", [](Transform& t, Transform&) { t.setLocalPosition({1, 0, 0}); }},
        {"setPosition", [](Transform& t, Transform&) { t.setPosition({0, 2, 0}); }},
        {"setLocalRotation", [](Transform& t, Transform&) { t.setLocalRotation(math::Euler(0, 30, 0)); }},
        {"setRotation", [](Transform& t, Transform&) { t.setRotation(math::Euler(10, 0, 0)); }},
        {"setLocalEulerAngles", [](Transform& t, Transform&) { t.setLocalEulerAngles({0, 0, 45}); }},
        {"setLocalScale", [](Transform& t, Transform&) { t.setLocalScale({2, 2, 2}); }},
        {"Rotate about its own axes", [](Transform& t, Transform&) { t.Rotate({0, 90, 0}); }},
        {"Rotate about the world's", [](Transform& t, Transform&) { t.Rotate({0, 1, 0}, 90, Space::World); }},
        {"Translate", [](Transform& t, Transform&) { t.Translate({0, 0, 1}); }},
        {"LookAt", [](Transform& t, Transform&) { t.LookAt(Vector3(5, 0, 5)); }},
        {"SetParent keeping the world pose", [](Transform& t, Transform& other) { t.SetParent(&other, true); }},
        {"SetParent keeping the local values", [](Transform& t, Transform& other) { t.SetParent(&other, false); }},
    };
    for (const Case& c : cases) {
        TestWorld test;
        Transform& moved = test.Create("moved")->transform();
        Transform& child = test.Create("child", &moved.gameObject())->transform();
        Transform& grandchild = test.Create("grandchild", &child.gameObject())->transform();
        Transform& elsewhere = test.Create("elsewhere")->transform();
        // Setting a position marks this transform, so it must happen before the round advances;
        // otherwise the check that it stays unmarked would fail.
        elsewhere.setPosition({3, 0, 0});
        World& world = test.world();
        world.AdvanceMoveRound();
        const uint32_t round = world.moveRound();
        // In the SetParent cases elsewhere becomes the new parent and must still stay unmarked,
        // while moved counts as moved even when its world pose is kept.
        c.change(moved, elsewhere);
        EXPECT_EQ(moved.movedInRound(), round) << c.name;
        EXPECT_EQ(child.movedInRound(), round) << c.name;
        EXPECT_EQ(grandchild.movedInRound(), round) << c.name;
        EXPECT_NE(elsewhere.movedInRound(), round) << c.name;
        world.AdvanceMoveRound();
        EXPECT_NE(moved.movedInRound(), world.moveRound()) << c.name;
    }
}

// A subtree that arrives under a parent already marked in this round is marked too, so a later
// move of that parent in the same round, which stops at the parent, has nothing left unmarked.
TEST(TransformTest, AdoptedSubtreeCountsAsMovedInTheRoundItArrives) {
    TestWorld test;
    World& world = test.world();
    Transform& parent = test.Create("parent")->transform();
    world.AdvanceMoveRound();
    parent.setPosition({1, 0, 0});
    auto built = std::make_unique<GameObject>("built");
    built->AddChild(std::make_unique<GameObject>("inner"));
    // The adoption has to fall between the two moves of the parent. The move empties built, so the
    // object is reached through the returned pointer from here on.
    GameObject* adopted = world.Adopt(std::move(built), &parent.gameObject());
    parent.setPosition({2, 0, 0});
    EXPECT_EQ(adopted->transform().movedInRound(), world.moveRound());
    EXPECT_EQ(adopted->child(0)->transform().movedInRound(), world.moveRound());
}
