#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// Named values of one journal entry, in the order they were given.
using JournalArgs = std::vector<std::pair<std::string, std::string>>;

/// One call a stand-in received, or one notification it delivered, with what it answered.
struct JournalEntry {
    double time = 0;          ///< real time of the frame it happened in, seconds since start-up
    std::string service;      ///< the stand-in, e.g. "ads", "partners.apikey", "haptics"
    std::string kind;         ///< "call" for a call received, "notify" for a notification delivered
    std::string name;         ///< the operation or notification name
    JournalArgs args;         ///< its arguments (secrets masked)
    std::string result;       ///< what the stand-in answered; empty when nothing

    /// The value of the named argument, or "" when absent.
    std::string arg(std::string_view key) const;
};

/// The record of everything the stand-ins received and answered. Readable by tests; written as
/// JSON lines to a file when one is opened, so a run can be checked from outside. Main thread only.
class Journal {
public:
    Journal();
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    /// Starts writing every entry (past and future) to `path` as JSON lines; false, logged, on failure.
    bool OpenFile(const std::string& path);
    /// Records a call received.
    void Call(std::string service, std::string name, JournalArgs args = {}, std::string result = {});
    /// Records a notification delivered.
    void Notify(std::string service, std::string name, JournalArgs args = {});

    /// At most this many entries stay in memory, the newest; the file keeps every one. A long
    /// session must not grow without end, and tests look at far fewer.
    static constexpr size_t kKeptEntries = 1024;

    /// The entries kept so far, oldest first.
    const std::deque<JournalEntry>& entries() const { return _entries; }
    /// Entries of one service (and one name, when given), oldest first.
    std::vector<JournalEntry> Find(std::string_view service, std::string_view name = {}) const;
    /// How many entries of one service (and one name, when given).
    size_t Count(std::string_view service, std::string_view name = {}) const;
    /// Forgets the entries kept in memory (the file keeps them).
    void Clear() { _entries.clear(); }

    /// Writes buffered lines out; called every frame and on destruction.
    void Flush();

    /// A secret shown only by its length and last four characters.
    static std::string Mask(std::string_view secret);

private:
    void Add(JournalEntry entry);
    void WriteLine(const JournalEntry& entry);

    std::deque<JournalEntry> _entries;
    std::FILE* _file = nullptr;
    double _now = 0;
    int _hook = 0;
};

}  // namespace platform
