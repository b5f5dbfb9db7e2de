#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"
#include "game/combat/Umbrella.h"
#include "game/play/PlayWatch.h"
#include "game/player/FastClickDetector.h"

/// On the player: a tap outside the interface during play swings the sword, and the shield mode
/// holds the block pose.
class PlayerAttack : public VNBehaviour {
    ENGINE_REFLECT(PlayerAttack, VNBehaviour)

    /// The animator's "Attack" trigger and "Block" bool.
    static inline const int ATTACK = engine::Animator::StringToHash("Attack");
    static inline const int BLOCK = engine::Animator::StringToHash("Block");

    engine::Ref<engine::Animator> _animator;
    PlayWatch _play;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnFastClickDetected(FastClickDetector::FastClick click);
    /// Starts a swing in Sword mode; the animator decides when a new swing can start.
    void Attack();
    /// Holds the block pose in Shield mode, and closes a swing's hit window at every change.
    void OnUmbrellaModeChanged(UmbrellaMode mode);
    /// Opens or closes the sword's hit window.
    void ActivateUmbrella(bool activate);
};
