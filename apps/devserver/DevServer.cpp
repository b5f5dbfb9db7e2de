/*
 * Connects the backend's HTTP paths to the report store, the campaigns, the limit per device and
 * an optional web folder. Start creates these parts and begins serving as its last step; from then
 * on Route picks the answer for a request. A posted report passes ReportCheck::Parse, then the
 * device limit, then the batcher, whose callback sends the reply later, while the other paths fill
 * in their response before returning.
 */
#include "apps/devserver/DevServer.h"

#include <nlohmann/json.hpp>

#include "apps/devserver/Campaigns.h"
#include "apps/devserver/Dashboard.h"
#include "apps/devserver/DeviceRateLimit.h"
#include "apps/devserver/HttpServer.h"
#include "apps/devserver/ReportBatcher.h"
#include "apps/devserver/ReportCheck.h"
#include "apps/devserver/ReportStore.h"
#include "apps/devserver/WebFolder.h"

namespace devserver {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Headers are left alone, so a caller can add its own before refusing. The replace handler turns
// invalid UTF-8, which a request path may contain, into a replacement character where dump would
// otherwise throw.
void Refuse(HttpResponse& response, int status, const std::string& reason) {
    response.status = status;
    response.contentType = "application/json";
    response.body = json{{"error", reason}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Answer(HttpResponse& response, const json& answer) {
    response.contentType = "application/json";
    response.body = answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Values are kept as texts, so level=3 is stored as the string "3", and a request without a query
// gives an empty object.
std::string QueryJson(const HttpRequest& request) {
    json query = json::object();
    for (const auto& [name, value] : request.query) query[name] = value;
    return query.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The campaign a display or click names; long or missing names are folded so that a bad query
// cannot fill the table.
std::string CampaignOf(const HttpRequest& request) {
    // A key takes precedence over an id. An id of 42 is counted as "game 42".
    std::string name = request.HasParam("ads_game_key") ? request.Param("ads_game_key")
                       : request.HasParam("ads_game_id") ? "game " + request.Param("ads_game_id")
                                                         : "(no campaign)";
    return name.empty() ? "(no campaign)" : name.substr(0, 64);
}

}  // namespace

DevServer::DevServer(DevServerOptions options) : _options(std::move(options)) {}

DevServer::~DevServer() {
    // Serving stops first, because PostSession's deferred replies use the batcher.
    Stop();
    _batcher.reset();  // answers what it still holds (to stopped connections) before the store goes
}

// Meaningful once Start has succeeded, since _port is taken from the listening server.
std::string DevServer::url(const std::string& path) const {
    return "http://" + _options.host + ":" + std::to_string(_port) + path;
}

// Gives "" on success, else the first problem, and in that case nothing is being served. The store
// comes first because the batcher keeps working on it.
std::string DevServer::Start() {
    std::string opening;
    _store = ReportStore::Open(_options.dbPath, opening);
    if (!_store) return opening;
    _batcher = std::make_unique<ReportBatcher>(*_store);
    _deviceLimit = std::make_unique<DeviceRateLimit>(_options.deviceReportsPerSecond, _options.deviceReportBurst);
    _campaigns = std::make_unique<Campaigns>();
    if (!_options.campaignsPath.empty()) {
        std::string problem = _campaigns->Load(_options.campaignsPath);
        if (!problem.empty()) return problem;
    }
    if (!_options.webDir.empty()) {
        // Without a folder _web stays null, which turns off the paths under /play in Route.
        _web = std::make_unique<WebFolder>();
        std::string problem = _web->Open(_options.webDir);
        if (!problem.empty()) return problem;
    }
    HttpLimits limits;
    limits.maxBodyBytes = _options.maxBodyBytes;
    limits.requestTimeout = _options.requestTimeout;
    // The handler holds this, so the DevServer must stay where it is in memory for as long as
    // requests are served.
    _http = std::make_unique<HttpServer>(limits, [this](const HttpRequest& request, HttpResponse& response) {
        Route(request, response);
    });
    // Listening is separate from serving, so a port that cannot be had is reported before a
    // request is handled. The port is read back because a requested port of 0 lets the system
    // choose one.
    std::string problem = _http->Listen(_options.host, _options.port, _options.sharePort);
    if (!problem.empty()) return problem;
    _port = _http->port();
    _http->Start(_options.threads);
    return "";
}

void DevServer::Stop() {
    // _http is null before Start and after a Start that failed early. The destructor calls this
    // too, so it may run twice.
    if (_http) _http->Stop();
}

// Whatever no branch answers ends in the 404 at the bottom, including a known path asked for with
// another method.
void DevServer::Route(const HttpRequest& request, HttpResponse& response) {
    const std::string& path = request.path;
    if (request.method == "POST" && path == "/v6/analytics/session") return PostSession(request, response);
    if (request.method == "GET") {
        if (path == "/v6/ads/request") {
            std::string answer = _campaigns->Next();
            if (answer.empty()) return Refuse(response, 404, "no campaign to promote");
            // The campaign's text is sent unchanged and parsed just to learn whom to count, so it
            // must hold a text at data.game_key.
            _store->CountAdAction(json::parse(answer)["data"]["game_key"].get<std::string>(), "request");
            response.body = answer;
            return;
        }
        // The same word is the end of the path and the name of the counted action, under which
        // Dashboard::Render looks it up.
        for (const char* action : {"display", "click"}) {
            if (path == std::string("/v6/ads/") + action) {
                _store->CountAdAction(CampaignOf(request), action);
                return Answer(response, {{"counted", action}});
            }
        }
        if (path == "/api/sessions") return GetSessions(response);
        if (path == "/") {
            response.contentType = "text/html; charset=utf-8";
            response.body = Dashboard::Render(_store->Reports(), _store->AdActions());
            return;
        }
        if (_web && (path == "/play" || path == "/play/")) {
            response.status = 302;
            response.headers.emplace_back("Location", "/play/parasol.html");
            return;
        }
        // rfind from position 0 tests for a prefix, and substr(6) removes it: /play/a/b.js is
        // looked up as a/b.js. When Serve answers false, the request falls through to the 404.
        if (_web && path.rfind("/play/", 0) == 0 && _web->Serve(path.substr(6), response)) return;
    }
    Refuse(response, 404, "no such path: " + request.method + " " + path);
}

void DevServer::PostSession(const HttpRequest& request, HttpResponse& response) {
    json report;
    // Checked before the limit because the device key is inside the report. A malformed report
    // therefore gets its 400 without using up any of the device's allowance.
    std::string problem = ReportCheck::Parse(request.body, report);
    if (!problem.empty()) return Refuse(response, 400, problem);
    std::string key = report["session"]["key"].get<std::string>();
    const json& device = report["device_key"];
    // Reports without a text as device key share the allowance of the empty key.
    std::string deviceKey = device.is_string() ? device.get<std::string>() : "";
    if (!_deviceLimit->Allow(deviceKey)) {
        response.headers.emplace_back("Retry-After", std::to_string(_deviceLimit->RetryAfterSeconds()));
        return Refuse(response, 429, "too many reports from this device; try again later");
    }
    // Answered once the report is committed with the others that came meanwhile; the event loop
    // serves other connections in the meantime.
    response.deferred = [this, entry = NewReport{key, deviceKey, QueryJson(request), request.body}](
                            HttpResponse::Reply reply) mutable {
        // Copied before entry is moved into the batcher, since the callback still needs the key
        // for its answer. The move leaves the captured entry spent, so this function can run just
        // once.
        std::string key = entry.key;
        _batcher->Add(std::move(entry), [reply = std::move(reply), key](const ReportBatcher::Outcome& outcome) {
            HttpResponse answer;
            // Only a failure to store is refused. A report that was not added, yet met no failure,
            // gets a normal answer with "stored" false.
            if (!outcome.failure.empty()) Refuse(answer, 503, "cannot store the report: " + outcome.failure);
            else Answer(answer, {{"stored", outcome.added}, {"key", key}});
            reply(std::move(answer));
        });
    };
}

// Stored reports are written as they were stored; each passed the depth bound on its way in, or
// was withheld when read back (ReportCheck::Servable), so writing them stays shallow.
void DevServer::GetSessions(HttpResponse& response) {
    // The ordered type keeps members in the order in which they were written, where plain json
    // would sort them by name.
    ordered_json list = ordered_json::array();
    for (const StoredReport& report : _store->Reports()) {
        list.push_back({{"key", report.key},
                        {"received_ms", report.receivedMs},
                        {"deliveries", report.deliveries},
                        {"query", ordered_json::parse(report.query, nullptr, false)},
                        {"report", ordered_json::parse(report.body, nullptr, false)}});
    }
    response.body = list.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace devserver
