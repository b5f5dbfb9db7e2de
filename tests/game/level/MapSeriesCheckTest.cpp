/*
 * Writes small content trees to a temporary directory and checks which errors the validator logs
 * for the series of maps. Scene writes the game scene that states how many maps are played and
 * where random draws start, and the tests add map and prefab files around it. They then validate
 * the directory and compare both the number of errors and their exact places. Types have to be
 * registered first, which the fixture's constructor does.
 */
#include "game/level/MapSeriesCheck.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "game/assembly/ModuleTypes.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/Resources.h"
#include "tests/platform/TempDir.h"
#include "tests/support/TestWorld.h"

namespace {

class MapSeriesCheckTest : public ::testing::Test {
protected:
    MapSeriesCheckTest() { RegisterModuleTypes(); }
    // Resources are held outside the fixture, so they are cleared to keep one test's files from
    // being found by the next.
    ~MapSeriesCheckTest() override { engine::Resources::Clear(); }

    void Write(const std::string& path, const std::string& text) {
        std::filesystem::path file = std::filesystem::path(root.path()) / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // The count is wider than an int so that a test can write a number the field cannot hold.
    void Scene(long long numberMaps, int ignoreFirstMapRandom) {
        Write("Scenes/Game.json", R"({"objects": [{"name": "ResourcesManager", "components": [
            {"type": "ResourcesManager", "numberMaps": )" + std::to_string(numberMaps) +
                                      R"(, "ignoreFirstMapRandom": )" + std::to_string(ignoreFirstMapRandom) + "}]}]}");
    }
    int Validate() { return engine::ContentValidator::Validate(root.path()); }

    platform::testing::TempDir root;
    testing_support::LogCapture log;
};

// Refers to Prefabs/Hero, so a test that uses it writes that file too; otherwise the missing
// prefab would be a fault of its own.
const std::string kSpawner =
    R"({"name": "Spawn", "components": [{"type": "PlayerSpawner", "playerPrefab": {"asset": "Prefabs/Hero"}}]})";
// The least a player template is: a Player with its umbrella.
const std::string kHero = R"({"components": [{"type": "Player"}], "children": [{"name": "Umbrella", "components": [{"type": "Umbrella"}]}]})";
// A bare member without braces: the caller adds those and may append children after it.
const std::string kMapRoot = R"("components": [{"type": "Map"}])";

TEST_F(MapSeriesCheckTest, ACompleteSeriesPasses) {
    Write("Prefabs/Hero.json", kHero);
    Scene(2, 1);
    for (int i = 0; i < 2; ++i) Write("Maps/Map" + std::to_string(i) + ".json", "{" + kMapRoot + R"(, "children": [)" + kSpawner + "]}");
    Write("Maps/Map7.json", R"({"name": "AfterAGap"})");  // never played, never checked
    EXPECT_EQ(Validate(), 0);
    EXPECT_EQ(MapSeriesCheck::Run(), 0);
}

TEST_F(MapSeriesCheckTest, EachFaultOfTheSeriesIsOneErrorNamingItsFile) {
    Write("Prefabs/Hero.json", kHero);
    Write("Prefabs/Lamp.json", R"({"name": "Lamp"})");
    // Five maps are played, Map0 to Map4, but the test writes four; the absent Map4 is the fifth
    // fault.
    Scene(5, 1);
    // The door has its pivot, so the missing inputs are its one fault.
    Write("Maps/Map0.json", "{" + kMapRoot + R"(, "children": [)" + kSpawner + R"(,
        {"name": "Gate", "components": [{"type": "Door", "doorPivot": {"ref": "Gate"}}]}]})");
    Write("Maps/Map1.json", R"({"children": [)" + kSpawner + "]}");
    // The spawner is complete but inactive, which counts as having none.
    Write("Maps/Map2.json", "{" + kMapRoot + R"(, "children": [
        {"name": "Spawn", "active": false, "components": [{"type": "PlayerSpawner", "playerPrefab": {"asset": "Prefabs/Hero"}}]}]})");
    // The gate comes after the spawner and the lamp, hence /children/2 in the expected error. The
    // lamp exists but carries no input component, so the reference finds an object of the wrong
    // kind.
    Write("Maps/Map3.json", "{" + kMapRoot + R"(, "children": [)" + kSpawner + R"(,
        {"prefab": "Prefabs/Lamp", "name": "Lamp"},
        {"name": "Gate", "components": [{"type": "Door", "inputsMechanismArray": [{"ref": "Lamp"}]}]}]})");
    EXPECT_EQ(Validate(), 5);
    EXPECT_EQ(log.Count("Maps/Map0.json at /children/1: the door \"Gate\" has no inputsMechanismArray"), 1)
        << "the error stands on the door's own piece";
    EXPECT_EQ(log.Count("Maps/Map1.json at /components: the root object has no Map"), 1);
    EXPECT_EQ(log.Count("Maps/Map2.json at /: no active PlayerSpawner"), 1);
    EXPECT_EQ(log.Count("Maps/Map3.json at /children/2/components/0/inputsMechanismArray/0"), 1)
        << "an input that is no input is named where it is written";
    EXPECT_EQ(log.Count("Maps/Map4.json at /: missing: Scenes/Game.json plays 5 maps, Map0 to Map4"), 1);
}

TEST_F(MapSeriesCheckTest, RandomDrawsMustStartInsideTheSeries) {
    Write("Prefabs/Hero.json", kHero);
    Write("Maps/Map0.json", "{" + kMapRoot + R"(, "children": [)" + kSpawner + "]}");
    // In a series of one map the only valid start is 0: -1 lies below it, and 1 equals the count
    // and would leave nothing to draw.
    for (int ignore : {-1, 1}) {
        Scene(1, ignore);
        // Drops the previous pass's errors so that each count covers one value.
        log.Clear();
        EXPECT_EQ(Validate(), 1) << ignore;
        EXPECT_EQ(log.Count("Scenes/Game.json at /objects/0/components/0/ignoreFirstMapRandom"), 1) << ignore;
    }
}

TEST_F(MapSeriesCheckTest, ACountNoIntHoldsIsTheFieldsOneErrorAndNoSeriesIsChecked) {
    Write("Prefabs/Hero.json", kHero);
    Write("Maps/Map0.json", "{" + kMapRoot + R"(, "children": [)" + kSpawner + "]}");
    // 4294967301 is 2^32 + 5, hence the 5 left when the upper bits are cut off.
    Scene(4294967301, 0);  // would read as 5 in 32 bits, and ask for Map1 to Map4
    EXPECT_EQ(Validate(), 1);
    EXPECT_EQ(log.Count("Scenes/Game.json at /objects/0/components/0/numberMaps: 4294967301 is out of range of an integer"), 1);
}

}  // namespace
