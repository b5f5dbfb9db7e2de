#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/browser/Browser.h"
#include "platform/http/HttpClient.h"

namespace platform {

/// What Services is built from: the app fills it from its command line.
struct ServicesOptions {
    std::string dataDir;                 ///< --data-dir; empty: the user's XDG data folder + "/parasol"
    std::string journalPath;             ///< --journal FILE; empty: the journal stays in memory
    std::string settingsPath;            ///< simulation settings file (JSON); empty: the defaults
    std::vector<std::string> overrides;  ///< each --sim key=value, applied after the file, in order
    uint64_t seed = 1;                   ///< seed of the simulated services
    HttpClientOptions http;              ///< HTTP limits
    BrowserOptions browser;              ///< how pages open
};

}  // namespace platform
