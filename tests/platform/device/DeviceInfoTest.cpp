/*
 * Checks the facts DeviceInfo reports, the life of its identifiers, and the network state beside
 * it. Some facts come from settings given to Make, others from the machine, so those are checked
 * for form or a lower bound instead of a fixed value. The advertising identifier is answered by a
 * callback that needs simulated time, which the tests advance with Step.
 */
#include "platform/device/DeviceInfo.h"

#include <gtest/gtest.h>

#include "platform/device/NetworkReachability.h"
#include "tests/platform/ServicesFixture.h"
#include "tests/platform/TempDir.h"

namespace platform {
namespace {

TEST(DeviceInfo, LanguageNamesComeFromTheLocale) {
    // The encoding after the dot and the modifier after @ do not affect the name. The region
    // matters for Chinese, where CN gives simplified and TW gives traditional. Locales without a
    // known language, the empty one included, give Unknown.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US.UTF-8", "English"}, {"fr_FR", "French"},   {"de", "German"},
        {"pt_BR.utf8@euro", "Portuguese"}, {"zh_CN.UTF-8", "Chinese (simplified)"},
        {"zh_TW", "Chinese (traditional)"}, {"nb_NO", "Norwegian"}, {"he_IL", "Hebrew"},
        {"C", "Unknown"}, {"POSIX", "Unknown"}, {"", "Unknown"}, {"xx_YY", "Unknown"},
    };
    for (const auto& [locale, name] : cases) EXPECT_EQ(DeviceInfo::LanguageFromLocale(locale), name) << locale;
}

class DeviceInfoTest : public testing::ServicesTest {};

TEST_F(DeviceInfoTest, FactsComeFromTheMachineAndTheApplication) {
    Make({"app.version=1.2.3", "app.installerName=com.android.vending", "device.language=Spanish"});
    DeviceInfo& device = services->device();
    EXPECT_EQ(device.identifier(), "com.varnel.parasol");
    EXPECT_EQ(device.productName(), "Parasol");
    EXPECT_EQ(device.version(), "1.2.3");
    EXPECT_EQ(device.installerName(), "com.android.vending");
    EXPECT_EQ(device.systemLanguage(), "Spanish");
    EXPECT_TRUE(device.isDeveloperBuild());
    EXPECT_GT(device.systemMemorySize(), 0);
    EXPECT_GE(device.processorCount(), 1);
    EXPECT_FALSE(device.processorType().empty());
    EXPECT_FALSE(device.deviceModel().empty());
    // A search from the end limited to position 0 is a prefix test: it gives 0 only when the text
    // starts with "Linux ".
    EXPECT_EQ(device.operatingSystem().rfind("Linux ", 0), 0u);
    // The bound also catches a wrong unit, since the same moment in seconds would be a thousand
    // times smaller.
    EXPECT_GT(DeviceInfo::UnixTimeMilliseconds(), 1700000000000LL);
    EXPECT_EQ(device.deviceUniqueIdentifier().size(), 32u);
}

TEST(DeviceIdentifiers, AreStableForTheInstallation) {
    testing::TempDir dir;
    SimSettings settings;
    SimScheduler scheduler;
    Journal journal;
    // The temporary DeviceInfo is destroyed at the end of this statement. The next one shares the
    // folder but not the object, so an equal identifier has to come from what the folder keeps.
    std::string first = DeviceInfo(dir.path(), settings, scheduler, journal).deviceUniqueIdentifier();
    EXPECT_EQ(DeviceInfo(dir.path(), settings, scheduler, journal).deviceUniqueIdentifier(), first);
    // A different folder stands for another installation and must get a different identifier,
    // although the machine is the same.
    testing::TempDir other;
    EXPECT_NE(DeviceInfo(other.path(), settings, scheduler, journal).deviceUniqueIdentifier(), first);
}

TEST_F(DeviceInfoTest, TheAdvertisingIdentifierIsAnsweredLaterAndEmptyWhenTrackingIsLimited) {
    for (bool limited : {false, true}) {
        // Make is called again in both rounds so that the setting is in force before the request.
        Make({std::string("device.limitAdTracking=") + (limited ? "true" : "false")});
        std::vector<std::pair<std::string, bool>> answers;
        EXPECT_TRUE(services->device().RequestAdvertisingIdentifier(
            [&](const std::string& id, bool tracking, const std::string&) { answers.emplace_back(id, tracking); }));
        // The request must not answer from inside the call, so a caller can finish its own work
        // before the callback runs.
        EXPECT_TRUE(answers.empty());
        Step(0.5);
        ASSERT_EQ(answers.size(), 1u);
        // With tracking limited the callback still comes once, but with an empty identifier and
        // false. Otherwise it brings an identifier and true.
        EXPECT_EQ(answers[0].first.empty(), limited);
        EXPECT_EQ(answers[0].second, !limited);
        if (!limited) {
            EXPECT_EQ(answers[0].first.size(), 36u);
        }
    }
}

TEST_F(DeviceInfoTest, ReachabilityFollowsTheOverride) {
    Make({"network.reachability=none"});
    NetworkReachability& network = services->network();
    EXPECT_EQ(network.reachability(), Reachability::NotReachable);
    network.SetOverride(Reachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(network.reachability(), Reachability::ReachableViaCarrierDataNetwork);
    // Clearing the override does not bring back the none given to Make: after the step the state
    // has to equal what the machine's interfaces say at that moment.
    network.SetOverride(std::nullopt);
    Step(1);
    EXPECT_EQ(network.reachability(), NetworkReachability::ReadInterfaces());
}

}  // namespace
}  // namespace platform
