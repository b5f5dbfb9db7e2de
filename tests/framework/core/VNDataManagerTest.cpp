/*
 * Checks the player data kept in the prefs: switches, consents, counters, first launch time and
 * revenue table. The fixture puts VNManager, MmpManager and VNDataManager on one object, so a
 * counter raised in the data store, or a game reported to the framework, can be followed to the
 * event sent to the partners. The last test builds its own world per case, because the kind of
 * install must be set before the services exist.
 */
#include <gtest/gtest.h>

#include "framework/ads/MmpManager.h"
#include "framework/core/VNDataManager.h"
#include "framework/assembly/VNManager.h"
#include "base/AResourcesManager.h"
#include "platform/services/Services.h"
#include "tests/support/TestWorld.h"

using namespace Varnel::Pubkit;

namespace {

// The framework object with only the data store and the partner selector, built in code.
class VNDataManagerTest : public ::testing::Test {
protected:
    // The object stays inactive while it is put together, so that its components start with the
    // config set and their siblings in place. Activating it earlier would start VNManager without
    // its config.
    void SetUp() override {
        engine::GameObject* object = test.Create("VNManager");
        object->SetActive(false);
        framework = object->AddComponent<VNManager>();
        framework->vnConfig = std::make_shared<VNConfig>();
        partners = object->AddComponent<MmpManager>();
        data = object->AddComponent<VNDataManager>();
        object->SetActive(true);
    }

    // Members are destroyed in reverse order, so the world and its components go before the log
    // and the services they use. Keep the world declared after both.
    std::unique_ptr<platform::Services> services = platform::Services::ForTests();
    testing_support::LogCapture log;
    testing_support::TestWorld test;
    // Plain pointers into the world, which owns the components.
    VNManager* framework = nullptr;
    MmpManager* partners = nullptr;
    VNDataManager* data = nullptr;
};

}  // namespace

TEST_F(VNDataManagerTest, AFreshInstallHasSwitchesOnConsentsGivenAndEnglish) {
    EXPECT_EQ(framework->dataManager.get(), data);
    EXPECT_TRUE(data->GetVibration() && data->GetSoundEffect() && data->GetSoundMusic());
    EXPECT_TRUE(data->GetGdprAds() && data->GetGdprAnalytics());
    EXPECT_EQ(data->GetLanguage(), "EN");
    EXPECT_FALSE(data->HasPlayerSample());
    EXPECT_TRUE(data->GetGarnetRevenue().empty());
    // The first launch time is written as the store starts, without any call from the test.
    EXPECT_TRUE(services->prefs().HasKey("TIMESTAMP1"));
}

TEST_F(VNDataManagerTest, SwitchesAreOnOnlyForOneAndToggleBackToOne) {
    data->ToggleSoundMusic();
    data->ToggleSoundMusic();
    EXPECT_EQ(services->prefs().GetInt("SOUNDMUSIC1"), 1);
    // The value 2 is neither on nor off: the getter accepts 1 alone, so the switch reads as off,
    // and toggling from off writes 1.
    data->SetInt(VNDataManager::SOUNDEFFECT, 2);
    EXPECT_FALSE(data->GetSoundEffect());
    data->ToggleSoundEffect();
    EXPECT_EQ(services->prefs().GetInt("SOUNDEFFECT1"), 1);
}

TEST_F(VNDataManagerTest, MilestonesSendOneEventAtTheirCountOnly) {
    // Eleven calls pass the mark of ten, which shows that the event isn't sent again at 11.
    for (int i = 0; i < 11; ++i) data->IncrementInterstitialsNb();
    for (int i = 0; i < 2; ++i) data->IncrementRewardedsNb();
    // A lost level counts as played but not as won, so the totals below end at 4 played and 3 won.
    data->IncrementLevelPlayed(false);
    data->IncrementLevelPlayed(true);
    data->IncrementLevelPlayed(true);
    data->IncrementLevelPlayed(true);
    EXPECT_EQ(partners->sentEvents(),
              (std::vector<std::string>{"10_interstitials_watched", "2_rewardeds_watched", "1_level_played",
                                        "3_level_reached"}));
    EXPECT_EQ(data->GetLevelPlayed(), 4);
    EXPECT_EQ(data->GetLevelWon(), 3);
}

