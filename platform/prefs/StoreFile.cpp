#include "platform/prefs/StoreFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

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
    return aside;
}

}  // namespace platform
