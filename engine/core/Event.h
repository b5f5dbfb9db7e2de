#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Statics.h"

namespace engine {

/// A typed multicast event. Handlers are added as an object and a member function (removed the
/// same way: the same object and the same member, as delegates compare) or as a callable with a
/// token. Raising is safe while handlers add or remove handlers: a handler removed during a raise
/// is not called after its removal, one added during a raise waits for the next. A handler whose
/// object was destroyed is skipped and dropped, never called.
template <class... Args>
class Event {
public:
    using Token = uint64_t;
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class C, class M>
    Token Add(C* target, M method) {
        Entry entry = MakeMethodEntry(target, method);
        entry.callback = [target, method](Args... args) { (target->*method)(args...); };
        return Push(std::move(entry));
    }

    template <class C, class M>
    void Remove(C* target, M method) {
        Entry probe = MakeMethodEntry(target, method);
        // Like a delegate, remove the last matching subscription only.
        for (size_t i = _entries.size(); i-- > 0;) {
            Entry& entry = _entries[i];
            if (!entry.removed && entry.target == probe.target && entry.methodSize == probe.methodSize &&
                std::memcmp(entry.method, probe.method, probe.methodSize) == 0) {
                MarkRemoved(i);
                return;
            }
        }
    }

    /// Adds a callable. With an owner, the handler lives only as long as that object does.
    Token Add(Callback callback, const Object* owner = nullptr) {
        Entry entry;
        if (owner) entry.owner = Ref<Object>(const_cast<Object*>(owner));
        entry.tracksOwner = owner != nullptr;
        entry.callback = std::move(callback);
        return Push(std::move(entry));
    }

    void Remove(Token token) {
        for (size_t i = 0; i < _entries.size(); ++i) {
            if (_entries[i].token == token && !_entries[i].removed) {
                MarkRemoved(i);
                return;
            }
        }
    }

    void Clear() {
        if (_raising == 0) {
            _entries.clear();
            return;
        }
        for (Entry& entry : _entries) entry.removed = true;
        _hasRemoved = true;
    }

    /// Number of live handlers.
    size_t count() const {
        size_t live = 0;
        for (const Entry& entry : _entries)
            if (!entry.removed && (!entry.tracksOwner || entry.owner)) ++live;
        return live;
    }
    bool empty() const { return count() == 0; }

    void Invoke(Args... args) {
        ++_raising;
        const size_t end = _entries.size();
        for (size_t i = 0; i < end; ++i) {
            if (_entries[i].removed) continue;
            if (_entries[i].tracksOwner && !_entries[i].owner) {
                MarkRemoved(i);
                continue;
            }
            Callback callback = _entries[i].callback;  // the vector may grow while it runs
            Guarded("An event handler", nullptr, [&] { callback(args...); });
        }
        if (--_raising == 0 && _hasRemoved) Compact();
    }

private:
    struct Entry {
        Token token = 0;
        const void* target = nullptr;
        unsigned char method[sizeof(void (Object::*)()) * 2] = {};
        size_t methodSize = 0;
        Ref<Object> owner;
        bool tracksOwner = false;
        bool removed = false;
        Callback callback;
    };

    template <class C, class M>
    static Entry MakeMethodEntry(C* target, M method) {
        static_assert(std::is_member_function_pointer_v<M>, "Add(target, &Type::Method)");
        static_assert(sizeof(M) <= sizeof(Entry::method), "member pointer too large");
        Entry entry;
        entry.target = target;
        entry.methodSize = sizeof(M);
        std::memcpy(entry.method, &method, sizeof(M));
        if constexpr (std::is_base_of_v<Object, C>) {
            entry.owner = Ref<Object>(static_cast<Object*>(const_cast<std::remove_const_t<C>*>(target)));
            entry.tracksOwner = true;
        }
        return entry;
    }

    Token Push(Entry entry) {
        entry.token = ++_lastToken;
        Token token = entry.token;
        _entries.push_back(std::move(entry));
        return token;
    }

    void MarkRemoved(size_t index) {
        _entries[index].removed = true;
        _hasRemoved = true;
        if (_raising == 0) Compact();
    }

    void Compact() {
        std::erase_if(_entries, [](const Entry& entry) { return entry.removed; });
        _hasRemoved = false;
    }

    std::vector<Entry> _entries;
    Token _lastToken = 0;
    int _raising = 0;
    bool _hasRemoved = false;
};

/// A class-wide event (`static inline engine::StaticEvent<Mode> OnModeChange;`). A new World
/// drops its handlers, as it resets every registered static, so each run starts unsubscribed.
template <class... Args>
class StaticEvent : public Event<Args...> {
public:
    StaticEvent() {
        Statics::Register([this] { this->Clear(); });
    }
};

}  // namespace engine
