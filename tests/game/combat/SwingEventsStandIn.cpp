/*
 * Binds the swing clip's two event names to methods with empty bodies.
 */
#include "tests/game/combat/SwingEventsStandIn.h"

void SwingEventsStandIn::Reflect(engine::TypeBuilder<SwingEventsStandIn>& type) {
    type.Method("ActivateUmbrella", &SwingEventsStandIn::ActivateUmbrella)
        .Method("DeactivateUmbrella", &SwingEventsStandIn::DeactivateUmbrella);
}
