/*
 * Checks what a component gets from VNBehaviour: logging that depends on the build, a clean-up
 * hook, screen scales, access to the framework object and a text keyboard. Tests that need no
 * framework object build a BehaviourWorld, and the others a FrameworkWorld, which adds the shipped
 * VNManager template and a Probe beside it. Keyboard and network events are injected through the
 * test services, and frames are then stepped before the effect is checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "framework/assembly/VNManager.h"
#include "framework/services/NoInternetManager.h"
#include "base/VNBehaviour.h"
#include "game/assembly/ModuleTypes.h"
#include "game/flow/MenuHome.h"
#include "platform/services/Services.h"
#include "tests/support/TestWorld.h"

namespace {

class Probe : public VNBehaviour {
public:
    // Shared by all Probe instances, so it outlives the destroyed component and can still be read.
    // A test that reads it must set it to 0 first.
    static inline int cleanUps = 0;
    void OnDestroyNotQuitting() override { ++cleanUps; }
};

struct BehaviourWorld {
    explicit BehaviourWorld(std::vector<std::string> overrides = {})
        : services(platform::Services::ForTests(std::move(overrides))) {}
    // Members are destroyed in reverse order, so the World goes first and its components can still
    // reach the log and the services while they are torn down.
    std::unique_ptr<platform::Services> services;
    testing_support::LogCapture log;
    testing_support::TestWorld test;
};

// The shipped framework object alone in a World, with a behaviour beside it.
struct FrameworkWorld : BehaviourWorld {
    FrameworkWorld() {
        // Types are registered before the load because the template names its components by type,
        // and an unregistered name would be reported as unknown.
        RegisterModuleTypes();
        const char* content = std::getenv("PARASOL_CONTENT");
        engine::Resources::SetRoot(content ? content : "content");
        engine::Resources::Clear();
        auto shipped = engine::Resources::Load<engine::Template>("Prefabs/VNManager");
        EXPECT_TRUE(shipped);
        if (shipped) engine::Instantiate(*shipped);
        probe = test.Create()->AddComponent<Probe>();
    }
    ~FrameworkWorld() {
        // The World quits while the services are still there. This body runs before the base
        // members are destroyed, so neither call meets a dead object.
        test.world().Quit();
        services->OnApplicationQuit();
        engine::Resources::Clear();
    }
    Varnel::Pubkit::VNManager& framework() const { return *Varnel::Pubkit::VNManager::instance(); }
    Probe* probe = nullptr;
};

}  // namespace

TEST(VNBehaviourTest, DebugLoggingIsSilentOnAStoreInstall) {
    for (bool developer : {true, false}) {
        BehaviourWorld world({std::string("app.developerBuild=") + (developer ? "true" : "false")});
        auto* probe = world.test.Create()->AddComponent<Probe>();
        probe->DebugLog("info");
        probe->DebugLogWarning("warning");
        probe->DebugLogError("error");
        EXPECT_EQ(world.log.entries().size(), developer ? 3u : 0u);
    }
}

TEST(VNBehaviourTest, CleanUpRunsWhenDestroyedInPlayButNotWhileQuitting) {
    BehaviourWorld world;
    Probe::cleanUps = 0;
    auto* played = world.test.Create()->AddComponent<Probe>();
    world.test.world().DestroyImmediate(&played->gameObject());
    EXPECT_EQ(Probe::cleanUps, 1);
    // This second Probe is still alive when the World quits, so a count that stays at 1 shows the
    // hook was skipped for it.
    world.test.Create()->AddComponent<Probe>();
    world.test.world().Quit();
    EXPECT_EQ(Probe::cleanUps, 1);
}

TEST(VNBehaviourTest, ScreenScalesAreRelativeTo1248By2688) {
    BehaviourWorld world;
    engine::Screen::SetResolution(1248, 2688);
    EXPECT_FLOAT_EQ(VNBehaviour::ScreenScaleW(), 1.0f);
    EXPECT_FLOAT_EQ(VNBehaviour::ScreenScaleH(), 1.0f);
    engine::Screen::SetResolution(624, 1344);
    EXPECT_FLOAT_EQ(VNBehaviour::ScreenScaleW(), 0.5f);
    EXPECT_FLOAT_EQ(VNBehaviour::ScreenScaleH(), 0.5f);
}

TEST(VNBehaviourTest, WritingTheFrameworkPropertyLeavesTheSlotAlone) {
    FrameworkWorld app;
    Varnel::Pubkit::VNManager* framework = &app.framework();
    ASSERT_EQ(app.probe->vnManager(), framework);
    // The property is cleared on this one component, while the static slot must go on holding the
    // framework for other behaviours.
    app.probe->setVnManager(nullptr);
    EXPECT_EQ(VNBehaviour::VNMANAGER->get(), framework);
}

TEST(VNBehaviourTest, TheKeyboardCallbackRunsOnlyWhenThePlayerConfirms) {
    BehaviourWorld world;
    auto* probe = world.test.Create()->AddComponent<Probe>();
    std::vector<std::string> typed;
    // "Pi" is the starting text and typing adds to it, so "erre" gives "Pierre". The cancelled and
    // unfocused rounds before it must add nothing, which the one-entry list checks as well.
    auto open = [&] { probe->OpenKeyboard([&](const std::string& text) { typed.push_back(text); }, "Pi"); };
    open();
    world.services->keyboard().Cancel();
    world.test.StepFrames(2);
    open();
    world.services->keyboard().LoseFocus();
    world.test.StepFrames(2);
    open();
    world.services->keyboard().Type("erre");
    world.services->keyboard().Confirm();
    world.test.StepFrames(2);
    EXPECT_EQ(typed, (std::vector<std::string>{"Pierre"}));
    // A second keyboard opened over the first: one confirmation, one call.
    typed.clear();
    open();
    open();
    world.services->keyboard().Confirm();
    world.test.StepFrames(2);
    EXPECT_EQ(typed, (std::vector<std::string>{"Pi"}));
}

TEST(VNBehaviourTest, TheNoConnectionScreenFollowsReachabilityOnTheHomeScreen) {
    FrameworkWorld app;
    app.test.Create("HomeMenu")->AddComponent<MenuHome>();  // it asks the framework every frame
    app.test.StepFrames(2);
    auto& connectivity = *app.framework().noInternetManager;
    ASSERT_TRUE(connectivity.canvas);
    EXPECT_FALSE(connectivity.canvas->activeSelf());
    app.services->network().SetOverride(platform::Reachability::NotReachable);
    app.test.StepFrame();
    EXPECT_TRUE(connectivity.canvas->activeSelf());
    app.services->network().SetOverride(platform::Reachability::ReachableViaCarrierDataNetwork);
    app.test.StepFrame();
    EXPECT_FALSE(connectivity.canvas->activeSelf());
}
