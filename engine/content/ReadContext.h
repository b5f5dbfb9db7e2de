#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/ContentJson.h"
#include "engine/content/TypeInfo.h"

namespace engine {

/// Where a reading of authored JSON is: the file, the JSON path, and the references inside the
/// template waiting to be resolved once the whole tree exists.
class ReadContext {
public:
    explicit ReadContext(std::string file) : _file(std::move(file)) {}

    const std::string& file() const { return _file; }
    /// The JSON path of the value being read, as "/children/0/components/1/speed".
    std::string path() const;
    void Push(const std::string& key) { _path.push_back(key); }
    void Push(size_t index) { _path.push_back(std::to_string(index)); }
    void Pop() { _path.pop_back(); }
    /// How many objects of this file enclose the one being read.
    int objectDepth() const { return _objectDepth; }
    void EnterObject() { ++_objectDepth; }
    void LeaveObject() { --_objectDepth; }
    /// Logs one content error at the current path.
    void Error(const std::string& problem);
    int errorCount() const { return _errors; }

    struct PendingRef {
        void* address;
        const ValueType* type;
        std::string target;
        std::string jsonPath;
    };
    void AddPendingRef(void* address, const ValueType& type, std::string target);
    /// Points every {"ref": ...} read so far at the object it names under `root` ("" or "." is the
    /// root itself, "A/B" a descendant). For a scene, `root` holds the scene's roots as children.
    void ResolveRefs(GameObject& root);

    /// Remembers where a component was read, so that a check of another one can name it.
    void NoteComponent(const Component& component) { _componentPaths.emplace(&component, path()); }
    /// Remembers a component read at the current path for its type's content checks.
    void AddPendingCheck(const Component& component, const TypeInfo& type);
    /// Runs the checks remembered so far, after ResolveRefs: each problem is one content error. A
    /// component whose reading already failed somewhere is left out, so one mistake is one error.
    void RunChecks();

private:
    std::string _file;
    std::vector<std::string> _path;
    std::vector<PendingRef> _pendingRefs;
    struct PendingCheck {
        const Component* component;
        const TypeInfo* type;
        std::string jsonPath;
    };
    std::vector<PendingCheck> _pendingChecks;
    std::unordered_map<const Component*, std::string> _componentPaths;
    std::vector<std::string> _failedRefs;  // JSON paths of references that did not resolve
    int _errors = 0;
    int _objectDepth = 0;
};

/// RAII step into a member or element of the JSON being read.
class ReadScope {
public:
    template <class Key>
    ReadScope(ReadContext& context, const Key& key) : _context(context) { _context.Push(key); }
    ~ReadScope() { _context.Pop(); }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    ReadContext& _context;
};

/// RAII step into a child object of the one being read.
class ObjectDepthScope {
public:
    explicit ObjectDepthScope(ReadContext& context) : _context(context) { _context.EnterObject(); }
    ~ObjectDepthScope() { _context.LeaveObject(); }
    ObjectDepthScope(const ObjectDepthScope&) = delete;
    ObjectDepthScope& operator=(const ObjectDepthScope&) = delete;

private:
    ReadContext& _context;
};

/// Reads one value of the given type; on a mismatch logs an error and leaves the value as it was.
bool ReadValue(const ValueType& type, void* address, const nlohmann::json& value, ReadContext& context);
/// Reads the members of a JSON object into the fields of an instance. Members in `reserved` are
/// skipped (they belong to the caller); any other unknown member is an error.
void ReadFields(const TypeInfo& type, void* instance, const nlohmann::json& object, ReadContext& context,
                const std::vector<std::string>& reserved = {});
/// The error of a file that would be read inside more files than Resources::kMaxLoadDepth.
std::string NestingTooDeep(const std::string& path);
/// The JSON kind of a value, for messages ("a string", "a number", …).
std::string DescribeJson(const nlohmann::json& value);

}  // namespace engine
