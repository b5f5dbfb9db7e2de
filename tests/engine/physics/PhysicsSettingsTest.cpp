/*
 * Parses physics settings from JSON text and checks both the values read and the errors logged. A
 * bad entry costs only itself: Parse still returns settings, with defaults or the remaining
 * entries in place. The LogCapture is made before Parse in each test, so that it is there to
 * receive what parsing logs.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsSettings.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::PhysicsSettings;

// A layer's number is its index in the array: "Default" is 0, seven empty names fill 1 to 7,
// "Player" is 8 and "Sword" 9.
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
    // Empty names mark unnamed slots, so looking one up must give -1 and not the first empty
    // index.
    EXPECT_EQ(settings.FindLayer(""), -1);
    // One listed pair counts both ways round, and does not stop a layer from meeting itself.
    EXPECT_FALSE(settings.LayersMeet(8, 9));
    EXPECT_FALSE(settings.LayersMeet(9, 8));
    EXPECT_TRUE(settings.LayersMeet(8, 8));
    // Layer 31 lies past the ten names listed, yet it still has a place in the matrix and meets
    // others by default.
    EXPECT_TRUE(settings.LayersMeet(0, 31));
    EXPECT_EQ(settings.gravity.y, -20.0f);
    EXPECT_FALSE(settings.queriesHitTriggers);
}

TEST(PhysicsSettingsTest, AGravityPastTheRangeOfAFloatIsAnErrorAndTheDefaultStays) {
    // The first three read: -3.4e38 is just inside a float's limit of about 3.403e38, the large
    // integer is about 1.8e19, and 1e-60 is merely too small to keep, which is no error. The last
    // three fail.
    struct Case {
        const char* gravity;
        const char* message;  ///< "" when it reads
        float y;
    } cases[] = {
        {"[0, -3.4e38, 0]", "", -3.4e38f},
        {"[0, -20, 18446744073709551615]", "", -20},
        {"[0, -20, 1e-60]", "", -20},
        {"[0, -1e39, 0]", "at /gravity/1: -1e+39 is out of range of a float", -9.81f},
        {"[1e300, -20, 0]", "at /gravity/0: 1e+300 is out of range of a float", -9.81f},
        {"[0, -20]", "at /gravity: expected three numbers", -9.81f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravity);
        testing_support::LogCapture log;
        PhysicsSettings settings =
            PhysicsSettings::Parse(std::string(R"({"gravity": )") + c.gravity + "}", "Settings/Physics.json");
        bool clean = std::string(c.message).empty();
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), clean ? 0 : 1);
        if (!clean) {
            EXPECT_EQ(log.Count(std::string("Content error in Settings/Physics.json ") + c.message), 1);
        }
        // Gravity is taken whole or not at all: with [1e300, -20, 0] the y is valid, but the bad x
        // leaves it at -9.81.
        EXPECT_EQ(settings.gravity.y, c.y);
    }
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
    // The number 5 at index 1 still takes up its slot; if it were dropped, "Player" would move
    // from 8 to 7.
    EXPECT_EQ(settings.FindLayer("Player"), 8);
    // The two bad pairs before it do not stop the third from being applied.
    EXPECT_FALSE(settings.LayersMeet(8, 0));
    EXPECT_EQ(settings.gravity.y, -9.81f);

    // Drops the errors of the first parse, so that the count below covers the broken text alone.
    log.Clear();
    PhysicsSettings::Parse("{ not json", "Settings/Physics.json");
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

}  // namespace
