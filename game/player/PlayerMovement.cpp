/*
 * Turns the stick's direction into the body's velocity, the facing and the animator's speed value,
 * once per physics step. Awake gathers the components and the stick, and FixedUpdate then sets the
 * velocity first, because the turn and the animation are derived from that step's result. The
 * glider flag reaches the animator by event instead, when the umbrella changes mode.
 */
#include "game/player/PlayerMovement.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "game/play/GameStage.h"
#include "game/player/Player.h"

void PlayerMovement::Reflect(engine::TypeBuilder<PlayerMovement>&) {}

void PlayerMovement::Awake() {
    VNBehaviour::Awake();
    _rb = GetComponent<engine::Rigidbody>();
    _player = GetComponent<Player>();
    _animator = GetComponentInChildren<engine::Animator>(true);
    GameStage* stage = gameObject().world()->Find<GameStage>();
    if (stage) _joystick = stage->joystick();
    _play.Bind(stage, *this);
    Umbrella::OnUmbrellaModeChange.Add(this, &PlayerMovement::OnUmbrellaModChange);
}

void PlayerMovement::OnDestroy() {
    Umbrella::OnUmbrellaModeChange.Remove(this, &PlayerMovement::OnUmbrellaModChange);
    VNBehaviour::OnDestroy();
}

float PlayerMovement::GetCurrentSpeed() const {
    Player* player = _player.get();
    if (!player) return 0;
    bool shield = player->umbrella && player->umbrella->umbrellaMode() == UmbrellaMode::Shield;
    return shield ? player->movementSpeedShield : player->movementSpeed;
}

void PlayerMovement::OnUmbrellaModChange(UmbrellaMode mode) {
    if (_animator) _animator->SetBool(GLIDER, mode == UmbrellaMode::Glider);
}

void PlayerMovement::CanMove(bool canMove) {
    _canMove = canMove;
    if (canMove) return;
    if (_rb) _rb->setVelocity(engine::Vector3(0, 0, 0));
    if (_animator) _animator->SetFloat(MOVEMENT_SPEED, 0);
}

void PlayerMovement::FixedUpdate() {
    Player* player = _player.get();
    // Leaving here does not touch the velocity, so the body keeps what it had; only CanMove(false)
    // brings it to a halt.
    if (!_canMove || !_play.playing() || !player || !_rb) return;
    engine::Vector2 input = _joystick ? _joystick->Direction() : engine::Vector2(0, 0);
    // The size of the deflection is not used: any input runs at full speed.
    engine::Vector3 direction = engine::math::Normalize(engine::Vector3(input.x, 0, input.y));
    float speed = GetCurrentSpeed();
    // The vertical part is carried over from the body, so running does not cancel a fall.
    engine::Vector3 velocity(direction.x * speed, _rb->velocity().y, direction.z * speed);
    _rb->setVelocity(velocity);
    // Kept while the stick is idle, so a turn already begun carries on after release.
    if (direction != engine::Vector3(0, 0, 0)) _targetForward = direction;

    float deltaTime = engine::Time::fixedDeltaTime();
    Turn(engine::math::Clamp01(deltaTime * player->playerRotationLerpSpeed));
    float horizontal = engine::math::Magnitude(engine::Vector3(velocity.x, 0, velocity.z));
    // Measured against the normal speed even in Shield mode: with the defaults, 2.5 / 5 plays the
    // run at 0.5.
    float target = player->movementSpeed != 0 ? horizontal / player->movementSpeed : 0;
    _animatorMoveSpeed = engine::math::Lerp(_animatorMoveSpeed, target, deltaTime * player->runAnimationLerpSpeed);
    FeedAnimator(player->umbrella && player->umbrella->umbrellaMode() == UmbrellaMode::Glider);
}

// An exponential approach of the facing: the straight-line blend of the two directions, so an
// input straight behind turns the player only as far as it has a sideways part.
void PlayerMovement::Turn(float t) {
    engine::Transform& body = transform();
    engine::Vector3 blended = engine::math::Normalize(engine::math::Lerp(body.forward(), _targetForward, t));
    // Before the first input the target is zero, so the blend only shortens the current facing and
    // normalising restores it. A blend that cancels out to zero has no direction and is skipped.
    if (blended != engine::Vector3(0, 0, 0)) body.setForward(blended);
}

void PlayerMovement::FeedAnimator(bool gliding) {
    if (!_animator) return;
    float shown = _animatorMoveSpeed;
    if (gliding) {
        // Starting 0.2 above the position and reaching 0.6 down, the ray finds ground up to 0.4
        // below it.
        engine::Vector3 origin = transform().position() + engine::Vector3(0, GROUND_RAY_START, 0);
        // In the air under the open glider the character holds its gliding pose, not a run.
        if (!engine::Physics::Raycast(origin, engine::Vector3(0, -1, 0), GROUND_RAY_LENGTH)) shown = 0;
    }
    _animator->SetFloat(MOVEMENT_SPEED, shown);
}
