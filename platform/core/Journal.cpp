/*
 * Keeps a bounded log of calls and notifications in memory and mirrors each entry to a JSON-lines
 * file while one is open. Call and Notify stamp an entry with _now and pass it to Add, which
 * writes, stores and trims. A frame hook advances _now and then flushes, so entries made between
 * two runs of the hook share one time, and those before the first run carry 0.
 */
#include "platform/core/Journal.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace platform {

std::string JournalEntry::arg(std::string_view key) const {
    // The first match wins when a name occurs twice.
    for (const auto& [name, value] : args)
        if (name == key) return value;
    return {};
}

Journal::Journal() {
    _hook = engine::MainThread::AddFrameHook([this](double realtime) {
        _now = realtime;
        Flush();
    });
}

Journal::~Journal() {
    // The hook goes first, so no later frame can flush a closed file.
    engine::MainThread::RemoveFrameHook(_hook);
    if (_file) std::fclose(_file);
}

bool Journal::OpenFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        engine::Log::Error("Journal: cannot write " + path);
        return false;
    }
    // The old file is closed only after the new one has opened, so a failed open leaves
    // journalling as it was.
    if (_file) std::fclose(_file);
    _file = file;
    // Entries still in memory go out first, keeping the file in chronological order.
    for (const JournalEntry& entry : _entries) WriteLine(entry);
    return true;
}

void Journal::Call(std::string service, std::string name, JournalArgs args, std::string result) {
    Add({_now, std::move(service), "call", std::move(name), std::move(args), std::move(result)});
}

void Journal::Notify(std::string service, std::string name, JournalArgs args) {
    Add({_now, std::move(service), "notify", std::move(name), std::move(args), {}});
}

void Journal::Add(JournalEntry entry) {
    // Must precede the push, which moves the entry's strings away.
    if (_file) WriteLine(entry);
    _entries.push_back(std::move(entry));
    // Each call adds one entry, so dropping one suffices: the 1025th pushes out the oldest.
    if (_entries.size() > kKeptEntries) _entries.pop_front();
}

void Journal::WriteLine(const JournalEntry& entry) {
    nlohmann::ordered_json line;
    line["time"] = entry.time;
    line["service"] = entry.service;
    line["kind"] = entry.kind;
    line["name"] = entry.name;
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
    // A repeated name is written once, with its last value.
    for (const auto& [key, value] : entry.args) args[key] = value;
    line["args"] = std::move(args);
    line["result"] = entry.result;
    // Replace invalid UTF-8 rather than throw: journal text comes from callers.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), _file);
}

std::vector<JournalEntry> Journal::Find(std::string_view service, std::string_view name) const {
    std::vector<JournalEntry> found;
    for (const JournalEntry& entry : _entries)
        if (entry.service == service && (name.empty() || entry.name == name)) found.push_back(entry);
    return found;
}

size_t Journal::Count(std::string_view service, std::string_view name) const {
    size_t count = 0;
    for (const JournalEntry& entry : _entries)
        if (entry.service == service && (name.empty() || entry.name == name)) ++count;
    return count;
}

void Journal::Flush() {
    if (_file) std::fflush(_file);
}

std::string Journal::Mask(std::string_view secret) {
    if (secret.empty()) return {};
    // Built by appending: g++ 12 reports a false -Wrestrict on "<" + std::to_string(...).
    std::string masked("<");
    masked.append(std::to_string(secret.size())).append(" chars>");
    // A 12-character "abcdefghijkl" becomes "<12 chars>...ijkl"; with 11 characters only "<11
    // chars>" is shown, since four would reveal too much of a short secret.
    if (secret.size() >= 12) masked.append("...").append(secret.substr(secret.size() - 4));
    return masked;
}

}  // namespace platform
