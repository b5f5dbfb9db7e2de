#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/backend/e_Platforms.h"
#include "framework/core/BaseManager.h"

namespace platform {
class HttpRequest;
}

namespace Varnel::Pubkit {

/// The framework's only way to the publisher's backend: request URLs with the identification
/// query, GET and JSON POST through the platform's HTTP client, and one finished request handed
/// to its caller per frame. It also asks for the advertising identifier once at start.
class RequestManager : public BaseManager {
    ENGINE_REFLECT(RequestManager, BaseManager)

    /// Receives the response body on success, nothing (nullopt) on a network or HTTP error.
    using OnComplete = std::function<void(std::optional<std::string> json)>;

    /// The production endpoint (a placeholder until the publisher's host is known).
    static inline std::string URL_PROD = "https://api.pubkit.invalid/v";
    /// The local development endpoint: the devserver's default address. The launcher may point it
    /// elsewhere (parasol --dev-backend URL) before the first frame.
    static inline std::string URL_DEV = "http://127.0.0.1:8787/v";
    static constexpr int VERSION = 6;
    /// Set by the launcher (parasol --dev-backend) before the first frame; false in every other run.
    static inline bool DEV_MODE = false;
    /// Whether `url` can stand for URL_DEV or URL_PROD: http(s)://host[:port][/path]/v, nothing after
    /// the "/v" (the queue joins the version and the path to it) and no spaces, queries or fragments.
    static bool IsBackendBase(const std::string& url);

    void Awake() override;
    void Start() override;
    void Update() override;

    static e_Platforms GetPlatform() { return e_Platforms::Android; }
    static int GetDevicePlatform() { return static_cast<int>(e_Platforms::Android); }
    std::string GetGameKey() const;
    std::string GetGameVersion() const;
    std::string GetGameAbTesting() const;
    std::string GetDeviceKey() const;
    std::string GetAdvertisingId() const;
    std::string GetDeviceAdvertisingId() const { return GetAdvertisingId(); }

    /// base + VERSION + "/" + path; the development base only when DEV_MODE is on and `prod` is not.
    static std::string GetUrlEmptyStatic(const std::string& path, bool prod = false);
    std::string GetUrlEmpty(const std::string& path) const { return GetUrlEmptyStatic(path, false); }
    /// GetUrlEmpty(path) + "?" + the identification pairs (values percent-encoded) + `gets` as given.
    /// The device key and the advertising identifier are among them only while the player allows
    /// analytics.
    std::string GetUrl(const std::string& path, const std::string& gets = "") const;
    /// GetUrlEmpty(path) + "?" + what choosing a configuration needs: the game key and version,
    /// the platform and the player's sample; nothing that tells who the player is.
    std::string GetConfigUrl(const std::string& path) const;

    /// The answers the framework reads are small: one past this is aborted as it passes it (with
    /// one log line) and counts as failed, unless the request asks for another bound.
    static constexpr size_t MAX_ANSWER_BYTES = 16 * 1024;

    /// Sends a GET; `action` (optional) gets the outcome in a later frame. At most
    /// `maxAnswerBytes` of the answer are read.
    void SendGet(const std::string& uri, OnComplete action = nullptr, size_t maxAnswerBytes = MAX_ANSWER_BYTES);
    /// How a request's transfer ended: whether it succeeded, its HTTP status (0 without an
    /// answer) and the seconds its Retry-After asked for (-1 without one).
    using OnFinished = std::function<void(bool succeeded, long status, double retryAfterSeconds)>;

    /// Sends `data` as a JSON POST; `action` (optional) gets the outcome in a later frame, and
    /// `onFinished` (optional) as soon as the transfer ends, also while the client drains after
    /// quit, when no frame hands out `action` any more. At most MAX_ANSWER_BYTES of the answer are read.
    void SendPost(const std::string& uri, const std::string& data, OnComplete action = nullptr,
                  OnFinished onFinished = nullptr);
    /// One "[Pubkit - Request]" line when request logging is on.
    static void DebugLog(const std::string& message);

    /// A value made safe for a query: unreserved characters as they are, every other byte as %XX.
    static std::string EscapeQueryValue(const std::string& value);
    /// One query pair, "&" + name + "=" + the value percent-encoded: every query the framework
    /// builds is made of these, so no value can add a pair or break the address.
    static std::string QueryPair(const std::string& name, const std::string& value);

    /// Requests waiting for their completion to be handled.
    size_t pendingCount() const { return _requests.size(); }

private:
    void Track(std::shared_ptr<platform::HttpRequest> request, OnComplete action);
    void DropFinishedUnwatched();

    // Kept in sending order, so the scan hands out finished requests oldest first.
    std::vector<std::pair<std::shared_ptr<platform::HttpRequest>, OnComplete>> _requests;
    // Requests sent without a callback: nobody else hears that one could not be sent, so it is logged here.
    std::vector<std::shared_ptr<platform::HttpRequest>> _unwatched;
};

}  // namespace Varnel::Pubkit
