/*
 * Decides whether the text of a report has the shape the backend accepts, and words the first
 * problem found as a sentence that names the member's path; an empty string means no problem.
 * Parse bounds the nesting, builds the JSON, checks members and types from the tables below, and
 * leaves the value ranges to ReportRanges, which runs only on a report of the right shape. The
 * tables list required members; members beyond them are not refused here. The same nesting limit
 * guards stored bodies on their way out, through Servable.
 */
#include "apps/devserver/report/ReportCheck.h"

#include "apps/devserver/report/ReportRanges.h"

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <utility>

#include "apps/devserver/report/ReportTextCheck.h"

namespace devserver {
namespace {

using nlohmann::json;

// Text also admits null, so a member may be present without a value; the other kinds refuse null.
enum class Kind { Text, Int, Number, Bool };

using Members = std::initializer_list<std::pair<const char*, Kind>>;

// The array behind this list lives as long as the variable, so passing Members by value copies no
// entries. Entries are checked in this order, which decides the problem reported when several
// exist.
const Members kApp = {
    {"device_key", Kind::Text}, {"device_platform", Kind::Int}, {"device_advertising_id", Kind::Text},
    {"device_model", Kind::Text}, {"device_os_version", Kind::Text}, {"device_memory_size", Kind::Int},
    {"device_processor_count", Kind::Int}, {"device_processor_frequency", Kind::Int},
    {"device_processor_type", Kind::Text}, {"game_key", Kind::Text}, {"game_version", Kind::Text},
    {"game_ab_testing", Kind::Text}, {"sdk_version", Kind::Text},
};
// The nested parts of a session (tenjin, events and the lists) are not here, since CheckSession
// handles them one by one.
const Members kSession = {
    {"key", Kind::Text}, {"is_first", Kind::Bool}, {"is_consent_flow_shown", Kind::Bool},
    {"consent_flow_status", Kind::Int}, {"nb_start", Kind::Int}, {"nb_win", Kind::Int}, {"nb_lose", Kind::Int},
    {"playtime", Kind::Int}, {"time_load", Kind::Int}, {"time_no_ads", Kind::Int}, {"time_ads", Kind::Int},
    {"fps", Kind::Int}, {"fps_no_ads", Kind::Int}, {"fps_ads", Kind::Int}, {"app_tracking_status", Kind::Text},
    {"push_notif_status", Kind::Text}, {"bundleID", Kind::Text}, {"mmp", Kind::Text}, {"mediation", Kind::Text},
    {"installerName", Kind::Text},
};
const Members kGame = {{"level", Kind::Int}, {"score", Kind::Number}, {"status", Kind::Text}, {"playtime", Kind::Int}};
const Members kAd = {
    {"revenue", Kind::Number}, {"country_code", Kind::Text}, {"network_name", Kind::Text}, {"ad_unit_id", Kind::Text},
    {"network_placement", Kind::Text}, {"placement", Kind::Text}, {"creative_id", Kind::Text},
};
const Members kTenjin = {
    {"is_init", Kind::Bool}, {"advertising_id", Kind::Text}, {"ad_network", Kind::Text}, {"campaign_id", Kind::Text},
    {"campaign_name", Kind::Text}, {"site_id", Kind::Text}, {"referrer", Kind::Text},
    {"deferred_deeplink_url", Kind::Text}, {"clicked_tenjin_link", Kind::Bool}, {"is_first_session", Kind::Bool},
};

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Text: return "a string or null";
        case Kind::Int: return "an integer";
        case Kind::Number: return "a number";
        case Kind::Bool: return "true or false";
    }
    return "";
}

// The game's counters and sizes are 32-bit integers.
bool IsInt32(const json& value) {
    // JSON integers without a minus sign are held as unsigned, and this test has to come first:
    // read as int64_t, 18446744073709551615 would turn into -1 and pass. A number written 5.0 is
    // held as floating point and fails both tests.
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= INT32_MAX;
    return value.is_number_integer() && value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX;
}

bool Fits(const json& value, Kind kind) {
    switch (kind) {
        case Kind::Text: return value.is_string() || value.is_null();
        case Kind::Int: return IsInt32(value);
        case Kind::Number: return value.is_number();
        case Kind::Bool: return value.is_boolean();
    }
    return false;
}

// Said of an integer that does not fit, so that it is not taken for a type error.
const char* RangeOf(const json& value, Kind kind) {
    // A level of 3000000000 is told the range, while 3.5 is told only that it must be an integer.
    return kind == Kind::Int && value.is_number_integer() ? " from -2147483648 to 2147483647" : "";
}

