/*
 * Handles a character's damage and its change into a ragdoll. Awake finds the components that Hit
 * relies on later. A hit that leaves health only gives haptic feedback; a fatal one marks the
 * character dead, spawns the ragdoll in its pose, tells listeners and launches the bodies. A
 * separate content check compares the two skeletons when templates are read, because the pose is
 * copied by bone index.
 */
#include "game/combat/Character.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/services/VibrationManager.h"
#include "game/combat/CopyBones.h"
#include "game/combat/DeadRagdoll.h"
#include "game/play/GameFeedback.h"
#include "game/play/GameStage.h"
#include "game/play/LevelTrace.h"

const engine::EnumInfo& engine::EnumTraits<IDamageable::GameTeam>::Info() {
    static const EnumInfo info{"GameTeam", {{"None", 0}, {"Player", 1}, {"Enemy", 2}}};
    return info;
}

void Character::Reflect(engine::TypeBuilder<Character>& type) {
    type.Field("_team", &Character::_team)
        .Field("_health", &Character::_health, engine::NotNegative())
        .Field("ragdollPrefab", &Character::ragdollPrefab)
        .Field("launchForce", &Character::launchForce, engine::NotNegative())
        .Field("angularForce", &Character::angularForce, engine::NotNegative())
        .Check(CheckRagdoll);
}

// The dead pose is pasted bone by bone, so the ragdoll must have the living skeleton's bones.
void Character::CheckRagdoll(const Character& character, std::vector<engine::ContentProblem>& problems) {
    // Having no ragdoll is not a content problem here; SpawnRagdoll logs it at death instead.
    if (!character.ragdollPrefab) return;
    const std::string& ragdollPath = character.ragdollPrefab->path();
    const auto* ragdoll = character.ragdollPrefab->root().GetComponent<DeadRagdoll>();
    if (!ragdoll) {
        problems.push_back({"ragdollPrefab", ragdollPath + " is no ragdoll: a ragdoll template needs a DeadRagdoll on its root"});
        return;
    }
    const auto* living = character.gameObject().GetComponent<CopyBones>();
    // A character without CopyBones counts as having zero bones, so a ragdoll with tagged bones is
    // then reported.
    size_t livingBones = living ? CopyBones::CollectBones(living->bonesRoot.get()).size() : 0;
    size_t deadBones = CopyBones::CollectBones(ragdoll->bonesRoot.get()).size();
    if (deadBones != livingBones)
        problems.push_back({"ragdollPrefab", "the ragdoll " + ragdollPath + " has " + std::to_string(deadBones) +
                                                 " bones tagged \"Bone\" where " + character.gameObject().name() +
                                                 " has " + std::to_string(livingBones) +
                                                 "; they must match one to one"});
}

void Character::Awake() {
    VNBehaviour::Awake();
    _copyBones = GetComponent<CopyBones>();
    animator = GetComponentInChildren<engine::Animator>(true);
    _play.Bind(gameObject().world()->Find<GameStage>(), *this);
}

void Character::Hit(engine::GameObject* source, float damage) {
    // The dead character remains until the end of the frame, so further hits in that frame must
    // not kill it again.
    if (_dead || !_play.playing()) return;
    _health -= damage;
    // Exactly zero is fatal: 1 health and 1 damage ends in death.
    if (_health > 0) {
        Felt(false);
        return;
    }
    _dead = true;
    // Destruction waits for the end of the frame, so the pose is still there to copy.
    engine::Destroy(&gameObject());
    LevelTrace::Record("death", {{"object", gameObject().name()},
                                 source ? LevelTrace::Member("source", source->name())
                                        : LevelTrace::Member("source", nullptr)});
    DeadRagdoll* ragdoll = SpawnRagdoll();
    // The ragdoll stays for the level, so the cry is not cut short with the living body.
    GameFeedback::PlayEffect(gameObject().world(), "Death", ragdoll ? &ragdoll->transform() : nullptr);
    Felt(true);
    // Listeners receive the ragdoll already posed but not yet launched.
    if (ragdoll) onRagdoll.Invoke(*ragdoll);
    GameFeedback::HitPause(*gameObject().world());
    // Without a source there is no direction to fling along, so the ragdoll is left unlaunched;
    // sound, haptics, event and pause have already happened.
    if (!ragdoll || !source) return;
    engine::Vector3 away = engine::math::Normalize(transform().position() - source->transform().position());
    // Lifts the throw upwards. With the source level and straight along x, (1, 0, 0) becomes (1,
    // 1.6, 0), normalized to about (0.53, 0.85, 0); a launchForce of 12 then gives about (6.4,
    // 10.2, 0).
    away.y += 1.6f;
    engine::Vector3 direction = engine::math::Normalize(away);
    ragdoll->LaunchRagdoll(direction * launchForce, engine::Random::onUnitSphere() * angularForce);
}

void Character::Felt(bool dead) const {
    if (_team != GameTeam::Player) return;
    Varnel::Pubkit::VibrationManager* haptics = GameFeedback::Haptics(gameObject().world());
    if (!haptics) return;
    // A beam hurts a little every frame: felt as pulses, not as one long buzz.
    constexpr float hurtPulse = 0.25f;
    // Heavy and medium impacts have separate cooldowns, so a recent hurt pulse cannot swallow the
    // death one.
    if (dead) haptics->HeavyImpact();
    else haptics->MediumImpact(hurtPulse);
}

DeadRagdoll* Character::SpawnRagdoll() {
    if (!ragdollPrefab) {
        engine::Log::Error(gameObject().name() + " has no ragdoll template to die into", this);
        return nullptr;
    }
    // Sharing the character's parent, rather than being its child, lets the ragdoll outlive it.
    engine::Transform* parent = transform().parent();
    engine::GameObject* created =
        engine::Instantiate(*ragdollPrefab, transform().position(), transform().rotation(), parent);
    DeadRagdoll* ragdoll = created ? created->GetComponent<DeadRagdoll>() : nullptr;
    if (!ragdoll) return nullptr;  // reported when the character's template was read
    // Reads the living bones, so it must run before the character is actually removed.
    if (_copyBones) _copyBones->PasteBonesToTarget(ragdoll->myBones());
    return ragdoll;
}
