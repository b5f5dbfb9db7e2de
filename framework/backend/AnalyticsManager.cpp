/*
 * Collects what happens in a play session and posts it as one report. Game and event calls add to
 * the session held in _appData, Update adds up frame times, and SessionEnd fills in the closing
 * values, posts the report if the player consents and drops the session. A session ends on pause,
 * on quit or when it holds too many records. Posted reports also go into an outbox, from which
 * ResendWaitingReports sends them again one at a time. _gameD is the index of the running game in
 * the current session, so it must be reset whenever that session or its list changes hands.
 */
#include "framework/backend/AnalyticsManager.h"

#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/backend/AdsReportFacts.h"
#include "framework/backend/OutboxPacing.h"
#include "framework/backend/PartnerReportFacts.h"
#include "framework/backend/ReportJson.h"
#include "framework/backend/ReportOutbox.h"
#include "framework/backend/RequestManager.h"
#include "framework/backend/Uuid.h"
#include "framework/core/VNConfig.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/VNFramework.h"
#include "framework/services/PushNotificationManager.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {

void AnalyticsManager::Reflect(engine::TypeBuilder<AnalyticsManager>&) {}

// Shared, because a transfer's callback holds the pacing too and may outlive this manager.
AnalyticsManager::AnalyticsManager() : _pacing(std::make_shared<OutboxPacing>()) {}
AnalyticsManager::~AnalyticsManager() = default;

void AnalyticsManager::Awake() {
    EnterSlot<AnalyticsManager>(*this);
}

// FillAppData must come before SessionStart, as it replaces _appData whole and would discard an
// open session. Without platform services there is no outbox: reports are still posted, but none
// is kept for another try.
void AnalyticsManager::Start() {
    if (platform::Services* services = platform::Services::Current())
        _outbox = std::make_shared<ReportOutbox>(services->dataDir() + "/outbox.db");
    FillAppData();
    SessionStart();
    _onStart = true;
    ResendWaitingReports();
}

void AnalyticsManager::FillAppData() {
    _appData = AppData();
    RequestManager* requests = FindManager<RequestManager>();
    platform::Services* services = platform::Services::Current();
    _appData.device_key = requests ? requests->GetDeviceKey() : "";
    _appData.device_platform = RequestManager::GetDevicePlatform();
    _appData.device_advertising_id = requests ? requests->GetAdvertisingId() : "";
    if (services) {
        const platform::DeviceInfo& device = services->device();
        _appData.device_model = device.deviceModel();
        _appData.device_os_version = device.operatingSystem();
        _appData.device_memory_size = device.systemMemorySize();
        _appData.device_processor_count = device.processorCount();
        _appData.device_processor_frequency = device.processorFrequency();
        _appData.device_processor_type = device.processorType();
    }
    _appData.game_key = requests ? requests->GetGameKey() : "";
    _appData.game_version = requests ? requests->GetGameVersion() : "";
    _appData.game_ab_testing = requests ? requests->GetGameAbTesting() : "";
    _appData.sdk_version = VNConfig::VERSION;
}

// The measurement partner's attribution record, shared with it so that a later deep link shows.
std::shared_ptr<TenjinData> AnalyticsManager::PartnerRecord() const {
    PartnerReportFacts* partners = FindManager<PartnerReportFacts>();
    return partners ? partners->PartnerRecord() : nullptr;
}

// Opens a session when none is open, so an event or a game start can never lack one to write to.
SessionData& AnalyticsManager::GetSession() {
    if (!_appData.session) {
        auto session = std::make_shared<SessionData>();
        _sessionPlaytime = engine::Time::time();
        session->key = Uuid::NewV4();
        platform::Services* services = platform::Services::Current();
        session->bundleID = services ? services->device().identifier() : platform::DeviceInfo::kIdentifier;
        session->mmp = GetMMP();
        session->mediation = "APPLOVIN";
        session->installerName = services ? services->device().installerName() : "";
        _appData.session = std::move(session);
    }
    // Looked up on each call, so a partner that appears after the session was opened still gets
    // into the report.
    _appData.session->tenjin = PartnerRecord();
    return *_appData.session;
}

void AnalyticsManager::SessionStart() {
    // An open session is left untouched, which lets Start, a return to the foreground and quit all
    // call this freely.
    if (_appData.session) return;
    GetSession();
    DebugSession();
}

