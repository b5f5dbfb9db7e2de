/*
 * Keeps key-value settings in memory and mirrors them to a SQLite file. Getters read only
 * `_values`, loaded once at opening; setters change `_values` and queue the same change in
 * `_pending`, which Commit writes in one transaction from the frame hook, from Save or at
 * destruction. Opening runs Validate, Prepare and Load in that order, and any failure leaves `_db`
 * null. A file with wrong content is then moved aside and replaced, while one that merely cannot
 * be used is read if possible and left alone. With `_db` null, changes last only for the run.
 */
#include "platform/prefs/Preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "platform/prefs/StoreFile.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebFileSystem.h"
#endif

namespace platform {
namespace {

// Marks a file as ours, so a SQLite file of another program is not taken for the store.
constexpr int kApplicationId = 0x50525346;  // "PRSF"
constexpr int kSchemaVersion = 1;

// In a STRICT table an ANY column stores a value without converting it, so Load can tell an int, a
// float and a text apart by the stored type alone.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT;";

bool Exec(sqlite3* db, const char* sql, std::string& why) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    // SQLite may fail without allocating a message, hence the second source. The message belongs
    // to SQLite's allocator and goes back through sqlite3_free, which accepts null.
    why = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    return false;
}

// The first column of the first row of `sql` as text; empty when there is none.
bool QueryText(sqlite3* db, const char* sql, std::string& out, std::string& why) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    // SQLITE_DONE is a success without a row and leaves `out` untouched, so callers pass an empty
    // string.
    int step = sqlite3_step(statement);
    bool ok = step == SQLITE_ROW || step == SQLITE_DONE;
    if (step == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
    }
    if (!ok) why = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return ok;
}

// The store's ints are 32-bit; a wider number (another writer, a damaged file) is read as the nearest one.
int ReadInt(const std::string& key, sqlite3_int64 stored) {
    constexpr sqlite3_int64 lowest = std::numeric_limits<int>::min(), highest = std::numeric_limits<int>::max();
    if (stored >= lowest && stored <= highest) return static_cast<int>(stored);
    // For example 3000000000 reads as 2147483647 and -3000000000 as -2147483648. Only the value in
    // memory is clamped; the row keeps its number until the key is set again.
    int nearest = static_cast<int>(stored < lowest ? lowest : highest);
    engine::Log::Warning("Preferences: " + key + " holds " + std::to_string(stored) +
                         ", beyond a 32-bit number; reading " + std::to_string(nearest));
    return nearest;
}

// Creates the file with owner-only rights before SQLite would create it with wider ones; the empty
// file still counts as a new database. The mode given to open() affects only a file it creates, so
// fchmod tightens an existing one. Failure is silent because the SQLite open that follows reports
// its own error. Keep this ahead of that open: closing any descriptor of a file drops the
// process's POSIX locks on it.
void RestrictToOwner(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ::fchmod(fd, 0600);
    ::close(fd);
}

}  // namespace

Preferences::Preferences(std::string filePath) : _path(std::move(filePath)) {
    std::string why;
    bool badContent = false;
    if (!Open(why, badContent)) {
        if (badContent) MoveAside(why);
        else KeepInMemory(why);
    }
    // Committing once per frame puts all the changes of a frame into one transaction, and an idle
    // frame costs two checks.
    _hook = engine::MainThread::AddFrameHook([this](double) {
        if (!_pending.empty() || _clearPending) Commit();
    });
}

// The hook goes first because it captures `this`; the last commit needs the connection that Close
// then ends.
Preferences::~Preferences() {
    engine::MainThread::RemoveFrameHook(_hook);
    Commit();
    Close();
}

// On failure `why` holds the reason and `badContent` tells the constructor whether to replace the
// file (true) or leave it in place (false). Each failing path ends with `_db` null, which Commit
// takes as memory-only mode.
bool Preferences::Open(std::string& why, bool& badContent) {
    badContent = false;
    std::error_code ignored;
    if (std::filesystem::is_directory(_path, ignored)) {
        why = "it is a folder, not a file";
        return false;
    }
    RestrictToOwner(_path);
    if (sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed; it is null only when SQLite could not allocate one.
        why = _db ? sqlite3_errmsg(_db) : "out of memory";
        Close();
        return false;
    }
    // SQLite opens a file it may not write read-only without a word; every commit would then fail.
    if (sqlite3_db_readonly(_db, "main") == 1) {
        why = "the file or its folder is read-only";
        Close();
        return false;
    }
    // Validate comes first so that another program's database is refused before Prepare changes
    // its journal mode. The error code must be read before Close, which discards the connection.
    if (!Validate(why, badContent) || !Prepare(why) || !Load(why)) {
        badContent = badContent || IsDamagedStoreError(sqlite3_extended_errcode(_db));
        Close();
        return false;
    }
    return true;
}

