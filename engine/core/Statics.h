#pragma once

#include <functional>
#include <utility>

namespace engine {

/// Every static that must start clean in each World registers a reset here; a new World runs them
/// all, so each test starts from the same state as a fresh launch.
class Statics {
public:
    static void Register(std::function<void()> reset);
    static void ResetAll();
};

/// A static value put back to its initial value whenever a World is made.
/// Declare as `static inline engine::Static<Ref<Game>> GAME;`.
template <class T>
class Static {
public:
    Static() : Static(T{}) {}
    explicit Static(T initial) : _initial(initial), _value(std::move(initial)) {
        Statics::Register([this] { _value = _initial; });
    }
    Static(const Static&) = delete;
    Static& operator=(const Static&) = delete;

    T& get() { return _value; }
    const T& get() const { return _value; }
    operator T&() { return _value; }
    operator const T&() const { return _value; }
    T* operator->() { return &_value; }
    Static& operator=(T value) {
        _value = std::move(value);
        return *this;
    }

private:
    T _initial;
    T _value;
};

}  // namespace engine
