#pragma once

#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

/// Configures and opens the rate-this-app popup, and tells the ad policy while it is on screen.
class RateManager : public BaseManager {
    ENGINE_REFLECT(RateManager, BaseManager)

    void Awake() override;
    void Start() override;

    /// Whether the popup is on screen.
    bool IsShow() const;
    /// Opens the popup: at once with `force`, else when the popup's own conditions allow.
    void Show(bool force = false);
    /// After a won level, when the configuration enables the popup.
    void OnGameFinished(bool levelComplete);

private:
    bool Enabled() const;
};

}  // namespace Varnel::Pubkit
