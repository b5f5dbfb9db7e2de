#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/WorldService.h"

namespace Varnel::Pubkit {

class VNManager;
class Ads;

/// The base of the framework's service managers and of VNManager: the shared framework object,
/// the cross-promotion box, and quit-aware destruction.
class BaseManager : public engine::Behaviour {
    ENGINE_REFLECT(BaseManager, engine::Behaviour)

    // Read-only names for the World's framework object and cross-promotion box.
    static constexpr engine::WorldService<VNManager> VNMANAGER{};
    static constexpr engine::WorldService<Ads> CROSSPROMO{};

    VNManager* vnManager() const;
    /// Makes `manager` the World's framework object.
    void setVnManager(VNManager* manager);
    Ads* crossPromo() const;
    /// Makes `box` the World's cross-promotion box.
    void setCrossPromo(Ads* box);

    bool isQuitting = false;

    void OnApplicationQuit() override { isQuitting = true; }
    void OnDestroy() override {
        if (!isQuitting) OnDestroyNotQuitting();
    }
    /// Clean-up that must not run while the application shuts down.
    virtual void OnDestroyNotQuitting() {}
};

}  // namespace Varnel::Pubkit
