#pragma once

#include <optional>
#include <string>

struct sqlite3;

namespace platform {

/// Whether a SQLite result code says a store's content cannot be read (damaged pages, not a
/// database). Only such a file is moved aside: an I/O error, a full disk or a read-only folder
/// says nothing about the file, which is left where it is for the next launch.
bool IsDamagedStoreError(int sqliteCode);

/// Keeps a store's write-ahead log small. SQLite folds the log back into its file after 1000 pages
/// and then keeps the log at that size, 4 MB lost on a phone; these fold it after 64 pages (256 KB,
/// under a millisecond on this machine's disk) and cut it back to 64 KB each time. Per connection:
/// run at every open.
constexpr const char* kSmallJournalPragmas = "PRAGMA journal_size_limit=65536; PRAGMA wal_autocheckpoint=64;";

/// Leaves a store's write-ahead log in place when the connection closes, instead of folding it
/// into the file and deleting it: the fold waits for the disk twice and the deletion once, a few
/// milliseconds of every quit on this machine's disk, and the next open would make the log anew
/// and wait for the disk again. With synchronous=NORMAL no commit waited for the disk during play
/// either: the last ones now reach it with the system's own write-back (a power cut within its
/// half minute may take them back, never damage the file), the log is read at the next open, and
/// it is still folded every 64 pages. Per connection: run at every open.
void KeepLogAtClose(sqlite3* db);

/// Copies of one store kept aside, the newest: a store damaged at every launch must not fill the
/// data folder.
constexpr int kKeptAsideCopies = 3;

/// Moves the SQLite file at `path`, with its write-ahead log and shared-memory file, to
/// `path` + "." + `label` + "-" + `stamp`, followed by "-2", "-3", … when that name is taken, so
/// that no copy moved aside replaces another; copies older than the newest `kKeptAsideCopies` are
/// removed. The new name of the file, or nothing (and `why`) when it could not be moved; the log
/// and shared-memory files are then left too.
std::optional<std::string> MoveStoreAside(const std::string& path, const std::string& label, long long stamp,
                                          std::string& why);

}  // namespace platform
