// Per-frame cost of the animation systems at the scale of a busy level.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/TweenSystem.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Clock.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr int kCount = 1000;

// A running character: a looping run with a footstep event nobody receives, a swing that
// returns by exit time, and a rotation curve on one child.
const char* kController = R"({
  "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Attack", "type": "Trigger"}],
  "states": [
    {"name": "Run", "length": 0.8, "loop": true,
     "rotations": [{"path": "Leg", "keys": [{"time": 0, "rotation": [30, 0, 0]}, {"time": 0.4, "rotation": [-30, 0, 0]},
                                           {"time": 0.8, "rotation": [30, 0, 0]}]}],
     "transitions": [{"to": "Swing", "conditions": [{"parameter": "Attack"}]}]},
    {"name": "Swing", "length": 0.45, "transitions": [{"to": "Run", "hasExitTime": true}]}
  ]
})";

void BM_AnimatorsPerFrame(benchmark::State& state) {
    RegisterAnimTypes();
    World world(std::make_shared<ManualClock>());
    auto controller = AnimatorController::FromJson(kController, "Animations/Bench.json");
    std::vector<Animator*> animators;
    for (int i = 0; i < kCount; ++i) {
        GameObject* object = world.CreateGameObject("Runner");
        world.CreateGameObject("Leg", object);
        auto* animator = object->AddComponent<Animator>();
        animator->controller = controller;
        animators.push_back(animator);
    }
    const int speed = Animator::StringToHash("Speed");
    const int attack = Animator::StringToHash("Attack");
    AnimatorSystem& system = world.GetSystem<AnimatorSystem>();
    int frame = 0;
    for (auto _ : state) {
        // What game code does each frame: set a float on each, a trigger on a few.
        for (int i = 0; i < kCount; ++i) {
            animators[i]->SetFloat(speed, 1);
            if ((i + frame) % 100 == 0) animators[i]->SetTrigger(attack);
        }
        system.Advance(1.0f / 60, 1.0f / 60);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_AnimatorsPerFrame)->Unit(benchmark::kMicrosecond);

void BM_TweensPerFrame(benchmark::State& state) {
    World world(std::make_shared<ManualClock>());
    TweenSystem& system = world.GetSystem<TweenSystem>();
    // The game's mix of tweens, long enough to outlast the run. A shake costs the same per frame
    // whatever its key count, so this one has two keys instead of thousands.
    for (int i = 0; i < kCount; ++i) {
        Transform& t = world.CreateGameObject("Door")->transform();
        switch (i % 4) {
            case 0: Tweens::ScaleY(t, 0.01f, 1e6f).SetEase(Ease::InQuad); break;
            case 1: Tweens::LocalRotate(t, Vector3(30, 0, 0), 1e6f).SetEase(Ease::OutBack); break;
            case 2: Tweens::Move(t, Vector3(5, 0, 1), 1e6f); break;
            default: Tweens::ShakeRotation(t, 1e6f, Vector3(45, 0, 45), 0, 60); break;
        }
    }
    for (auto _ : state) system.Advance(1.0f / 60, 1.0f / 60);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TweensPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
