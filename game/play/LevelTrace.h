#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <variant>

#include "engine/core/Statics.h"

/// What happens in a level, one JSON line each, into the run's trace stream (--trace): deaths,
/// umbrella modes, shots, bounces, switches, doors, goals. The application installs the writer,
/// which adds the time; without one, recording costs a test and nothing else.
///
///     LevelTrace::Record("death", {{"object", "Player"}, {"source", nullptr}});
///     → {"t": 3.250, "event": "death", "object": "Player", "source": null}
class LevelTrace {
public:
    using Value = std::variant<std::nullptr_t, bool, int, float, std::string>;
    struct Member {
        Member(const char* name, std::nullptr_t) : name(name), value(nullptr) {}
        Member(const char* name, bool value) : name(name), value(value) {}
        Member(const char* name, int value) : name(name), value(value) {}
        Member(const char* name, float value) : name(name), value(value) {}
        Member(const char* name, double value) : name(name), value(static_cast<float>(value)) {}
        Member(const char* name, const char* value) : name(name), value(std::string(value)) {}
        Member(const char* name, std::string value) : name(name), value(std::move(value)) {}
        const char* name;
        Value value;
    };
    /// Receives the line's members after "t", as JSON text: "event": "death", "object": "Player".
    using Writer = std::function<void(const std::string& members)>;

    static void SetWriter(Writer writer) { _writer = std::move(writer); }
    static bool enabled() { return static_cast<bool>(_writer.get()); }
    static void Record(const std::string& event, std::initializer_list<Member> members = {});

    /// The members as JSON text (strings escaped, numbers in shortest form).
    static std::string Format(const std::string& event, std::initializer_list<Member> members);

private:
    static inline engine::Static<Writer> _writer;
};
