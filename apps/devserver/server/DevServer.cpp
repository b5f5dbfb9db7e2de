/*
 * Puts the backend together and answers its HTTP requests. Start opens the store, builds the parts
 * the options ask for and listens last; Route then sends each request to its handler, and parts
 * that were not asked for stay null and their paths end in a 404. Reports pass from PostSession
 * through the batcher to the store and are answered later, as are some refusals of a wrong token.
 * Admitted guards the admin endpoints, and MayRead opens the reading ones when no token is set.
 * Handlers report failure by filling the response through Refuse or RefuseUnavailable.
 */
#include "apps/devserver/server/DevServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "apps/devserver/analyses/Analyses.h"
#include "apps/devserver/analyses/Breakdown.h"
#include "apps/devserver/analyses/Experiment.h"
#include "apps/devserver/campaigns/Campaigns.h"
#include "apps/devserver/dashboard/Dashboard.h"
#include "apps/devserver/editor/LevelEditor.h"
#include "apps/devserver/server/AdminToken.h"
#include "apps/devserver/server/DelayedReplies.h"
#include "apps/devserver/server/DeviceRateLimit.h"
#include "apps/devserver/server/GuessLimit.h"
#include "apps/devserver/http/HttpServer.h"
#include "apps/devserver/server/RawReportSweeper.h"
#include "apps/devserver/store/ReportBatcher.h"
#include "apps/devserver/report/ReportCheck.h"
#include "apps/devserver/report/Utf8Text.h"
#include "apps/devserver/server/ServerLog.h"
#include "apps/devserver/store/ReportStore.h"
#include "apps/devserver/web/WebCompression.h"
#include "apps/devserver/web/WebFolder.h"
#include "framework/rules/VNConfigRules.h"

