/*
 * Drives doors through their inputs and reads the result from the door's state and the height of
 * its pivot. The fixture supplies a World and two hand-flipped switches, and MakeDoor wires a door
 * to a chosen list of inputs. The state flips in the same call that flips the deciding input,
 * while the pivot's scale moves between 1 (closed) and 0.01 (open) as game time is stepped.
 * Further tests cover destroyed doors and inputs, levers and targets as inputs, content errors in
 * authored pieces, and the arcs drawn to inputs that are off.
 */
#include "game/level/Door.h"

#include <gtest/gtest.h>

#include "engine/content/TemplateReader.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "game/assembly/ModuleTypes.h"
#include "game/level/DoorInputLines.h"
#include "game/level/Lever.h"
#include "game/level/Target.h"
#include "tests/game/level/LevelObjects.h"

using level_testing::Build;
using level_testing::Switch;
using testing_support::TestWorld;

namespace {

class DoorTest : public ::testing::Test {
protected:
    // Fills the door's fields while its object is inactive, so they are in place when Awake runs.
    // Each call replaces pivot, so height() reads the door made last and an earlier door can no
    // longer be measured through it.
    Door* MakeDoor(std::vector<InputMechanism*> inputs) {
        pivot = test.Create("Pivot");
        return Build<Door>(test, "Door", [&](Door& door) {
            door.doorPivot = pivot;
            for (InputMechanism* input : inputs) door.inputsMechanismArray.emplace_back(input);
        });
    }
    float height() const { return pivot->transform().localScale().y; }

