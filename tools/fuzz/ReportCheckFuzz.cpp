// The backend's check of a posted session report, and what the analyses then read from it.
#include <nlohmann/json.hpp>

#include "apps/devserver/report/ReportCheck.h"
#include "apps/devserver/report/ReportFacts.h"
#include "apps/devserver/report/Utf8Text.h"
#include "tools/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body = fuzz::Text(data, size);
    nlohmann::json report;
    if (devserver::ReportCheck::Parse(body, report).empty()) {
        const nlohmann::json& device = report["device_key"];  // a text or null
        devserver::ReportFacts facts = devserver::ReportFacts::Of(body, device.is_string() ? device.get<std::string>() : "", 0);
        // What passed the check can be stored anywhere: no broken text, no control character in a key.
        if (!devserver::Utf8Text::IsValid(facts.sample) || devserver::Utf8Text::HasControl(facts.deviceKey)) __builtin_trap();
        (void)report.dump();
    }
    (void)devserver::ReportCheck::Servable(body);
    (void)devserver::Utf8Text::Prefix(body, size / 2);
    if (devserver::Utf8Text::IsValid(body) && !devserver::Utf8Text::IsValid(devserver::Utf8Text::Prefix(body, size / 2)))
        __builtin_trap();
    return 0;
}
