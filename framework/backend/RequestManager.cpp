/*
 * Builds backend addresses carrying an identification query and follows HTTP requests from sending
 * to their callback. GetUrl extends GetConfigUrl, and both encode their own values through
 * QueryPair. SendGet and SendPost start a transfer and pass it to Track, which files it by whether
 * a callback came with it. Update then polls both lists each frame: finished requests without a
 * callback are dropped, and at most one with a callback is answered. Getters fall back to an empty
 * text when the configuration, a manager or the platform services are absent.
 */
#include "framework/backend/RequestManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/core/ABTestingManager.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/VNConfig.h"
#include "base/FrameworkInstance.h"
#include "platform/services/Services.h"

namespace Varnel::Pubkit {

void RequestManager::Reflect(engine::TypeBuilder<RequestManager>&) {}

void RequestManager::Awake() {
    EnterSlot<RequestManager>(*this);
}

void RequestManager::Start() {
    platform::Services* services = platform::Services::Current();
    if (!services) return;
    engine::Ref<RequestManager> self(this);
    // The identifier arrives through a callback, so the manager is checked again when it runs. An
    // empty identifier is ignored and leaves the stored one as it was.
    services->device().RequestAdvertisingIdentifier([self](const std::string& id, bool, const std::string&) {
        if (!self || id.empty()) return;
        if (VNDataManager* data = self->FindManager<VNDataManager>()) data->SetAdvertisingId(id);
    });
}

bool RequestManager::IsBackendBase(const std::string& url) {
    std::string scheme = url.rfind("https://", 0) == 0 ? "https://" : url.rfind("http://", 0) == 0 ? "http://" : "";
    if (scheme.empty() || url.size() < scheme.size() + 3) return false;
    if (url.compare(url.size() - 2, 2, "/v") != 0 || url[scheme.size()] == '/') return false;
    for (unsigned char c : url)
        if (c <= ' ' || c >= 0x7F || c == '?' || c == '#' || c == '"' || c == '\\') return false;
    return true;
}

std::string RequestManager::GetGameKey() const {
    const VNConfig* config = frameworkConfig();
    return config ? config->gameVnId : "";
}

std::string RequestManager::GetGameVersion() const {
    platform::Services* services = platform::Services::Current();
    return services ? services->device().version() : "";
}

std::string RequestManager::GetGameAbTesting() const {
    // Through the A/B manager, never the stored value: it draws once the test is known, and a
    // developer build's forced sample is what it answers.
    ABTestingManager* ab = FindManager<ABTestingManager>();
    return ab ? ab->GetPlayerSample() : "";
}

std::string RequestManager::GetDeviceKey() const {
    const VNConfig* config = frameworkConfig();
    return config ? config->deviceKey() : "";
}

std::string RequestManager::GetAdvertisingId() const {
    VNDataManager* data = FindManager<VNDataManager>();
    return data ? data->GetAdvertisingId() : "";
}

std::string RequestManager::GetUrlEmptyStatic(const std::string& path, bool prod) {
    const std::string& base = DEV_MODE && !prod ? URL_DEV : URL_PROD;
    return base + std::to_string(VERSION) + "/" + path;
}

std::string RequestManager::EscapeQueryValue(const std::string& value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    // Read as unsigned, so that a byte of 0x80 or more gives a table index from 0 to 15 below, not
    // a negative one. A slash (0x2F) becomes "%2F", and a two-byte UTF-8 character becomes two
    // such groups.
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 0xF];
        }
    }
    return escaped;
}

std::string RequestManager::QueryPair(const std::string& name, const std::string& value) {
    return "&" + name + "=" + EscapeQueryValue(value);
}

std::string RequestManager::GetUrl(const std::string& path, const std::string& gets) const {
    // Values come from the device, the configuration and the backend: encoded, so that none can
    // add a pair or end the query.
    std::string query = GetConfigUrl(path);
    VNDataManager* data = FindManager<VNDataManager>();
    if (data && data->GetGdprAnalytics())
        query += QueryPair("device_key", GetDeviceKey()) + QueryPair("device_advertising_id", GetAdvertisingId());
    // `gets` is not encoded here, so callers should build it from QueryPair, whose leading "&"
    // joins it to the query.
    return query + gets;
}

