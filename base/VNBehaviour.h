#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldService.h"

class Game;
class DataManager;
class ResourcesManager;
class Player;
class Cam;
namespace platform {
class KeyboardHandle;
}
namespace Varnel::Pubkit {
class VNManager;
}

/// The base of the game's behaviours: names for the six scene-wide objects, quit-aware
/// destruction, show and hide, delayed and repeating callbacks, logging that is silent outside
/// test builds, screen scale factors and an on-screen keyboard prompt.
class VNBehaviour : public engine::Behaviour {
    ENGINE_REFLECT(VNBehaviour, engine::Behaviour)

    // The six scene-wide objects by their names: each is provided to the World by its own
    // creation step and read here. A name may outlive its object, so users test it for a live
    // object where that matters.
    static constexpr engine::WorldService<Game> GAME{};
    static constexpr engine::WorldService<DataManager> DATAMANAGER{};
    static constexpr engine::WorldService<ResourcesManager> RESOURCESMANAGER{};
    static constexpr engine::WorldService<Varnel::Pubkit::VNManager> VNMANAGER{};
    static constexpr engine::WorldService<Player> PLAYER{};
    static constexpr engine::WorldService<Cam> CAM{};

    /// The framework object; writing it through this property does nothing (the framework object
    /// provides itself). A template so that it is compiled where it is used, beside VNManager's
    /// definition, which this base cannot see: the base stays below the framework.
    template <class Framework = Varnel::Pubkit::VNManager>
    Framework* vnManager() const {
        return gameObject().world()->template Find<Framework>();
    }
    void setVnManager(Varnel::Pubkit::VNManager*) {}

    bool isQuitting = false;

    void OnApplicationQuit() override;
    void OnDestroy() override;
    /// Clean-up that must not run while the application shuts down.
    virtual void OnDestroyNotQuitting() {}
    /// Activates the behaviour's object (and so its children).
    virtual void Display();
    /// Deactivates the behaviour's object.
    virtual void Hide();

    /// Calls `lambda` once after `delay` seconds of game time (or of real time), never inside
    /// this call.
    engine::RoutineHandle InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme = false);
    /// Calls `lambda` after `delay` seconds, then every `repeatRate` seconds until stopped.
    engine::RoutineHandle InvokeCallbackRepeating(float delay, float repeatRate, std::function<void()> lambda,
                                                  bool unscaleTIme = false);

    /// Screen width in pixels over 1248.
    static float ScreenScaleW();
    /// Screen height in pixels over 2688.
    static float ScreenScaleH();

    void DebugLog(const std::string& message, const engine::Object* context = nullptr) const;
    void DebugLogWarning(const std::string& message, const engine::Object* context = nullptr) const;
    void DebugLogError(const std::string& message, const engine::Object* context = nullptr) const;
    /// True in the authoring environment or on a developer install.
    static bool IsTestBuild();

    /// Opens the on-screen keyboard; `action` gets the text once the player confirms it, and is
    /// never called when the keyboard is cancelled or loses focus.
    void OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text,
                      int keyboardType = 0, bool autocorrection = true, bool multiline = false, bool secure = false,
                      bool alert = false, const std::string& textPlaceholder = "", int characterLimit = 0);

protected:
    std::shared_ptr<platform::KeyboardHandle> _keyboard;
    std::function<void(const std::string&)> _keyboardAction;

private:
    engine::Routine WaitKeyboardDone(std::shared_ptr<platform::KeyboardHandle> keyboard);
};
