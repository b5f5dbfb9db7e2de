// The game's reading of the configuration the backend serves: merged with the kept copy, applied
// to the record, and logged.
#include "framework/core/VNConfig.h"
#include "framework/core/VNRemoteConfig.h"
#include "tools/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpOnce();
    std::string text = fuzz::Text(data, size);
    // The first half is the kept copy, the rest what is served now.
    std::string previous = text.substr(0, text.size() / 2), served = text.substr(text.size() / 2);
    std::string merged = Varnel::Pubkit::VNRemoteConfig::Merged(served, previous);
    Varnel::Pubkit::VNConfig config;
    (void)Varnel::Pubkit::VNRemoteConfig::Apply(merged, config);
    (void)Varnel::Pubkit::VNRemoteConfig::Apply(served, config);
    (void)Varnel::Pubkit::VNRemoteConfig::InForce(config);
    return 0;
}
