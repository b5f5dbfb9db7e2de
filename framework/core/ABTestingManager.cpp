#include "framework/core/ABTestingManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/VNConfig.h"
#include "base/VNBehaviour.h"

namespace Varnel::Pubkit {
namespace {

std::string Trim(const std::string& text) {
    const char* blanks = " \t\n\r\f\v";
    // A text of blanks only has no first character to keep and gives "".
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

void ABTestingManager::Reflect(engine::TypeBuilder<ABTestingManager>&) {}

void ABTestingManager::Awake() {
    EnterSlot<ABTestingManager>(*this);
}

void ABTestingManager::Start() {
    const VNConfig* config = frameworkConfig();
    if (!config || !config->ABDebugLog) return;
    // Without samples there is no test: say so, rather than end the line on nothing.
    const std::string sample = GetPlayerSample();
    engine::Log::Info("[AB Testing] : " + (sample.empty() ? std::string("none (no A/B samples configured)") : sample));
}

std::string ABTestingManager::VersionPrefix() const {
    const VNConfig* config = frameworkConfig();
    int version = _test ? _test->version : config ? config->ABVersion : 1;
    return std::to_string(version) + "-";
}

std::string ABTestingManager::ConvertSample(const std::string& sample, bool allVersion) const {
    return allVersion ? Trim(sample) : VersionPrefix() + Trim(sample);
}

std::vector<std::string> ABTestingManager::GetABSamples() const {
    const VNConfig* config = frameworkConfig();
    const std::vector<std::string>* configured = _test ? &_test->samples : config ? &config->ABSamples : nullptr;
    if (!configured || configured->empty()) return {};
    std::vector<std::string> samples{ConvertSample(CONTROL)};
    for (const std::string& sample : *configured) samples.push_back(ConvertSample(sample));
    return samples;
}

// Control counts as a share too: two configured samples give each group one third.
float ABTestingManager::GetABPercent() const { return 1.0f / static_cast<float>(GetABSamples().size()); }

bool ABTestingManager::StoredSampleBelongs() const {
    if (!IsSample()) return false;
    std::vector<std::string> samples = GetABSamples();
    std::string stored = GetSample();
    return samples.empty() ? stored.empty() : ABSamplesContain(samples, stored);
}

void ABTestingManager::OnTestKnown(int version, const std::vector<std::string>& samples) {
    _test = Test{version, samples};
    // The run's answers were given before the test was known: they are asked again of it.
    _sample.reset();
    _results.clear();
    std::string before = GetSample();
    bool redraw = IsSample() && !StoredSampleBelongs();
    GetPlayerSample();
    if (redraw)
        engine::Log::Info("[AB Testing] the stored sample \"" + before + "\" is not of the test in force: drawn again, \"" +
                          GetSample() + "\"");
}

void ABTestingManager::GenerateSample() {
    if (StoredSampleBelongs()) return;  // a player keeps their group for the life of a test
    std::vector<std::string> samples = GetABSamples();
    float r = engine::Random::value();
    // The draw may be exactly 1, which no bound lies above: it belongs to the last sample, or the
    // player would be stored in no group at all, for good.
    std::string chosen = samples.empty() ? "" : samples.back();
    for (size_t i = 0; i < samples.size(); ++i) {
        if (r < GetABPercent() * static_cast<float>(i + 1)) {
            chosen = samples[i];
            break;
        }
    }
    SetSample(chosen);
}

void ABTestingManager::SetSample(const std::optional<std::string>& sample) {
    VNDataManager* data = FindManager<VNDataManager>();
    if (!data) return;
    if (sample) data->SetPlayerSample(*sample);
    else if (data->HasPlayerSample()) data->DeletePlayerSample();
}

std::string ABTestingManager::GetSample() const {
    VNDataManager* data = FindManager<VNDataManager>();
    return data ? data->GetPlayerSample() : "";
}

bool ABTestingManager::IsSample() const {
    VNDataManager* data = FindManager<VNDataManager>();
    return data && data->HasPlayerSample();
}

std::string ABTestingManager::GetPlayerSample() {
    if (_sample) return *_sample;
    const VNConfig* config = frameworkConfig();
    bool forced = VNBehaviour::IsTestBuild() && config && !config->ABForcedSample.empty();
    // Before the test is known nothing is drawn (nor kept for the run): a draw from the shipped
    // settings would hold a player out of the test the backend is about to name.
    if (!_test) return forced ? ConvertSample(config->ABForcedSample) : GetSample();
    GenerateSample();
    _sample = forced ? ConvertSample(config->ABForcedSample) : GetSample();
    return *_sample;
}

bool ABTestingManager::IsPlayerSample(const std::string& a) {
    auto found = _results.find(a);
    // A cached answer cannot go stale, since `_sample` does not change once it is set.
    if (found != _results.end()) return found->second;
    bool result = GetPlayerSample() == ConvertSample(a);
    _results.emplace(a, result);
    return result;
}

bool ABTestingManager::IsPlayerSampleContains(const std::string& a) {
    std::string sample = GetPlayerSample();
    // Matches at position 0 only. The hyphen in the prefix keeps version 1 from matching
    // "12-fast".
    if (sample.rfind(VersionPrefix(), 0) != 0) return false;
    return sample.find(a) != std::string::npos;
}

bool ABTestingManager::ABSamplesContain(const std::vector<std::string>& abSamples, const std::string& test) {
    // Compares whole texts, so "fast" is not found in a list that holds "2-fast".
    return std::find(abSamples.begin(), abSamples.end(), test) != abSamples.end();
}

}  // namespace Varnel::Pubkit
