/*
 * Sends Next to Home through an interstitial request, exactly as MenuLose does for Retry.
 */
#include "game/flow/MenuWin.h"

#include "engine/ui/Button.h"

void MenuWin::Reflect(engine::TypeBuilder<MenuWin>& type) { type.Field("bNext", &MenuWin::bNext); }

void MenuWin::AttachHandlers() {
    OnClick(bNext, [this] { RequestInterstitial([world = gameObject().world()] { GoTo(world, States::Home); }); });
}
