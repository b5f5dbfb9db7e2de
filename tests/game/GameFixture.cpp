/*
 * Boots the whole application for one test and takes it down again. Services exist first, then the
 * module types and the content root, and only then the World into which the Game scene is booted.
 * Teardown runs the other way round: quit, World, resources. The accessors dereference static
 * slots and the framework's instance, so they need the objects behind them to be alive.
 */
#include "tests/game/GameFixture.h"

#include <cstdlib>

#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "framework/assembly/VNManager.h"
#include "game/assembly/ModuleTypes.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/ResourcesManager.h"
#include "tests/game/PressButton.h"

GameFixture::GameFixture(const std::string& dataDir, std::vector<std::string> overrides) {
    if (dataDir.empty()) {
        _services = platform::Services::ForTests(std::move(overrides));
    } else {
        platform::ServicesOptions options;
        options.dataDir = dataDir;
        options.overrides = std::move(overrides);
        _services = std::make_unique<platform::Services>(options);
    }
    RegisterModuleTypes();
    const char* content = std::getenv("PARASOL_CONTENT");
    // Without the variable the root is a relative path, so the tests depend on the working
    // directory.
    engine::Resources::SetRoot(content ? content : "content");
    engine::Resources::Clear();
    _test = std::make_unique<testing_support::TestWorld>();
    engine::Application::Boot(_test->world(), "Scenes/Game");
}

GameFixture::~GameFixture() {
    Quit();
    _test.reset();
    engine::Resources::Clear();
}

void GameFixture::Quit() {
    // A test may quit by hand first; the flag keeps the destructor from quitting a second time.
    if (_quit) return;
    _quit = true;
    engine::Application::Quit(_test->world());
    _services->OnApplicationQuit();
}

Game& GameFixture::game() const { return *VNBehaviour::GAME->get(); }
DataManager& GameFixture::data() const { return *VNBehaviour::DATAMANAGER->get(); }
ResourcesManager& GameFixture::resources() const { return *VNBehaviour::RESOURCESMANAGER->get(); }
Varnel::Pubkit::VNManager& GameFixture::framework() const { return *Varnel::Pubkit::VNManager::instance(); }

bool GameFixture::Press(const std::string& name) { return testing_support::PressButton(_test->world(), name); }