bool Preferences::Validate(std::string& why, bool& badContent) {
    std::string applicationId, tables;
    if (!QueryText(_db, "PRAGMA application_id", applicationId, why)) return false;
    if (!QueryText(_db, "SELECT count(*) FROM sqlite_schema", tables, why)) return false;
    // An id of 0 alone does not mean a new file: a database of another program often has id 0 too,
    // but with tables in it, and falls through to the refusal below.
    if (applicationId == "0" && tables == "0") {
        // A new file: make it ours, in WAL from the start and in one transaction, without waiting
        // for the disk: a first launch that dies here leaves a file that fails the checks above
        // and is moved aside, and a new file holds nothing to lose.
        std::string setup = "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL; BEGIN; PRAGMA application_id=" +
                            std::to_string(kApplicationId) + "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                            "; " + kSchema + " COMMIT;";
        return Exec(_db, setup.c_str(), why);
    }
    if (applicationId != std::to_string(kApplicationId)) {
        why = "not a preferences file";
        badContent = true;
        return false;
    }
    std::string check;
    if (!QueryText(_db, "PRAGMA quick_check", check, why)) return false;
    if (check != "ok") {
        why = "integrity check: " + check;
        badContent = true;
        return false;
    }
    return Exec(_db, kSchema, why);
}

bool Preferences::Prepare(std::string& why) {
    std::string mode;
    if (!QueryText(_db, "PRAGMA journal_mode=WAL", mode, why)) return false;
    if (mode != "wal") engine::Log::Warning("Preferences: " + _path + " runs without WAL (" + mode + ")");
    // Also ends the synchronous=OFF that Validate set for a new file. Under WAL, NORMAL does not
    // wait for the disk at each commit: a power cut may lose the latest changes but does not
    // damage the file.
    if (!Exec(_db, "PRAGMA synchronous=NORMAL", why) || !Exec(_db, kSmallJournalPragmas, why)) return false;
    KeepLogAtClose(_db);
    const char* upsert =
        "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value";
    // Both statements live as long as the connection and are reused by every Commit. If the second
    // fails to prepare, Open's call to Close releases the first.
    if (sqlite3_prepare_v3(_db, upsert, -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(_db, "DELETE FROM prefs WHERE key=?1", -1, SQLITE_PREPARE_PERSISTENT, &_delete,
                           nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(_db);
        return false;
    }
    return true;
}

bool Preferences::Load(std::string& why) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, value FROM prefs", -1, &statement, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(_db);
        return false;
    }
    _values.clear();
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        switch (sqlite3_column_type(statement, 1)) {
            case SQLITE_INTEGER: _values[key] = ReadInt(key, sqlite3_column_int64(statement, 1)); break;
            // Floats are stored as doubles; widening and narrowing back gives the same float.
            case SQLITE_FLOAT: _values[key] = static_cast<float>(sqlite3_column_double(statement, 1)); break;
            case SQLITE_TEXT:
                // The explicit length keeps a text whole even with a zero byte inside.
                _values[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)),
                                           static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
                break;
            default: engine::Log::Warning("Preferences: skipping key " + key + " of an unknown kind");
        }
    }
    if (step != SQLITE_DONE) why = sqlite3_errmsg(_db);
    sqlite3_finalize(statement);
    // Any other ending is an error partway, with `_values` holding just the rows read so far.
    return step == SQLITE_DONE;
}

// May be called repeatedly and on a half-opened store: finalizing null does nothing, and the
// pointers are reset.
void Preferences::Close() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

void Preferences::MoveAside(const std::string& why) {
    long long stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    std::string moveWhy;
    std::optional<std::string> aside = MoveStoreAside(_path, "corrupt", stamp, moveWhy);
    if (!aside) {
        engine::Log::Error("Preferences: " + _path + " is corrupt or not a preferences file (" + why +
                           ") and cannot be moved aside (" + moveWhy +
                           "); preferences are kept in memory only for this run");
        return;
    }
    engine::Log::Error("Preferences: " + _path + " is corrupt or not a preferences file (" + why +
                       "); moved it to " + *aside + " and starting with empty preferences");
    bool badContent = false;
    // A second failure is only logged, whatever `badContent` says, so the store is moved at most
    // once per start.
    if (!Open(moveWhy, badContent))
        engine::Log::Error("Preferences: cannot create " + _path + " (" + moveWhy +
                           "); preferences are kept in memory only for this run");
}