std::string CheckMembers(const json& object, const std::string& where, Members members) {
    if (!object.is_object()) return where + " must be an object";
    for (const auto& [name, kind] : members) {
        // The report's own members go by their bare name, as in "device_key"; nested ones get a
        // prefix, as in "session.games[0].level".
        std::string path = where.empty() ? name : where + "." + name;
        auto found = object.find(name);
        if (found == object.end()) return path + " is missing";
        if (!Fits(*found, kind)) return path + " must be " + KindName(kind) + RangeOf(*found, kind);
    }
    return "";
}

// The list has to be present, but an empty one passes. The index in the path counts from 0.
std::string CheckList(const json& session, const char* name, Members members) {
    std::string path = std::string("session.") + name;
    auto found = session.find(name);
    if (found == session.end()) return path + " is missing";
    if (!found->is_array()) return path + " must be an array";
    for (size_t i = 0; i < found->size(); ++i) {
        std::string problem = CheckMembers((*found)[i], path + "[" + std::to_string(i) + "]", members);
        if (!problem.empty()) return problem;
    }
    return "";
}

std::string CheckSession(const json& session) {
    std::string problem = CheckMembers(session, "session", kSession);
    if (!problem.empty()) return problem;
    // CheckMembers has already shown that session is an object holding "key"; the const operator[]
    // must not be used on an absent member.
    const json& key = session["key"];
    // The table lets a null key through, so the type is tested again, and before get_ref, which
    // throws on anything but a string. The size is counted in bytes: 32 two-byte letters fill the
    // 64.
    if (!key.is_string() || key.get_ref<const std::string&>().empty() || key.get_ref<const std::string&>().size() > 64)
        return "session.key must be a text of 1 to 64 characters";
    // The unsigned type matters: as signed chars, the bytes of non-ASCII UTF-8 text would be
    // negative and count as control characters.
    for (unsigned char c : key.get_ref<const std::string&>())
        if (c < 0x20 || c == 0x7F) return "session.key must not hold control characters";
    auto tenjin = session.find("tenjin");
    if (tenjin == session.end()) return "session.tenjin is missing";
    // Null is accepted for tenjin, though leaving it out is not; an object must then be complete.
    if (!tenjin->is_null() && !(problem = CheckMembers(*tenjin, "session.tenjin", kTenjin)).empty()) return problem;
    auto events = session.find("events");
    if (events == session.end()) return "session.events is missing";
    if (!events->is_object()) return "session.events must be an object";
    // Event names are free, so only their counts are checked.
    for (const auto& [name, count] : events->items())
        if (!IsInt32(count)) return "session.events." + name + " must be an integer" + RangeOf(count, Kind::Int);
    for (auto [name, members] : {std::pair<const char*, Members>{"games", kGame}, {"ads_interstitial", kAd},
                                 {"ads_rewarded", kAd}, {"ads_banner", kAd}})
        if (!(problem = CheckList(session, name, members)).empty()) return problem;
    return "";
}

const std::string kTooDeep = "the report is nested deeper than " + std::to_string(ReportCheck::kMaxDepth) + " levels";

}  // namespace

// Works on the raw text, before any parsing, and keeps just a counter. With a limit of 2, "[[1]]"
// passes and "[[[" is refused at its third bracket. Brackets inside strings do not count, and the
// kinds are not matched, since malformed text is left to the parser.
bool ReportCheck::NestsDeeperThan(const std::string& text, size_t limit) {
    size_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Reached only with depth above 0; a stray closing bracket would otherwise wrap the
            // unsigned counter and spoil the count.
            --depth;
        }
    }
    return false;
}

std::string ReportCheck::Parse(const std::string& body, json& report) {
    if (NestsDeeperThan(body, kMaxDepth)) return kTooDeep;
    // With exceptions turned off, bad JSON comes back as a discarded value. The caller's report is
    // overwritten even when the body is then refused.
    report = json::parse(body, nullptr, false);
    if (report.is_discarded()) return "the body is not JSON";
    std::string problem = Problem(report);
    return problem.empty() ? ReportRanges::Problem(report) : problem;
}

// Returns the stored text byte for byte when it is shallow enough, without checking that it is
// JSON; otherwise an object whose "withheld" member gives the reason.
std::string ReportCheck::Servable(const std::string& storedBody) {
    if (!NestsDeeperThan(storedBody, kMaxDepth)) return storedBody;
    return json{{"withheld", kTooDeep}}.dump();
}

std::string ReportCheck::Problem(const json& report) {
    if (!report.is_object()) return "the report must be a JSON object";
    std::string problem = CheckMembers(report, "", kApp);
    if (!problem.empty()) return problem;
    auto session = report.find("session");
    // A null session counts as missing, so CheckSession is given an actual value.
    if (session == report.end() || session->is_null()) return "session is missing";
    problem = CheckSession(*session);
    if (!problem.empty()) return problem;
    // The text check comes last, once the members are known to be there with the right types.
    return ReportTextCheck::Problem(report);
}

}  // namespace devserver
