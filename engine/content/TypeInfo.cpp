/*
 * Holds the registry of reflected types and the lookups that walk from a type through its bases.
 * Registration adds a TypeInfo under both its name and its C++ type; content reading then finds it
 * by name, creates instances through its factories and reaches their fields through stored address
 * functions. The registry is one shared state without a lock.
 */
#include "engine/content/TypeInfo.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {

// The vector owns the descriptions and the maps only point to them. Each description is allocated
// on its own, so those pointers stay valid when the vector grows.
struct RegistryState {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

RegistryState& RegisteredTypes() {
    static RegistryState state;
    return state;
}

}  // namespace

// Types are compared by address, which works because the registry keeps one description per C++
// type. A type counts as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* type = this; type; type = type->_base)
        if (type == &other) return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* type = this; type; type = type->_base) chain.push_back(type);
    std::vector<const FieldInfo*> fields;
    // The chain runs from derived to base, so it is walked backwards to list the base's fields
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const FieldInfo& field : (*it)->_fields) fields.push_back(&field);
    return fields;
}

// The search begins at the type itself, so a field it declares hides one of the same name in a
// base.
const FieldInfo* TypeInfo::FindField(const std::string& name) const {
    for (const TypeInfo* type = this; type; type = type->_base)
        for (const FieldInfo& field : type->_fields)
            if (field.name == name) return &field;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& name) const {
    for (const TypeInfo* type = this; type; type = type->_base)
        for (const MethodInfo& method : type->_methods)
            if (method.name == name) return &method;
    return nullptr;
}

bool TypeInfo::HasChecks() const {
    for (const TypeInfo* type = this; type; type = type->_base)
        if (!type->_checks.empty()) return true;
    return false;
}

void TypeInfo::Check(const Component& component, std::vector<ContentProblem>& problems) const {
    if (_base) _base->Check(component, problems);
    for (const ContentCheck& check : _checks) check(component, problems);
}

std::unique_ptr<Component> TypeInfo::CreateComponent() const {
    if (!_createComponent) return nullptr;
    std::unique_ptr<Component> component = _createComponent();
    // Lets TypeRegistry::Of answer from the component itself, without a lookup by C++ type.
    component->_typeInfo = this;
    return component;
}

std::shared_ptr<void> TypeInfo::CreateRecord() const { return _createRecord ? _createRecord() : nullptr; }

void TypeInfo::CopyFields(void* destination, const void* source) const {
    for (const FieldInfo* field : AllFields())
        field->type->copy(field->address(destination), field->address(const_cast<void*>(source)));
}

bool TypeInfo::Invoke(void* instance, const std::string& method, const MethodArgument& argument) const {
    const MethodInfo* info = FindMethod(method);
    if (!info) return false;
    info->invoke(instance, argument);
    return true;
}

TypeInfo* TypeRegistry::Existing(std::type_index type) {
    auto& byType = RegisteredTypes().byType;
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    RegistryState& state = RegisteredTypes();
    // The plain pointer is taken first, because info is null once it has been moved into the
    // vector.
    TypeInfo* raw = info.get();
    state.byName[raw->name()] = raw;
    state.byType[raw->type()] = raw;
    state.types.push_back(std::move(info));
    return *raw;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto& byName = RegisteredTypes().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) { return Existing(type); }

// A component not made by CreateComponent may carry no description and is found by its dynamic
// type. The answer is null when that type is not registered.
const TypeInfo* TypeRegistry::Of(const Component& component) {
    if (component.typeInfo()) return component.typeInfo();
    return Existing(typeid(component));
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> all;
    for (const auto& type : RegisteredTypes().types) all.push_back(type.get());
    // Sorting by name makes the list independent of the order of registration.
    std::sort(all.begin(), all.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name() < b->name(); });
    return all;
}

}  // namespace engine
