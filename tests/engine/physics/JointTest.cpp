/*
 * Hangs capsules from one another, or from the world, by joints and checks that the joints hold
 * through steps of the world. BuildChain fills bones from the top down and LargestGap walks the
 * same list, so the order in it must match the chain. Tests build first, step so the joints come
 * into being, then write velocities or switch a joint off and step again.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/physics/CharacterJoint.h"

namespace physics_test {
namespace {

// A ragdoll's spine: a chain of capsules, each hanging from the one above by a joint at its top.
class RagdollTest : public PhysicsTest {
protected:
    // Top bone first: the joint of bones[i] ties it to bones[i - 1], which LargestGap relies on.
    std::vector<Rigidbody*> bones;

    // Bone centres lie 0.5 apart, one capsule height, so ends meet without a gap: bone 0 at y 10
    // ends at 9.75, where bone 1 at 9.5 begins. The first bone has no parent and so gets no joint.
    void BuildChain(int count) {
        GameObject* parent = nullptr;
        for (int i = 0; i < count; ++i) {
            GameObject* bone = Object("Bone" + std::to_string(i), Vector3(0, 10 - 0.5f * i, 0), BodyKind::Dynamic, parent);
            bone->transform().setPosition(Vector3(0, 10 - 0.5f * i, 0));
            auto* capsule = bone->AddComponent<CapsuleCollider>();
            capsule->setRadius(0.1f);
            capsule->setHeight(0.5f);
            if (parent) {
                auto* joint = bone->AddComponent<CharacterJoint>();
                joint->setAnchor(Vector3(0, 0.25f, 0));
                joint->setConnectedBody(parent->GetComponent<Rigidbody>());
            }
            bones.push_back(bone->GetComponent<Rigidbody>());
            parent = bone;
        }
    }
    // Compares world positions of the two ends a joint should keep together, so turning bones do
    // not count as a gap. With fewer than two bones the result is 0.
    float LargestGap() const {
        float gap = 0;
        for (size_t i = 1; i < bones.size(); ++i) {
            Vector3 top = bones[i]->transform().TransformPoint(Vector3(0, 0.25f, 0));
            Vector3 bottom = bones[i - 1]->transform().TransformPoint(Vector3(0, -0.25f, 0));
            gap = std::max(gap, glm::distance(top, bottom));
        }
        return gap;
    }
};

TEST_F(RagdollTest, FlungRagdollTumblesAsOneBody) {
    BuildChain(5);
    world.StepFrame(0.02);  // the joints are made at the first step
    for (Rigidbody* bone : bones) {
        bone->setVelocity(Vector3(12, 3, 0));
        bone->setAngularVelocity(Vector3(0, 0, 20));
    }
    world.StepSeconds(0.5);
    EXPECT_LT(LargestGap(), 0.05f);
    Vector3 centre(0.0f);
    for (Rigidbody* bone : bones) centre += bone->transform().position() / 5.0f;
    // 12 units per second for 0.5 s gives 6; gravity only changes y.
    EXPECT_NEAR(centre.x, 6.0f, 0.5f);  // the whole body flew on together
    Quaternion first = bones.front()->transform().rotation();
    EXPECT_GT(math::Angle(first, math::Identity()), 30.0f);  // and it spun
}

TEST_F(RagdollTest, JointWithoutConnectedBodyHangsFromTheWorld) {
    BuildChain(1);
    // BuildChain(1) made no joint, and no connected body is set here, so the anchor is held at y
    // 10.25 in the world.
    auto* joint = bones[0]->gameObject().AddComponent<CharacterJoint>();
    joint->setAnchor(Vector3(0, 0.25f, 0));
    world.StepSeconds(1.0);
    EXPECT_NEAR(bones[0]->transform().position().y, 10.0f, 0.05f);
    // Removing the joint lets it fall.
    joint->setEnabled(false);
    // Half a second of free fall is about 1.23 units, from 10 to roughly 8.77, which clears the
    // limit of 9.
    world.StepSeconds(0.5);
    EXPECT_LT(bones[0]->transform().position().y, 9.0f);
}

}  // namespace
}  // namespace physics_test