namespace devserver {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Reasons may quote the request, such as its path, so malformed UTF-8 is replaced when written;
// the library's default would throw. Being void, it can be returned directly from a handler.
void Refuse(HttpResponse& response, int status, const std::string& reason) {
    response.status = status;
    response.contentType = "application/json";
    response.body = json{{"error", reason}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

void Answer(HttpResponse& response, const json& answer) {
    response.contentType = "application/json";
    response.body = answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Keeps the query with the report as a JSON object of texts; ReportFacts later reads made_at from
// it. A name given twice would keep its last value.
std::string QueryJson(const HttpRequest& request) {
    json query = json::object();
    for (const auto& [name, value] : request.query) query[name] = value;
    return query.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The page's address behind /play/: the query it was asked with, percent-encoded again, with
// backend=1 so that the page reports here, to its own origin.
std::string PlayPage(const HttpRequest& request) {
    auto encoded = [](const std::string& text) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        // The unsigned type keeps both hex digits within the table for bytes above 127. A space
        // becomes %20, and & or = inside a value cannot split the new address.
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
            else out.append({'%', hex[c >> 4], hex[c & 15]});
        }
        return out;
    };
    std::string location = "/play/parasol.html?backend=1";
    // The visitor's own backend parameter is dropped, because the address already sets it.
    for (const auto& [name, value] : request.query)
        if (name != "backend") location += "&" + encoded(name) + "=" + encoded(value);
    return location;
}

// The campaign a display or click names; long or missing names are folded so that a bad query
// cannot fill the table, and a name that is no text is refused: "" or what is wrong with it.
std::string CampaignOf(const HttpRequest& request, std::string& campaign) {
    const char* field = request.HasParam("ads_game_key") ? "ads_game_key" : "ads_game_id";
    std::string name = request.Param(field);
    if (!Utf8Text::IsValid(name)) return std::string(field) + " must be UTF-8 text";
    if (Utf8Text::HasControl(name)) return std::string(field) + " must not hold control characters";
    // A campaign named by its id gets a prefix, so id 42 is counted as "game 42" and not together
    // with a campaign whose key is "42".
    if (!request.HasParam("ads_game_key") && !name.empty()) name = "game " + name;
    campaign = name.empty() ? "(no campaign)" : Utf8Text::Prefix(name, 64);
    return "";
}

// What went wrong behind the store goes to the log; the client is told only that it failed.
void RefuseUnavailable(HttpResponse& response, const std::string& what, const std::string& failure) {
    ServerLog::Problem(what + ": " + failure);
    Refuse(response, 503, what + ": the store is unavailable; try again later");
}

// Equal texts, in a time that does not tell how much of a guess was right.
bool SameSecret(const std::string& given, const std::string& secret) {
    // A difference in length sets a bit that the loop can only add to. It is needed because the
    // secret is repeated below: "abcabc" matches "abc" in every position and is refused by its
    // length alone.
    unsigned char difference = given.size() == secret.size() ? 0 : 1;
    // The loop runs through the whole guess without stopping at a mismatch, so its length follows
    // what the client sent, not how many characters were right.
    for (size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ (secret.empty() ? 0 : secret[i % secret.size()]));
    return difference == 0;
}

}  // namespace

// Keeps the options only; nothing is opened until Start.
DevServer::DevServer(DevServerOptions options) : _options(std::move(options)) {}

DevServer::~DevServer() {
    // Requests must end first, because the handler uses this object's parts. The sweeper and the
    // batcher both work on the store by reference, so they go before it.
    Stop();
    _sweeper.reset();
    _batcher.reset();  // answers what it still holds (to stopped connections) before the store goes
}

std::string DevServer::url(const std::string& path) const {
    return "http://" + _options.host + ":" + std::to_string(_port) + path;
}

// Answers "" once the server is running, else the first problem, and goes no further after it. The
// order matters: the editor needs the token read before it, and the parts that Route uses must
// exist before a request can come in.
std::string DevServer::Start() {
    std::string opening;
    _store = ReportStore::Open(_options.dbPath, _options.readDb, opening);
    if (!_store) return opening;
    std::string zoning = _store->UseTimeZone(_options.timeZone);
    if (!zoning.empty()) return "cannot count the analyses in " + _options.timeZone.Name() + ": " + zoning;
    if (!_options.adminTokenFile.empty()) {
        std::string problem = AdminToken::Read(_options.adminTokenFile, _adminToken);
        if (!problem.empty()) return problem;
        // Made together with the token: Admitted refuses before touching either one when no token
        // is set, so neither needs a null check there.
        _guesses = std::make_unique<GuessLimit>();
        _delayed = std::make_unique<DelayedReplies>();
    }
    // A keepDays of 0 or less means no sweeper, and raw reports are not removed by age.
    if (_options.keepDays > 0) {
        _sweeper = std::make_unique<RawReportSweeper>(*_store, _options.keepDays);
        std::string problem = _sweeper->Start();
        if (!problem.empty()) return "--keep-days " + std::to_string(_options.keepDays) + ": " + problem;
    }
    _batcher = std::make_unique<ReportBatcher>(*_store);
    _deviceLimit = std::make_unique<DeviceRateLimit>(_options.deviceReportsPerSecond, _options.deviceReportBurst);
    // Made even without a campaigns file, since Route calls Next on it unconditionally.
    _campaigns = std::make_unique<Campaigns>();
    if (!_options.campaignsPath.empty()) {
        std::string problem = _campaigns->Load(_options.campaignsPath);
        if (!problem.empty()) return problem;
    }
    if (!_options.webDir.empty()) {
        _web = std::make_unique<WebFolder>();
        // Exists whenever _web does, so Route tests _web alone.
        _webCompression = std::make_unique<WebCompression>();
        std::string problem = _web->Open(_options.webDir);
        if (!problem.empty()) return problem;
    }
    if (!_options.editorContentDir.empty()) {
        // The editor's API is reached only through Admitted, which refuses everything while there
        // is no token.
        if (_adminToken.empty()) return "the level editor needs the admin token (--admin-token-file FILE)";
        _editor = std::make_unique<LevelEditor>(LevelEditorOptions{
            _options.editorContentDir, _options.editorReplaysDir, _options.editorGame, _options.webDir});
        if (std::string problem = _editor->Open(); !problem.empty()) return problem;
    }
    HttpLimits limits;
    limits.maxBodyBytes = _options.maxBodyBytes;
    limits.requestTimeout = _options.requestTimeout;
    limits.maxConnections = _options.maxConnections;
    limits.maxConnectionsPerClient = _options.maxConnectionsPerClient;
    // The reserve is held to a tenth of all connections so that a small limit is not used up by
    // it: with 50 connections at most 5 are reserved, with 9 none.
    limits.reservedConnections = std::min<size_t>(limits.reservedConnections, _options.maxConnections / 10);
    _http = std::make_unique<HttpServer>(limits, [this](const HttpRequest& request, HttpResponse& response) {
        Route(request, response);
    });
    std::string problem = _http->Listen(_options.host, _options.port, _options.sharePort);
    if (!problem.empty()) return problem;
    // The port is asked of the server after listening, as it may differ from the one in the
    // options when that is 0 and the system chooses.
    _port = _http->port();
    _http->Start(_options.threads);
    return "";
}

void DevServer::Stop() {
    // Does nothing when Start failed before the server was made, which lets the destructor call it
    // in any state.
    if (_http) _http->Stop();
}

// Paths are tried from top to bottom, and a branch that does not answer falls through to the 404
// at the end. A handler behind Admitted or MayRead runs only when that returns true; otherwise the
// refusal is already in the response.
void DevServer::Route(const HttpRequest& request, HttpResponse& response) {
    const std::string& path = request.path;
    if (request.method == "POST" && path == "/v6/analytics/session") return PostSession(request, response);
    if (request.method == "GET") {
        if (path == "/v6/ads/request") {
            std::string answer = _campaigns->Next();
            if (answer.empty()) return Refuse(response, 404, "no campaign to promote");
            std::string failure = _store->CountAdAction(json::parse(answer)["data"]["game_key"].get<std::string>(), "request");
            // A campaign that could not be counted is still handed out and the failure only
            // logged. A display or click is different: counting is all it asks for, so its failure
            // is answered with 503.
            if (!failure.empty()) ServerLog::Problem("cannot count a campaign request: " + failure);
            response.body = answer;
            return;
        }
        for (const char* action : {"display", "click"}) {
            if (path == std::string("/v6/ads/") + action) {
                std::string campaign;
                std::string problem = CampaignOf(request, campaign);
                if (!problem.empty()) return Refuse(response, 400, problem);
                std::string failure = _store->CountAdAction(campaign, action);
                if (!failure.empty()) return RefuseUnavailable(response, std::string("cannot count the ") + action, failure);
                return Answer(response, {{"counted", action}});
            }
        }
        // Gives the configuration without a token; /api/config gives the same answer behind
        // Admitted.
        if (path == "/v6/config") return GetConfig(response);
        if (path == "/api/sessions") return MayRead(request, response) ? GetSessions(request, response) : void();
        if (path == "/api/analyses") {
            if (!MayRead(request, response)) return;
            std::string problem;
            Analyses figures = Analyses::ReadFrom(*_store, problem);
            if (!problem.empty()) return RefuseUnavailable(response, "cannot read the figures", problem);
            response.body = figures.Json();
            return;
        }
        if (path == "/api/config") return Admitted(request, response) ? GetConfig(response) : void();
        if (path == "/") {
            // A browser's visit carries no token: it gets the page that asks for one.
            if (!_adminToken.empty() && request.Header("Authorization").empty()) return GetTokenPage(response);
            return MayRead(request, response) ? GetDashboard(request, response) : void();
        }
    }
    // A search that may match only at position 0 is a prefix test. What follows the prefix,
    // slashes included, is taken as the device's key.
    if (request.method == "DELETE" && path.rfind("/api/devices/", 0) == 0) {
        if (Admitted(request, response)) DeleteDevice(path.substr(std::string("/api/devices/").size()), response);
        return;
    }
    if (request.method == "PUT" && path == "/api/config") {
        if (Admitted(request, response)) PutConfig(request, response);
        return;
    }
    if (request.method == "GET") {
        if (_web && (path == "/play" || path == "/play/")) {
            response.status = 302;
            response.headers.emplace_back("Location", PlayPage(request));
            return;
        }
        // The six characters of "/play/" are cut off to get the name within the web folder. When
        // Serve finds nothing to serve, the request goes on to the 404; compression is applied
        // only to what was served.
        if (_web && path.rfind("/play/", 0) == 0 && _web->Serve(path.substr(6), response))
            return _webCompression->Apply(request.acceptEncoding, path, response);
        if (_editor && (path == "/editor" || path.rfind("/editor/", 0) == 0) && _editor->ServePage(request, response)) return;
    }
    if (_editor && path.rfind("/api/editor/", 0) == 0) return Admitted(request, response) ? _editor->Route(request, response) : void();
    Refuse(response, 404, "no such path: " + request.method + " " + path);
}

// Checks the report and the device's rate at once, but leaves the answer to the batcher. Parse has
// made sure of a session with a non-empty key, so the key is read without further tests.
void DevServer::PostSession(const HttpRequest& request, HttpResponse& response) {
    json report;
    std::string problem = ReportCheck::Parse(request.body, report);
    if (!problem.empty()) return Refuse(response, 400, problem);
    std::string key = report["session"]["key"].get<std::string>();
    const json& device = report["device_key"];
    // The device key may be null, which is stored and rate-limited as the empty text.
    std::string deviceKey = device.is_string() ? device.get<std::string>() : "";
    if (!_deviceLimit->Allow(deviceKey)) {
        response.headers.emplace_back("Retry-After", std::to_string(_deviceLimit->RetryAfterSeconds()));
        return Refuse(response, 429, "too many reports from this device; try again later");
    }
    // Answered once the report is committed with the others that came meanwhile; the event loop
    // serves other connections in the meantime.
    response.deferred = [this, entry = NewReport{key, deviceKey, QueryJson(request), request.body}](
                            HttpResponse::Reply reply) mutable {
        // The entry is moved into the batcher on the next line, so the key is copied out first for
        // the answer and the log.
        std::string key = entry.key;
        _batcher->Add(std::move(entry), [reply = std::move(reply), key](const ReportBatcher::Outcome& outcome) {
            HttpResponse answer;
            // Refusal is tested before failure because a refused report carries a failure text
            // too, and the two need different statuses: 422 tells the game to drop the report, 503
            // to send it again.
            if (outcome.refused) {
                // Sent again it would be refused again: a 4xx, so that the game lets it go.
                ServerLog::Problem("the store refuses the report " + key + ": " + outcome.failure);
                Refuse(answer, 422, "the store cannot keep this report as it is");
            } else if (!outcome.failure.empty()) {
                RefuseUnavailable(answer, "cannot store the report", outcome.failure);
            } else {
                Answer(answer, {{"stored", outcome.added}, {"key", key}});
            }
            reply(std::move(answer));
        });
    };
}

// True lets the caller go on; on false the response already holds the refusal and the caller must
// leave it as it is. The tests run from no token set (404) through locked out (429) to a wrong or
// missing token (401).
bool DevServer::Admitted(const HttpRequest& request, HttpResponse& response) {
    if (_adminToken.empty()) {
        Refuse(response, 404, "the admin endpoints are off (start the devserver with --admin-token-file FILE)");
        return false;
    }
    // Checked before the token, so that a locked-out client learns nothing of its guesses.
    if (int locked = _guesses->LockedSeconds(request.peer)) {
        response.headers.emplace_back("Retry-After", std::to_string(locked));
        Refuse(response, 429, "too many wrong admin tokens from this address; try again later");
        return false;
    }
    std::string authorization = request.Header("Authorization");
    const std::string scheme = "Bearer ";
    // The length must exceed the scheme's, so "Bearer " with nothing after it is no token. The
    // scheme is compared exactly, so "bearer" in lower case is refused.
    bool bearer = authorization.size() > scheme.size() && authorization.compare(0, scheme.size(), scheme) == 0;
    if (bearer && SameSecret(authorization.substr(scheme.size()), _adminToken)) {
        _guesses->Succeeded(request.peer);
        return true;
    }
    response.headers.emplace_back("WWW-Authenticate", "Bearer");
    Refuse(response, 401, "this needs the header Authorization: Bearer TOKEN with the admin token");
    // No header at all is a first visit, not a guess.
    if (authorization.empty()) return false;
    // Another scheme counts as a wrong guess just as a wrong token does.
    std::chrono::milliseconds holdBack = _guesses->Failed(request.peer);
    if (holdBack.count() > 0) {
        // The 401 is complete by now and is copied into the callback, since the response itself
        // may be gone when the answer is sent. The wait happens in DelayedReplies, so no server
        // thread sleeps through it.
        response.deferred = [this, answer = response, holdBack](HttpResponse::Reply reply) mutable {
            // The copy must go out as a plain answer, without a deferral of its own.
            answer.deferred = nullptr;
            _delayed->Send(std::move(reply), std::move(answer), holdBack);
        };
    }
    return false;
}

bool DevServer::MayRead(const HttpRequest& request, HttpResponse& response) {
    // Without an admin token the figures and sessions are open to read, whereas the endpoints that
    // call Admitted directly are off.
    return _adminToken.empty() || Admitted(request, response);
}

void DevServer::DeleteDevice(const std::string& deviceKey, HttpResponse& response) {
    if (deviceKey.empty()) return Refuse(response, 400, "name the device: DELETE /api/devices/KEY");
    int64_t removed = 0;
    std::string failure = _store->ForgetDevice(deviceKey, removed);
    if (!failure.empty()) return Refuse(response, 503, "cannot remove the device's reports: " + failure);
    // Forgetting a device that has no reports is answered with 404, so a mistyped key does not
    // look like a removal.
    if (removed == 0) return Refuse(response, 404, "no stored report is of that device");
    Answer(response, {{"device", deviceKey}, {"removed", removed}});
}

void DevServer::GetConfig(HttpResponse& response) {
    std::string problem;
    std::string config = _store->Config(problem);
    if (!problem.empty()) return RefuseUnavailable(response, "cannot read the configuration", problem);
    // The store's text is sent as it is, without being parsed here.
    response.body = config;
}

// All fields or none: a change with one bad field changes nothing, and says which.
void DevServer::PutConfig(const HttpRequest& request, HttpResponse& response) {
    json changes = json::parse(request.body, nullptr, false);
    if (!changes.is_object()) return Refuse(response, 400, "the body must be a JSON object of configuration fields");
    // The loop only collects; the store is called once, after the last field has passed, which is
    // what keeps a bad field from leaving half a change behind.
    std::map<std::string, std::string> stored;
    for (const auto& [name, value] : changes.items()) {
        // null takes a field back to the value each game ships with.
        const auto& fields = Varnel::Pubkit::VNConfigRules::RemoteFields();
        // A null has no value to judge, so its name is looked up in the list of changeable fields
        // instead; without that, null would get an unknown name past the check.
        std::string problem = !value.is_null() ? Varnel::Pubkit::VNConfigRules::Problem(name, value)
                              : std::find(fields.begin(), fields.end(), name) == fields.end()
                                  ? "is not a field the backend may change"
                                  : "";
        if (!problem.empty()) return Refuse(response, 400, name + " " + problem);
        // Values are kept as JSON text: true is stored as true, a string with its quotes, and a
        // reset as null.
        stored[name] = value.dump();
    }
    std::string failure = _store->ChangeConfig(stored);
    if (!failure.empty()) return RefuseUnavailable(response, "cannot store the configuration", failure);
    // Answers with the configuration read back from the store, so the client sees what now holds.
    GetConfig(response);
}

// The page's script asks for the same address again with the token in the Authorization header,
// which leads Route past this page to the dashboard, and then replaces the document with the
// answer. A token kept from before is tried on loading, and one that does not get a 200 is
// dropped.
void DevServer::GetTokenPage(HttpResponse& response) {
    response.status = 401;
    response.contentType = "text/html; charset=utf-8";
    response.headers.emplace_back("Cache-Control", "no-store");
    // The token stays in this tab's session storage: never in an address, a cookie or the disk.
    response.body = R"(<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Parasol backend</title>
<style>body{font-family:sans-serif;margin:3em}input{width:32em}</style></head><body>
<h1>Parasol backend</h1><form id="token-form"><p>This backend's data needs its admin token.</p>
<p><input id="token" type="password" autocomplete="off" placeholder="admin token"> <button>Open</button></p>
<p id="problem" role="alert"></p></form>
<script>
async function openDashboard(token) {
  const answer = await fetch(location.pathname + location.search, {headers: {Authorization: 'Bearer ' + token}});
  if (answer.status === 200) {
    sessionStorage.setItem('parasolAdminToken', token);
    const page = await answer.text();
    document.open(); document.write(page); document.close();
    return;
  }
  sessionStorage.removeItem('parasolAdminToken');
  document.getElementById('problem').textContent = answer.status === 429
    ? 'Too many wrong tokens: try again in ' + (answer.headers.get('Retry-After') || 'a few') + ' seconds.'
    : 'That is not the admin token.';
}
document.getElementById('token-form').addEventListener('submit', (event) => {
  event.preventDefault(); openDashboard(document.getElementById('token').value.trim());
});
const kept = sessionStorage.getItem('parasolAdminToken');
if (kept) openDashboard(kept);
</script></body></html>)";
}

void DevServer::GetDashboard(const HttpRequest& request, HttpResponse& response) {
    DashboardData data;
    data.figures = Analyses::ReadFrom(*_store, data.problem);
    data.experiments = Experiment::Of(data.figures.samples);
    // The breakdown reports into a text of its own, so that it cannot overwrite a failure of the
    // figures; the first problem is the one shown. Either way the page is still rendered, with the
    // problem in its data.
    std::string problem;
    data.breakdown = Breakdown::ReadFrom(*_store, Breakdown::FilterOf(request.query), problem);
    if (data.problem.empty()) data.problem = problem;
    // Every stored report is counted into its day as it is stored: no count of the reports table,
    // which PostgreSQL makes by reading all of it.
    for (const Analyses::Day& day : data.figures.days) data.reportCount += day.sessions;
    data.latest = _store->LatestReports(30);
    data.adActions = _store->AdActions();
    data.readsFrom = _store->ReadsFrom();
    response.contentType = "text/html; charset=utf-8";
    response.body = Dashboard::Render(data);
}

// Stored reports are written as they were stored; each passed the depth bound on its way in, or
// was withheld when read back (ReportCheck::Servable), so writing them stays shallow.
void DevServer::GetSessions(const HttpRequest& request, HttpResponse& response) {
    constexpr long kDefaultPage = 1000, kLargestPage = 10000;
    long limit = kDefaultPage;
    if (request.HasParam("limit")) {
        std::string text = request.Param("limit");
        // At most six digits keep stol from overflowing. Anything else becomes 0, which the range
        // test below refuses along with a real 0; "10001" passes here and is refused there.
        bool digits = !text.empty() && text.size() <= 6 && text.find_first_not_of("0123456789") == std::string::npos;
        limit = digits ? std::stol(text) : 0;
        if (limit < 1 || limit > kLargestPage)
            return Refuse(response, 400, "limit must be a whole number from 1 to " + std::to_string(kLargestPage));
    }
    std::string problem;
    std::vector<StoredReport> page = _store->ReportsPage(request.Param("after"), static_cast<size_t>(limit), problem);
    // The store tells an unknown "after" key from a failure only by how its text begins, so that
    // wording has to stay the same in both places: the first is the client's mistake (400), the
    // rest are the store's (503).
    if (!problem.empty()) return Refuse(response, problem.rfind("no stored report", 0) == 0 ? 400 : 503, problem);
    // Stored texts that are sound JSON are written as they are: a page of 10,000 reports parsed
    // into a document first took some 100 MB.
    auto asStored = [](const std::string& text) {
        return ordered_json::accept(text) ? text
                                          : ordered_json::parse(text, nullptr, false)
                                                .dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    };
    std::string body = "[";
    for (const StoredReport& report : page) {
        // The text is longer than the opening bracket once a report has been written, so the comma
        // goes between reports only; an empty page gives [].
        if (body.size() > 1) body += ",";
        // The object is put together by hand, so the key goes through the JSON library to have its
        // quotes and backslashes escaped.
        body += "{\"key\":" + ordered_json(report.key).dump(-1, ' ', false, ordered_json::error_handler_t::replace) +
                ",\"received_ms\":" + std::to_string(report.receivedMs) +
                ",\"deliveries\":" + std::to_string(report.deliveries) + ",\"query\":" + asStored(report.query) +
                ",\"report\":" + asStored(report.body) + "}";
    }
    response.body = body + "]";
}

}  // namespace devserver
