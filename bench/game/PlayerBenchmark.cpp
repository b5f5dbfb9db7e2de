#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/ShippedGame.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Game.h"
#include "game/flow/MenuGame.h"
#include "game/player/Player.h"
#include "game/player/PlayerAttack.h"
#include "game/player/PlayerBorders.h"
#include "game/player/PlayerMovement.h"

namespace {

// The shipped game playing level 1, the player running forward on the first map's open ground
// with the stick held, so that every border probe finds ground (the most line casts per frame).
struct RunningPlayer : ShippedGame {
    RunningPlayer() {
        Frames(3);
        Press("bPlay");
        Frames(1);
        engine::Joystick* stick = VNBehaviour::GAME->get()->menuGame->joystick.get();
        engine::Rect area = stick->GetComponent<engine::RectTransform>()->screenRect();
        engine::Input::InjectPointerDown(area.center());
        Frames(1);
        engine::Input::InjectPointerMove(area.center() + engine::Vector2(0.2f, 0.6f) * area.width);
        Frames(2);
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
