#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

/// The player's A/B sample: drawn once at random among the configured samples (control first,
/// equal shares), stored on the device and kept for the life of the installation. Full sample
/// names carry the test version as a prefix ("2-fast"), so a new version never mixes with an old one.
class ABTestingManager : public BaseManager {
    ENGINE_REFLECT(ABTestingManager, BaseManager)

    static inline const std::string CONTROL = "control";

    void Awake() override;
    void Start() override;

    /// `sample` trimmed; unless `allVersion`, prefixed with the test version and "-".
    std::string ConvertSample(const std::string& sample, bool allVersion = false) const;
    /// The full names of control and of every configured sample; empty when none is configured.
    std::vector<std::string> GetABSamples() const;
    /// The share of each sample.
    float GetABPercent() const;
    /// Draws and stores the sample, unless one is stored.
    void GenerateSample();
    /// Stores `sample` (the empty text included); none deletes the stored one.
    void SetSample(const std::optional<std::string>& sample);
    /// The stored sample, "" when none.
    std::string GetSample() const;
    bool IsSample() const;
    /// The player's sample for this run (a forced sample in test builds, not stored).
    std::string GetPlayerSample();
    /// Whether the player's sample is the full name of `a`; the answer holds for the run.
    bool IsPlayerSample(const std::string& a);
    /// Whether the player's sample is of the current version and contains `a`.
    bool IsPlayerSampleContains(const std::string& a);
    static bool ABSamplesContain(const std::vector<std::string>& abSamples, const std::string& test);

private:
    std::string VersionPrefix() const;

    std::map<std::string, bool> _results;
    std::optional<std::string> _sample;
};

}  // namespace Varnel::Pubkit