// The file is sound as far as anyone can tell, but cannot be written now (a full disk, a read-only
// folder, an I/O error): what it holds is read for this run, and the file is left for the next.
void Preferences::KeepInMemory(const std::string& why) {
    bool read = ReadWithoutWriting();
    engine::Log::Error("Preferences: cannot use " + _path + " (" + why + "); " +
                       (read ? "read its " + std::to_string(_values.size()) + " values, " : "") +
                       "changes are kept in memory only for this run and the file is left as it is");
}

bool Preferences::ReadWithoutWriting() {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(_path, ignored)) return false;
    // Read-only first, which still sees the write-ahead log; then as an immutable file, which needs
    // no shared-memory file where none can be made (a read-only folder, a full disk).
    std::string uri = "file:";
    for (char c : _path) {
        // These characters have a meaning of their own in a URI: "/a/b#1" becomes
        // "file:/a/b%231?immutable=1".
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    for (const std::string& name : {_path, uri + "?immutable=1"}) {
        int flags = SQLITE_OPEN_READONLY | (name == _path ? 0 : SQLITE_OPEN_URI);
        std::string why, applicationId;
        bool ours = sqlite3_open_v2(name.c_str(), &_db, flags, nullptr) == SQLITE_OK &&
                    QueryText(_db, "PRAGMA application_id", applicationId, why) &&
                    applicationId == std::to_string(kApplicationId);
        bool loaded = ours && Load(why);
        // Runs on success too: the values are in memory by now, and a null `_db` stops Commit from
        // trying to write.
        Close();
        if (loaded) return true;
        _values.clear();
    }
    return false;
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    // A value of another kind is not converted: after SetFloat("k", 3), GetInt("k", 7) answers 7.
    // GetFloat and GetString follow the same rule.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) { Set(key, value); }
void Preferences::SetFloat(const std::string& key, float value) { Set(key, value); }
void Preferences::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void Preferences::Set(const std::string& key, Value value) {
    _values.insert_or_assign(key, value);
    // A later change to the same key replaces the queued one, so setting 1, 2 and 3 within a frame
    // writes only 3.
    _pending.insert_or_assign(key, std::move(value));
}

bool Preferences::HasKey(const std::string& key) const { return _values.count(key) != 0; }

void Preferences::DeleteKey(const std::string& key) {
    if (_values.erase(key) == 0 && !_pending.count(key)) return;
    // An empty optional in `_pending` stands for a deletion; Commit picks the statement by it.
    _pending.insert_or_assign(key, std::nullopt);
}

void Preferences::DeleteAll() {
    _values.clear();
    _pending.clear();
    // Queued changes are dropped because the clear overrides them. Later ones queue again and are
    // written after it: DeleteAll then SetInt("a", 1) leaves just "a".
    _clearPending = true;
}

void Preferences::Save() { Commit(); }

bool Preferences::Commit() {
    if (!_db) {
        // `_values` already has the changes; emptying the queue keeps it from growing all run.
        _pending.clear();
        _clearPending = false;
        return false;
    }
    if (_pending.empty() && !_clearPending) return true;
    std::string why;
    // IMMEDIATE takes the write lock at once, so a busy database fails here, before any row is
    // touched.
    bool ok = Exec(_db, "BEGIN IMMEDIATE", why);
    if (ok && _clearPending) ok = Exec(_db, "DELETE FROM prefs", why);
    for (auto it = _pending.begin(); ok && it != _pending.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_stmt* statement = value ? _upsert : _delete;
        // SQLITE_STATIC makes SQLite use the bytes in place, so `_pending` must not change until
        // the bindings are cleared below.
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            if (const int* number = std::get_if<int>(&*value)) sqlite3_bind_int(statement, 2, *number);
            else if (const float* real = std::get_if<float>(&*value)) sqlite3_bind_double(statement, 2, *real);
            else {
                const std::string& text = std::get<std::string>(*value);
                sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        ok = sqlite3_step(statement) == SQLITE_DONE;
        if (!ok) why = sqlite3_errmsg(_db);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    if (ok) ok = Exec(_db, "COMMIT", why);
    if (!ok) {
        std::string ignored;
        // Fails harmlessly when BEGIN never succeeded or SQLite has already rolled back, hence the
        // ignored reason.
        Exec(_db, "ROLLBACK", ignored);
        // Keep the changes for the next attempt; say so once, not every frame.
        if (!_failing) engine::Log::Error("Preferences: cannot write " + _path + " (" + why + ")");
        _failing = true;
        return false;
    }
    _failing = false;
    // Emptied only after COMMIT succeeds; until then the frame hook retries the whole queue.
    _pending.clear();
    _clearPending = false;
#ifdef __EMSCRIPTEN__
    // The file lives in the page's memory until IndexedDB has a copy.
    WebFileSystem::Persist();
#endif
    return true;
}

}  // namespace platform
