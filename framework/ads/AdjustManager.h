#pragma once

#include "framework/ads/MmpBaseManager.h"

namespace Varnel::Pubkit {

/// The measurement partner started with an app token. It takes no events.
class AdjustManager : public MmpBaseManager {
    ENGINE_REFLECT(AdjustManager, MmpBaseManager)

    /// Starts the partner in production with its log output suppressed; warns without a token.
    void Init() override;
};

}  // namespace Varnel::Pubkit
