#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

/// How deep JSON read by the game may nest, objects and arrays counted alike. The readers walk
/// what they read recursively, so a deeper text is refused whole rather than run out of stack.
/// The shipped content nests 17 levels at most.
constexpr int kMaxJsonDepth = 128;

/// What kept a text from being read as JSON: where (a JSON path, "" for the whole text) and what.
struct JsonProblem {
    std::string path;
    std::string problem;
};

/// Parses JSON nested no deeper than kMaxJsonDepth. Broken JSON names its line and column;
/// too deep JSON names the path of the first value past the bound. Logs nothing: for readers
/// that report in their own words. On failure `out` is null.
bool ParseBoundedJson(const std::string& text, nlohmann::json& out, JsonProblem& problem);

/// Parses authored JSON like ParseBoundedJson; a failure is one content error in `file`.
bool ParseContentJson(const std::string& text, const std::string& file, nlohmann::json& out);

/// An integer as an int: a JSON integer (or a float with no fraction) within the range of an
/// int. False for anything else, so that a 64-bit number never wraps into a small one.
bool JsonToInt(const nlohmann::json& value, int& out);

/// A number as a float: any JSON number within the range of a float. False for anything else,
/// since converting a larger one is undefined.
bool JsonToFloat(const nlohmann::json& value, float& out);

}  // namespace engine
