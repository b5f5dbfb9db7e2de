/*
 * Turns a type and an extensionless content path into a shared asset, reading its file on the
 * first request and answering from a cache afterwards. Public calls work on one function-local
 * state holding the root, the loaders, the cache and the sets of loads under way and failed. A
 * load picks a registered loader or falls back to reading a reflected record from JSON, and a
 * loader may itself ask for further assets, so loads nest. The root and loaders need to be set
 * before the first load that depends on them.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ReadContext.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

struct LoaderEntry {
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<void>(const AssetSource&)> load;
};

struct ResourcesState {
    fs::path root = "content";
    std::unordered_map<std::type_index, LoaderEntry> loaders;
    // The type is part of the key, so one path loaded as two types gives two independent entries.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    std::set<std::pair<std::type_index, std::string>> loading;  // to refuse cycles
    std::set<std::pair<std::type_index, std::string>> failed;   // reported once, not read again
};

// Built on the first call, so registration works even from another file's static initialisation.
// There is no lock: calls must not overlap across threads.
ResourcesState& ResourceStore() {
    static ResourcesState state;
    return state;
}

const std::vector<std::string> kRecordExtensions = {".json"};

std::shared_ptr<void> LoadRecord(const TypeInfo& type, const AssetSource& source) {
    std::ifstream in(source.file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string file = fs::relative(source.file, Resources::Root()).generic_string();
    nlohmann::json json;
    if (!ParseContentJson(text.str(), file, json)) return nullptr;
    if (!json.is_object()) {
        ContentError(file, "", "expected an object of fields");
        return nullptr;
    }
    std::shared_ptr<void> record = type.CreateRecord();
    if (!record) return nullptr;
    ReadContext context(file);
    ReadFields(type, record.get(), json, context);
    return record;
}

// The loader for a type: a registered one, else the reflected-record reader.
const LoaderEntry* FindLoader(std::type_index type, LoaderEntry& recordLoader) {
    auto& loaders = ResourceStore().loaders;
    auto it = loaders.find(type);
    // Elements of an unordered_map keep their address when it grows, so this pointer survives a
    // loader registering other types during a load.
    if (it != loaders.end()) return &it->second;
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info || info->isComponent()) return nullptr;
    // The fallback is written into the caller's entry, so the returned pointer is valid only while
    // that local lives.
    recordLoader.extensions = kRecordExtensions;
    recordLoader.load = [info](const AssetSource& source) { return LoadRecord(*info, source); };
    return &recordLoader;
}

// Compares whole path parts: "A/../B" is refused, while "A/b..c" passes.
bool SafeContentPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(path)) if (part == "..") return false;
    return true;
}

}  // namespace

void Resources::SetRoot(const fs::path& root) { ResourceStore().root = root; }
const fs::path& Resources::Root() { return ResourceStore().root; }

fs::path Resources::FindRoot(const std::string& executablePath, const std::string& override) {
    if (!override.empty()) return override;
    // A variable that is set but empty counts as unset.
    if (const char* fromEnvironment = std::getenv("PARASOL_CONTENT"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    std::error_code error;
    fs::path folder = fs::weakly_canonical(fs::path(executablePath), error).parent_path();
    // Six steps cover the executable's own folder and five parents: for /a/b/bin/app, first
    // /a/b/bin/content, then /a/b/content, and so on.
    for (int depth = 0; depth < 6 && !folder.empty(); ++depth) {
        if (fs::is_directory(folder / "content", error)) return folder / "content";
        // A filesystem root is its own parent, so the climb ends here.
        if (folder == folder.parent_path()) break;
        folder = folder.parent_path();
    }
    return "content";
}

void Resources::RegisterUntyped(std::type_index type, std::vector<std::string> extensions,
                                std::function<std::shared_ptr<void>(const AssetSource&)> loader) {
    ResourceStore().loaders[type] = {std::move(extensions), std::move(loader)};
}

bool Resources::HasLoader(std::type_index type) {
    LoaderEntry recordLoader;
    return FindLoader(type, recordLoader) != nullptr;
}

bool Resources::IsLoading(std::type_index type, const std::string& path) {
    return ResourceStore().loading.count({type, path}) > 0;
}

size_t Resources::LoadDepth() { return ResourceStore().loading.size(); }

std::shared_ptr<void> Resources::LoadUntyped(std::type_index type, const std::string& path) {
    ResourcesState& state = ResourceStore();
    auto key = std::make_pair(type, path);
    if (auto it = state.cache.find(key); it != state.cache.end()) return it->second;
    if (state.failed.count(key)) return nullptr;
    LoaderEntry recordLoader;
    const LoaderEntry* loader = FindLoader(type, recordLoader);
    if (!loader) {
        Log::Error("Resources: no loader for the type asked for \"" + path + "\"");
        return nullptr;
    }
    if (!SafeContentPath(path)) {
        Log::Error("Resources: \"" + path + "\" is not a path inside the content folder");
        return nullptr;
    }
    // An asset enters the cache only once finished, so a request from inside its own load gets
    // past the lookup above and is caught here.
    if (state.loading.count(key)) {
        ContentError(path, "", "the asset refers to itself, directly or through others");
        return nullptr;
    }
    // Extension order is priority: with {".txt", ".json"} an existing .txt decides the result, and
    // the .json is not tried even if the .txt fails.
    for (const std::string& extension : loader->extensions) {
        fs::path file = state.root / (path + extension);
        std::error_code error;
        if (!fs::is_regular_file(file, error)) continue;
        state.loading.insert(key);
        std::shared_ptr<void> asset;
        // A loader's std::exception becomes a null asset here, so the key still leaves the loading
        // set; left behind, it would make later requests look like cycles.
        try {
            asset = loader->load({path, file});
        } catch (const std::exception& failure) {
            ContentError(path + extension, "", failure.what());
        }
        state.loading.erase(key);
        if (asset) state.cache[key] = asset;
        else state.failed.insert(key);
        return asset;
    }
    // A missing file is not recorded as failed, so a file created later is found by the next call.
    return nullptr;
}

std::vector<std::string> Resources::ListUntyped(std::type_index type, const std::string& folder) {
    std::vector<std::string> paths;
    LoaderEntry recordLoader;
    const LoaderEntry* loader = FindLoader(type, recordLoader);
    std::string base = folder;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (!loader || (!base.empty() && !SafeContentPath(base))) return paths;
    std::error_code error;
    // With the error code, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(ResourceStore().root / base, error)) {
        if (!entry.is_regular_file()) continue;
        std::string extension = entry.path().extension().string();
        if (std::find(loader->extensions.begin(), loader->extensions.end(), extension) == loader->extensions.end())
            continue;
        std::string stem = entry.path().stem().string();
        paths.push_back(base.empty() ? stem : (fs::path(base) / stem).generic_string());
    }
    // Directory order is unspecified, and unique drops only neighbours, so sorting comes first.
    // Duplicates arise when A.txt and A.json both list as "A".
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

// Assets that fail to load are left out, so the result can be shorter than the list of paths.
std::vector<std::shared_ptr<void>> Resources::LoadAllUntyped(std::type_index type, const std::string& folder) {
    std::vector<std::shared_ptr<void>> assets;
    for (const std::string& path : ListUntyped(type, folder))
        if (auto asset = LoadUntyped(type, path)) assets.push_back(std::move(asset));
    return assets;
}

void Resources::UnloadUnusedAssets() {
    // Releasing one asset can free others it held: sweep until nothing more goes.
    bool released = true;
    while (released) {
        released = false;
        for (auto it = ResourceStore().cache.begin(); it != ResourceStore().cache.end();) {
            // A count of one means the cache is the sole owner. If A holds B and B sorts first,
            // pass one skips B and frees A, pass two frees B, and pass three finds nothing and
            // ends.
            if (it->second.use_count() == 1) {
                it = ResourceStore().cache.erase(it);
                released = true;
            } else {
                ++it;
            }
        }
    }
}

// Assets held elsewhere stay alive, and loading such a path again makes a second instance. The
// loading set is left alone, so cycles are still caught if a loader calls this.
void Resources::Clear() {
    ResourceStore().cache.clear();
    ResourceStore().failed.clear();
}
void Resources::Forget(const std::string& path) {
    ResourcesState& state = ResourceStore();
    // Keys sort by type before path, so entries for one path are scattered and the whole map is
    // scanned. The path must match exactly, without extension.
    std::erase_if(state.cache, [&](const auto& entry) { return entry.first.second == path; });
    std::erase_if(state.failed, [&](const auto& key) { return key.second == path; });
}
size_t Resources::cachedCount() { return ResourceStore().cache.size(); }

}  // namespace engine
