/*
 * Lists the fight's reflected classes for the engine's type registry, in one function that
 * RegisterModuleTypes calls alongside the other modules' own. A new combat class needs both its
 * include above and its line in the list.
 */
#include "game/combat/CombatTypes.h"

#include "game/combat/Bullet.h"
#include "game/combat/Character.h"
#include "game/combat/CopyBones.h"
#include "game/combat/DeadRagdoll.h"
#include "game/combat/Enemy.h"
#include "game/combat/EnemyHandGunAnimatorListener.h"
#include "game/combat/EnemyShooter.h"
#include "game/combat/EnemyShooterLaser.h"
#include "game/combat/GunLine.h"
#include "game/combat/KillDamageable.h"
#include "game/combat/PlayerCharacter.h"
#include "game/combat/ShieldReturnLine.h"
#include "game/combat/ShootDelayIndicator.h"
#include "game/combat/Tevra_Laser.h"
#include "game/combat/Umbrella.h"
#include "game/combat/UmbrellaGlider.h"
#include "game/combat/UmbrellaShield.h"
#include "game/combat/UmbrellaSwapButton.h"
#include "game/combat/UmbrellaSword.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponGun.h"
#include "game/combat/WeaponGunClassic.h"
#include "game/combat/WeaponGunLaser.h"

void RegisterCombatTypes() {
    using engine::TypeRegistry;
    // Registered in its own right, besides the player and enemy classes that build on it.
    TypeRegistry::Register<Character>();
    TypeRegistry::Register<PlayerCharacter>();
    TypeRegistry::Register<Enemy>();
    // Character looks this up in Awake to hand its pose over at death; without it the ragdoll
    // keeps its template's pose.
    TypeRegistry::Register<CopyBones>();
    // Character expects this component on the root of its ragdoll template, both in the content
    // check and when it dies.
    TypeRegistry::Register<DeadRagdoll>();
    TypeRegistry::Register<KillDamageable>();
    TypeRegistry::Register<Umbrella>();
    TypeRegistry::Register<UmbrellaSword>();
    TypeRegistry::Register<UmbrellaShield>();
    TypeRegistry::Register<UmbrellaGlider>();
    TypeRegistry::Register<UmbrellaSwapButton>();
    TypeRegistry::Register<Weapon>();
    TypeRegistry::Register<WeaponGun>();
    TypeRegistry::Register<WeaponGunClassic>();
    TypeRegistry::Register<WeaponGunLaser>();
    TypeRegistry::Register<GunLine>();
    TypeRegistry::Register<ShieldReturnLine>();
    TypeRegistry::Register<ShootDelayIndicator>();
    TypeRegistry::Register<Bullet>();
    TypeRegistry::Register<Tevra_Laser>();
    TypeRegistry::Register<EnemyShooter>();
    TypeRegistry::Register<EnemyShooterLaser>();
    TypeRegistry::Register<EnemyHandGunAnimatorListener>();
}
