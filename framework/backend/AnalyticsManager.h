#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "framework/backend/AppData.h"
#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

class OutboxPacing;
class ReportOutbox;

/// One play session's facts — device, build, games, ad events and revenue, named counters and
/// frame rates — posted as one JSON report to "analytics/session" when the session ends (the
/// application goes to the background or quits) while the player's analytics consent stands.
/// A session opens at start and at every return to the foreground. Reports wait in a durable
/// outbox until the backend takes them; while the application runs in the foreground they are
/// sent again one at a time, paced (OutboxPacing), oldest first. A report tells how many reports
/// the outbox dropped since the last one did, as its event "reports_dropped".
class AnalyticsManager : public BaseManager {
    ENGINE_REFLECT(AnalyticsManager, BaseManager)

    using AppData = Varnel::Pubkit::AppData;
    using SessionData = Varnel::Pubkit::SessionData;
    using GameData = Varnel::Pubkit::GameData;
    using AdData = Varnel::Pubkit::AdData;
    using TenjinData = Varnel::Pubkit::TenjinData;

    static inline bool SHOW_DEBUG = false;
    static constexpr int TIME_LOAD_NB = 10;
    /// The event that tells how many reports the outbox dropped (refused, or the oldest of a full
    /// outbox) since the last report that told it.
    static inline const std::string DROPPED_EVENT = "reports_dropped";
    /// Games and ad records one report carries at most. A session that reaches it (a day and more
    /// of banners in the foreground) is posted and goes on in a new report, so that every report
    /// stays well inside what the backend takes (1 MB; a record is a few hundred bytes).
    static constexpr size_t MAX_REPORT_RECORDS = 1000;

    AnalyticsManager();
    ~AnalyticsManager() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void OnGameStarted(int level = 1);
    void OnGameFinished(bool win, float score = 0);
    /// The game in progress was left unfinished: it keeps status "START" and gets its time so far.
    void OnGameAbandoned();
    void AddEvent(const std::string& key, int amount = 1);
    /// Counts "custom_event_" + key, for keys 0 to 15 only.
    void AddCustomEvent(int key, int amount = 1);
    void InterstitialShow() { AddEvent("interstitial_show"); }
    void InterstitialClick() { AddEvent("interstitial_click"); }
    void RewardedShow() { AddEvent("rewarded_show"); }
    void RewardedClick() { AddEvent("rewarded_click"); }
    void BannerShow() { AddEvent("banner_show"); }
    void BannerClick() { AddEvent("banner_click"); }

    /// The open session, opened now when none is; the ad policy appends its revenue records to it.
    SessionData& GetSession();
    void SessionStart();
    void SessionEnd();
    std::string GetMMP() const;
    std::string GetUrlEmpty(const std::string& action) const;
    /// Game-clock milliseconds since `t`, truncated.
    int GetPlaytime(double t) const;
    int GetFps() const { return AverageRate(_fpsAdsNb + _fpsNoAdsNb, _fpsAdsTime + _fpsNoAdsTime); }
    int GetFpsNoAds() const { return AverageRate(_fpsNoAdsNb, _fpsNoAdsTime); }
    int GetFpsAds() const { return AverageRate(_fpsAdsNb, _fpsAdsTime); }
    std::string GetAppJson() const;
    std::string GetSessionJson() const;
    void DebugSession() const;

    /// frames / seconds rounded to the nearest whole number, halves to even; 0 without frames or time.
    static int AverageRate(int frames, float seconds);

    const AppData& appData() const { return _appData; }
    bool hasSession() const { return _appData.session != nullptr; }
    ReportOutbox* outbox() const { return _outbox.get(); }
    /// Reports sent and not yet answered.
    size_t reportsInFlight() const { return _sending.size(); }

    std::chrono::system_clock::time_point pauseTime;  ///< when the application last went to the background

protected:
    /// Whether a rewarded ad or an interstitial covers the screen (the ad policy says).
    virtual bool IsFullScreenAdVisible() const;

private:
    void FillAppData();
    std::shared_ptr<TenjinData> PartnerRecord() const;
    GameData* GameInProgress();
    void PostReport();
    void SendReport(const std::string& key, const std::string& url, const std::string& body);
    void OnReportAnswered(const std::string& key, bool delivered);
    void ResendWaitingReports();
    void StartNextReportWhenFull();
    /// Takes the game in progress out of the session (its start uncounted there), to go on in
    /// the next one, where it ends and is counted once.
    std::optional<GameData> TakeGameInProgress();
    void ResumeGame(const GameData& game);
    bool AnalyticsConsent() const;

    bool _onStart = false;
    AppData _appData;
    std::optional<size_t> _gameD;  ///< the game in progress: its place in the session's games
    double _gamePlaytime = 0;
    double _sessionPlaytime = 0;
    float _timeLoad = 0;
    int _timeNb = 0;
    float _fpsNoAdsTime = 0;
    int _fpsNoAdsNb = 0;
    float _fpsAdsTime = 0;
    int _fpsAdsNb = 0;
    bool _paused = false;         ///< in the background: frames count nowhere
    bool _skipFrameBack = false;  ///< the next frame is the first one back from the background
    std::optional<GameData> _gameAway;  ///< the game in progress while the application is away
    // Shared with the reports in flight, which mark themselves delivered when the backend takes them,
    // also after quit while the HTTP client drains.
    std::shared_ptr<ReportOutbox> _outbox;
    std::shared_ptr<OutboxPacing> _pacing;  ///< shared the same way
    std::set<std::string> _sending;
};

}  // namespace Varnel::Pubkit
