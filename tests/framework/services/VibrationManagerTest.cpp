/*
 * Checks when a haptic request reaches the phone and when it is dropped, by reading back the
 * presets the test services recorded. A test calls Start first, because the manager pointer stays
 * null until the framework has started with the wanted feature switch. Requests then go through
 * the manager, and Played lists what got through, in playing order.
 */
#include <gtest/gtest.h>

#include "framework/core/VNDataManager.h"
#include "framework/services/VibrationManager.h"
#include "tests/framework/FrameworkFixture.h"

using namespace Varnel::Pubkit;
using platform::HapticPreset;

namespace {

class VibrationManagerTest : public ::testing::Test {
protected:
    void Start(bool feature = true) {
        VNConfig config;
        config.Vibration = feature;
        fixture.Start(config, [this](engine::GameObject& root) { haptics = root.AddComponent<VibrationManager>(); });
    }
    std::vector<HapticPreset> Played() {
        std::vector<HapticPreset> presets;
        for (const auto& played : fixture.services->haptics().played()) presets.push_back(played.preset);
        return presets;
    }

    FrameworkFixture fixture;
    VibrationManager* haptics = nullptr;
};

}  // namespace

TEST_F(VibrationManagerTest, EachPresetAndKeyHasItsOwnCooldown) {
    Start();
    haptics->LightImpact(0.5f, "a");
    fixture.test.StepSeconds(0.2);
    // Only 0.2 s of the 0.5 s cooldown has passed for this preset and key. The next two calls
    // differ in key or preset, so they still play.
    haptics->LightImpact(0.5f, "a");  // swallowed
    haptics->LightImpact(0.5f, "b");
    haptics->MediumImpact(0.5f, "a");
    EXPECT_EQ(Played(), (std::vector<HapticPreset>{HapticPreset::LightImpact, HapticPreset::LightImpact,
                                                   HapticPreset::MediumImpact}));
    // The first play is now 0.55 s old, past its cooldown. Had the swallowed request restarted the
    // wait, only 0.35 s would count and the size would stay 3.
    fixture.test.StepSeconds(0.35);
    haptics->LightImpact(0.5f, "a");
    EXPECT_EQ(Played().size(), 4u);
    EXPECT_EQ(haptics->vibrations().count("LightImpact-a"), 1u);
}

TEST_F(VibrationManagerTest, SmartImpactPicksByStrengthWithTheBoundsFallingLighter) {
    Start();
    const std::pair<float, HapticPreset> cases[] = {{0.67f, HapticPreset::HeavyImpact},
                                                    {0.66f, HapticPreset::MediumImpact},
                                                    {0.34f, HapticPreset::MediumImpact},
                                                    {0.33f, HapticPreset::LightImpact},
                                                    {0.2f, HapticPreset::LightImpact}};
    for (const auto& [impact, preset] : cases) {
        // A zero cooldown and a separate key per strength keep one case from swallowing the next.
        haptics->SmartImpact(impact, 0, std::to_string(impact));
        EXPECT_EQ(Played().back(), preset) << impact;
    }
}

TEST_F(VibrationManagerTest, ThePlayersSwitchOffPlaysNothingAndWritesNoEntry) {
    Start();
    fixture.data->SetVibration(false);
    haptics->HeavyImpact();
    haptics->Success();
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(haptics->vibrations().empty());
}

TEST_F(VibrationManagerTest, TheFeatureSwitchedOffInTheConfigurationPlaysNothing) {
    Start(false);
    haptics->Warning();
    EXPECT_TRUE(Played().empty());
}
