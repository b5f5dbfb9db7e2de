#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

/// The player's A/B sample: drawn at random among the configured samples (control first, equal
/// shares) and stored on the device. Full sample names carry the test version as a prefix
/// ("2-fast"), so a new version never mixes with an old one.
///
/// When an install draws: once the test in force is known, that is once the backend's copy of the
/// configuration has arrived (its ABVersion and ABSamples over the shipped ones), or the request
/// for it has failed (then the launch's own configuration). A test the backend starts or changes
/// thus enrols its players at their next launch, not one launch later. The stored sample is kept
/// while it is one of the test's samples (the empty one when the test has none), so a player stays
/// in their group for the life of a test; a new ABVersion, or a sample the test no longer has,
/// draws again. Until the test is known, the stored sample is answered as it stands, undrawn.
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
    /// Draws and stores the sample, unless the stored one belongs to the test in force.
    void GenerateSample();
    /// The test in force once the backend's configuration is known: from now on the player's
    /// sample is drawn from it (and drawn again when the stored one is not of it).
    void OnTestKnown(int version, const std::vector<std::string>& samples);
    /// Whether OnTestKnown has been told the test.
    bool testKnown() const { return _test.has_value(); }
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
    struct Test {
        int version = 1;
        std::vector<std::string> samples;
    };
    std::string VersionPrefix() const;
    bool StoredSampleBelongs() const;

    std::optional<Test> _test;
    std::map<std::string, bool> _results;
    std::optional<std::string> _sample;
};

}  // namespace Varnel::Pubkit
