#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/content/FieldRule.h"
#include "engine/content/ValueType.h"
#include "engine/core/Component.h"

namespace engine {

class Behaviour;

/// The argument content passes to a named method: none, a number or a text.
using MethodArgument = std::variant<std::monostate, int, float, std::string>;

/// One serialized field: its name, its value type and where it sits in an instance.
struct FieldInfo {
    std::string name;
    const ValueType* type;
    std::function<void*(void* instance)> address;
    /// The values it may hold; none when any value goes.
    std::optional<FieldRange> range;
    /// Holds a value read from content to `range` (or to a rule of its own); empty when any goes.
    FieldCheck check;
};

/// What a content check found wrong with one authored component: the field concerned ("" for the
/// component as a whole) and the problem.
struct ContentProblem {
    std::string field;
    std::string problem;
    /// Another component of the same object that the problem is about (one out of place, say),
    /// named by its own path; null for the component checked.
    const Component* component = nullptr;
};

/// A rule that authored components of a type must keep beyond their fields' own types (a
/// reference to a particular kind of component, a list that may not be empty). Checked once a
/// template's references are resolved; each problem it adds is one content error.
using ContentCheck = std::function<void(const Component& component, std::vector<ContentProblem>& problems)>;

/// A method that content may call by name (animation events, authored button bindings).
struct MethodInfo {
    std::string name;
    std::function<void(void* instance, const MethodArgument& argument)> invoke;
};

/// The reflected description of a component or record type: its name, base, serialized fields
/// (with their defaults, which are whatever a new instance holds) and named methods.
class TypeInfo {
public:
    const std::string& name() const { return _name; }
    const TypeInfo* base() const { return _base; }
    std::type_index type() const { return _type; }
    bool isComponent() const { return _isComponent; }
    bool IsA(const TypeInfo& other) const;

    /// Fields of this type only; AllFields adds the bases', base first.
    const std::vector<FieldInfo>& fields() const { return _fields; }
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(const std::string& name) const;
    const MethodInfo* FindMethod(const std::string& name) const;
    /// Whether this type or a base declares a content check.
    bool HasChecks() const;
    /// Runs the content checks of the bases, then this type's, on an authored component.
    void Check(const Component& component, std::vector<ContentProblem>& problems) const;

    /// A new component of this type (components only), not yet on any object.
    std::unique_ptr<Component> CreateComponent() const;
    /// A new record of this type (records only), owned by the caller through the deleter.
    std::shared_ptr<void> CreateRecord() const;

    /// The instance a component of this type is, as its fields and methods expect it (the
    /// component pointer need not be the start of the object under multiple inheritance).
    void* AsInstance(Component& component) const { return _componentToInstance(&component); }

    /// Copies every serialized field from one instance to another of the same type.
    void CopyFields(void* destination, const void* source) const;
    /// Calls a named method on an instance; false when the type has no such method.
    bool Invoke(void* instance, const std::string& method, const MethodArgument& argument = {}) const;
    bool Invoke(Component& component, const std::string& method, const MethodArgument& argument = {}) const {
        return Invoke(AsInstance(component), method, argument);
    }

private:
    template <class T> friend class TypeBuilder;
    friend class TypeRegistry;

    std::string _name;
    const TypeInfo* _base = nullptr;
    std::type_index _type = typeid(void);
    bool _isComponent = false;
    std::vector<FieldInfo> _fields;
    std::vector<MethodInfo> _methods;
    std::vector<ContentCheck> _checks;
    std::function<std::unique_ptr<Component>()> _createComponent;
    std::function<std::shared_ptr<void>()> _createRecord;
    void* (*_componentToInstance)(Component*) = nullptr;
};

/// What a type's Reflect function is given to declare its fields and methods.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class V>
    TypeBuilder& Field(std::string name, V T::*member) {
        _info._fields.push_back({std::move(name), &ValueTypeOf<V>(),
                                 [member](void* instance) -> void* { return &(static_cast<T*>(instance)->*member); },
                                 std::nullopt, {}});
        return *this;
    }
    /// A field whose value read from content is held to a rule of its own (see FieldCheck).
    template <class V>
    TypeBuilder& Field(std::string name, V T::*member, FieldCheck check) {
        Field(std::move(name), member);
        _info._fields.back().check = std::move(check);
        return *this;
    }
    /// A numeric field (or a vector of numbers) whose values keep a range.
    template <class V>
    TypeBuilder& Field(std::string name, V T::*member, FieldRange range) {
        Field(std::move(name), member);
        _info._fields.back().range = range;
        _info._fields.back().check = RangeCheck<V>(range);
        return *this;
    }

