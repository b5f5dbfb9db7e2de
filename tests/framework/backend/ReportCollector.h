#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/LocalHttpServer.h"

namespace backend_testing {

/// A real backend on 127.0.0.1 that keeps every session report posted to it, as parsed JSON,
/// and answers with `status`.
class ReportCollector {
public:
    explicit ReportCollector(int port = 0) {
        _http.server().Post("/v6/analytics/session", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(_mutex);
            _bodies.push_back(request.body);
            _madeAt.push_back(request.get_param_value("made_at"));
            response.status = status;
            if (!retryAfter.empty()) response.set_header("Retry-After", retryAfter);
            response.set_content(answer, "application/json");
        });
        _http.Start(port);
    }

    int status = 200;
    std::string answer = "{}";
    std::string retryAfter;  ///< sent as Retry-After when not empty

    std::string base() const { return _http.url("/v"); }
    int port() const { return _http.port(); }
    void Stop() { _http.Stop(); }

    size_t count() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _bodies.size();
    }
    std::vector<std::string> bodies() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _bodies;
    }
    nlohmann::json report(size_t index) {
        std::lock_guard<std::mutex> lock(_mutex);
        return nlohmann::json::parse(_bodies.at(index));
    }

    /// The "made_at" of each report's address, in the order they came ("" without one).
    std::vector<std::string> madeAt() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _madeAt;
    }

    /// The report of that session key (the first delivery of it), or null when none came.
    nlohmann::json reportWithKey(const std::string& key) {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const std::string& body : _bodies) {
            nlohmann::json report = nlohmann::json::parse(body);
            if (report["session"]["key"] == key) return report;
        }
        return nullptr;
    }

private:
    testing_support::LocalHttpServer _http;
    std::mutex _mutex;
    std::vector<std::string> _bodies;
    std::vector<std::string> _madeAt;
};

}  // namespace backend_testing
