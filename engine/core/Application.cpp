/*
 * Holds the process-wide boot hooks and scene loader, and passes pause and quit on to the World.
 * Both are function-local statics, so they exist by the time any registration reaches them, even
 * one made during static initialization.
 */
#include "engine/core/Application.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

std::vector<std::function<void()>>& BeforeSceneHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

Application::SceneLoader& Loader() {
    static Application::SceneLoader loader;
    return loader;
}

}  // namespace

void Application::AddBeforeSceneLoad(std::function<void()> hook) { BeforeSceneHooks().push_back(std::move(hook)); }
void Application::ClearBeforeSceneLoad() { BeforeSceneHooks().clear(); }
void Application::SetSceneLoader(SceneLoader loader) { Loader() = std::move(loader); }

bool Application::Boot(World& world, const std::string& scenePath) {
    for (auto& hook : BeforeSceneHooks()) hook();
    // An empty path boots without a scene: the hooks have run and no loader is needed.
    if (scenePath.empty()) return true;
    if (!Loader()) {
        Log::Error("No scene loader: register the content types before booting");
        return false;
    }
    return Loader()(world, scenePath);
}

void Application::SetPaused(World& world, bool paused) {
    if (_paused == paused) return;
    // Set before the World is told, so isPaused() already gives the new state to code reacting to
    // the pause.
    _paused = paused;
    world.SendPause(paused);
}

void Application::Quit(World& world) { world.Quit(); }

}  // namespace engine
