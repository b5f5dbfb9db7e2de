#pragma once

#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

/// A weak reference to an Object. It reads as false once the object is destroyed, never dangles
/// and never keeps the object alive. Testing it costs a load and a compare.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _anchor(object ? object->anchor() : nullptr) { RetainAnchor(_anchor); }
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref(const Ref& other) : _anchor(other._anchor) { RetainAnchor(_anchor); }
    Ref(Ref&& other) noexcept : _anchor(std::exchange(other._anchor, nullptr)) {}
    ~Ref() { ReleaseAnchor(_anchor); }

    Ref& operator=(const Ref& other) {
        RetainAnchor(other._anchor);
        ReleaseAnchor(_anchor);
        _anchor = other._anchor;
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            ReleaseAnchor(_anchor);
            _anchor = std::exchange(other._anchor, nullptr);
        }
        return *this;
    }
    Ref& operator=(T* object) { return *this = Ref(object); }
    Ref& operator=(std::nullptr_t) { return *this = Ref(); }

    /// The object, or null once it is destroyed.
    T* get() const { return _anchor ? static_cast<T*>(_anchor->object) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return _anchor && _anchor->object; }

    /// Same object (or both empty or dead).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    ObjectAnchor* _anchor = nullptr;
};

}  // namespace engine
