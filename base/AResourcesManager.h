#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "base/VNBehaviour.h"

/// Generic resource loading for the game and the framework's stores, with the release of
/// unreferenced resources deferred to the manager's next frame.
class AResourcesManager : public VNBehaviour {
    ENGINE_REFLECT(AResourcesManager, VNBehaviour)

    bool _needUnload = false;

    void Update() override;
    /// Asks for the release of unreferenced resources on the next frame.
    void UnloadUnusedAssets() { _needUnload = true; }

    template <class T>
    std::shared_ptr<T> Load(const std::string& path) const {
        return engine::Resources::Load<T>(path);
    }

    /// Every resource of the type in the folder, by its own name; a later one of the same name
    /// replaces an earlier one.
    template <class T>
    std::map<std::string, std::shared_ptr<T>> LoadDictionary(const std::string& path, const std::string& typeName) {
        std::map<std::string, std::shared_ptr<T>> table;
        for (const std::string& assetPath : engine::Resources::List<T>(path))
            if (auto asset = engine::Resources::Load<T>(assetPath)) table[AssetName(assetPath)] = asset;
        LogLoaded(path, table.size(), typeName);
        return table;
    }

    /// `path` + startIndex, `path` + (startIndex + 1), … up to the first that is missing.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadIterator(const std::string& path, const std::string& typeName, int startIndex = 0) {
        std::vector<std::shared_ptr<T>> found;
        for (int index = startIndex;; ++index) {
            auto asset = engine::Resources::Load<T>(path + std::to_string(index));
            if (!asset) break;
            found.push_back(std::move(asset));
        }
        LogLoaded(path, found.size(), typeName);
        return found;
    }

    /// A JSON record of a reflected type, read from the text resource `file`; null, with a log
    /// line, when there is none.
    template <class T>
    std::shared_ptr<T> LoadJson(const std::string& file) const {
        std::shared_ptr<T> record = engine::Resources::Load<T>(file);
        if (!record) DebugLog("[JSON]: " + file + " not found !");
        return record;
    }

    void DebugCheckNbResources(const std::string&, int) {}
    /// Logs "[Pubkit - Ressource Loader] " + message when the configuration asks for it.
    void DebugLog(const std::string& message) const;

private:
    static std::string AssetName(const std::string& name);
    void LogLoaded(const std::string& path, size_t count, const std::string& typeName) const;
};
