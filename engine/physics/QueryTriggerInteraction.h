#pragma once

#include "engine/content/ValueType.h"

namespace engine {

/// Whether a query hits trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal = 0,  ///< as the project's "queriesHitTriggers" setting says
    Ignore = 1,     ///< never
    Collide = 2,    ///< always
};

template <> struct EnumTraits<QueryTriggerInteraction> { static const EnumInfo& Info(); };

}  // namespace engine