TEST_F(VNDataManagerTest, TheFirstLaunchTimeIsKeptAndTheRevenueTableRoundTrips) {
    int first = services->prefs().GetInt("TIMESTAMP1");
    // A second store over the same prefs plays the part of a later launch, which must leave the
    // first launch time as it is.
    auto* again = test.Create("Again")->AddComponent<VNDataManager>();
    EXPECT_EQ(services->prefs().GetInt("TIMESTAMP1"), first);
    // Both stores may start within the same second, so a difference of 0 is valid.
    EXPECT_GE(again->GetDiffTimestamp(), 0);
    // 0.25 and 1.5 are exact in binary, so the doubles can be compared for equality after the trip
    // through text.
    data->SetGarnetRevenue({{"interstitial", 0.25}, {"banner", 1.5}});
    EXPECT_EQ(data->GetGarnetRevenue(), (std::map<std::string, double>{{"banner", 1.5}, {"interstitial", 0.25}}));
    // Text that can't be parsed must read as an empty table and log one error instead of stopping
    // the caller.
    data->SetObjectJson(VNDataManager::GARNET_REVENUE, "not json");
    EXPECT_TRUE(data->GetGarnetRevenue().empty());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

TEST_F(VNDataManagerTest, GamesCountOnceAndAFinishWithoutAStartIsIgnored) {
    // No game is running yet, so this finish must not count as a level played.
    framework->OnGameFinished(false, 0);
    EXPECT_EQ(data->GetLevelPlayed(), 0);
    framework->OnGameStarted(3);
    // A repeated start belongs to the game already running, so the game count stays at 1.
    framework->OnGameStarted(3);
    framework->OnGameFinished(true, 0);
    EXPECT_EQ(data->GetPlayerGameCount(), 1);
    EXPECT_EQ(data->GetLevelPlayed(), 1);
    EXPECT_EQ(data->GetLevelWon(), 1);
}

TEST_F(VNDataManagerTest, OnlyTheTwentiethLaunchListensForThePartnersStart) {
    // 19 and 21 lie on either side of the mark. The single event expected below shows that neither
    // of them added a listener.
    for (int launches : {19, 21, 20}) {
        data->SetPlayerLaunchCount(launches);
        framework->CheckMmpLaunchCountEvent();
    }
    // Plays the partners' start, which the listener added at the twentieth launch waits for.
    partners->OnMmpsInit.Invoke();
    EXPECT_EQ(partners->sentEvents(), (std::vector<std::string>{"20_game_launch"}));
}

TEST(VNManagerTest, OnlyAStoreInstallSwitchesTheDebugSettingsOffAndTheLoaderFollowsItsCategory) {
    // activeLogs is a set of bits: the loader has bit 1, so 1 lets its line through and 6 (2 + 4)
    // does not. A store install turns even 7, all three bits, into 0.
    struct Case {
        bool developer;
        int assetLogs;
        int logsInForce;
        bool loaderLogs;
    };
    // 6 enables the request queue and the mediation service, not the resource loader.
    const Case cases[] = {{false, 7, 0, false}, {true, 6, 6, false}, {true, 1, 1, true}};
    for (const Case& c : cases) {
        const char* build = c.developer ? "app.developerBuild=true" : "app.developerBuild=false";
        auto services = platform::Services::ForTests({build});
        testing_support::LogCapture log;
        testing_support::TestWorld test;
        engine::GameObject* object = test.Create("VNManager");
        object->SetActive(false);
        auto* framework = object->AddComponent<VNManager>();
        auto config = std::make_shared<VNConfig>();
        config->activeLogs = c.assetLogs;
        // The framework shares this config object, so what it switches off at activation can be
        // read back through the test's own pointer.
        framework->vnConfig = config;
        object->SetActive(true);
        EXPECT_EQ(config->activeLogs, c.logsInForce);
        EXPECT_EQ(config->ABDebugLog, c.developer);

        test.Create("Loader")->AddComponent<AResourcesManager>()->DebugLog("maps");
        EXPECT_EQ(log.Count("[Pubkit - Ressource Loader] maps", engine::LogLevel::Info), c.loaderLogs ? 1 : 0);
    }
}
