#pragma once

#include <functional>
#include <string>

namespace engine {

class World;

/// The application around the World: hooks that run once before the first scene, loading the
/// one scene from content, going to the background and back, and quitting.
class Application {
public:
    using SceneLoader = std::function<bool(World&, const std::string& scenePath)>;

    /// Registers a hook run once per launch, before the first scene loads, in registration order.
    static void AddBeforeSceneLoad(std::function<void()> hook);
    static void ClearBeforeSceneLoad();
    /// The content layer provides the loader.
    static void SetSceneLoader(SceneLoader loader);

    /// Runs the before-scene hooks, then loads the scene. False when the scene could not load.
    static bool Boot(World& world, const std::string& scenePath);
    /// Going to the background (true) or back (false): the pause step of every behaviour.
    static void SetPaused(World& world, bool paused);
    static bool isPaused() { return _paused; }
    /// The quit steps of every behaviour, then the destruction of everything.
    static void Quit(World& world);

    /// Game code asks to quit; the main loop ends after the frame.
    static void RequestQuit() { _quitRequested = true; }
    static bool quitRequested() { return _quitRequested; }
    static void ResetRequests() { _quitRequested = false; _paused = false; }

private:
    static inline bool _paused = false;
    static inline bool _quitRequested = false;
};

}  // namespace engine
