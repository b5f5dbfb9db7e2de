/*
 * Drives an Animator from a small JSON controller and checks which state it is in, how far its
 * clip has run and which events it has sent. The fixture puts the animator and an EventLog on one
 * object, so clip events come back as recorded calls tagged with the state they fired in. Tests
 * set parameters or jump to a state, then step the test world or advance the animator directly.
 * The expected numbers follow from the times in the controller text, so a change there shifts
 * them. A step given no length lasts 1/60 s, which several frame counts rely on.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::TestWorld;

namespace {

/// Records the animation events it receives, as "Method@state".
class EventLog : public Behaviour {
    ENGINE_REFLECT(EventLog, engine::Behaviour)
public:
    std::vector<std::string> calls;
    Animator* animator = nullptr;
    std::function<void()> onHit;

    // The state name is read at the moment of the call, so an entry shows whether an event fired
    // before or after a transition. Without an animator the part after "@" stays empty.
    void Record(const std::string& method) { calls.push_back(method + "@" + (animator ? animator->currentStateName() : "")); }
    void Hit() {
        Record("Hit");
        // Runs after the entry is recorded, so a handler that switches the animator off still
        // leaves this hit counted. The check is needed because calling an empty std::function
        // throws.
        if (onHit) onHit();
    }
    void Done() { Record("Done"); }
    void Step() { Record("Step"); }
    void Say(const std::string& text) { Record("Say:" + text); }
    void Count(int n) { Record("Count:" + std::to_string(n)); }
    // The "@" makes the whole method part match: "Count" does not match "Count:3@Block", so
    // callers pass "Count:3". `rfind` with position 0 tests the start of the entry alone.
    int CountOf(const std::string& method) const {
        int n = 0;
        for (const auto& call : calls) n += call.rfind(method + "@", 0) == 0;
        return n;
    }
};

// The "function" strings in the controller refer to these names. Say and Count receive the event's
// "text" and "number" as their argument.
void EventLog::Reflect(TypeBuilder<EventLog>& type) {
    type.Method("Hit", &EventLog::Hit).Method("Done", &EventLog::Done).Method("Step", &EventLog::Step)
        .Method("Say", &EventLog::Say).Method("Count", &EventLog::Count);
}

/// A second receiver that declares only one of the methods.
class OtherListener : public Behaviour {
    ENGINE_REFLECT(OtherListener, engine::Behaviour)
public:
    int hits = 0;
    void Hit() { ++hits; }
};

void OtherListener::Reflect(TypeBuilder<OtherListener>& type) { type.Method("Hit", &OtherListener::Hit); }

// Event and key times are in seconds, while exitTime is a fraction of the clip: 1 means 0.5 s for
// Attack. Only Idle tests the Attack trigger, and Block is entered through the any-state
// transition alone.
const char* kController = R"({
  "parameters": [
    {"name": "Attack", "type": "Trigger"},
    {"name": "Block", "type": "Bool"},
    {"name": "Speed", "type": "Float"}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true,
     "transitions": [
       {"to": "Attack", "conditions": [{"parameter": "Attack"}]},
       {"to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]}
     ]},
    {"name": "Attack", "length": 0.5,
     "events": [{"time": 0.1, "function": "Hit"}, {"time": 0.5, "function": "Done"}],
     "rotations": [{"path": "Body/Arm", "keys": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 0.5, "rotation": [90, 0, 0]}]}],
     "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]},
    {"name": "Run", "length": 0.25, "loop": true,
     "events": [{"time": 0.125, "function": "Step"}],
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}]}]},
    {"name": "Block", "length": 1, "loop": true,
     "events": [{"time": 0.5, "function": "Say", "text": "guard"}, {"time": 0.75, "function": "Count", "number": 3}],
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "Block", "mode": "IfNot"}]}]}
  ],
  "anyStateTransitions": [{"to": "Block", "conditions": [{"parameter": "Block"}]}]
})";

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        RegisterAnimTypes();
        TypeRegistry::Register<EventLog>();
        TypeRegistry::Register<OtherListener>();
        object = world.Create("Hero");
        // The inner call runs first and gives Hero/Body/Arm. The clip's path "Body/Arm" starts
        // below the animator's own object.
        arm = world.Create("Arm", world.Create("Body", object));
        animator = object->AddComponent<Animator>();
        log = object->AddComponent<EventLog>();
        log->animator = animator;
        animator->controller = AnimatorController::FromJson(kController, "Animations/Test.json");
    }

    TestWorld world;
    GameObject* object;
    GameObject* arm;
    Animator* animator;
    EventLog* log;
};

TEST_F(AnimatorTest, TriggerWaitsThroughStatesThatDoNotTestItThenIsConsumedOnce) {
    animator->SetBool("Block", true);
    world.StepFrame();
    ASSERT_TRUE(animator->IsInState("Block"));

    animator->SetTrigger("Attack");
    world.StepFrames(30);
    EXPECT_TRUE(animator->IsInState("Block"));
    EXPECT_TRUE(animator->GetBool("Attack")) << "no transition out of Block tests the trigger: it must stay set";

    animator->SetBool("Block", false);
    world.StepFrame();  // Block → Idle
    world.StepFrame();  // Idle → Attack, using the trigger up
    EXPECT_TRUE(animator->IsInState("Attack"));
    EXPECT_FALSE(animator->GetBool("Attack"));

    // Long enough for Attack to play its 0.5 s and return to Idle, where a trigger still set would
    // start it again.
    world.StepSeconds(2);
    EXPECT_TRUE(animator->IsInState("Idle")) << "a consumed trigger must not start a second swing";
    EXPECT_EQ(log->CountOf("Hit"), 1);
    EXPECT_EQ(log->CountOf("Done"), 1);
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    animator->SetBool("Block", true);
    world.StepFrame();
    // Set by hash and reset by name, so both ways of addressing a parameter must reach the same
    // one.
    animator->SetTrigger(Animator::StringToHash("Attack"));
    animator->ResetTrigger("Attack");
    animator->SetBool("Block", false);
    // The first frame leaves Block and the others give Idle time to take a surviving trigger. Hit
    // needs 0.1 s of Attack, more than is left here, so the state check is the one that would show
    // it.
    world.StepFrames(5);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(log->CountOf("Hit"), 0);
}

TEST_F(AnimatorTest, ExitTimeTransitionCarriesTheRestOfTheFrameIntoTheNextState) {
    animator->Play("Attack");
    world.StepFrame(0.3);
    world.StepFrame(0.3);  // reaches 0.5 after 0.2 s of this frame, then 0.1 s of Idle
    EXPECT_TRUE(animator->IsInState("Idle"));
    // Idle lasts 1 s, so the 0.1 s carried over reads as 0.1. Dropping the rest of the frame would
    // give 0.
    EXPECT_NEAR(animator->normalizedTime(), 0.1f, 1e-4f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Hit@Attack", "Done@Attack"}))
        << "the event at the clip's very end fires before the state is left";
}

TEST_F(AnimatorTest, EventsFireOncePerPassWhateverTheFrameRate) {
    struct Case {
        double frame;
        int frames;
        int steps;  // Run: 0.25 s loop, event at 0.125
    };
    // The lengths put the event exactly on a frame boundary (0.125), between boundaries, or twice
    // inside one frame. With 1/3 s frames the events at 0.125, 0.375, 0.625 and 0.875 s fall 1, 2
    // and 1 to a frame. The single 0.3 s frame loops once but passes only the first.
    for (Case c : {Case{0.125, 8, 4}, Case{1.0 / 60, 60, 4}, Case{0.3, 1, 1}, Case{1.0 / 3, 3, 4}}) {
        log->calls.clear();
        animator->Play("Run");
        // A speed above 0.1 keeps Run's own transition to Idle from being taken.
        animator->SetFloat("Speed", 1);
        world.StepFrames(c.frames, c.frame);
        EXPECT_EQ(log->CountOf("Step"), c.steps) << "frames of " << c.frame << " s";
    }
}

TEST_F(AnimatorTest, OneLongFrameFiresEveryPassItJumpsOver) {
    animator->Play("Run");
    animator->SetFloat("Speed", 1);
    // Goes to the animator directly, with no world frame around it. The events of the four passes
    // must not be merged into one.
    animator->Advance(1.0f);  // four passes of 0.25 s
    EXPECT_EQ(log->CountOf("Step"), 4);
}

TEST_F(AnimatorTest, StandsStillAtTimeScaleZeroAndWhenSwitchedOff) {
    animator->Play("Attack");
    // Stops at 0.05 s, short of Hit at 0.1 s, so the log is still empty and time leaking through
    // either pause would show up in it.
    world.StepFrame(0.05);
    float before = animator->normalizedTime();

    Time::setTimeScale(0);
    animator->SetTrigger("Attack");
    world.StepFrames(120);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), before);
    EXPECT_TRUE(log->calls.empty());

    Time::setTimeScale(1);
    animator->setEnabled(false);
    world.StepFrames(60);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), before);
    EXPECT_TRUE(log->calls.empty());

    // No frame is stepped after this: Idle would take the pending trigger and clear it before the
    // checks.
    animator->setEnabled(true);
    EXPECT_TRUE(animator->IsInState("Idle")) << "switched back on, it starts again from the default state";
    EXPECT_TRUE(animator->GetBool("Attack")) << "parameters survive the switch";
}

TEST_F(AnimatorTest, EventsReachEveryDeclaringBehaviourWithTheirArgument) {
    auto* other = object->AddComponent<OtherListener>();
    animator->SetTrigger("Attack");
    world.StepSeconds(0.2);
    EXPECT_EQ(log->CountOf("Hit"), 1);
    EXPECT_EQ(other->hits, 1);

    // The any-state transition cuts Attack off at about 0.2 s, and the second stepped next passes
    // Block's events at 0.5 and 0.75 s once each.
    animator->SetBool("Block", true);
    world.StepSeconds(1.0);
    EXPECT_EQ(log->CountOf("Say:guard"), 1);
    EXPECT_EQ(log->CountOf("Count:3"), 1);
}

TEST_F(AnimatorTest, AnEventThatSwitchesTheAnimatorOffEndsItsFrame) {
    log->onHit = [this] { animator->setEnabled(false); };
    animator->Play("Attack");
    // 0.6 s would cover both Hit at 0.1 and Done at 0.5, so a missing Done shows that the rest of
    // the advance is dropped once a handler disables the animator.
    animator->Advance(0.6f);
    EXPECT_EQ(log->CountOf("Hit"), 1);
    EXPECT_EQ(log->CountOf("Done"), 0);
}

TEST_F(AnimatorTest, EventWithoutReceiverWarnsOnce) {
    LogCapture capture;
    // This second animator shares the object with an EventLog that declares no "Nobody". Its clip
    // loops every 0.1 s, so the event comes round about ten times in the second stepped, yet the
    // log may mention it once.
    object->AddComponent<Animator>()->controller = AnimatorController::FromJson(
        R"({"states": [{"name": "A", "length": 0.1, "loop": true, "events": [{"time": 0, "function": "Nobody"}]}]})",
        "Animations/Lonely.json");
    world.StepSeconds(1);
    EXPECT_EQ(capture.Count("\"Nobody\""), 1);
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsOwnState) {
    animator->SetBool("Block", true);
    world.StepFrames(30);
    EXPECT_TRUE(animator->IsInState("Block"));
    // 30 frames of 1/60 s make 0.5 s of a 1 s clip. Block stays true throughout, so re-entering on
    // each frame would hold the time near 0.
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-4f) << "entered on the first frame, never re-entered";
}

TEST_F(AnimatorTest, ClipDrivesChildRotation) {
    animator->Play("Attack");
    world.StepFrame(0.25);
    // 0.25 s is half of the 0.5 s between the keys at 0 and 90 degrees, hence 45 about x.
    EXPECT_NEAR(math::Angle(arm->transform().localRotation(), math::Euler(45, 0, 0)), 0.0f, 0.1f);
}

TEST_F(AnimatorTest, UnknownParameterWarnsOnceAndChangesNothing) {
    LogCapture capture;
    for (int i = 0; i < 3; ++i) animator->SetFloat("Missing", 1);
    EXPECT_EQ(capture.CountLevel(LogLevel::Warning), 1);
    EXPECT_FALSE(animator->HasParameter(Animator::StringToHash("Missing")));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0);
}

TEST_F(AnimatorTest, AdvancesAfterRoutinesAndBeforeLateUpdate) {
    // The routine waits one frame before it sets the trigger, and LateUpdate stores the state it
    // sees. With just two frames stepped, "Attack" can appear only if the animator advances
    // between those two points of the second frame.
    struct Probe : Behaviour {
        Animator* animator = nullptr;
        std::string seenInLateUpdate;
        Routine SetLater() {
            co_await NextFrame{};
            animator->SetTrigger("Attack");
        }
        void Start() override { StartRoutine(SetLater()); }
        void LateUpdate() override { seenInLateUpdate = animator->currentStateName(); }
    };
    auto* probe = object->AddComponent<Probe>();
    probe->animator = animator;
    world.StepFrames(2);
    EXPECT_EQ(probe->seenInLateUpdate, "Attack") << "a trigger set by a routine is taken in the same frame";
}

}  // namespace
