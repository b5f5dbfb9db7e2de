#include "game/combat/WeaponGunLaser.h"

#include "engine/core/Transform.h"
#include "game/combat/Tevra_Laser.h"
#include "game/play/GameFeedback.h"

void WeaponGunLaser::Reflect(engine::TypeBuilder<WeaponGunLaser>& type) {
    type.Field("duration", &WeaponGunLaser::duration, engine::NotNegative())
        .Check([](const WeaponGunLaser& gun, std::vector<engine::ContentProblem>& problems) {
            // Found at creation, so the beam has to be active in the template.
            if (!gun.gameObject().GetComponentInChildren<Tevra_Laser>())
                problems.push_back({"", "a laser gun needs an active Tevra_Laser beam in its hierarchy"});
        });
}

void WeaponGunLaser::Awake() {
    WeaponGun::Awake();
    _laserVFX = GetComponentInChildren<Tevra_Laser>();
    // Hidden only after the lookup, which needs the beam active.
    if (_laserVFX) _laserVFX->gameObject().SetActive(false);
}

// Hiding ends the timer that stops the beam: stop it here, or it would come back on for good.
void WeaponGunLaser::OnDisable() {
    WeaponGun::OnDisable();
    Stop();
}

void WeaponGunLaser::Update() {
    if (!_shooting) return;
    // Copies the direction only, so the beam still starts at its own place on the gun. If the
    // shooter's transform is gone, the last direction stays.
    if (_laserVFX && _origin) _laserVFX->transform().setForward(_origin->forward());
}

bool WeaponGunLaser::Shoot(engine::Transform& origin) {
    if (_refused) return false;
    InvokeCallback(duration, [this] { Stop(); });
    if (_laserVFX) _laserVFX->gameObject().SetActive(true);
    _origin = &origin;
    _shooting = true;
    GameFeedback::PlayEffect(gameObject().world(), "Laser", &transform());
    return true;
}

void WeaponGunLaser::Stop() {
    if (_laserVFX) _laserVFX->gameObject().SetActive(false);
    _shooting = false;
}