    // Declared before the switches because their initialisers build objects in this World.
    TestWorld test;
    engine::GameObject* pivot = nullptr;
    Switch* first = Build<Switch>(test, "First");
    Switch* second = Build<Switch>(test, "Second");
};

TEST_F(DoorTest, OpensOnlyWhenEveryInputIsOnAndClosesWhenEitherGoesOff) {
    Door* door = MakeDoor({first, second});
    first->SwitchState();
    test.StepSeconds(1);
    EXPECT_FALSE(door->_currentState);
    EXPECT_FLOAT_EQ(height(), 1);

    second->SwitchState();
    EXPECT_TRUE(door->_currentState);
    // Just over the 0.75 s of the movement, so the scale has reached its end value.
    test.StepSeconds(0.76);
    EXPECT_NEAR(height(), 0.01f, 1e-6f);

    // One input going off is enough to close the door, though the second is still on.
    first->SwitchState();
    EXPECT_FALSE(door->_currentState);
    test.StepSeconds(0.76);
    EXPECT_FLOAT_EQ(height(), 1);
}

TEST_F(DoorTest, OpeningEasesInAndClosingEasesOut) {
    MakeDoor({first});
    first->SwitchState();
    // 0.375 s of 0.75 s is a progress of 0.5, which squared is 0.25: the height is 1 - 0.99 * 0.25
    // = 0.7525.
    test.StepSeconds(0.375);  // half-way: an in-quad has done a quarter of the way
    EXPECT_NEAR(height(), 1 - 0.99f * 0.25f, 0.02f);
    // Brings the total to 0.875 s, past the end of the opening, so the closing starts from 0.01.
    test.StepSeconds(0.5);
    first->SwitchState();
    // Half-way through an out-quad is 1 - 0.5 * 0.5 = 0.75 of the way: 0.01 + 0.99 * 0.75 =
    // 0.7525.
    test.StepSeconds(0.375);  // an out-quad has done three quarters
    EXPECT_NEAR(height(), 0.01f + 0.99f * 0.75f, 0.02f);
}

TEST_F(DoorTest, ALeverFlippedTwiceWithinTheOpeningTurnsTheDoorBackFromWhereItIs) {
    auto* lever = Build<Lever>(test, "Lever");
    MakeDoor({lever});
    lever->SwitchState();
    // 0.4 / 0.75 is about 0.53, squared about 0.28, so the height is near 0.72: clearly under way,
    // and far from both ends.
    test.StepSeconds(0.4);
    float reachedOpening = height();
    ASSERT_LT(reachedOpening, 0.9f);
    lever->SwitchState();  // within the 0.75 s of the opening
    test.StepFrame();
    EXPECT_NEAR(height(), reachedOpening, 0.02f) << "no jump back to either end";
    EXPECT_GT(height(), reachedOpening) << "already rising again";
    test.StepSeconds(0.76);
    EXPECT_FLOAT_EQ(height(), 1);
}

TEST_F(DoorTest, StartsClosedWhateverItsInputsHoldAndWithoutInputsNeverMoves) {
    // Switched on before the door exists, so the door gets no change event from it.
    first->SwitchState();
    Door* door = MakeDoor({first});
    test.StepSeconds(1);
    EXPECT_FALSE(door->_currentState) << "inputs are not read at creation";
    EXPECT_FLOAT_EQ(height(), 1);

    // MakeDoor points pivot at the new door's, so the height below is that of the door without
    // inputs.
    Door* lonely = MakeDoor({});
    test.StepSeconds(1);
    EXPECT_FALSE(lonely->_currentState);
    EXPECT_FLOAT_EQ(height(), 1);
}

TEST_F(DoorTest, ADestroyedDoorLeavesItsInputs) {
    Door* door = MakeDoor({first, second});
    EXPECT_EQ(first->OnStateChange.count(), 1u);
    engine::Destroy(&door->gameObject());
    // The destruction is given a frame to take effect before the listeners are counted.
    test.StepFrame();
    EXPECT_EQ(first->OnStateChange.count(), 0u);
    EXPECT_EQ(second->OnStateChange.count(), 0u);
    first->SwitchState();  // nothing left to call
}

TEST_F(DoorTest, AnInputDestroyedMeanwhileCountsAsOff) {
    Door* door = MakeDoor({first, second});
    first->SwitchState();
    engine::Destroy(&second->gameObject());
    test.StepFrame();
    // Asks for the target state directly, as no input has been switched since the second one went.
    // The first is still on, so the false comes from the destroyed one.
    EXPECT_FALSE(door->GetTargetState());
}

TEST_F(DoorTest, ALeverAndATargetInEitherOrder) {
    // Each pass builds a new lever, target and door, because a fallen target stays fallen and
    // could not start the second order.
    for (bool targetFirst : {true, false}) {
        auto* lever = Build<Lever>(test, "Lever");
        // A health of 1 lets the single hit of 1 below fell it.
        auto* target = Build<Target>(test, "Target", [](Target& built) { built._health = 1; });
        Door* door = MakeDoor({lever, target});
        if (targetFirst) {
            target->Hit(nullptr, 1);
            EXPECT_FALSE(door->_currentState) << "the target alone does not open it";
            lever->SwitchState();
        } else {
            lever->SwitchState();
            EXPECT_FALSE(door->_currentState) << "the lever alone does not open it";
            target->Hit(nullptr, 1);
        }
        EXPECT_TRUE(door->_currentState) << targetFirst;
        lever->SwitchState();
        EXPECT_FALSE(door->_currentState) << "the lever switched off closes it again";
        EXPECT_TRUE(target->state()) << "the target stays fallen";
        lever->SwitchState();
        EXPECT_TRUE(door->_currentState);
    }
}

// Pieces of the kit that could never work are content errors, one each, at the component.
TEST(LevelKitContentTest, ALeverTargetDoorOrGoalMissingWhatItNeedsIsOneErrorEach) {
    // Needed before reading, as the templates name their components by type string.
    RegisterModuleTypes();
    struct Case {
        const char* authored;
        const char* error;
    };
    // Each piece carries what its other checks ask for, so one fault remains. The first lever, for
    // example, has its handle through the reference to its own object and lacks the collider; the
    // second has the trigger collider and lacks the handle.
    for (Case c : {Case{R"({"components": [{"type": "Lever", "lever": {"ref": "."}}]})", "at /components/0: a lever needs a trigger collider"},
                   Case{R"({"components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "Lever"}]})", "at /components/1/lever: a lever needs its handle"},
                   Case{R"({"components": [{"type": "Target", "target": {"ref": "."}}]})", "at /components/0: a target needs a collider"},
                   Case{R"({"components": [{"type": "BoxCollider"}, {"type": "LevelEnd"}]})", "at /components/1: the goal needs a trigger collider"},
                   Case{R"({"components": [{"type": "Door"}]})", "at /components/0/doorPivot: a door needs the pivot"}}) {
        // A new capture for each case keeps one piece's error out of the next one's count.
        testing_support::LogCapture log;
        engine::TemplateReader::ReadTemplate("Prefabs/Piece", "Prefabs/Piece.json", c.authored);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1) << c.authored;
        EXPECT_EQ(log.Count(std::string("Prefabs/Piece.json ") + c.error), 1) << c.authored;
    }
}

// A closed door draws an arc to each input still off; an input that comes on loses its arc, and
// an open door draws none.
TEST_F(DoorTest, AClosedDoorShowsAnArcToEachInputStillOff) {
    Door* door = MakeDoor({first, second});
    door->gameObject().AddComponent<DoorInputLines>();
    // Counts lines that hold points rather than the renderers themselves, so a renderer that stays
    // on the door with no points is not taken for an arc.
    auto drawn = [&] {
        int arcs = 0;
        for (engine::LineRenderer* line : door->GetComponentsInChildren<engine::LineRenderer>())
            arcs += line->positionCount() > 0 ? 1 : 0;
        return arcs;
    };
    test.StepFrame();
    EXPECT_EQ(drawn(), 2);
    first->SwitchState();
    test.StepFrame();
    EXPECT_EQ(drawn(), 1) << "the input that is on has no arc";
    second->SwitchState();
    test.StepFrame();
    EXPECT_TRUE(door->_currentState);
    EXPECT_EQ(drawn(), 0) << "an open door shows nothing";
}

}  // namespace
