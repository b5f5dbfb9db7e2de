/*
 * Fires one bullet from each live spawn point and reports whether at least one came out. The
 * content checks report a missing or unsuitable template and an empty list of points, while Shoot
 * itself still copes with a missing template and with points that are gone. Muzzle and sound come
 * once per shot, however many bullets it made.
 */
#include "game/combat/WeaponGunClassic.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "game/combat/Bullet.h"
#include "game/play/GameFeedback.h"
#include "game/play/GameStage.h"

using engine::ContentProblem;

void WeaponGunClassic::Reflect(engine::TypeBuilder<WeaponGunClassic>& type) {
    type.Field("bulletPrefab", &WeaponGunClassic::bulletPrefab)
        .Field("bulletSpawnPointArray", &WeaponGunClassic::bulletSpawnPointArray)
        .Field("gunMuzzle", &WeaponGunClassic::gunMuzzle)
        .Check([](const WeaponGunClassic& gun, std::vector<ContentProblem>& problems) {
            if (!gun.bulletPrefab) problems.push_back({"bulletPrefab", "a classic gun needs a bullet template"});
            else if (!gun.bulletPrefab->root().GetComponent<Bullet>())
                problems.push_back({"bulletPrefab", "\"" + gun.bulletPrefab->path() + "\" has no Bullet at its root"});
            if (gun.bulletSpawnPointArray.empty())
                problems.push_back({"bulletSpawnPointArray", "a classic gun needs at least one bullet spawn point"});
        });
}

bool WeaponGunClassic::Shoot(engine::Transform& origin) {
    if (_refused || !bulletPrefab) return false;
    GameStage* stage = gameObject().world()->Find<GameStage>();
    engine::Transform* parent = stage ? stage->mapRoot() : nullptr;
    engine::Vector3 aim = origin.forward();
    bool fired = false;
    for (const engine::Ref<engine::Transform>& point : bulletSpawnPointArray) {
        if (!point) continue;
        engine::GameObject* bullet = engine::Instantiate(*bulletPrefab, point->position(), engine::math::Identity(), parent);
        if (!bullet) continue;
        // The aim already holds the shooter's turn, so only the point's local rotation is applied;
        // for a point carried by the shooter, its world rotation would count that turn twice.
        // Points at -15, 0 and 15 degrees about the vertical axis fire a fan 30 degrees wide.
        bullet->transform().setForward(point->localRotation() * aim);
        fired = true;
    }
    // With every point gone there is no flash or sound either; with one of three gone, two bullets
    // leave and the shot counts.
    if (!fired) return false;
    if (gunMuzzle) gunMuzzle->Play();
    GameFeedback::PlayEffect(gameObject().world(), "Shot", &transform());
    return true;
}