// Does nothing without an open session, so a quit that follows a pause sends no second, empty
// report.
void AnalyticsManager::SessionEnd() {
    if (!_appData.session) return;
    SessionData& session = *_appData.session;
    RequestManager* requests = FindManager<RequestManager>();
    _appData.device_advertising_id = requests ? requests->GetAdvertisingId() : "";
    // The sample may have been drawn since the session began (once the backend named the test).
    _appData.game_ab_testing = requests ? requests->GetGameAbTesting() : "";
    VNFramework* framework = vnFramework();
    AdsReportFacts* ads = FindManager<AdsReportFacts>();
    session.is_first = framework && framework->IsFirstTimeAppLaunched();
    session.is_consent_flow_shown = ads && ads->IsConsentFlowShown();
    session.consent_flow_status = ads ? ads->ConsentFlowStatus() : 0;
    session.playtime = GetPlaytime(_sessionPlaytime);
    // Rounded to whole seconds; under the default rounding mode a half goes to the even neighbour,
    // so 2.5 gives 2 and 3.5 gives 4.
    session.time_load = static_cast<int>(std::nearbyint(_timeLoad));
    session.time_ads = static_cast<int>(std::nearbyint(_fpsAdsTime));
    session.time_no_ads = static_cast<int>(std::nearbyint(_fpsNoAdsTime));
    session.fps = GetFps();
    session.fps_ads = GetFpsAds();
    session.fps_no_ads = GetFpsNoAds();
    session.app_tracking_status = ads ? ads->GetAppTrackingStatus() : "";
    PushNotificationManager* notifications = FindManager<PushNotificationManager>();
    session.push_notif_status = notifications ? notifications->GetStatus() : "";
    // A last game whose playtime is still 0 was neither finished nor abandoned, so it gets its
    // time up to now.
    if (!session.games.empty() && session.games.back().playtime == 0)
        session.games.back().playtime = GetPlaytime(_gamePlaytime);
    // Without consent the report is neither sent nor put in the outbox: its data ends with the
    // session below.
    if (AnalyticsConsent()) PostReport();
    DebugSession();
    _appData.session.reset();
    _gameD.reset();
}

bool AnalyticsManager::AnalyticsConsent() const {
    VNDataManager* data = FindManager<VNDataManager>();
    return data && data->GetGdprAnalytics();
}

