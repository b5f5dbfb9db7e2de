#pragma once

#include "engine/core/World.h"

namespace engine {

/// A read-only name for one of the current World's scene-wide objects, for code that knows them
/// by a static name (`VNBehaviour::GAME->get()`). It stores nothing: the World's table holds the
/// one reference, so the name reads empty in a World that was never given a `T`.
template <class T>
class WorldService {
public:
    constexpr WorldService() = default;

    /// The live `T` of the current World, or null.
    T* get() const {
        World* world = World::Current();
        return world ? world->Find<T>() : nullptr;
    }
    /// So that `NAME->get()` reads as it did when the name was a slot.
    const WorldService* operator->() const { return this; }
    explicit operator bool() const { return get() != nullptr; }
};

}  // namespace engine
