#pragma once

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/WorldService.h"

namespace Varnel::Pubkit {

class VNManager;
class VNFramework;
struct VNConfig;
class Ads;

/// The base of the framework's service managers and of VNManager: the shared framework object,
/// the cross-promotion box, and quit-aware destruction.
///
/// A manager enters itself in its slot of the framework object by providing itself to the World
/// (`EnterSlot`), and reaches a sibling by type (`FindManager`), or by an interface its own module
/// owns where the sibling sits in a module above it, always in its own object's World. So no manager
/// includes the framework object's header, which names them all.
class BaseManager : public engine::Behaviour {
    ENGINE_REFLECT(BaseManager, engine::Behaviour)

    // Read-only names for the current World's framework object and cross-promotion box, for code
    // outside a scene's objects; a manager reads its own World's (vnManager(), crossPromo()).
    static constexpr engine::WorldService<VNManager> VNMANAGER{};
    static constexpr engine::WorldService<Ads> CROSSPROMO{};

    // Templates, so that they compile where they are used, beside the header of the type they name.
    template <class Framework = VNManager>
    Framework* vnManager() const {
        return gameObject().world()->template Find<Framework>();
    }
    /// Makes `manager` the World's framework object.
    template <class Framework = VNManager>
    void setVnManager(Framework* manager) {
        if (manager) gameObject().world()->Provide<Framework>(*manager);
    }
    template <class Box = Ads>
    Box* crossPromo() const {
        return gameObject().world()->template Find<Box>();
    }
    /// Makes `box` the World's cross-promotion box.
    template <class Box = Ads>
    void setCrossPromo(Box* box) {
        if (box) gameObject().world()->Provide<Box>(*box);
    }

    /// The framework object of this manager's World as the managers see it, or null when it has none.
    VNFramework* vnFramework() const { return FrameworkOf(gameObject().world()); }
    /// The configuration record the framework object runs on, or null.
    VNConfig* frameworkConfig() const;
    /// The framework's `T` in this manager's World (a manager's own type, or an interface a manager
    /// provides), or null when there is no framework object or no `T`.
    template <class T>
    T* FindManager() const {
        return FindManager<T>(gameObject().world());
    }
    /// The framework's `T` in `world`, for code that is not a manager (a resource loader's lookup).
    template <class T>
    static T* FindManager(const engine::World* world) {
        return FrameworkOf(world) ? world->Find<T>() : nullptr;
    }
    /// The framework object of `world`, or null.
    static VNFramework* FrameworkOf(const engine::World* world);
    /// Enters `manager` in its slot as its World's `T`, when there is a framework object to hold it.
    template <class T, class Manager>
    static void EnterSlot(Manager& manager) {
        engine::World* world = manager.gameObject().world();
        if (FrameworkOf(world)) world->template Provide<T>(manager);
    }

    bool isQuitting = false;

    void OnApplicationQuit() override { isQuitting = true; }
    void OnDestroy() override {
        if (!isQuitting) OnDestroyNotQuitting();
    }
    /// Clean-up that must not run while the application shuts down.
    virtual void OnDestroyNotQuitting() {}
};

}  // namespace Varnel::Pubkit
