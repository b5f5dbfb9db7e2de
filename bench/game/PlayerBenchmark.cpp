#include <benchmark/benchmark.h>

#include <memory>

#include "game/ModuleTypes.h"
#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"
#include "game/combat/PlayerAttack.h"
#include "game/flow/Game.h"
#include "game/flow/MenuGame.h"
#include "game/player/Player.h"
#include "game/player/PlayerBorders.h"
#include "game/player/PlayerMovement.h"
#include "platform/core/Services.h"

namespace {

// The shipped game playing level 1, the player running forward on the first map's open ground
// with the stick held, so that every border probe finds ground (the most line casts per frame).
struct RunningPlayer {
    std::unique_ptr<platform::Services> services = platform::Services::ForTests();
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    std::unique_ptr<engine::World> world;
    engine::Vector2 centre;

    RunningPlayer() {
        engine::Log::SetConsoleEnabled(false);
        RegisterModuleTypes();
        engine::Resources::SetRoot(PARASOL_CONTENT_DIR);
        world = std::make_unique<engine::World>(clock);
        engine::Application::Boot(*world, "Scenes/Game");
        Frames(3);
        for (engine::Button* button : world->FindObjectsOfType<engine::Button>())
            if (button->gameObject().name() == "bPlay") button->Press();
        Frames(1);
        engine::Joystick* stick = VNBehaviour::GAME->get()->menuGame->joystick.get();
        engine::Rect area = stick->GetComponent<engine::RectTransform>()->screenRect();
        engine::Input::InjectPointerDown(area.center());
        Frames(1);
        engine::Input::InjectPointerMove(area.center() + engine::Vector2(0.2f, 0.6f) * area.width);
        Frames(2);
    }
    ~RunningPlayer() {
        engine::Application::Quit(*world);
        world.reset();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock->Advance(1.0 / 60.0);
            world->Frame();
        }
    }
    // Back to the middle of the map now and then, so that it never reaches an edge.
    void Recentre() {
        Player* player = VNBehaviour::PLAYER->get();
        player->transform().setPosition(engine::Vector3(0, 0, -5));
    }
    bool running() const {
        Game* game = VNBehaviour::GAME->get();
        Player* player = VNBehaviour::PLAYER->get();
        return game && game->state() == States::Playing && player;
    }
};

// The player's own work in one frame: the movement step, the border ring's placement and the
// tap that swings the sword.
void BM_PlayerOwnWorkPerFrame(benchmark::State& state) {
    RunningPlayer game;
    if (!game.running()) {
        state.SkipWithError("the player is not running");
        return;
    }
    Player* player = VNBehaviour::PLAYER->get();
    auto* movement = player->GetComponent<PlayerMovement>();
    auto* attack = player->GetComponent<PlayerAttack>();
    auto* borders = player->GetComponentInChildren<PlayerBorders>();
    for (auto _ : state) {
        movement->FixedUpdate();
        borders->LateUpdate();
        attack->OnFastClickDetected(FastClickDetector::FastClick::NotOverUi);
    }
}
BENCHMARK(BM_PlayerOwnWorkPerFrame)->Unit(benchmark::kMicrosecond);

// A whole frame of play at 60 fps with the player running: physics, animation, interface,
// framework and all.
void BM_PlayFrameWithThePlayerRunning(benchmark::State& state) {
    RunningPlayer game;
    if (!game.running()) {
        state.SkipWithError("the player is not running");
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        game.Frames(1);
        if (++frames % 60 == 0) game.Recentre();
    }
    if (!game.running()) state.SkipWithError("the player stopped running");
}
BENCHMARK(BM_PlayFrameWithThePlayerRunning)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
