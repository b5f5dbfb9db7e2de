/*
 * Checks DataManager and its base ADataManager against in-memory test services: values go in
 * through the manager and are read back both through it and as raw preference keys. The raw reads
 * pin down the key format, the manager's reads the defaults and limits.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/flow/DataManager.h"
#include "platform/services/Services.h"
#include "tests/support/TestWorld.h"

namespace {

class PrefixedStore : public ADataManager {
public:
    // Prefix and version enclose the key, so "abc" is stored as "X_abc3".
    PrefixedStore() : ADataManager("X_", 3) {}
};

class DataManagerTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the services exist before the
    // DataManager is added and outlive the world holding it.
    std::unique_ptr<platform::Services> services = platform::Services::ForTests();
    testing_support::TestWorld test;
    DataManager* data = test.Create("Data")->AddComponent<DataManager>();
    platform::Preferences& prefs = services->prefs();
};

}  // namespace

TEST_F(DataManagerTest, AFreshInstallReadsTheDefaults) {
    EXPECT_EQ(VNBehaviour::DATAMANAGER->get(), data);
    EXPECT_EQ(data->GetLevel(), 1);
    EXPECT_EQ(data->GetPseudo(), "Player");
    EXPECT_EQ(data->GetNumCharacter(), -1);
    EXPECT_FALSE(prefs.HasKey("NUMCHARACTER01"));
    // This query also writes: the key absent one line above exists afterwards.
    EXPECT_FALSE(data->IsUnlockNumCharacter(4));
    EXPECT_EQ(prefs.GetInt("NUMCHARACTER01"), 1);  // the first ask unlocks character 0
}

TEST_F(DataManagerTest, LevelsRiseByOneAndNeverFallBelowOne) {
    struct Case {
        int stored;
        bool next;
        int expected;
    };
    const Case cases[] = {{7, true, 8}, {1, false, 1}, {5, false, 4}};
    for (const Case& c : cases) {
        data->SetInt(DataManager::LEVEL, c.stored);
        EXPECT_EQ(c.next ? data->NextLevel() : data->PrevLevel(), c.expected);
        EXPECT_EQ(prefs.GetInt("LEVEL1"), c.expected);
    }
}

// Stored values from an older build or a damaged store are read as the nearest valid one.
TEST_F(DataManagerTest, ANegativeLevelReadsAsTheFirstAndACountAtItsMaximumStays) {
    data->SetInt(DataManager::LEVEL, -4);
    EXPECT_EQ(data->GetLevel(), 1);
    // The step starts from the corrected level 1, giving 2 and not -3.
    EXPECT_EQ(data->NextLevel(), 2);
    data->SetInt(DataManager::LEVEL, std::numeric_limits<int>::max());
    // One more would overflow int, so the value stays where it is.
    EXPECT_EQ(data->NextLevel(), std::numeric_limits<int>::max());
    // "COUNT" is not stored yet, so the count starts from the given 41.
    EXPECT_EQ(data->IncrementInt("COUNT", 41), 42);
    EXPECT_EQ(data->GetInt("COUNT"), 42);
}

TEST_F(DataManagerTest, KeysCarryPrefixAndVersionAndBoolsAreOneOrZero) {
    auto* store = test.Create("Store")->AddComponent<PrefixedStore>();
    store->SetString("abc", "value");
    EXPECT_EQ(prefs.GetString("X_abc3"), "value");
    EXPECT_TRUE(store->GetBool("absent", true));
    store->SetInt("flag", 2);
    // A stored 2 is not 1 and reads as false; the default of true applies only to an absent key.
    EXPECT_FALSE(store->GetBool("flag", true));
    store->SetBool("flag", true);
    EXPECT_EQ(prefs.GetInt("X_flag3"), 1);
    EXPECT_EQ(store->GetObjectJson("none"), "{}");
    EXPECT_EQ(store->GetArrayJson("none"), "[]");

    store->DeleteAll();
    // Without an argument DeleteAll leaves the stored key alone. With true it also removes LEVEL1,
    // which another manager wrote.
    EXPECT_TRUE(prefs.HasKey("X_abc3"));
    data->SetInt(DataManager::LEVEL, 3);
    store->DeleteAll(true);
    EXPECT_FALSE(prefs.HasKey("X_abc3"));
    EXPECT_FALSE(prefs.HasKey("LEVEL1"));
}

TEST_F(DataManagerTest, SaveIsRaisedOnPauseAndQuitButNotOnResume) {
    int saves = 0;
    data->onSave.Add([&] { ++saves; });
    test.world().SendPause(true);
    test.world().SendPause(false);
    // Checked after both calls, so a save raised on resume would make this 2.
    EXPECT_EQ(saves, 1);
    test.world().Quit();
    EXPECT_EQ(saves, 2);
}
