#pragma once

#include <string>

namespace platform {

class Journal;

/// The environment an attribution partner reports to.
enum class PartnerEnvironment { Sandbox, Production };

/// How much an attribution partner writes to the log.
enum class PartnerLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

/// The start-up configuration of the app-token attribution partner.
struct AppTokenConfig {
    std::string appToken;
    PartnerEnvironment environment = PartnerEnvironment::Sandbox;
    bool allowSuppressLogLevel = false;  ///< permits PartnerLogLevel::Suppress
    PartnerLogLevel logLevel = PartnerLogLevel::Info;
};

/// The attribution partner started with an app token, simulated: it records its start.
class AppTokenPartner {
public:
    explicit AppTokenPartner(Journal& journal) : _journal(journal) {}

    /// Starts the partner; a second start is ignored, as is one without a token.
    void Start(const AppTokenConfig& config);
    /// Whether it has been started.
    bool isStarted() const { return _started; }
    /// The configuration it was started with.
    const AppTokenConfig& config() const { return _config; }

private:
    Journal& _journal;
    AppTokenConfig _config;
    bool _started = false;
};

}  // namespace platform
