#pragma once

#include <functional>

namespace platform {

class Journal;
class SimScheduler;
class SimSettings;

/// The social platform, simulated: initialisation with its two callbacks, and the activation report.
class SocialPlatform {
public:
    /// Called when initialisation ends, well or not (ask IsInitialized).
    using InitCallback = std::function<void()>;
    /// Called when the platform hides or shows the game; true when the game is shown.
    using GameShownCallback = std::function<void(bool)>;

    SocialPlatform(const SimSettings& settings, SimScheduler& scheduler, Journal& journal)
        : _settings(settings), _scheduler(scheduler), _journal(journal) {}

    /// Whether initialisation succeeded.
    bool IsInitialized() const { return _initialized; }
    /// Starts initialisation; `onInitComplete` follows in a later frame.
    void Init(InitCallback onInitComplete, GameShownCallback onGameShownChange);
    /// Reports the app's activation.
    void ActivateApp();
    /// Activation reports so far.
    int activations() const { return _activations; }
    /// A script hides (false) or shows (true) the game, as the platform's own screens would.
    void SetGameShown(bool shown);

private:
    const SimSettings& _settings;
    SimScheduler& _scheduler;
    Journal& _journal;
    GameShownCallback _onGameShownChange;
    bool _initialized = false;
    int _activations = 0;
};

}  // namespace platform
