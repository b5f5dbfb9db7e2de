#pragma once

#include "base/VNBehaviour.h"

/// Beside the stand-in player's animator in place of the player's own listener: it answers the
/// swing clip's events, so the shipped clips stay valid content, and does nothing with them.
class SwingEventsStandIn : public VNBehaviour {
    ENGINE_REFLECT(SwingEventsStandIn, VNBehaviour)

    void ActivateUmbrella() {}
    void DeactivateUmbrella() {}
};
