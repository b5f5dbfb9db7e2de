/*
 * Decides whether the simulated rating popup may open, journals each request with its outcome, and
 * closes it on an answer or a timer.
 */
#include "platform/rating/RatingPopup.h"

#include "platform/core/Journal.h"
#include "platform/core/SimScheduler.h"
#include "platform/core/SimSettings.h"

namespace platform {
namespace {
constexpr const char* kRatingService = "rating";
}

bool RatingPopup::Allowed() {
    // Counted even when refused, so with a minimum of 3 the third unforced request can open; a
    // forced request, or one made while the popup shows, never gets here.
    ++_requests;
    if (_done || _requests < _settings.GetInt("rating.minRequests")) return false;
    if (_shows >= _settings.GetInt("rating.maxShows")) return false;
    return _lastShown < 0 || _scheduler.now() - _lastShown >= _settings.GetNumber("rating.cooldown");
}

bool RatingPopup::Show(bool force) {
    bool opens = !_showing && (force || Allowed());
    _journal.Call(kRatingService, "Show", {{"force", force ? "true" : "false"}}, opens ? "shown" : "not shown");
    if (!opens) return false;
    _showing = true;
    ++_shows;
    _lastShown = _scheduler.now();
    // An answer does not cancel the pending timer, so the timer compares generations: the one set
    // by opening 1 leaves opening 2 alone.
    int generation = ++_generation;
    double autoClose = _settings.GetNumber("rating.autoClose");
    if (autoClose >= 0)
        _scheduler.After(autoClose, [this, generation] {
            if (_showing && generation == _generation) Close("timed out");
        });
    return true;
}

bool RatingPopup::Respond(Answer answer) {
    if (!_showing) return false;
    const char* names[] = {"Rate", "Later", "Never"};
    if (answer != Answer::Later) _done = true;
    Close(names[static_cast<int>(answer)]);
    return true;
}

void RatingPopup::Close(const char* why) {
    _showing = false;
    _journal.Call(kRatingService, "Close", {{"answer", why}});
}

}  // namespace platform
