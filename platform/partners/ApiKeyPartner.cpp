/*
 * Hands out one shared instance and replaces it when another key is asked for or after Shutdown
 * has dropped it.
 */
#include "platform/partners/ApiKeyPartner.h"

#include "platform/core/Journal.h"

namespace platform {

std::shared_ptr<ApiKeyPartnerInstance> ApiKeyPartner::GetInstance(const std::string& apiKey) {
    // Decided before _apiKey changes, so the journal entry can tell a new instance from an
    // existing one.
    bool fresh = !_instance || apiKey != _apiKey;
    _journal.Call("partners.apikey", "GetInstance", {{"apiKey", Journal::Mask(apiKey)}}, fresh ? "new" : "existing");
    if (fresh) {
        _apiKey = apiKey;
        _instance = std::make_shared<ApiKeyPartnerInstance>(Journal::Mask(apiKey), _settings, _scheduler, _journal,
                                                            _mediation);
    }
    return _instance;
}

}  // namespace platform
