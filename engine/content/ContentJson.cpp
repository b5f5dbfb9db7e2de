#include "engine/content/ContentJson.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Builds the value as the library's own reader does, and refuses to open a container past the
// bound. The path of each open container's current member is kept for the message.
class BoundedJsonBuilder {
public:
    // The false keeps the tree builder from throwing: a failure comes back as a false return,
    // which stops the parse.
    BoundedJsonBuilder(Json& out, JsonProblem& problem) : _dom(out, false), _problem(problem) {}

    bool null() { return Value() && _dom.null(); }
    bool boolean(bool value) { return Value() && _dom.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return Value() && _dom.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value() && _dom.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return Value() && _dom.number_float(value, text);
    }
    bool string(Json::string_t& value) { return Value() && _dom.string(value); }
    bool binary(Json::binary_t& value) { return Value() && _dom.binary(value); }
    bool start_object(std::size_t size) { return Open(false) && _dom.start_object(size); }
    // A key is not an element, so it skips Value(); it only renames the current member of the
    // innermost open object.
    bool key(Json::string_t& name) {
        _open.back().member = name;
        return _dom.key(name);
    }
    bool end_object() { return Close() && _dom.end_object(); }
    bool start_array(std::size_t size) { return Open(true) && _dom.start_array(size); }
    bool end_array() { return Close() && _dom.end_array(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        // A syntax error, or a number too large for a double.
        _problem = {"", std::string("broken JSON: ") + error.what()};
        return false;
    }

private:
    struct Container {
        bool array;
        size_t elements = 0;  // of an array: how many have begun (the current one is the last)
        std::string member;   // of an object: the key being read
        // Named only for a message: most content is arrays of numbers.
        std::string Name() const { return array ? std::to_string(elements - 1) : member; }
    };

    // Every value, containers included, counts as the next element of an enclosing array.
    bool Value() {
        if (!_open.empty() && _open.back().array) ++_open.back().elements;
        return true;
    }
    bool Open(bool array) {
        Value();
        if (_open.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            std::string path;
            for (const Container& container : _open) path += "/" + container.Name();
            _problem = {path, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
            return false;
        }
        _open.push_back({array, 0, {}});
        return true;
    }
    bool Close() {
        _open.pop_back();
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> _dom;
    JsonProblem& _problem;
    std::vector<Container> _open;
};

}  // namespace

bool ParseBoundedJson(const std::string& text, Json& out, JsonProblem& problem) {
    out = Json();
    BoundedJsonBuilder builder(out, problem);
    if (Json::sax_parse(text, &builder)) return true;
    // The builder fills `out` as it reads, so a failed parse leaves part of a tree behind; this
    // drops it.
    out = Json();
    return false;
}

bool ParseContentJson(const std::string& text, const std::string& file, Json& out) {
    JsonProblem problem;
    if (ParseBoundedJson(text, out, problem)) return true;
    ContentError(file, problem.path, problem.problem);
    return false;
}

bool JsonToInt(const Json& value, int& out) {
    // Tested first because is_number_integer() is true for unsigned numbers too: read as signed,
    // 18446744073709551615 would become -1 and pass the range test.
    if (value.is_number_unsigned()) {
        if (value.get<Json::number_unsigned_t>() > static_cast<Json::number_unsigned_t>(INT_MAX)) return false;
        out = static_cast<int>(value.get<Json::number_unsigned_t>());
        return true;
    }
    if (value.is_number_integer()) {
        Json::number_integer_t number = value.get<Json::number_integer_t>();
        if (number < INT_MIN || number > INT_MAX) return false;
        out = static_cast<int>(number);
        return true;
    }
    if (!value.is_number_float()) return false;
    double number = value.get<double>();
    // 3.0 passes and 3.5 does not. A double holds both int limits exactly, so the cast below stays
    // in range.
    if (std::floor(number) != number || number < INT_MIN || number > INT_MAX) return false;
    out = static_cast<int>(number);
    return true;
}

bool JsonToFloat(const Json& value, float& out) {
    if (!value.is_number()) return false;
    double number = value.get<double>();
    // Written as a negated <= so that NaN is refused along with numbers such as 1e39; `out` is
    // then left as it was.
    if (!(std::abs(number) <= FLT_MAX)) return false;
    out = static_cast<float>(number);
    return true;
}

}  // namespace engine
