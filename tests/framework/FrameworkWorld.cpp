/*
 * Loads the shipped framework template into an otherwise bare world and lets tests drive it by
 * button name. Types are registered and the content root is set before the world and the template
 * that depend on them are made.
 */
#include "tests/framework/FrameworkWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioTypes.h"
#include "engine/content/ContentTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/ui/UiTypes.h"
#include "framework/assembly/FrameworkTypes.h"
#include "framework/assembly/VNManager.h"
#include "framework/services/SettingManager.h"
#include "tests/game/PressButton.h"

using namespace Varnel::Pubkit;

FrameworkWorld::FrameworkWorld(std::vector<std::string> simOverrides)
    : _services(platform::Services::ForTests(std::move(simOverrides))) {
    engine::RegisterContentTypes();
    engine::RegisterAudioTypes();
    engine::RegisterUiTypes();
    RegisterFrameworkTypes();
    // Without the environment variable the path is relative to the working directory.
    const char* content = std::getenv("PARASOL_CONTENT");
    engine::Resources::SetRoot(content ? content : "content");
    engine::Resources::Clear();
    _test = std::make_unique<testing_support::TestWorld>();
    auto framework = engine::Resources::Load<engine::Template>("Prefabs/VNManager");
    // A constructor cannot use ASSERT_TRUE, which returns, so the failure is recorded and the
    // instantiation skipped.
    EXPECT_TRUE(framework);
    if (framework) engine::Instantiate(*framework);
}

FrameworkWorld::~FrameworkWorld() {
    // The world goes first, so that its objects are destroyed while the services still exist and
    // have not yet been told to quit.
    _test.reset();
    _services->OnApplicationQuit();
    engine::Resources::Clear();
}

// Needs a live VNManager, so it may not be called once the template has failed to load.
VNManager& FrameworkWorld::framework() const { return *VNManager::instance(); }

bool FrameworkWorld::Press(const std::string& name) { return testing_support::PressButton(_test->world(), name); }

void FrameworkWorld::OpenSettings() {
    ASSERT_TRUE(framework().settingManager);
    framework().settingManager->Show();
}
