#pragma once

#include <memory>
#include <string>

#include "platform/partners/ApiKeyPartnerInstance.h"

namespace platform {

/// The attribution partner reached through an API key, simulated. It hands out one instance per
/// API key; a script may Shutdown() the instance to stand for the partner losing it.
class ApiKeyPartner {
public:
    ApiKeyPartner(const SimSettings& settings, SimScheduler& scheduler, Journal& journal, AdMediation& mediation)
        : _settings(settings), _scheduler(scheduler), _journal(journal), _mediation(mediation) {}

    /// The instance for `apiKey`, created on first use (the key is a secret: journalled masked).
    std::shared_ptr<ApiKeyPartnerInstance> GetInstance(const std::string& apiKey);
    /// The live instance, or null.
    std::shared_ptr<ApiKeyPartnerInstance> instance() const { return _instance; }
    /// Drops the instance; holders keep theirs, which is no longer the partner's.
    void Shutdown() { _instance.reset(); }
    /// Whether `instance` is the partner's live instance.
    bool IsLive(const std::shared_ptr<ApiKeyPartnerInstance>& instance) const {
        return instance && instance == _instance;
    }

private:
    const SimSettings& _settings;
    SimScheduler& _scheduler;
    Journal& _journal;
    AdMediation& _mediation;
    std::string _apiKey;
    std::shared_ptr<ApiKeyPartnerInstance> _instance;
};

}  // namespace platform
