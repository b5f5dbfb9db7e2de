#include "apps/devserver/DevServer.h"

#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "apps/devserver/Campaigns.h"
#include "apps/devserver/Dashboard.h"
#include "apps/devserver/ReportCheck.h"
#include "apps/devserver/ReportStore.h"

namespace devserver {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

void Refuse(httplib::Response& response, int status, const std::string& reason) {
    response.status = status;
    response.set_content(json{{"error", reason}}.dump(), "application/json");
}

std::string QueryJson(const httplib::Request& request) {
    json query = json::object();
    for (const auto& [name, value] : request.params) query[name] = value;
    return query.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The campaign a display or click names; long or missing names are folded so that a bad query
// cannot fill the table.
std::string CampaignOf(const httplib::Request& request) {
    std::string name = request.has_param("ads_game_key") ? request.get_param_value("ads_game_key")
                       : request.has_param("ads_game_id") ? "game " + request.get_param_value("ads_game_id")
                                                          : "(no campaign)";
    return name.empty() ? "(no campaign)" : name.substr(0, 64);
}

}  // namespace

struct DevServer::Routes {
    httplib::Server http;
};

DevServer::DevServer(DevServerOptions options) : _options(std::move(options)), _routes(std::make_unique<Routes>()) {}

DevServer::~DevServer() { Stop(); }

std::string DevServer::url(const std::string& path) const {
    return "http://" + _options.host + ":" + std::to_string(_port) + path;
}

std::string DevServer::Prepare() {
    _store = std::make_unique<ReportStore>(_options.dbPath);
    if (!_store->ok()) return _store->error();
    _campaigns = std::make_unique<Campaigns>();
    if (!_options.campaignsPath.empty()) {
        std::string problem = _campaigns->Load(_options.campaignsPath);
        if (!problem.empty()) return problem;
    }
    httplib::Server& http = _routes->http;
    http.set_tcp_nodelay(true);
    http.set_payload_max_length(_options.maxBodyBytes);
    int threads = _options.threads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };

    http.Post("/v6/analytics/session", [this](const httplib::Request& request, httplib::Response& response) {
        json report = json::parse(request.body, nullptr, false);
        if (report.is_discarded()) return Refuse(response, 400, "the body is not JSON");
        std::string problem = ReportCheck::Problem(report);
        if (!problem.empty()) return Refuse(response, 400, problem);
        std::string key = report["session"]["key"].get<std::string>();
        std::string failure;
        bool stored = _store->AddReport(key, QueryJson(request), request.body, failure);
        if (!failure.empty()) return Refuse(response, 503, "cannot store the report: " + failure);
        response.set_content(json{{"stored", stored}, {"key", key}}.dump(), "application/json");
    });
    http.Get("/v6/ads/request", [this](const httplib::Request&, httplib::Response& response) {
        std::string answer = _campaigns->Next();
        if (answer.empty()) return Refuse(response, 404, "no campaign to promote");
        _store->CountAdAction(json::parse(answer)["data"]["game_key"].get<std::string>(), "request");
        response.set_content(answer, "application/json");
    });
    for (const char* action : {"display", "click"}) {
        http.Get(std::string("/v6/ads/") + action, [this, action](const httplib::Request& request, httplib::Response& response) {
            _store->CountAdAction(CampaignOf(request), action);
            response.set_content(json{{"counted", action}}.dump(), "application/json");
        });
    }
    http.Get("/api/sessions", [this](const httplib::Request&, httplib::Response& response) {
        ordered_json list = ordered_json::array();
        for (const StoredReport& report : _store->Reports()) {
            list.push_back({{"key", report.key},
                            {"received_ms", report.receivedMs},
                            {"deliveries", report.deliveries},
                            {"query", ordered_json::parse(report.query, nullptr, false)},
                            {"report", ordered_json::parse(report.body, nullptr, false)}});
        }
        response.set_content(list.dump(), "application/json");
    });
    http.Get("/", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(Dashboard::Render(_store->Reports(), _store->AdActions()), "text/html; charset=utf-8");
    });
    if (!_options.webDir.empty()) {
        if (!http.set_mount_point("/play", _options.webDir)) return "cannot serve the browser build in " + _options.webDir;
        http.Get("/play", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/play/parasol.html"); });
        http.Get("/play/", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/play/parasol.html"); });
    }
    http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& request,
                                                                   httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        std::string reason = response.status == 404   ? "no such path: " + request.method + " " + request.path
                             : response.status == 413 ? "the body is larger than the limit"
                                                      : "refused";
        Refuse(response, response.status, reason);
        return httplib::Server::HandlerResponse::Handled;
    }));
    if (_options.port == 0) _port = http.bind_to_any_port(_options.host);
    else _port = http.bind_to_port(_options.host, _options.port) ? _options.port : -1;
    if (_port < 0) return "cannot listen on " + _options.host + ":" + std::to_string(_options.port);
    return "";
}

std::string DevServer::Start() {
    std::string problem = Prepare();
    if (!problem.empty()) return problem;
    _thread = std::thread([this] { _routes->http.listen_after_bind(); });
    while (!_routes->http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return "";
}

std::string DevServer::Run() {
    std::string problem = Prepare();
    if (!problem.empty()) return problem;
    _routes->http.listen_after_bind();
    return "";
}

void DevServer::Stop() {
    _routes->http.stop();
    if (_thread.joinable()) _thread.join();
}

}  // namespace devserver
