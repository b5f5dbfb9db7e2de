#pragma once

#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

/// Starts the social platform when the configuration names the app there, and reports the app's
/// activation to it.
class FBManager : public BaseManager {
    ENGINE_REFLECT(FBManager, BaseManager)

    void Awake() override;
    /// Whether the social platform is configured.
    bool isEnable() const { return _isEnable; }

private:
    void InitCallback();
    void OnHideUnity(bool isGameShown);

    bool _isEnable = false;
};

}  // namespace Varnel::Pubkit
