#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdMediation.h"
#include "platform/browser/Browser.h"
#include "platform/core/Journal.h"
#include "platform/services/ServicesOptions.h"
#include "platform/core/SimScheduler.h"
#include "platform/core/SimSettings.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/NetworkReachability.h"
#include "platform/haptics/Haptics.h"
#include "platform/http/HttpClient.h"
#include "platform/keyboard/ScreenKeyboard.h"
#include "platform/notifications/Notifications.h"
#include "platform/partners/ApiKeyPartner.h"
#include "platform/partners/AppTokenPartner.h"
#include "platform/partners/SocialPlatform.h"
#include "platform/prefs/Preferences.h"
#include "platform/rating/RatingPopup.h"

namespace platform {

/// Every service of the phone and every outside SDK, created together and owned for the run.
/// Build it on the main thread before the first frame; each service ticks from its own frame hook.
class Services {
public:
    explicit Services(ServicesOptions options);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    /// Services over a fresh temporary data folder (removed with them), no desktop browser, the
    /// given simulation overrides and seed. For tests.
    static std::unique_ptr<Services> ForTests(std::vector<std::string> overrides = {}, uint64_t seed = 1);

    /// The services of the running application (the newest alive), or null. Game and framework
    /// code reach the phone through it, as they would reach the phone's own services.
    static Services* Current();

    /// The application goes to the background (true) or returns (false): commits preferences.
    void OnApplicationPause(bool paused);
    /// The application quits: commits preferences and the journal.
    void OnApplicationQuit();

    const std::string& dataDir() const { return _dataDir; }       ///< the data folder in use
    SimSettings& settings() { return _settings; }                 ///< simulation settings
    Journal& journal() { return _journal; }                       ///< calls the stand-ins received
    SimScheduler& scheduler() { return _scheduler; }              ///< the simulated services' clock
    Preferences& prefs() { return *_prefs; }                      ///< device preferences
    HttpClient& http() { return _http; }                          ///< HTTP client
    DeviceInfo& device() { return *_device; }                     ///< device and application facts
    NetworkReachability& network() { return _network; }           ///< network reachability
    Browser& browser() { return _browser; }                       ///< opening web pages
    ScreenKeyboard& keyboard() { return _keyboard; }              ///< on-screen keyboard
    AdMediation& ads() { return _ads; }                           ///< ad-mediation service
    AppTokenPartner& tokenPartner() { return _tokenPartner; }     ///< attribution partner (app token)
    ApiKeyPartner& keyPartner() { return _keyPartner; }           ///< attribution partner (API key)
    SocialPlatform& social() { return _social; }                  ///< social platform
    Haptics& haptics() { return _haptics; }                       ///< haptics
    RatingPopup& rating() { return _rating; }                     ///< rating popup
    Notifications& notifications() { return _notifications; }     ///< notifications

private:
    static std::string PrepareDataDir(const std::string& requested);
    static SimSettings LoadSettings(const ServicesOptions& options);

    static Services* current;
    Services* _previous = nullptr;
    bool _ownsDataDir = false;
    std::string _dataDir;
    SimSettings _settings;
    Journal _journal;
    SimScheduler _scheduler;
    std::unique_ptr<Preferences> _prefs;
    HttpClient _http;
    std::unique_ptr<DeviceInfo> _device;
    NetworkReachability _network;
    Browser _browser;
    ScreenKeyboard _keyboard;
    AdMediation _ads;
    AppTokenPartner _tokenPartner;
    ApiKeyPartner _keyPartner;
    SocialPlatform _social;
    Haptics _haptics;
    RatingPopup _rating;
    Notifications _notifications;
};

}  // namespace platform
