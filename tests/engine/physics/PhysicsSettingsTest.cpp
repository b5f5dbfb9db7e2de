#include <gtest/gtest.h>

#include "engine/physics/PhysicsSettings.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::PhysicsSettings;

TEST(PhysicsSettingsTest, ReadsLayersMatrixGravityAndTriggerDefault) {
    testing_support::LogCapture log;
    PhysicsSettings settings = PhysicsSettings::Parse(R"({
        "layers": ["Default", "", "", "", "", "", "", "", "Player", "Sword"],
        "ignoredCollisions": [["Player", "Sword"]],
        "gravity": [0, -20, 0],
        "queriesHitTriggers": false
    })", "Settings/Physics.json");
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
    EXPECT_EQ(settings.FindLayer("Sword"), 9);
    EXPECT_EQ(settings.FindLayer(""), -1);
    EXPECT_FALSE(settings.LayersMeet(8, 9));
    EXPECT_FALSE(settings.LayersMeet(9, 8));
    EXPECT_TRUE(settings.LayersMeet(8, 8));
    EXPECT_TRUE(settings.LayersMeet(0, 31));
    EXPECT_EQ(settings.gravity.y, -20.0f);
    EXPECT_FALSE(settings.queriesHitTriggers);
}

TEST(PhysicsSettingsTest, BadEntriesAreReportedAndTheRestIsRead) {
    testing_support::LogCapture log;
    PhysicsSettings settings = PhysicsSettings::Parse(R"({
        "layers": ["Default", 5, "", "", "", "", "", "", "Player"],
        "ignoredCollisions": [["Player", "Nobody"], ["Player"], ["Player", "Default"]],
        "gravity": "down",
        "colour": "blue"
    })", "Settings/Physics.json");
    EXPECT_EQ(log.Count("Content error in Settings/Physics.json at /layers/1"), 1);
    EXPECT_EQ(log.Count("at /ignoredCollisions/0: unknown layer \"Nobody\""), 1);
    EXPECT_EQ(log.Count("at /ignoredCollisions/1"), 1);
    EXPECT_EQ(log.Count("at /gravity"), 1);
    EXPECT_EQ(log.Count("at /colour: unknown field"), 1);
    EXPECT_EQ(settings.FindLayer("Player"), 8);
    EXPECT_FALSE(settings.LayersMeet(8, 0));
    EXPECT_EQ(settings.gravity.y, -9.81f);

    log.Clear();
    PhysicsSettings::Parse("{ not json", "Settings/Physics.json");
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

}  // namespace
