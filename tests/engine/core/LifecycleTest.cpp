/*
 * Pins down when the engine calls a Behaviour's callbacks, in what order, and what happens when
 * one of them removes objects or throws. Recorder writes each call to the shared journal, in most
 * cases with the tests comparing the whole list, so an extra or missing call fails as surely as a
 * wrong order. Frames advance only when a test steps its TestWorld. Objects that may be destroyed
 * are watched through Ref, which reads false once its target is gone, where a raw pointer would
 * dangle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

std::vector<std::string> journal;

class Recorder : public Behaviour {
public:
    explicit Recorder(std::string name) : label(std::move(name)) {}
    std::string label;
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    // The frame number shows whether Start and the first Update fell in the same frame.
    void Start() override { journal.push_back(label + ".Start@" + std::to_string(Time::frameCount())); }
    void Update() override { journal.push_back(label + ".Update@" + std::to_string(Time::frameCount())); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
};

Recorder* AddRecorder(GameObject* object, const std::string& label) {
    return object->AddComponent<Recorder>(label);
}

class Idle : public Behaviour {};

class Thrower : public Behaviour {
public:
    // An int is not a std::exception, so a handler for that type alone would let it through.
    void Update() override { throw 42; }
};

// Removes another object at once from one of its own callbacks.
class Remover : public Behaviour {
public:
    Ref<GameObject> victim;
    void Start() override { gameObject().world()->DestroyImmediate(victim.get()); }
    void OnDestroy() override { gameObject().world()->DestroyImmediate(victim.get()); }
};

// A second copy removes its own object while it wakes.
class Singleton : public Behaviour {
public:
    // Static, so it outlasts a test; the test that uses it resets it first.
    static inline Ref<Singleton> instance;
    void Awake() override {
        if (instance) gameObject().world()->DestroyImmediate(&gameObject());
        else instance = this;
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    TestWorld test;
};

}  // namespace

// The first step runs with no object, so the frame after the recorder is added is number 2. Awake
// and OnEnable carry no number: they ran during AddComponent, before that frame.
TEST_F(LifecycleTest, StartRunsOnTheNextFrameBeforeTheFirstUpdate) {
    test.StepFrame();
    AddRecorder(test.Create("a"), "a");
    test.StepFrame();
    test.StepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start@2", "a.Update@2", "a.Update@3"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesAtFirstActivationAndDisabledBehaviourNeverStarts) {
    GameObject* object = test.Create("a");
    object->SetActive(false);
    Recorder* recorder = AddRecorder(object, "a");
    EXPECT_TRUE(journal.empty());
    // Disabled before the object is first activated. Awake depends on the object being active and
    // still runs, while OnEnable and Start wait for the behaviour to be enabled as well.
    recorder->setEnabled(false);
    object->SetActive(true);
    test.StepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake"}));
    recorder->setEnabled(true);
    test.StepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start@2", "a.Update@2"}));
}

// Destroying the parent takes the child with it. The child still gets its Update in frame 2,
// because the removal is carried out at the end of that step.
TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndThenRefsReadFalse) {
    GameObject* object = test.Create("doomed");
    GameObject* child = test.Create("child", object);
    Recorder* recorder = AddRecorder(child, "child");
    Ref<GameObject> objectRef(object);
    Ref<Recorder> recorderRef(recorder);
    test.StepFrame();
    journal.clear();

    test.world().Destroy(object);
    EXPECT_TRUE(objectRef);
    EXPECT_TRUE(object->isDestroyPending());
    EXPECT_EQ(recorderRef->label, "child");  // still answers until the frame ends
    test.StepFrame();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(recorderRef.get(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"child.Update@2", "child.OnDisable", "child.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyFollowsGameTime) {
    Ref<GameObject> object(test.Create("bullet"));
    // The delay counts scaled time: 0.45 s pass, then 2 s at scale 0 add nothing, then 0.1 s bring
    // the total to 0.55 s, past the 0.5 s asked for.
    test.world().Destroy(object.get(), 0.5f);
    test.StepSeconds(0.45);
    EXPECT_TRUE(object);
    Time::setTimeScale(0);
    test.StepSeconds(2);
    EXPECT_TRUE(object);
    Time::setTimeScale(1);
    test.StepSeconds(0.1);
    EXPECT_FALSE(object);
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildrenAndReactivatingEnablesThem) {
    GameObject* parent = test.Create("p");
    GameObject* child = test.Create("c", parent);
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    journal.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched by its parent, which is why reactivating the parent
    // enables the child again.
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}));
}

// A behaviour that overrides no callback must not disturb the updates of another on the same
// object.
TEST_F(LifecycleTest, IdleBehavioursLeaveTheUpdatePass) {
    GameObject* object = test.Create();
    object->AddComponent<Idle>();
    AddRecorder(object, "r");
    test.StepFrames(3);
    EXPECT_EQ(journal.back(), "r.Update@3");
}

TEST_F(LifecycleTest, QuitRunsQuitStepsThenDestroysEverything) {
    struct Quitter : Behaviour {
        void OnApplicationQuit() override { journal.push_back("quit"); }
        void OnDestroy() override { journal.push_back("destroy"); }
    };
    test.Create()->AddComponent<Quitter>();
    test.Create()->AddComponent<Quitter>();
    test.world().Quit();
    // Both quit steps come before either destruction, so a behaviour can still reach the other
    // objects while it handles the quit.
    EXPECT_EQ(journal, (std::vector<std::string>{"quit", "quit", "destroy", "destroy"}));
    EXPECT_TRUE(test.world().roots().empty());
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAndAreCapped) {
    struct Counter : Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* counter = test.Create()->AddComponent<Counter>();
    test.StepFrame();  // Start
    counter->steps = 0;
    test.StepSeconds(1.0);  // 60 frames of 1/60 s at 0.02 s per step
    // 1 s of game time divided by 0.02 s per step gives 50, although 60 frames ran: the steps
    // follow time and not the number of frames.
    EXPECT_EQ(counter->steps, 50);
    counter->steps = 0;
    // Raised so that the full second reaches the step loop. It would call for 50 steps, so the 8
    // counted below come from the cap on steps.
    test.world().time().maximumDeltaTime = 10;
    test.StepFrame(1.0);  // a long stall: at most 8 steps, the rest dropped
    EXPECT_EQ(counter->steps, 8);
    counter->steps = 0;
    Time::setTimeScale(0);
    test.StepSeconds(1.0);
    EXPECT_EQ(counter->steps, 0);
}

// The object called shown is active itself but has an inactive parent, and lookups without the
// true argument go by the state of the whole chain.
TEST_F(LifecycleTest, ComponentLookupsHonourActivity) {
    GameObject* root = test.Create("root");
    GameObject* hidden = test.Create("hidden", root);
    GameObject* shown = test.Create("shown", hidden);
    AddRecorder(shown, "x");
    hidden->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 1u);
    // The search upwards begins at the object itself, so its own Transform is found first.
    EXPECT_EQ(shown->GetComponentInParent<Transform>(true), &shown->transform());
    // A path lookup from a parent ignores activity, unlike the world's Find below.
    EXPECT_EQ(root->FindChild("hidden/shown"), shown);
    EXPECT_EQ(test.world().Find("shown"), nullptr);  // inactive objects are not found
}

TEST_F(LifecycleTest, OnlyObjectsKeptAcrossSceneLoadsSurviveAnUnload) {
    Ref<GameObject> kept(test.Create("framework"));
    Ref<GameObject> child(test.Create("child", kept.get()));
    Ref<GameObject> scene(test.Create("menu"));
    test.world().DontDestroyOnLoad(child.get());  // a child: its root is kept instead
    test.world().UnloadScene();
    EXPECT_TRUE(kept);
    EXPECT_TRUE(child);
    EXPECT_FALSE(scene);
}

TEST_F(LifecycleTest, AnAwakeMayRemoveItsOwnObjectAtOnce) {
    struct Singleton : Behaviour {
        void Awake() override { gameObject().world()->DestroyImmediate(&gameObject()); }
    };
    GameObject* object = test.Create("holder");
    // Inactive while the components are added, so that both are in place before anything wakes and
    // the activation has to stop halfway through its list.
    object->SetActive(false);
    object->AddComponent<Singleton>();
    AddRecorder(object, "after");
    Ref<GameObject> ref(object);
    object->SetActive(true);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(journal.empty());  // the components after it never woke
}

TEST_F(LifecycleTest, AStartMayRemoveAnObjectThatIsWaitingToStart) {
    // Created first, so its Start runs while the victim is still waiting for its own. The victim
    // has already woken and therefore gets OnDisable and OnDestroy, but neither Start nor Update.
    auto* remover = test.Create("remover")->AddComponent<Remover>();
    GameObject* victim = test.Create("victim");
    AddRecorder(victim, "victim");
    remover->victim = victim;
    test.StepFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"victim.Awake", "victim.OnEnable", "victim.OnDisable", "victim.OnDestroy"}));
    EXPECT_EQ(test.world().roots().size(), 1u);
}

TEST_F(LifecycleTest, AnAwakeInsideAddComponentMayRemoveItsOwnObjectAtOnce) {
    Singleton::instance = nullptr;
    EXPECT_NE(test.Create("first")->AddComponent<Singleton>(), nullptr);
    GameObject* second = test.Create("second");
    AddRecorder(second, "second");
    // The new component died with its object inside the call, so there is nothing to return. Code
    // that adds a component whose Awake may do this must check the result, and must not use the
    // object pointer afterwards.
    EXPECT_EQ(second->AddComponent<Singleton>(), nullptr);
    EXPECT_EQ(test.world().roots().size(), 1u);
    EXPECT_EQ(journal.back(), "second.OnDestroy");
}

TEST_F(LifecycleTest, AnUnloadSurvivesADestructionStepThatRemovesAnotherRootAtOnce) {
    auto* remover = test.Create("remover")->AddComponent<Remover>();
    GameObject* victim = test.Create("victim");
    AddRecorder(victim, "victim");
    remover->victim = victim;
    // While the unload is destroying the remover, the remover's OnDestroy takes a second root out
    // of the same list. The walk over the roots has to cope with entries that vanish under it.
    test.world().UnloadScene();
    EXPECT_TRUE(test.world().roots().empty());
    EXPECT_EQ(journal.back(), "victim.OnDestroy");
}

TEST_F(LifecycleTest, AnUpdateThatThrowsAnythingIsLoggedAndTheOthersRun) {
    testing_support::LogCapture log;
    test.Create("thrower")->AddComponent<Thrower>();
    AddRecorder(test.Create("after"), "after");
    test.StepFrame();
    EXPECT_NO_THROW(test.StepFrame());
    EXPECT_EQ(journal.back(), "after.Update@2");
    // One error per frame: the behaviour that threw is still updated in the next frame.
    EXPECT_EQ(log.Count("Update failed", LogLevel::Error), 2);
}

namespace {

// Looks for its children's components as it wakes, and may switch a child off.
class ChildFinder : public Behaviour {
public:
    bool deactivateChild = false;
    Recorder* found = nullptr;
    void Awake() override {
        // Runs while the children have not woken yet, so finding one depends on the whole subtree
        // already counting as active.
        found = GetComponentInChildren<Recorder>();
        if (deactivateChild && gameObject().childCount() > 0) gameObject().child(0)->SetActive(false);
    }
};

}  // namespace

TEST_F(LifecycleTest, AnAwakeSeesTheWholeSubtreeBeingActivatedAndMaySwitchPartOff) {
    // Builds the tree outside any world, where nothing wakes; Adopt then takes ownership and
    // starts the lifecycle from the root down.
    auto tree = [&](bool deactivateChild) {
        auto root = std::make_unique<GameObject>("Root");
        root->AddComponent<ChildFinder>()->deactivateChild = deactivateChild;
        auto child = std::make_unique<GameObject>("Child");
        child->AddComponent<Recorder>("child");
        root->AddChild(std::move(child));
        auto hidden = std::make_unique<GameObject>("Hidden");
        // Leaves a recorder that must neither wake nor be found.
        hidden->SetActive(false);
        hidden->AddComponent<Recorder>("hidden");
        root->AddChild(std::move(hidden));
        return root;
    };
    GameObject* found = test.world().Adopt(tree(false));
    ChildFinder* finder = found->GetComponent<ChildFinder>();
    ASSERT_NE(finder->found, nullptr);  // not yet awake, but there and active
    EXPECT_EQ(finder->found->label, "child");
    EXPECT_EQ(journal, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));

    journal.clear();
    GameObject* switched = test.world().Adopt(tree(true));
    EXPECT_FALSE(switched->child(0)->activeInHierarchy());
    EXPECT_TRUE(journal.empty());  // the child switched off before the walk reached it never wakes
}
