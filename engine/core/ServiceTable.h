#pragma once

#include <cstddef>
#include <string>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

/// The scene-wide objects of one World, one per type (the state machine, the player, the
/// framework object). A slot holds a weak reference: it reads as empty once its object is
/// destroyed, and the whole table goes with its World, so nothing outlives the scene it served
/// and a test provides only what the component under test asks for.
///
/// `T` is an object's own type or an interface the object implements: a lower module owns the
/// interface and finds whoever provides it without knowing that type.
class ServiceTable {
public:
    /// Makes `service` the one `T` of this table, in place of any earlier one.
    template <class T>
    void Provide(T& service) {
        if constexpr (std::is_base_of_v<Object, T>) Slot(Id<T>()) = Ref<Object>(static_cast<Object*>(&service));
        else Slot(Id<T>()) = Ref<Object>(dynamic_cast<Object*>(&service));
    }
    /// The live `T`, or null when none was provided or it has been destroyed.
    template <class T>
    T* Find() const {
        const size_t id = Id<T>();
        Object* object = id < _slots.size() ? _slots[id].get() : nullptr;
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<T*>(object);
        else return dynamic_cast<T*>(object);
    }
    /// The live `T`; asking for one that is missing is a fault of the caller, reported by name.
    template <class T>
    T& Get() const {
        if (T* service = Find<T>()) return *service;
        throw std::logic_error(MissingMessage(typeid(T)));
    }
    void Clear() { _slots.clear(); }

private:
    static size_t NextId();
    template <class T>
    static size_t Id() {
        static const size_t id = NextId();
        return id;
    }
    static std::string MissingMessage(const std::type_info& type);
    Ref<Object>& Slot(size_t id) {
        if (id >= _slots.size()) _slots.resize(id + 1);
        return _slots[id];
    }

    std::vector<Ref<Object>> _slots;
};

}  // namespace engine
