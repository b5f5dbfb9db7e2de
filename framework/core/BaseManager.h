#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"

namespace Varnel::Pubkit {

class VNManager;
class Ads;

/// The base of the framework's service managers and of VNManager: the shared framework object,
/// the cross-promotion box, and quit-aware destruction.
class BaseManager : public engine::Behaviour {
    ENGINE_REFLECT(BaseManager, engine::Behaviour)

    static inline engine::Static<engine::Ref<VNManager>> VNMANAGER;
    static inline engine::Static<engine::Ref<Ads>> CROSSPROMO;

    VNManager* vnManager() const;
    void setVnManager(VNManager* manager);
    Ads* crossPromo() const;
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
