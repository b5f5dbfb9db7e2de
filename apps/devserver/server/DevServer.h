#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "apps/devserver/report/TimeZone.h"

namespace devserver {

class Campaigns;
class DelayedReplies;
class DeviceRateLimit;
class GuessLimit;
class HttpServer;
class LevelEditor;
class RawReportSweeper;
class ReportBatcher;
class ReportStore;
class WebCompression;
class WebFolder;
struct HttpRequest;
struct HttpResponse;

/// Where and how the development backend serves.
struct DevServerOptions {
    std::string host = "127.0.0.1";  ///< loopback only unless asked otherwise
    int port = 8787;                 ///< 0: any free port
    /// A SQLite file, or a PostgreSQL database (postgresql://USER@HOST:PORT/DB or libpq's key=value form).
    std::string dbPath = "devserver.db";
    /// A standby of the PostgreSQL store that the analyses and the dashboard read (empty: the store).
    std::string readDb;
    /// Raw reports of the days before the last `keepDays` are dropped (PostgreSQL); 0 keeps all.
    int keepDays = 0;
    std::string campaignsPath;       ///< empty: no cross-promotion campaign
    size_t maxBodyBytes = 1 << 20;   ///< larger request bodies, in any framing, are refused with 413
    int threads = 8;                 ///< of the event loop, which serves any number of connections
    std::chrono::milliseconds requestTimeout{10000};  ///< a request's headers and body must arrive within it (else 408)
    bool sharePort = false;          ///< listen on a port another backend listens on too (SO_REUSEPORT)
    size_t maxConnections = 10000;   ///< open at once; near it the longest idle ones make room for new ones
    size_t maxConnectionsPerClient = 256;  ///< open at once from one client address
    double deviceReportsPerSecond = 5;  ///< per device key, refilled continuously; 0: no limit
    double deviceReportBurst = 10;      ///< reports a device may send at once before the limit
    std::string webDir;              ///< a browser build served at /play/ (empty: none)
    /// A file holding the token of the admin endpoints (empty: they are off).
    std::string adminTokenFile;
    /// The level editor (with the admin token): the content folder it edits (empty: no editor),
    /// the folder of the maps' replays and the native game that checks and plays them.
    std::string editorContentDir, editorReplaysDir, editorGame;
    /// The zone the analyses' days follow (--time-zone); a store counted in another is recounted.
    TimeZone timeZone;
};

/// The publisher's backend: takes the game's session reports (stored once per session key, in
/// SQLite or PostgreSQL) and cross-promotion requests, and shows what it got on a dashboard. Any
/// number of these processes may serve one PostgreSQL store; each answers a report only once it
/// is durable, so a process that dies loses nothing it acknowledged.
///   POST /v6/analytics/session   a session report → {"stored": true|false, "key": ...};
///                                429 when its device sends faster than its limit
///   GET  /v6/ads/request         the next campaign {"data": {...}}; 404 when there is none
///   GET  /v6/ads/display, /click counted per campaign (ads_game_key or ads_game_id)
///   GET  /v6/config              the configuration served to the games: {"InterstitialInterval": 30, …}
///   GET  /api/sessions           the reports with their query fields, oldest first, as a JSON
///                                array, a page at a time: ?after=KEY (the last key of the page
///                                before) &limit=N (default 1000, at most 10000)
///   GET  /api/analyses           the dashboard's figures, as JSON
///   GET  /                       the dashboard
///   GET  /api/config             what /v6/config serves      } with "Authorization: Bearer TOKEN"
///   PUT  /api/config             changes the fields given    } (--admin-token-file), else 401
///   GET  /editor/, /api/editor/… the level editor (with --editor and the admin token; LevelEditor)
///   DELETE /api/devices/KEY      removes a device's reports and }
///                                every figure drawn from them   }
/// With an admin token, every read of stored data (/api/sessions, /api/analyses, the dashboard)
/// needs it too; the dashboard then asks for it once per browser tab. A client that keeps sending
/// wrong tokens is answered later and later, then refused with 429 (GuessLimit).
///   GET  /play/                  the browser build (with --web DIR), so the page and the backend share an origin;
///                                gzipped for a browser that accepts it
/// Refusals are 4xx with {"error": reason}; nothing is stored for them. Requests are bounded in
/// time, header size and body size (HttpServer).
class DevServer {
public:
    explicit DevServer(DevServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    /// Opens the store, reads the campaigns and starts serving on its own threads; answers "" or
    /// what went wrong.
    std::string Start();
    void Stop();
    int port() const { return _port; }
    std::string url(const std::string& path = "") const;
    ReportStore& store() { return *_store; }

private:
    void Route(const HttpRequest& request, HttpResponse& response);
    void PostSession(const HttpRequest& request, HttpResponse& response);
    void GetSessions(const HttpRequest& request, HttpResponse& response);
    void GetConfig(HttpResponse& response);
    void DeleteDevice(const std::string& deviceKey, HttpResponse& response);
    void PutConfig(const HttpRequest& request, HttpResponse& response);
    void GetDashboard(const HttpRequest& request, HttpResponse& response);
    /// The page that asks for the admin token once per tab and shows the dashboard with it.
    void GetTokenPage(HttpResponse& response);
    /// Whether the request may use the admin endpoints; answers the refusal when not (later, for
    /// a client that keeps sending wrong tokens; 429 once it has sent too many).
    bool Admitted(const HttpRequest& request, HttpResponse& response);
    /// Whether the request may read stored data: anyone without an admin token, else as Admitted.
    bool MayRead(const HttpRequest& request, HttpResponse& response);

    DevServerOptions _options;
    std::unique_ptr<ReportStore> _store;
    std::unique_ptr<ReportBatcher> _batcher;
    std::unique_ptr<RawReportSweeper> _sweeper;
    std::unique_ptr<DeviceRateLimit> _deviceLimit;
    std::unique_ptr<Campaigns> _campaigns;
    std::unique_ptr<WebFolder> _web;
    std::unique_ptr<WebCompression> _webCompression;  ///< with _web
    std::unique_ptr<GuessLimit> _guesses;
    std::unique_ptr<DelayedReplies> _delayed;
    std::unique_ptr<HttpServer> _http;
    std::unique_ptr<LevelEditor> _editor;  ///< after _http: its answers still in work go out before the server goes
    std::string _adminToken;  ///< never logged nor shown
    int _port = 0;
};

}  // namespace devserver
