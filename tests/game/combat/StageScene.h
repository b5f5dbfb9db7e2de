#pragma once

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "tests/game/combat/GameScreen.h"
#include "tests/game/combat/StageStandIn.h"
#include "tests/support/TestWorld.h"

namespace engine {
class Template;
}

/// A bare World on the test content with the stand-in state machine (StageStandIn, at Home, the
/// map object under it), an event system and the in-game screen's stick and mode buttons: what
/// the World of stand-ins for combat and for the player share. The engine's, play's and
/// combat's types are registered.
class StageScene {
public:
    StageScene();
    ~StageScene();
    StageScene(const StageScene&) = delete;
    StageScene& operator=(const StageScene&) = delete;

    testing_support::TestWorld& test() { return *_test; }
    testing_support::LogCapture& log() { return _log; }
    engine::World& world() const { return _test->world(); }
    StageStandIn& stage() const { return *_stage.get(); }
    engine::GameObject& map() const { return *_stage->map(); }
    const GameScreen& screen() const { return _screen; }

    /// An instance of `player` under the map at `position`, or null.
    engine::GameObject* SpawnPlayer(const engine::Template& player, const engine::Vector3& position);
    /// An instance of a shipped template under the map, at a position, turned about the vertical.
    engine::GameObject* Spawn(const std::string& path, const engine::Vector3& position, float yaw = 0);

private:
    testing_support::LogCapture _log;
    std::unique_ptr<testing_support::TestWorld> _test;
    GameScreen _screen;
    engine::Ref<StageStandIn> _stage;
};
