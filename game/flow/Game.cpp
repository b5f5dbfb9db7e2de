#include "game/flow/Game.h"

#include <utility>

#include "engine/content/Instantiate.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Joystick.h"
#include "framework/assembly/VNManager.h"
#include "game/flow/DataManager.h"
#include "game/flow/Map.h"
#include "game/flow/MenuGame.h"
#include "game/flow/MenuHome.h"
#include "game/flow/MenuLose.h"
#include "game/flow/MenuWin.h"
#include "game/flow/ResourcesManager.h"

void Game::Reflect(engine::TypeBuilder<Game>& type) {
    type.Field("menuGame", &Game::menuGame)
        .Field("menuHome", &Game::menuHome)
        .Field("menuLose", &Game::menuLose)
        .Field("menuWin", &Game::menuWin)
        .Method("Win", &Game::Win)
        .Method("Lose", &Game::Lose);
}

Map* Game::map() const { return _map.get(); }

engine::Transform* Game::mapRoot() const { return _map ? &_map->transform() : nullptr; }

engine::Joystick* Game::joystick() const { return menuGame ? menuGame->joystick.get() : nullptr; }

void Game::Awake() {
    VNBehaviour::Awake();
    engine::World& world = *gameObject().world();
    if (world.Find<Game>()) {
        // A second Game must not take the World's slot: it is gone at the end of the frame, and
        // the first Game's first frame would then find no state machine to enter Home with.
        engine::Destroy(this);
        return;
    }
    world.Provide<Game>(*this);
    world.Provide<GameStage>(*this);
}

void Game::Start() {
    if (gameObject().world()->Find<Game>() == this) setState(States::Home);  // a second Game is on its way out
}

void Game::setState(States value) {
    if (value == _state) return;
    States previous = _state;
    _state = value;
    if (_lossTimer) StopRoutine(std::exchange(_lossTimer, {}));
    onStateChange.Invoke(value);
    Varnel::Pubkit::VNManager* framework = vnManager();
    DataManager* data = gameObject().world()->Find<DataManager>();
    switch (value) {
        case States::Home:
            // Back during play: no end-of-level report, but the attempt ends here, so that the
            // next Play is an attempt of its own.
            if (previous == States::Playing && framework) framework->OnGameAbandoned();
            HideAllMenus();
            if (menuHome) menuHome->Display();
            Reset();
            break;
        case States::Playing:
            if (framework && data) framework->OnGameStarted(data->GetLevel());
            HideAllMenus();
            if (menuGame) menuGame->Display();
            break;
        case States::Lose:
            if (framework) framework->OnGameFinished(false, 0);
            HideAllMenus();
            if (menuLose) menuLose->Display();
            break;
        case States::Win:
            if (ResourcesManager* resources = gameObject().world()->Find<ResourcesManager>()) resources->mapLast = nullptr;
            if (framework) framework->OnGameFinished(true, 0);
            if (data) data->NextLevel();
            HideAllMenus();
            if (menuWin) menuWin->Display();
            break;
        case States::None: break;
    }
}

void Game::Win() {
    if (_state == States::Playing) setState(States::Win);
}

void Game::Lose() {
    if (_state == States::Playing) setState(States::Lose);
}

void Game::LoseAfter(float delay) {
    if (_lossTimer) return;  // one loss per attempt
    _lossTimer = InvokeCallback(delay, [this] {
        _lossTimer = {};
        Lose();
    });
}

void Game::Reset() {
    if (_map) engine::Destroy(&_map->gameObject());
    ResourcesManager* resources = gameObject().world()->Find<ResourcesManager>();
    std::shared_ptr<engine::Template> chosen = resources ? resources->GetMap() : nullptr;
    if (!chosen) {
        engine::Log::Error("No map template to build for this level");
        _map = nullptr;
        return;
    }
    engine::GameObject* built = engine::Instantiate(*chosen, &transform());
    _map = built ? built->GetComponent<Map>() : nullptr;
    if (!_map) {
        // Without a Map nothing would ever remove this copy: each return Home would add another.
        engine::Log::Error("The map template \"" + chosen->path() + "\" has no Map on its root");
        if (built) engine::Destroy(built);
    }
    resources->_needUnload = true;
}

void Game::HideAllMenus() {
    if (menuHome) menuHome->Hide();
    if (menuGame) menuGame->Hide();
    if (menuLose) menuLose->Hide();
    if (menuWin) menuWin->Hide();
}
