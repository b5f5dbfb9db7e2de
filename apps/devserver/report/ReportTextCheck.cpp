/*
 * Finds the first text of a session report that breaks the text rules and says which member holds
 * it. InvalidText walks the whole report for malformed UTF-8 first; ControlIn then looks for
 * control characters in the named identifiers alone, so a newline in another text is accepted.
 * Both build the member's path with Join as they go down. The walk is recursive, so the report's
 * depth must have been bounded before.
 */
#include "apps/devserver/report/ReportTextCheck.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "apps/devserver/report/Utf8Text.h"

namespace devserver {
namespace {

using nlohmann::json;

// Where a member sits, for the reason: "session.tenjin.advertising_id", "session.events.x".
std::string Join(const std::string& where, const std::string& name) { return where.empty() ? name : where + "." + name; }

// Every text in `value`, member names too, must be well-formed UTF-8: a store that takes only
// UTF-8 would refuse the whole batch it came in.
std::string InvalidText(const json& value, const std::string& where) {
    if (value.is_string()) return Utf8Text::IsValid(value.get_ref<const std::string&>()) ? "" : where;
    if (value.is_object()) {
        for (const auto& [name, member] : value.items()) {
            // The malformed name itself is left out of the path, so the reason stays valid UTF-8
            // and can be written into a JSON answer.
            if (!Utf8Text::IsValid(name)) return Join(where, "(a member name)");
            std::string found = InvalidText(member, Join(where, name));
            if (!found.empty()) return found;
        }
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            std::string found = InvalidText(value[i], where + "[" + std::to_string(i) + "]");
            if (!found.empty()) return found;
        }
    }
    return "";
}

std::string ControlIn(const json& object, const std::string& where, std::initializer_list<const char*> names) {
    // A parent that is null or of another type has no identifiers to check, which lets Problem
    // pass a null tenjin.
    if (!object.is_object()) return "";
    for (const char* name : names) {
        auto found = object.find(name);
        if (found != object.end() && found->is_string() && Utf8Text::HasControl(found->get_ref<const std::string&>()))
            return Join(where, name) + " must not hold control characters";
    }
    return "";
}

}  // namespace

std::string ReportTextCheck::Problem(const json& report) {
    std::string invalid = InvalidText(report, "");
    if (!invalid.empty()) return invalid + " must be UTF-8 text";
    std::string problem = ControlIn(report, "", {"device_key", "device_advertising_id", "game_key", "game_ab_testing"});
    if (!problem.empty()) return problem;
    auto session = report.find("session");
    if (session == report.end() || !session->is_object()) return "";
    if (!(problem = ControlIn(*session, "session", {"key"})).empty()) return problem;
    auto tenjin = session->find("tenjin");
    // Without tenjin, problem is still empty from the check above, so the report passes.
    if (tenjin != session->end()) problem = ControlIn(*tenjin, "session.tenjin", {"advertising_id"});
    return problem;
}

}  // namespace devserver
