/*
 * Simulates the platform by journalling each request at once and handing its outcome to the
 * scheduler. Activations count only once a successful initialisation has been delivered.
 */
#include "platform/partners/SocialPlatform.h"

#include "platform/core/Journal.h"
#include "platform/core/SimScheduler.h"
#include "platform/core/SimSettings.h"

namespace platform {
namespace {
constexpr const char* kSocialService = "social";
}

void SocialPlatform::Init(InitCallback onInitComplete, GameShownCallback onGameShownChange) {
    _onGameShownChange = std::move(onGameShownChange);
    // The outcome is read now and carried into the action, so a later settings change does not
    // alter it. Until the action runs, ActivateApp still answers "not initialized".
    bool succeeds = _settings.GetBool("social.initialize");
    _journal.Call(kSocialService, "Init", {}, succeeds ? "initializing" : "will fail");
    _scheduler.After(_settings.GetNumber("social.initLatency"), [this, succeeds, onInitComplete] {
        // Set before the callback, which can then ask IsInitialized.
        _initialized = succeeds;
        _journal.Notify(kSocialService, "OnInitComplete", {{"initialized", succeeds ? "true" : "false"}});
        if (onInitComplete) onInitComplete();
    });
}

void SocialPlatform::ActivateApp() {
    if (_initialized) ++_activations;
    _journal.Call(kSocialService, "ActivateApp", {}, _initialized ? "reported" : "not initialized");
}

void SocialPlatform::SetGameShown(bool shown) {
    _journal.Call(kSocialService, "SetGameShown", {{"shown", shown ? "true" : "false"}});
    // Copied now, so the notice goes to the callback registered at the time of this call, even if
    // Init replaces it before the action runs.
    GameShownCallback changed = _onGameShownChange;
    _scheduler.After(0, [this, changed, shown] {
        _journal.Notify(kSocialService, "OnGameShownChange", {{"isGameShown", shown ? "true" : "false"}});
        if (changed) changed(shown);
    });
}

}  // namespace platform