    TypeBuilder& Method(std::string name, void (T::*method)()) {
        _info._methods.push_back({std::move(name), [method](void* instance, const MethodArgument&) {
                                      (static_cast<T*>(instance)->*method)();
                                  }});
        return *this;
    }
    TypeBuilder& Method(std::string name, void (T::*method)(int)) {
        _info._methods.push_back({std::move(name), [method](void* instance, const MethodArgument& argument) {
                                      (static_cast<T*>(instance)->*method)(AsInt(argument));
                                  }});
        return *this;
    }
    TypeBuilder& Method(std::string name, void (T::*method)(float)) {
        _info._methods.push_back({std::move(name), [method](void* instance, const MethodArgument& argument) {
                                      (static_cast<T*>(instance)->*method)(AsFloat(argument));
                                  }});
        return *this;
    }
    TypeBuilder& Method(std::string name, void (T::*method)(const std::string&)) {
        _info._methods.push_back({std::move(name), [method](void* instance, const MethodArgument& argument) {
                                      const std::string* text = std::get_if<std::string>(&argument);
                                      (static_cast<T*>(instance)->*method)(text ? *text : std::string());
                                  }});
        return *this;
    }

    /// A content check for authored components of this type (see ContentCheck).
    TypeBuilder& Check(void (*check)(const T& component, std::vector<ContentProblem>& problems)) {
        _info._checks.push_back([check](const Component& component, std::vector<ContentProblem>& problems) {
            check(static_cast<const T&>(component), problems);
        });
        return *this;
    }

private:
    static int AsInt(const MethodArgument& argument) {
        if (auto* i = std::get_if<int>(&argument)) return *i;
        if (auto* f = std::get_if<float>(&argument)) return static_cast<int>(*f);
        return 0;
    }
    static float AsFloat(const MethodArgument& argument) {
        if (auto* f = std::get_if<float>(&argument)) return *f;
        if (auto* i = std::get_if<int>(&argument)) return static_cast<float>(*i);
        return 0;
    }
    TypeInfo& _info;
};

/// Marks a class as reflected: content can create it by name and write its declared fields.
/// Put it at the top of the class body, then define `static void Reflect(engine::TypeBuilder<T>&)`
/// in the .cpp. Base is the nearest reflected base (engine::Component, engine::Behaviour or a
/// reflected class), or engine::NoBase for a record.
#define ENGINE_REFLECT(Type, Base)                                   \
public:                                                              \
    using ReflectBase = Base;                                        \
    static constexpr const char* kTypeName = #Type;                  \
    static void Reflect(::engine::TypeBuilder<Type>& type);

/// The base of a record type that has no reflected base.
struct NoBase {};

/// Every reflected type, by name and by C++ type. Register a module's types once at start-up
/// (each module has a Register…Types function); registering twice is harmless.
class TypeRegistry {
public:
    template <class T> static const TypeInfo& Register();
    /// A reflected type without fields, under a given name.
    template <class T> static const TypeInfo& RegisterPlain(const std::string& name);

    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo* Find(std::type_index type);
    template <class T> static const TypeInfo* Find() { return Find(typeid(T)); }
    /// The reflected type of a live component, through its dynamic type.
    static const TypeInfo* Of(const Component& component);
    static std::vector<const TypeInfo*> All();

private:
    static TypeInfo* Existing(std::type_index type);
    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    template <class T> static const TypeInfo* BaseOf();
    template <class T> static void SetFactories(TypeInfo& info);
};

template <class T>
const TypeInfo* TypeRegistry::BaseOf() {
    using B = typename T::ReflectBase;
    if constexpr (std::is_same_v<B, NoBase> || std::is_same_v<B, Component> || std::is_same_v<B, Behaviour>)
        return nullptr;
    else
        return &Register<B>();
}

template <class T>
void TypeRegistry::SetFactories(TypeInfo& info) {
    if constexpr (std::is_base_of_v<Component, T>) {
        info._isComponent = true;
        info._componentToInstance = [](Component* component) -> void* { return static_cast<T*>(component); };
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info._createComponent = [] { return std::unique_ptr<Component>(new T()); };
    } else if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info._createRecord = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
    }
}

template <class T>
const TypeInfo& TypeRegistry::Register() {
    if (TypeInfo* existing = Existing(typeid(T))) return *existing;
    const TypeInfo* base = BaseOf<T>();
    auto info = std::make_unique<TypeInfo>();
    info->_name = T::kTypeName;
    info->_base = base;
    info->_type = typeid(T);
    SetFactories<T>(*info);
    TypeInfo& added = Add(std::move(info));
    TypeBuilder<T> builder(added);
    T::Reflect(builder);
    return added;
}

template <class T>
const TypeInfo& TypeRegistry::RegisterPlain(const std::string& name) {
    if (TypeInfo* existing = Existing(typeid(T))) return *existing;
    auto info = std::make_unique<TypeInfo>();
    info->_name = name;
    info->_type = typeid(T);
    SetFactories<T>(*info);
    return Add(std::move(info));
}

template <class T>
const TypeInfo* detail::RecordTypeOf() {
    return &TypeRegistry::Register<T>();
}

template <class T>
const TypeInfo* detail::RefTargetOf() {
    return TypeRegistry::Find<T>();
}

}  // namespace engine
