/*
 * Accepts the first start that carries a token and keeps its configuration, while journalling each
 * attempt with its outcome.
 */
#include "platform/partners/AppTokenPartner.h"

#include "engine/core/Log.h"
#include "platform/core/Journal.h"

namespace platform {

void AppTokenPartner::Start(const AppTokenConfig& config) {
    JournalArgs args{{"appToken", Journal::Mask(config.appToken)},
                     {"environment", config.environment == PartnerEnvironment::Production ? "production" : "sandbox"},
                     {"allowSuppressLogLevel", config.allowSuppressLogLevel ? "true" : "false"},
                     {"logLevel", std::to_string(static_cast<int>(config.logLevel))}};
    // Worked out before _started changes. A second start reads "ignored" even if its token is
    // empty, because that test comes first.
    const char* result = _started ? "ignored" : config.appToken.empty() ? "no app token" : "started";
    _journal.Call("partners.apptoken", "Start", std::move(args), result);
    if (_started || config.appToken.empty()) return;
    _started = true;
    _config = config;
    // Suppress silences the line only when the configuration also permits it; Suppress alone still
    // logs.
    bool quiet = config.logLevel == PartnerLogLevel::Suppress && config.allowSuppressLogLevel;
    if (!quiet) engine::Log::Info("[Attribution] started");
}

}  // namespace platform