std::string RequestManager::GetConfigUrl(const std::string& path) const {
    // Each pair brings its own "&", so the query starts with "?&game_key=". A value that is not
    // available still sends its name, with nothing after the "=".
    return GetUrlEmpty(path) + "?" + QueryPair("game_key", GetGameKey()) + QueryPair("game_version", GetGameVersion()) +
           QueryPair("game_ab_testing", GetGameAbTesting()) +
           QueryPair("device_platform", std::to_string(GetDevicePlatform()));
}

void RequestManager::Track(std::shared_ptr<platform::HttpRequest> request, OnComplete action) {
    // An empty `action` never enters `_requests`, which is why Update can call what it finds there
    // unchecked.
    if (action) _requests.emplace_back(std::move(request), std::move(action));
    else _unwatched.push_back(std::move(request));
}

void RequestManager::DropFinishedUnwatched() {
    auto finished = std::remove_if(_unwatched.begin(), _unwatched.end(), [](const auto& request) {
        if (!request->isDone()) return false;
        // An HTTP error status is not a network error and leaves without a line here.
        if (request->isNetworkError())
            engine::Log::Warning("[Pubkit] " + request->method() + " " + request->url() +
                                 " could not be sent: " + request->error());
        return true;
    });
    // remove_if only moves the kept requests to the front; this erase shortens the list.
    _unwatched.erase(finished, _unwatched.end());
}

void RequestManager::SendGet(const std::string& uri, OnComplete action, size_t maxAnswerBytes) {
    platform::Services* services = platform::Services::Current();
    if (!services) {
        // Without platform services the callback runs before SendGet returns, not in a later
        // frame, so callers must be ready for an immediate answer.
        if (action) action(std::nullopt);
        return;
    }
    Track(services->http().Get(uri, {}, maxAnswerBytes), std::move(action));
    DebugLog("[GET] " + uri);
}

void RequestManager::SendPost(const std::string& uri, const std::string& data, OnComplete action,
                              OnFinished onFinished) {
    platform::Services* services = platform::Services::Current();
    if (!services) {
        // As in SendGet, the failure is told at once; `onFinished` is not called, since no
        // transfer was started.
        if (action) action(std::nullopt);
        return;
    }
    std::shared_ptr<platform::HttpRequest> request =
        services->http().Post(uri, data, {{"Content-Type", "application/json"}}, MAX_ANSWER_BYTES);
    if (onFinished)
        request->onFinished = [onFinished = std::move(onFinished)](const platform::HttpRequest& finished) {
            // A success whose answer ran past its bound was still a success: only its text is lost.
            long status = finished.responseCode();
            // For example, a 200 with a 20 KB answer passes the 16 KB bound: `onFinished` hears
            // success, while `action` gets nullopt from Update because the request counts as
            // failed.
            bool taken = !finished.isFailed() || (finished.answerTooLarge() && status >= 200 && status < 300);
            onFinished(taken, status, finished.retryAfterSeconds());
        };
    Track(std::move(request), std::move(action));
    DebugLog("[POST] " + uri + " = " + data);
}

void RequestManager::Update() {
    DropFinishedUnwatched();
    for (auto it = _requests.begin(); it != _requests.end(); ++it) {
        // An unfinished request is passed over, so a slow one does not hold up those sent after
        // it.
        if (!it->first->isDone()) continue;
        // Taken out first: the callback may send again, which appends to the table.
        auto [request, action] = std::move(*it);
        _requests.erase(it);
        if (request->isFailed()) {
            action(std::nullopt);
            DebugLog("[platform::HttpRequest][ERROR] " + request->url() + " " + request->error());
        } else {
            action(request->text());
        }
        // One callback per frame: three requests finished together take three frames. Going on
        // with the loop would also use `it` after the erase, and after a callback that may have
        // grown the vector.
        return;
    }
}

void RequestManager::DebugLog(const std::string& message) {
    if (!FrameworkInstance::LogsActive(VNLogCategories::PKRequests)) return;
    engine::Log::Info("[Pubkit - Request]" + message);
}

}  // namespace Varnel::Pubkit
