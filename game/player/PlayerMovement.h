#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "base/VNBehaviour.h"
#include "game/combat/Umbrella.h"
#include "game/play/PlayWatch.h"

namespace engine {
class Joystick;
class Rigidbody;
}  // namespace engine

/// Runs the player from the game menu's joystick on every physics step during play: any
/// deflection gives full speed along the world's ground plane (sideways is X, forward is Z),
/// the facing turns smoothly towards the way it runs and the running animation follows.
class PlayerMovement : public VNBehaviour {
    ENGINE_REFLECT(PlayerMovement, VNBehaviour)

    static inline const int MOVEMENT_SPEED = engine::Animator::StringToHash("MovementSpeed");
    static inline const int GLIDER = engine::Animator::StringToHash("Glider");
    /// The glider's ground probe: from this far above the player's position, this long, down.
    static constexpr float GROUND_RAY_START = 0.2f;
    static constexpr float GROUND_RAY_LENGTH = 0.6f;

    engine::Ref<engine::Animator> _animator;
    float _animatorMoveSpeed = 0;
    bool _canMove = true;
    engine::Ref<engine::Joystick> _joystick;
    engine::Ref<engine::Rigidbody> _rb;
    /// The tuning (speeds, turn rate) and the umbrella: the Player beside this component.
    engine::Ref<Player> _player;
    /// The last direction of travel; zero before the first input.
    engine::Vector3 _targetForward{0, 0, 0};
    PlayWatch _play;

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    /// The shield speed in Shield mode, the running speed otherwise.
    float GetCurrentSpeed() const;
    void OnUmbrellaModChange(UmbrellaMode mode);
    /// Stopping also halts the body at once, fall included, and the running animation.
    void CanMove(bool canMove);

private:
    void Turn(float t);
    void FeedAnimator(bool gliding);
};
