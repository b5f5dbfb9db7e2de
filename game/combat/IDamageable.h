#pragma once

#include <cstdint>

#include "engine/content/ValueType.h"

namespace engine {
class GameObject;
}

/// Anything in a level that can be hurt: the player, the enemies, the shooting targets. Dealers
/// find it on the scene object of the collider they touch (never on a parent or a child) and do
/// their own team filtering before calling Hit.
class IDamageable {
public:
    enum class GameTeam : int32_t { None = 0, Player = 1, Enemy = 2 };

    virtual ~IDamageable() = default;

    virtual GameTeam team() const = 0;
    virtual void setTeam(GameTeam team) = 0;
    /// Remaining health; dead or spent at 0 or below.
    virtual float health() const = 0;
    virtual void setHealth(float health) = 0;
    /// Deals `damage` on behalf of `source`, which may be null (a kill volume).
    virtual void Hit(engine::GameObject* source, float damage) = 0;
};

using GameTeam = IDamageable::GameTeam;

template <>
struct engine::EnumTraits<IDamageable::GameTeam> {
    static const EnumInfo& Info();
};
