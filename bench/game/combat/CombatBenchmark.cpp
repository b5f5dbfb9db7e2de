// Frames of play with many shooters, bullets and laser beams, on the shipped templates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/ShippedGame.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/Bullet.h"
#include "game/combat/EnemyShooter.h"
#include "game/combat/Tevra_Laser.h"
#include "game/combat/UmbrellaShield.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/player/Player.h"
#include "game/player/PlayerBorders.h"

namespace {

using engine::Vector3;

struct PlayingGame : ShippedGame {
    PlayingGame() {
        Frames(2);
        Press("bPlay");
        Frames(2);
        // The player's border probes have a benchmark of their own; left on they would be most
        // of every frame here.
        if (Player* hero = player())
            if (auto* borders = hero->GetComponentInChildren<PlayerBorders>()) borders->setEnabled(false);
    }
    bool playing() const { return VNBehaviour::GAME->get() && VNBehaviour::GAME->get()->state() == States::Playing; }
    engine::Transform* map() const { return &VNBehaviour::GAME->get()->map()->transform(); }
    Player* player() const { return VNBehaviour::PLAYER->get(); }
    engine::GameObject* Spawn(const char* path, const Vector3& position, float yaw = 0) {
        auto prefab = engine::Resources::Load<engine::Template>(path);
        return engine::Instantiate(*prefab, position, engine::math::Euler(0, yaw, 0), map());
    }
};

// 20 shooters around the player wind up without ever firing, while 200 bullets fly outwards
// through open air; bullets that expire are replaced outside the timing.
void BM_FrameWith20ShootersWindingUpAnd200Bullets(benchmark::State& state) {
    PlayingGame game;
    if (!game.playing() || !game.player()) {
        state.SkipWithError("the game did not reach Playing with a player");
        return;
    }
    game.player()->setTeam(GameTeam::Enemy);  // the bullets pass through the player
    Vector3 centre = game.player()->transform().position();
    for (int i = 0; i < 20; ++i) {
        float angle = engine::math::kPi * 2 * static_cast<float>(i) / 20;
        auto* shooter = game.Spawn("Prefabs/EnemyShooter", centre + 5.0f * Vector3(std::sin(angle), 0, std::cos(angle)))
                            ->GetComponent<EnemyShooter>();
        shooter->shootCooldown = 1e9f;
    }
    auto bulletPrefab = engine::Resources::Load<engine::Template>("Prefabs/Bullet");
    std::vector<engine::Ref<Bullet>> bullets(200);
    auto fire = [&](int index) {
        float angle = engine::math::kPi * 2 * static_cast<float>(index) / 200;
        Vector3 direction(std::sin(angle), 0, std::cos(angle));
        engine::GameObject* bullet = engine::Instantiate(*bulletPrefab, centre + direction * 6.0f + Vector3(0, 3, 0),
                                                         engine::math::Identity(), game.map());
        bullet->transform().setForward(direction);
        bullets[static_cast<size_t>(index)] = bullet->GetComponent<Bullet>();
    };
    for (int i = 0; i < 200; ++i) fire(i);
    game.Frames(1);
    for (auto _ : state) {
        game.Frames(1);
        // All were fired together, so they expire together.
        if (!bullets.front()) {
            state.PauseTiming();
            for (int i = 0; i < 200; ++i) fire(i);
            game.Frames(1);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_FrameWith20ShootersWindingUpAnd200Bullets)->Unit(benchmark::kMicrosecond);

// 8 beams, each mirrored by two shields and ending on a block: three ray casts per beam.
void BM_FrameWith8BeamsBouncingTwice(benchmark::State& state) {
    PlayingGame game;
    if (!game.playing() || !game.player()) {
        state.SkipWithError("the game did not reach Playing with a player");
        return;
    }
    game.player()->transform().setRotation(engine::math::Identity());  // the mirrors' normal is +z
    std::vector<Tevra_Laser*> beams;
    for (int i = 0; i < 8; ++i) {
        Vector3 lane(30.0f + 12.0f * static_cast<float>(i), 1, 0);
        auto shield = [&](const Vector3& at) {
            engine::GameObject* object = game.world->CreateGameObject("Shield", &game.map()->gameObject());
            object->transform().setPosition(at);
            object->AddComponent<engine::BoxCollider>()->setSize(Vector3(1, 2, 0.2f));
            object->GetComponent<engine::BoxCollider>()->setIsTrigger(true);
            object->AddComponent<UmbrellaShield>();
        };
        shield(lane + Vector3(2, 0, 0));
        shield(lane + Vector3(4, 0, 2.2f));
        game.Spawn("Prefabs/Block", lane + Vector3(6, 0, 0));

        engine::GameObject* beam = game.world->CreateGameObject("Beam", &game.map()->gameObject());
        beam->transform().setPosition(lane + Vector3(0, 0, 2));
        beam->transform().setForward(Vector3(1, 0, -1));
        beam->AddComponent<engine::LineRenderer>()->setEnabled(false);
        engine::GameObject* hit = game.world->CreateGameObject("HitEffect", beam);
        hit->AddComponent<engine::ParticleSystem>()->playOnAwake = false;
        auto* laser = beam->AddComponent<Tevra_Laser>();
        laser->HitEffect = hit;
        laser->MaxLength = 15;
        beams.push_back(laser);
    }
    game.Frames(2);
    for (Tevra_Laser* beam : beams)
        if (!beam->Laser || beam->Laser->positionCount() != 4) {
            state.SkipWithError("a beam did not bounce twice");
            return;
        }
    for (auto _ : state) game.Frames(1);
}
BENCHMARK(BM_FrameWith8BeamsBouncingTwice)->Unit(benchmark::kMicrosecond);

// The same frame of play with none of the above: what the two figures above add is theirs.
void BM_FrameOfPlayAlone(benchmark::State& state) {
    PlayingGame game;
    if (!game.playing()) state.SkipWithError("the game did not reach Playing");
    for (auto _ : state) game.Frames(1);
}
BENCHMARK(BM_FrameOfPlayAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
