/*
 * Checks that CopyBones gathers the tagged bones in a fixed order and that the ragdoll made at the
 * player's death takes over the living pose. The copy pairs bones by index, so the order checked
 * in the first test is what the second one relies on.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/combat/CopyBones.h"
#include "game/combat/DeadRagdoll.h"
#include "tests/game/combat/CombatWorld.h"

using engine::Vector3;

TEST(CopyBonesTest, BonesAreTheTaggedTransformsInHierarchyOrder) {
    CombatWorld app;
    const auto& bones = app.player().GetComponent<CopyBones>()->_myBones;
    std::vector<std::string> names;
    for (const auto& bone : bones) names.push_back(bone->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Hips", "Spine", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"}));
}

TEST(CopyBonesTest, TheRagdollTakesThePoseBoneByBone) {
    CombatWorld app;
    app.Step(20);  // the idle animation moves the bones
    const auto& living = app.player().GetComponent<CopyBones>()->_myBones;
    for (size_t i = 0; i < living.size(); ++i) {
        // Each bone gets its own pose, so a copy that mixed up two bones would show. Bone 2, for
        // example, moves by 0.02, tilts by 6 degrees and is scaled to 1.2.
        living[i]->setLocalPosition(living[i]->localPosition() + Vector3(0.01f * i, 0, 0));
        living[i]->setLocalRotation(engine::math::Euler(3.0f * i, 10, 0));
        living[i]->setLocalScale(Vector3(1 + 0.1f * i));
    }
    // One point of damage is enough to kill the player here, and the ragdoll appears within the
    // call, with no frame run in between that could animate the bones again.
    app.player().Hit(nullptr, 1);
    DeadRagdoll* ragdoll = app.test().world().FindObjectOfType<DeadRagdoll>();
    ASSERT_NE(ragdoll, nullptr);
    const auto& dead = ragdoll->myBones();
    ASSERT_EQ(dead.size(), living.size());
    for (size_t i = 0; i < dead.size(); ++i) {
        EXPECT_EQ(dead[i]->gameObject().name(), living[i]->gameObject().name());
        EXPECT_EQ(dead[i]->localPosition(), living[i]->localPosition());
        EXPECT_LT(engine::math::Angle(dead[i]->localRotation(), living[i]->localRotation()), 0.01f);
        EXPECT_EQ(dead[i]->localScale(), living[i]->localScale());
    }
    EXPECT_EQ(ragdoll->transform().position(), app.player().transform().position());
}
