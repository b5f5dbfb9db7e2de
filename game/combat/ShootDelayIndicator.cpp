/*
 * Passes one fill value to both images, skipping whichever is not set, so an indicator may have
 * just one.
 */
#include "game/combat/ShootDelayIndicator.h"

#include "engine/ui/Image.h"

void ShootDelayIndicator::Reflect(engine::TypeBuilder<ShootDelayIndicator>& type) {
    type.Field("fillCircle", &ShootDelayIndicator::fillCircle).Field("fillIcon", &ShootDelayIndicator::fillIcon);
}

void ShootDelayIndicator::UpdateFill(float value) {
    if (fillCircle) fillCircle->setFillAmount(value);
    if (fillIcon) fillIcon->setFillAmount(value);
}
