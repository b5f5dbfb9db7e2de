/*
 * Builds the descriptors of the value types that need no structural inspection, and looks enum
 * members up by name or number. Each ValueTypeOf specialization keeps its descriptor in a
 * function-local static, built on the first call and returned by reference from then on. The enum
 * lookups scan the members in order, so the first match wins.
 */
#include "engine/content/ValueType.h"

#include "engine/content/TypeInfo.h"

namespace engine {
namespace {

template <class T>
ValueType Builtin(ValueKind kind, const char* name) {
    ValueType type{};
    type.kind = kind;
    type.name = name;
    type.copy = &detail::Copy<T>;
    return type;
}

}  // namespace

// The result points into members, so it is valid only while that vector stays unchanged.
const std::string* EnumInfo::NameOf(int value) const {
    for (const auto& [memberName, memberValue] : members)
        if (memberValue == value) return &memberName;
    return nullptr;
}

bool EnumInfo::ValueOf(const std::string& memberName, int& value) const {
    for (const auto& [candidate, memberValue] : members) {
        if (candidate == memberName) {
            value = memberValue;
            return true;
        }
    }
    // On failure value keeps what the caller had in it.
    return false;
}

bool EnumInfo::Holds(int value) const {
    if (!flags) return NameOf(value) != nullptr;
    // Members 1, 2 and 4 give bits 7: 5 passes, 8 is refused, and 0 passes even without a member
    // of that value.
    int bits = 0;
    for (const auto& member : members) bits |= member.second;
    return (value & ~bits) == 0;
}

#define ENGINE_BUILTIN_VALUE_TYPE(T, kind, name)             \
    template <> const ValueType& ValueTypeOf<T>() {          \
        static const ValueType type = Builtin<T>(kind, name); \
        return type;                                          \
    }

ENGINE_BUILTIN_VALUE_TYPE(bool, ValueKind::Bool, "bool")
ENGINE_BUILTIN_VALUE_TYPE(int, ValueKind::Int, "int")
ENGINE_BUILTIN_VALUE_TYPE(float, ValueKind::Float, "float")
ENGINE_BUILTIN_VALUE_TYPE(std::string, ValueKind::String, "string")
ENGINE_BUILTIN_VALUE_TYPE(Vector2, ValueKind::Vector2, "vector2")
ENGINE_BUILTIN_VALUE_TYPE(Vector3, ValueKind::Vector3, "vector3")
ENGINE_BUILTIN_VALUE_TYPE(Vector4, ValueKind::Vector4, "vector4")
ENGINE_BUILTIN_VALUE_TYPE(Color, ValueKind::Color, "color")
ENGINE_BUILTIN_VALUE_TYPE(Quaternion, ValueKind::Rotation, "rotation")

#undef ENGINE_BUILTIN_VALUE_TYPE

}  // namespace engine
