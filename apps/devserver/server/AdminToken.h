#pragma once

#include <string>

namespace devserver {

/// The admin endpoints' token, read from a file of the admin's own: a token too weak to hold
/// against guessing, or a file other users can read, is refused before the server starts.
struct AdminToken {
    /// The least strength a token must have, in bits.
    static constexpr double kMinBits = 128;

    /// Reads the token of `path` (surrounding white space dropped) into `token`; answers "" or
    /// why it cannot be used, naming the file and what to do.
    static std::string Read(const std::string& path, std::string& token);
    /// The strength of `token` in bits: its length times the bits of a character of the
    /// smallest of the usual alphabets it is written in (hex 4, base64 6, printable ASCII 6.5),
    /// so a token made by a generator of that alphabet is given its due, and no more.
    static double Bits(const std::string& token);
};

}  // namespace devserver
