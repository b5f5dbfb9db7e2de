/*
 * Writes a table as CSV text and packs that text into a download link. Each cell is first guarded
 * against being read as a formula, then quoted, and the joined lines are percent-encoded byte by
 * byte for the address.
 */
#include "apps/devserver/dashboard/Csv.h"

#include <cstdlib>

#include "apps/devserver/dashboard/Dashboard.h"

namespace devserver {
namespace {

// The whole cell must be consumed by strtod: "-3.5" is a number and stays as it is, while "-5 %"
// is not and gets the ' in Cell.
bool IsNumber(const std::string& cell) {
    if (cell.empty()) return false;
    char* end = nullptr;
    std::strtod(cell.c_str(), &end);
    return end && *end == '\0';
}

std::string Cell(std::string cell) {
    // The ' goes in before the quoting, so that it ends up inside the quotes: =A1,2 becomes
    // "'=A1,2".
    if (!cell.empty() && std::string("=+-@").find(cell[0]) != std::string::npos && !IsNumber(cell)) cell = "'" + cell;
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string Line(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + Cell(cells[i]);
    return line + "\r\n";
}

}  // namespace

std::string Csv::Text(const std::vector<std::string>& headings, const std::vector<std::vector<std::string>>& rows) {
    std::string text = Line(headings);
    for (const auto& row : rows) text += Line(row);
    return text;
}

std::string Csv::Link(const std::string& name, const std::vector<std::string>& headings,
                      const std::vector<std::vector<std::string>>& rows) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // The byte must be unsigned: c >> 4 of a negative char would index outside kHex. The byte 0xC3
    // gives %C3.
    for (unsigned char c : Text(headings, rows)) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                     c == '_' || c == '~';
        if (plain) encoded += static_cast<char>(c);
        else encoded += std::string("%") + kHex[c >> 4] + kHex[c & 15];
    }
    return "<a class=\"csv\" download=\"" + Dashboard::Escape(name) + ".csv\" href=\"data:text/csv;charset=utf-8," + encoded +
           "\">CSV</a>";
}

}  // namespace devserver
