#pragma once

#include <string>

namespace platform {

class Journal;
class SimScheduler;
class SimSettings;

/// The rate-this-app popup package, simulated. Its own display conditions (from the simulation
/// settings): a request without `force` opens it only from the `rating.minRequests`-th such request
/// on, at most `rating.maxShows` times a run, `rating.cooldown` seconds apart, and never again once
/// the player rated or declined for good. It stays on screen until the player (or a script) answers,
/// or `rating.autoClose` seconds when that is set.
class RatingPopup {
public:
    /// How the player answered.
    enum class Answer { Rate, Later, Never };

    RatingPopup(const SimSettings& settings, SimScheduler& scheduler, Journal& journal)
        : _settings(settings), _scheduler(scheduler), _journal(journal) {}

    /// The store identifier for the other mobile platform.
    std::string appleAppId;
    /// The package name the store link opens.
    std::string androidPackageName;

    /// Opens the popup: at once with `force`, else if its conditions allow. True when it opened.
    bool Show(bool force = false);
    /// Whether the popup is on screen.
    bool isShowing() const { return _showing; }
    /// The player answers; false when the popup is not on screen.
    bool Respond(Answer answer);
    /// How often it opened.
    int shows() const { return _shows; }

private:
    bool Allowed();
    void Close(const char* why);

    const SimSettings& _settings;
    SimScheduler& _scheduler;
    Journal& _journal;
    bool _showing = false;
    bool _done = false;  // rated or declined for good
    int _requests = 0;
    int _shows = 0;
    int _generation = 0;
    double _lastShown = -1;
};

}  // namespace platform