void AnalyticsManager::PostReport() {
    std::string key = _appData.session->key.value_or("");
    // When it was made, in the address the outbox keeps: a report sent days later is still
    // counted on the day it was made.
    using namespace std::chrono;
    std::string url = GetUrlEmpty("session") + "?made_at=" +
                      std::to_string(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    int dropped = _outbox ? _outbox->Dropped() : 0;
    // Added before the body is written, so that this very report carries the count of dropped
    // ones. The outbox gets the same number with the entry.
    if (dropped > 0) AddEvent(DROPPED_EVENT, dropped);
    std::string body = GetAppJson();
    // Kept before it is sent: a post lost to the network or to the end of the process is sent
    // again later, and the backend takes a second delivery of one session key as the same report.
    if (_outbox) _outbox->Add(key, url, body, dropped);
    SendReport(key, url, body);
}

// Serves new reports and repeated ones alike. The key stays in _sending until the answer comes,
// which holds back other resends. The answer callback reaches the manager through a reference it
// tests first; the transfer callback holds just the outbox and the pacing, so it can settle the
// report after the manager is gone. With no request manager nothing is marked as sending, and a
// kept report goes on waiting.
void AnalyticsManager::SendReport(const std::string& key, const std::string& url, const std::string& body) {
    RequestManager* requests = FindManager<RequestManager>();
    if (!requests) return;
    _sending.insert(key);
    engine::Ref<AnalyticsManager> self(this);
    requests->SendPost(
        url, body,
        [self, key](std::optional<std::string> answer) {
            if (self) self->OnReportAnswered(key, answer.has_value());
        },
        // Settled as the transfer ends, also while the client drains after quit.
        [outbox = _outbox, pacing = _pacing, key](bool succeeded, long status, double retryAfterSeconds) {
            if (!outbox) return;
            double now = engine::Time::realtimeSinceStartup();
            switch (OutboxPacing::Judge(succeeded, status)) {
                case OutboxPacing::Verdict::Delivered:
                    outbox->Delivered(key);
                    pacing->Delivered(now);
                    break;
                case OutboxPacing::Verdict::Refused:
                    // Sent again it would be refused again, at every start.
                    outbox->Refused(key, status == 413 ? "as too large (413)" : "(" + std::to_string(status) + ")");
                    break;
                case OutboxPacing::Verdict::Postponed:
                    outbox->Failed(key);
                    pacing->Postponed(now, retryAfterSeconds);
                    break;
            }
        });
}

void AnalyticsManager::OnReportAnswered(const std::string& key, bool) {
    // The key must go before the resend below, which returns at once while any key is in flight.
    // Each answer thus starts the next waiting report, as far as the pace allows.
    _sending.erase(key);  // the outbox was told as the transfer ended
    ResendWaitingReports();
}

// One waiting report at a time, when the pace allows: nothing else of the outbox's in flight.
void AnalyticsManager::ResendWaitingReports() {
    // Consent is asked again here, so reports kept earlier stay in the outbox if it has been
    // withdrawn. Update calls this every frame, hence the tests and the pace before the outbox is
    // read.
    if (!_outbox || !_sending.empty() || !AnalyticsConsent()) return;
    double now = engine::Time::realtimeSinceStartup();
    if (!_pacing->MaySend(now)) return;
    std::vector<ReportOutbox::Entry> next = _outbox->Waiting(1);
    if (next.empty()) return _pacing->Idle(now);
    SendReport(next[0].key, next[0].url, next[0].body);
}

// Counts games and the three kinds of ad: 40 games, 30 interstitials, 10 rewarded ads and 20
// banners make 100 records. Events are left out, since repeats of one name share an entry. The
// running game is taken out before SessionEnd, which would otherwise report it in the full
// session.
void AnalyticsManager::StartNextReportWhenFull() {
    if (!_onStart || !_appData.session) return;
    SessionData& full = *_appData.session;
    size_t records = full.games.size() + full.ads_interstitial.size() + full.ads_rewarded.size() + full.ads_banner.size();
    if (records < MAX_REPORT_RECORDS) return;
    // The game in progress moves to the next report, where it finishes and is counted once.
    std::optional<GameData> running = TakeGameInProgress();
    engine::Log::Info("[Pubkit] the session report holds " + std::to_string(records) +
                      " records: it is sent and the session goes on in a new one");
    SessionEnd();
    SessionStart();
    if (running) ResumeGame(*running);
}

// Undoes the start of the running game and hands back a copy, or nothing if no game runs. With
// games A and B, B running and nb_start 1, the session keeps A and nb_start 0; ResumeGame then
// adds B and its start to the next session.
std::optional<GameData> AnalyticsManager::TakeGameInProgress() {
    GameData* game = GameInProgress();
    if (!game) return std::nullopt;
    GameData running = *game;
    SessionData& session = *_appData.session;
    session.games.erase(session.games.begin() + static_cast<std::ptrdiff_t>(*_gameD));
    session.nb_start -= 1;
    _gameD.reset();
    return running;
}

// Leaves _gamePlaytime alone, so the game's time still counts from its first start, not from the
// new report.
void AnalyticsManager::ResumeGame(const GameData& game) {
    SessionData& session = GetSession();
    session.games.push_back(game);
    session.nb_start += 1;
    _gameD = session.games.size() - 1;
}

// Finds the game by index because adding to the vector may move its elements. For the same reason
// the returned pointer must not be kept across a change of the list.
GameData* AnalyticsManager::GameInProgress() {
    if (!_gameD || !_appData.session || *_gameD >= _appData.session->games.size()) return nullptr;
    return &_appData.session->games[*_gameD];
}

void AnalyticsManager::OnGameStarted(int level) {
    // A game still running is closed without a result. Its time has to be taken before
    // _gamePlaytime is set for the new game below.
    if (GameData* running = GameInProgress()) running->playtime = GetPlaytime(_gamePlaytime);
    SessionData& session = GetSession();
    GameData game;
    game.level = level;
    session.games.push_back(std::move(game));
    _gameD = session.games.size() - 1;
    _gamePlaytime = engine::Time::time();
    session.nb_start += 1;
    DebugSession();
}

void AnalyticsManager::OnGameFinished(bool win, float score) {
    GameData* game = GameInProgress();
    if (!game) return;
    SessionData& session = *_appData.session;
    game->score = score;
    game->playtime = GetPlaytime(_gamePlaytime);
    // nb_start counts the games without a result, so a finish moves one from there to the wins or
    // losses. Three starts with one win, one loss and one abandoned game give 1, 1 and 1.
    session.nb_start -= 1;
    if (win) {
        game->status = "WIN";
        session.nb_win += 1;
    } else {
        game->status = "LOSE";
        session.nb_lose += 1;
    }
    _gameD.reset();
    DebugSession();
}

void AnalyticsManager::OnGameAbandoned() {
    GameData* game = GameInProgress();
    if (!game) return;
    // Only the time is written: the status and nb_start stay as the start left them.
    game->playtime = GetPlaytime(_gamePlaytime);
    _gameD.reset();
    DebugSession();
}

// Keeps one entry per name, in order of first use: adding 2 and then 3 under the same name leaves
// one entry with 5.
void AnalyticsManager::AddEvent(const std::string& key, int amount) {
    auto& events = GetSession().events;
    bool found = false;
    for (auto& [name, count] : events) {
        if (name != key) continue;
        count += amount;
        found = true;
        break;
    }
    if (!found) events.emplace_back(key, amount);
    DebugSession();
}

void AnalyticsManager::AddCustomEvent(int key, int amount) {
    // The cast turns a negative key into a very large number, so one comparison refuses both -1
    // and 16; 0 to 15 pass.
    if (static_cast<unsigned>(key) > 15u) return;
    AddEvent("custom_event_" + std::to_string(key), amount);
}

std::string AnalyticsManager::GetMMP() const {
    const VNConfig* config = frameworkConfig();
    // With both partners enabled, the first one tested is the one reported.
    if (config && config->MmpAdjust) return "ADJUST";
    if (config && config->MmpTenjin) return "TENJIN";
    return "";
}

std::string AnalyticsManager::GetUrlEmpty(const std::string& action) const {
    return RequestManager::GetUrlEmptyStatic("analytics/" + action, false);
}

int AnalyticsManager::GetPlaytime(double t) const {
    // Milliseconds since `t`, which must come from the same clock: from 12.5 to 14.75 gives 2250.
    return static_cast<int>((engine::Time::time() - t) * 1000.0);
}

int AnalyticsManager::AverageRate(int frames, float seconds) {
    // Written as a negation so that NaN is caught along with zero and negative times. 150 frames
    // in 2.6 s are 57.69 and give 58.
    if (frames <= 0 || !(seconds > 0)) return 0;
    return static_cast<int>(std::nearbyint(static_cast<double>(frames) / seconds));
}

void AnalyticsManager::Update() {
    StartNextReportWhenFull();
    // Time away is no play time: frames that run while the application is in the background,
    // and the first frame back, which spans the whole gap where no frames ran, count in no bucket.
    if (_paused) return;
    ResendWaitingReports();
    if (_skipFrameBack) {
        _skipFrameBack = false;
        return;
    }
    // Unscaled, so that frames keep their real length while the game's time scale is 0.
    float frame = engine::Time::unscaledDeltaTime();
    // The first TIME_LOAD_NB frames counted go into the load time and stay out of the frame rates,
    // which slow start-up frames would pull down.
    if (_timeNb < TIME_LOAD_NB) {
        _timeLoad += frame;
        ++_timeNb;
        return;
    }
    if (IsFullScreenAdVisible()) {
        _fpsAdsTime += frame;
        ++_fpsAdsNb;
    } else {
        _fpsNoAdsTime += frame;
        ++_fpsNoAdsNb;
    }
}

bool AnalyticsManager::IsFullScreenAdVisible() const {
    AdsReportFacts* ads = FindManager<AdsReportFacts>();
    return ads && ads->IsInterstitialOrRewardedVisible();
}

// Going away closes and posts the session at once, as the process may not come back. The running
// game is set aside first and joins the new session on return. Events before Start are ignored.
void AnalyticsManager::OnApplicationPause(bool paused) {
    if (!_onStart) return;
    if (paused) {
        // A level the player comes back to goes on: it is reported where it ends, not here.
        if (!_gameAway) _gameAway = TakeGameInProgress();
        SessionEnd();
        pauseTime = std::chrono::system_clock::now();
        _paused = true;
        return;
    }
    SessionStart();
    if (_gameAway) {
        ResumeGame(*_gameAway);
        _gameAway.reset();
    }
    // Only a return from a real pause skips a frame; a foreground event without one must not cost
    // a measured frame.
    if (_paused) {
        _paused = false;
        _skipFrameBack = true;
    }
    ResendWaitingReports();
}

void AnalyticsManager::OnApplicationQuit() {
    BaseManager::OnApplicationQuit();
    // Quit from the background: the level left there is reported as the attempt it was.
    if (_gameAway) {
        // The pause already closed the session, so a new one is opened just to carry this level,
        // and SessionEnd below posts it.
        SessionStart();
        ResumeGame(*_gameAway);
        _gameAway.reset();
    }
    SessionEnd();
}

std::string AnalyticsManager::GetAppJson() const { return ReportJson::Write(_appData); }

std::string AnalyticsManager::GetSessionJson() const {
    // "null" is valid JSON, so the result can be parsed even with no session open.
    return _appData.session ? ReportJson::Write(*_appData.session) : "null";
}

void AnalyticsManager::DebugSession() const {
    if (SHOW_DEBUG) engine::Log::Info("DebugSession " + GetSessionJson());
}

}  // namespace Varnel::Pubkit
