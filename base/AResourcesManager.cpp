/*
 * Carries out the deferred unload in Update, and supplies the naming and logging that the header's
 * loading templates rely on.
 */
#include "base/AResourcesManager.h"

#include "engine/core/Log.h"
#include "base/FrameworkInstance.h"

void AResourcesManager::Reflect(engine::TypeBuilder<AResourcesManager>&) {}

void AResourcesManager::Update() {
    if (!_needUnload) return;
    // Cleared before unloading, so a request made during the unload is kept for the next frame.
    _needUnload = false;
    engine::Resources::UnloadUnusedAssets();
}

void AResourcesManager::DebugLog(const std::string& message) const {
    if (Varnel::Pubkit::FrameworkInstance::LogsActive(Varnel::Pubkit::VNLogCategories::PKResourceLoad))
        engine::Log::Info("[Pubkit - Ressource Loader] " + message);
}

std::string AResourcesManager::AssetName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // "icons/star" gives "star"; a path without a slash is already the name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void AResourcesManager::LogLoaded(const std::string& path, size_t count, const std::string& typeName) const {
    DebugLog("[" + path + "] : " + std::to_string(count) + " " + typeName + " load !");
}
