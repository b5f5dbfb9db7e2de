#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

/// The device's key-value preferences: int, float and string values by key, kept in a SQLite file.
/// Reads come from memory and a set is visible to the next get at once; the writes of a frame are
/// committed together by a frame hook, and Save() commits at once, so what was set before Save()
/// returned survives a crash of the process. A file that is corrupt or not ours is moved aside
/// (logged, naming it) and the store starts empty; a sound file that cannot be written (a full
/// disk, a read-only folder, an I/O error) is read and left in place, and the run keeps its changes
/// in memory. Main thread only.
class Preferences {
public:
    /// Opens (or creates, readable by its owner only) the store at `filePath`.
    explicit Preferences(std::string filePath);
    /// Commits what is pending.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    /// The stored int, or `defaultValue` when the key is absent or holds another kind.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// The stored float, or `defaultValue` when the key is absent or holds another kind.
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    /// The stored string, or `defaultValue` when the key is absent or holds another kind.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    /// Stores an int under `key`, replacing any value of any kind.
    void SetInt(const std::string& key, int value);
    /// Stores a float under `key`, replacing any value of any kind.
    void SetFloat(const std::string& key, float value);
    /// Stores a string under `key`, replacing any value of any kind.
    void SetString(const std::string& key, const std::string& value);
    /// Whether a value of any kind is stored under `key`.
    bool HasKey(const std::string& key) const;
    /// Removes `key`.
    void DeleteKey(const std::string& key);
    /// Removes every key.
    void DeleteAll();
    /// Commits every change made so far to the file now.
    void Save();

    /// The file's path.
    const std::string& path() const { return _path; }
    /// False when no file could be opened at all: the store then lives in memory only.
    bool persistent() const { return _db != nullptr; }
    /// Changes not yet committed.
    size_t pendingCount() const { return _pending.size() + (_clearPending ? 1 : 0); }

private:
    using Value = std::variant<int, float, std::string>;

    void Set(const std::string& key, Value value);
    bool Open(std::string& why, bool& badContent);
    bool Validate(std::string& why, bool& badContent);
    bool Prepare(std::string& why);
    bool Load(std::string& why);
    void Close();
    void MoveAside(const std::string& why);
    void KeepInMemory(const std::string& why);
    bool ReadWithoutWriting();
    bool Commit();

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::unordered_map<std::string, Value> _values;
    std::unordered_map<std::string, std::optional<Value>> _pending;
    bool _clearPending = false;
    bool _failing = false;
    int _hook = 0;
};

}  // namespace platform
