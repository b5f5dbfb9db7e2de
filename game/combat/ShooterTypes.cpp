/*
 * Registers the guns, their projectiles and the shooters without the rest of the combat classes.
 */
#include "game/combat/ShooterTypes.h"

#include "game/combat/Bullet.h"
#include "game/combat/EnemyHandGunAnimatorListener.h"
#include "game/combat/EnemyShooter.h"
#include "game/combat/EnemyShooterLaser.h"
#include "game/combat/GunLine.h"
#include "game/combat/ShootDelayIndicator.h"
#include "game/combat/Tevra_Laser.h"
#include "game/combat/Weapon.h"
#include "game/combat/WeaponGun.h"
#include "game/combat/WeaponGunClassic.h"
#include "game/combat/WeaponGunLaser.h"

void RegisterShooterTypes() {
    using engine::TypeRegistry;
    // Bases precede the classes built on them where both are listed, as EnemyShooter does
    // EnemyShooterLaser. Enemy and Character, on which the shooters are built, are registered by
    // RegisterCombatTypes and not here.
    TypeRegistry::Register<Weapon>();
    TypeRegistry::Register<WeaponGun>();
    TypeRegistry::Register<WeaponGunClassic>();
    TypeRegistry::Register<WeaponGunLaser>();
    TypeRegistry::Register<GunLine>();
    TypeRegistry::Register<ShootDelayIndicator>();
    TypeRegistry::Register<Bullet>();
    TypeRegistry::Register<Tevra_Laser>();
    TypeRegistry::Register<EnemyShooter>();
    TypeRegistry::Register<EnemyShooterLaser>();
    TypeRegistry::Register<EnemyHandGunAnimatorListener>();
}
