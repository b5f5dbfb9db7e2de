/*
 * Loads the admin token from a file and refuses it unless the file is closed to other users and
 * the token is strong enough. Read checks the file's mode before opening it, trims the text, then
 * asks Bits for an estimate from the token's length and alphabet.
 */
#include "apps/devserver/server/AdminToken.h"

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace devserver {

double AdminToken::Bits(const std::string& token) {
    // Both alphabets start as possible and each character can rule them out; hex is preferred as
    // the smaller. Against the minimum of 128, 32 hex digits give exactly 128 and pass, 22 base64
    // characters give 132, and 21 give 126 and fail.
    bool hex = true, base64 = true;
    for (unsigned char c : token) {
        hex = hex && std::isxdigit(c);
        base64 = base64 && (std::isalnum(c) || c == '+' || c == '/' || c == '-' || c == '_' || c == '=');
    }
    double perCharacter = hex ? 4 : base64 ? 6 : std::log2(95.0);
    return perCharacter * static_cast<double>(token.size());
}

std::string AdminToken::Read(const std::string& path, std::string& token) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return "cannot read the admin token file " + path;
    if (S_ISDIR(info.st_mode)) return "the admin token file " + path + " is a folder, not a file";
    // Any permission bit for group or others is enough to refuse: mode 0640 fails on the group's
    // read bit, 0600 passes.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return "the admin token file " + path + " can be read or changed by other users (mode " + mode +
               "); make it the owner's alone: chmod 600 " + path;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return "cannot read the admin token file " + path;
    std::stringstream text;
    text << file.rdbuf();
    // The token is written here, before the checks below, so a caller may use it only when the
    // answer is "".
    token = text.str();
    while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back()))) token.pop_back();
    size_t first = 0;
    while (first < token.size() && std::isspace(static_cast<unsigned char>(token[first]))) ++first;
    token.erase(0, first);
    if (token.empty()) return "the admin token file " + path + " is empty";
    if (token.find_first_of(" \t\r\n") != std::string::npos) return "the admin token in " + path + " holds white space";
    double bits = Bits(token);
    if (bits < kMinBits)
        return "the admin token in " + path + " is too weak to hold against guessing: about " +
               std::to_string(static_cast<int>(bits)) + " bits in " + std::to_string(token.size()) + " characters, fewer than " +
               std::to_string(static_cast<int>(kMinBits)) + "; make a token of 32 random bytes, e.g. openssl rand -hex 32";
    return "";
}

}  // namespace devserver
