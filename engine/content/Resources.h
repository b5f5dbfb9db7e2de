#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

/// The file a loader is asked to read.
struct AssetSource {
    std::string path;             ///< content path without extension, e.g. "Prefabs/Bullet"
    std::filesystem::path file;   ///< the file found for it
};

/// Authored resources by path under the content root, cached by type and path.
/// Paths have no extension; each asset type has a loader that says which extensions it reads.
/// A missing file answers null (callers probe, and say what a miss means); a broken one logs one
/// error naming it, answers null, and is not read again until Clear.
class Resources {
public:
    /// How many loads may be under way at once, each asset read while reading the one before.
    /// A reader refuses to nest a load deeper, so that a long chain of files cannot exhaust the stack.
    static constexpr size_t kMaxLoadDepth = 64;

    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const AssetSource& source)>;

    /// The content root: set by the application (--content, PARASOL_CONTENT, or next to the
    /// executable) or by tests.
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    /// --content if given, else $PARASOL_CONTENT, else "content" next to the executable or in one of
    /// its parent folders.
    static std::filesystem::path FindRoot(const std::string& executablePath, const std::string& override);

    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader<T> loader) {
        RegisterUntyped(typeid(T), std::move(extensions),
                        [loader = std::move(loader)](const AssetSource& source) -> std::shared_ptr<void> {
                            return loader(source);
                        });
    }

    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadUntyped(typeid(T), path));
    }

    /// Every asset of the type directly in `folder`, ordered by file name.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> assets;
        for (auto& asset : LoadAllUntyped(typeid(T), folder)) assets.push_back(std::static_pointer_cast<T>(asset));
        return assets;
    }

    /// Content paths of every asset of the type directly in `folder`, ordered by file name.
    template <class T>
    static std::vector<std::string> List(const std::string& folder) {
        return ListUntyped(typeid(T), folder);
    }

    /// Drops cached assets nothing else holds.
    static void UnloadUnusedAssets();
    /// Drops the whole cache, and forgets which files failed to load.
    static void Clear();
    /// Drops what is cached of one content path (of every type), and whether it failed to load:
    /// the next load reads its file again.
    static void Forget(const std::string& path);
    /// Number of cached assets.
    static size_t cachedCount();

    static std::shared_ptr<void> LoadUntyped(std::type_index type, const std::string& path);
    static std::vector<std::shared_ptr<void>> LoadAllUntyped(std::type_index type, const std::string& folder);
    static std::vector<std::string> ListUntyped(std::type_index type, const std::string& folder);
    static void RegisterUntyped(std::type_index type, std::vector<std::string> extensions,
                                std::function<std::shared_ptr<void>(const AssetSource&)> loader);
    static bool HasLoader(std::type_index type);
    /// True while the asset is being loaded: a loader asking for it again has found a cycle.
    static bool IsLoading(std::type_index type, const std::string& path);
    /// How many loads are under way, each inside the one before.
    static size_t LoadDepth();
};

}  // namespace engine
