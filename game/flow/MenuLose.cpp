/*
 * Sends Retry to Home through an interstitial request; the callback captures the world, not this
 * menu.
 */
#include "game/flow/MenuLose.h"

#include "engine/ui/Button.h"

void MenuLose::Reflect(engine::TypeBuilder<MenuLose>& type) { type.Field("bRetry", &MenuLose::bRetry); }

void MenuLose::AttachHandlers() {
    OnClick(bRetry, [this] { RequestInterstitial([world = gameObject().world()] { GoTo(world, States::Home); }); });
}
