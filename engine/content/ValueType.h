#pragma once

#include <climits>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class TypeInfo;
struct EnumInfo;

/// What kind of value a serialized field holds; decides how content writes it.
enum class ValueKind {
    Bool, Int, Float, String,
    Vector2, Vector3, Vector4, Color,
    Rotation,   ///< a Quaternion, authored as Euler angles in degrees
    Enum,       ///< by member name or by number
    Array,      ///< std::vector of another value type
    Record,     ///< a nested reflected struct
    ObjectRef,  ///< Ref<T> to an object or component inside the same template: {"ref": "Path/To/Child"}
    AssetRef,   ///< std::shared_ptr<T> to a loaded asset: {"asset": "Prefabs/Bullet"}
};

/// A type-erased description of one C++ value type that fields may have. Built once per type.
struct ValueType {
    ValueKind kind;
    std::string name;
    void (*copy)(void* destination, const void* source) = nullptr;

    // Enum
    const EnumInfo* enumInfo = nullptr;
    int (*getInt)(const void* value) = nullptr;
    void (*setInt)(void* value, int number) = nullptr;
    int minInt = INT_MIN, maxInt = INT_MAX;  // what the enum's underlying type holds

    // Array
    const ValueType* element = nullptr;
    size_t (*size)(const void* value) = nullptr;
    void (*resize)(void* value, size_t size) = nullptr;
    void* (*at)(void* value, size_t index) = nullptr;

    // Record
    const TypeInfo* (*record)() = nullptr;

    // ObjectRef: what a referenced game object stands for (itself or one of its components).
    Object* (*resolve)(GameObject& object) = nullptr;
    Object* (*getRef)(const void* value) = nullptr;
    void (*setRef)(void* value, Object* object) = nullptr;
    /// The reflected type a reference points at (null for a game object or an unreflected type).
    const TypeInfo* (*refTarget)() = nullptr;

    // AssetRef
    std::type_index assetType = typeid(void);
    std::shared_ptr<void> (*getAsset)(const void* value) = nullptr;
    void (*setAsset)(void* value, std::shared_ptr<void> asset) = nullptr;
};

/// Names of an enum's members, for content that writes them by name. A number that names no
/// member is refused, unless the enum is a set of flags (its members combine).
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> members;
    bool flags = false;
    const std::string* NameOf(int value) const;
    bool ValueOf(const std::string& memberName, int& value) const;
    /// Whether content may give the enum this number: a member's, or for flags any combination
    /// of the members' bits.
    bool Holds(int value) const;
};

/// Declare `template <> struct EnumTraits<MyEnum> { static const EnumInfo& Info(); };` to give an
/// enum field its names; without it the enum is read by number only.
template <class E> struct EnumTraits;

template <class T> const ValueType& ValueTypeOf();

namespace detail {

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type { using Target = T; };
template <class T, class = void> struct HasEnumTraits : std::false_type {};
template <class T> struct HasEnumTraits<T, std::void_t<decltype(EnumTraits<T>::Info())>> : std::true_type {};
template <class T, class = void> struct IsReflectedRecord : std::false_type {};
template <class T> struct IsReflectedRecord<T, std::void_t<decltype(T::kTypeName)>> : std::true_type {};

template <class T> void Copy(void* destination, const void* source) {
    *static_cast<T*>(destination) = *static_cast<const T*>(source);
}

const ValueType& BuiltinValueType(ValueKind kind);

template <class T> Object* Resolve(GameObject& object) {
    if constexpr (std::is_same_v<T, GameObject>) return &object;
    else return object.GetComponent<T>();
}

/// Registers a nested record's type on first use (defined in TypeInfo.h).
template <class T> const TypeInfo* RecordTypeOf();
/// The reflected type of a reference's target, once registered (defined in TypeInfo.h).
template <class T> const TypeInfo* RefTargetOf();

template <class T> ValueType MakeValueType() {
    ValueType type{};
    type.copy = &Copy<T>;
    if constexpr (std::is_enum_v<T>) {
        type.kind = ValueKind::Enum;
        type.name = "enum";
        if constexpr (HasEnumTraits<T>::value) type.enumInfo = &EnumTraits<T>::Info();
        type.getInt = [](const void* v) { return static_cast<int>(*static_cast<const T*>(v)); };
        type.setInt = [](void* v, int n) { *static_cast<T*>(v) = static_cast<T>(n); };
        using Limits = std::numeric_limits<std::underlying_type_t<T>>;
        constexpr long long low = static_cast<long long>(Limits::min());
        constexpr unsigned long long high = static_cast<unsigned long long>(Limits::max());
        type.minInt = low < INT_MIN ? INT_MIN : static_cast<int>(low);
        type.maxInt = high > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(high);
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        type.kind = ValueKind::Array;
        type.name = "array";
        type.element = &ValueTypeOf<E>();
        type.size = [](const void* v) { return static_cast<const T*>(v)->size(); };
        type.resize = [](void* v, size_t n) { static_cast<T*>(v)->resize(n); };
        if constexpr (std::is_same_v<E, bool>) {
            static_assert(!std::is_same_v<E, bool>, "use std::vector<char> or int for arrays of flags");
        } else {
            type.at = [](void* v, size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
        }
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        type.kind = ValueKind::ObjectRef;
        type.name = "reference";
        type.resolve = &Resolve<Target>;
        type.getRef = [](const void* v) -> Object* { return static_cast<const T*>(v)->get(); };
        type.setRef = [](void* v, Object* o) { *static_cast<T*>(v) = dynamic_cast<Target*>(o); };
        type.refTarget = &RefTargetOf<Target>;
    } else if constexpr (IsSharedPtr<T>::value) {
        using Target = typename IsSharedPtr<T>::Target;
        type.kind = ValueKind::AssetRef;
        type.name = "asset";
        type.assetType = typeid(Target);
        type.getAsset = [](const void* v) -> std::shared_ptr<void> { return *static_cast<const T*>(v); };
        type.setAsset = [](void* v, std::shared_ptr<void> a) { *static_cast<T*>(v) = std::static_pointer_cast<Target>(a); };
    } else if constexpr (IsReflectedRecord<T>::value) {
        type.kind = ValueKind::Record;
        type.name = T::kTypeName;
        type.record = &RecordTypeOf<T>;
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be a serialized field");
    }
    return type;
}

}  // namespace detail

template <> const ValueType& ValueTypeOf<bool>();
template <> const ValueType& ValueTypeOf<int>();
template <> const ValueType& ValueTypeOf<float>();
template <> const ValueType& ValueTypeOf<std::string>();
template <> const ValueType& ValueTypeOf<Vector2>();
template <> const ValueType& ValueTypeOf<Vector3>();
template <> const ValueType& ValueTypeOf<Vector4>();
template <> const ValueType& ValueTypeOf<Color>();
template <> const ValueType& ValueTypeOf<Quaternion>();

template <class T> const ValueType& ValueTypeOf() {
    static const ValueType type = detail::MakeValueType<T>();
    return type;
}

}  // namespace engine
