#include "platform/prefs/StoreFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The stamp and copy number of an aside copy's name after its prefix ("1234" or "1234-2"); false
// for anything else, a copy's log or shared-memory file among them.
bool ParseCopy(const std::string& rest, std::pair<long long, long long>& order) {
    const char* end = rest.data() + rest.size();
    auto [afterStamp, stampError] = std::from_chars(rest.data(), end, order.first);
    if (stampError != std::errc() || afterStamp == rest.data()) return false;
    order.second = 1;
    if (afterStamp == end) return true;
    if (*afterStamp != '-') return false;
    auto [afterCopy, copyError] = std::from_chars(afterStamp + 1, end, order.second);
    return copyError == std::errc() && afterCopy == end && afterCopy != afterStamp + 1;
}

void RemoveOldCopies(const std::string& path, const std::string& label) {
    namespace fs = std::filesystem;
    fs::path file(path);
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = file.filename().string() + "." + label + "-";
    std::vector<std::pair<std::pair<long long, long long>, fs::path>> copies;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::pair<long long, long long> order;
        if (name.rfind(prefix, 0) == 0 && ParseCopy(name.substr(prefix.size()), order))
            copies.push_back({order, it->path()});
    }
    if (copies.size() <= static_cast<size_t>(kKeptAsideCopies)) return;
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = kKeptAsideCopies; i < copies.size(); ++i)
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((copies[i].second.string() + suffix).c_str());
}

}  // namespace

void KeepLogAtClose(sqlite3* db) { sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

bool IsDamagedStoreError(int sqliteCode) {
    int primary = sqliteCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::optional<std::string> MoveStoreAside(const std::string& path, const std::string& label, long long stamp,
                                          std::string& why) {
    const std::string base = path + "." + label + "-" + std::to_string(stamp);
    std::string aside = base;
    // The files are ours alone, so a name that is free now stays free until the rename below.
    for (int copy = 2; ::access(aside.c_str(), F_OK) == 0 || ::access((aside + "-wal").c_str(), F_OK) == 0; ++copy)
        aside = base + "-" + std::to_string(copy);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    // The write-ahead log goes with its file: replayed onto a new file it would bring the damage back.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::string from = path + suffix;
        if (::access(from.c_str(), F_OK) == 0 && std::rename(from.c_str(), (aside + suffix).c_str()) != 0)
            std::remove(from.c_str());
    }
    RemoveOldCopies(path, label);
    return aside;
}

}  // namespace platform
