#pragma once

#include "engine/core/World.h"

namespace Varnel::Pubkit {

/// One slot of the framework object: the World's `T`, which that manager provides in its creation
/// step (`BaseManager::EnterSlot`). It stores nothing, so the World's table holds the one reference
/// and the slot reads empty once its manager is gone. A template, compiled where it is read,
/// beside the manager's header.
template <class T>
class ManagerSlot {
public:
    /// The live manager, or null.
    T* get() const {
        engine::World* world = engine::World::Current();
        return world ? world->Find<T>() : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
};

}  // namespace Varnel::Pubkit
