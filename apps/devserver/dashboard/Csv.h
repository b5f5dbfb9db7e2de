#pragma once

#include <string>
#include <vector>

namespace devserver {

/// A table as CSV, and a link that downloads it straight from the page (a data address), so an
/// export needs no further request, and so no token either.
struct Csv {
    /// RFC 4180 text: cells quoted where they must be; a text cell that a spreadsheet would take
    /// for a formula (=, +, -, @ first, and not a number) is written with a ' before it.
    static std::string Text(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows);
    /// <a download="NAME.csv" …>CSV</a> for the table.
    static std::string Link(const std::string& name, const std::vector<std::string>& headings,
                            const std::vector<std::vector<std::string>>& rows);
};

}  // namespace devserver
