#pragma once

#include "engine/core/GameObject.h"
#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

/// The no-connection screen, shown while the device has no network at all.
class NoInternetManager : public BaseManager {
    ENGINE_REFLECT(NoInternetManager, BaseManager)

    engine::Ref<engine::GameObject> canvas;  ///< the authored screen, hidden at creation

    void Awake() override;
    /// Shows the screen when the device reports no reachability of any kind, hides it otherwise.
    void CheckInternet();
};

}  // namespace Varnel::Pubkit
