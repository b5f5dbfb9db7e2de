#pragma once

#include <string>

namespace devserver {

/// The backend's log of what went wrong behind an answer (a store's own error text, which the
/// client is never shown): one line on standard error per problem, its control characters
/// escaped so that no text from outside can start a line of its own. The same text again within
/// a second is counted instead of written, and the count is told with the next line written.
struct ServerLog {
    static void Problem(const std::string& text);
    /// `text` with every control character as \n, \r, \t or \xNN, and backslashes doubled.
    static std::string Escaped(const std::string& text);
};

}  // namespace devserver
