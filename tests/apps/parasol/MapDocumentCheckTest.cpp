#include "apps/parasol/MapDocumentCheck.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "game/assembly/ModuleTypes.h"
#include "tests/platform/TempDir.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped content in a folder of its own, which the checks stage their documents in.
class MapDocumentCheckTest : public ::testing::Test {
protected:
    MapDocumentCheckTest() {
        RegisterModuleTypes();
        fs::copy(PARASOL_SOURCE_DIR "/content", content, fs::copy_options::recursive);
    }
    ~MapDocumentCheckTest() override { engine::Resources::Clear(); }

    Json Map(int index) const { return Json::parse(Read(content / ("Maps/Map" + std::to_string(index) + ".json"))); }
    // The reference: every file loaded afresh, as --validate-content does.
    Json Fresh(int index, const Json& document) const { return MapDocumentCheck(content).Errors(index, document.dump()); }

    platform::testing::TempDir folder;
    fs::path content = fs::path(folder.path()) / "content";
    testing_support::LogCapture log;
};

struct Edit {
    std::string what;
    std::function<void(Json&)> change;
    std::string expectedPath;  // of one error the edit must cause; empty: none
};

// Where a map's pieces stand: a door, a falling-rock spot and the player's spawner, by index.
struct MapPieces {
    int index = -1, door = -1, rocks = -1, spawner = -1, last = -1;
};

// The shipped map with the most pieces among those holding a door, rocks and a spawner, so that the
// test follows the maps as they are re-authored.
MapPieces BusiestMapWithADoorRocksAndASpawner(const fs::path& content) {
    MapPieces best;
    size_t most = 0;
    for (int index = 0; fs::exists(content / ("Maps/Map" + std::to_string(index) + ".json")); ++index) {
        Json map = Json::parse(Read(content / ("Maps/Map" + std::to_string(index) + ".json")));
        MapPieces pieces{index};
        const Json& children = map["children"];
        for (int i = 0; i < static_cast<int>(children.size()); ++i) {
            std::string prefab = children[i].value("prefab", "");
            if (prefab == "Prefabs/Door") pieces.door = i;
            if (prefab == "Prefabs/FallingRocks") pieces.rocks = i;
            for (const Json& component : children[i].value("components", Json::array()))
                if (component.value("type", "") == "PlayerSpawner") pieces.spawner = i;
        }
        pieces.last = static_cast<int>(children.size()) - 1;
        if (pieces.door >= 0 && pieces.rocks >= 0 && pieces.spawner >= 0 && children.size() > most) {
            best = pieces;
            most = children.size();
        }
    }
    return best;
}

// Later checks read only the document again: each must answer what a check of the whole folder
// answers, also after other documents (of this map and of others) were checked before it.
TEST_F(MapDocumentCheckTest, EachEditIsCheckedAsTheWholeFolderWouldBe) {
    const MapPieces at = BusiestMapWithADoorRocksAndASpawner(content);
    ASSERT_GE(at.index, 0) << "no shipped map holds a door, rocks and a spawner";
    auto child = [](int i) { return "/children/" + std::to_string(i); };
    const Edit edits[] = {
        {"unchanged", [](Json&) {}, ""},
        {"a door with no lever", [&](Json& map) { map["children"][at.door]["components"][0]["inputsMechanismArray"] = Json::array(); },
         child(at.door)},
        {"a field of the wrong type",
         [&](Json& map) { map["children"][at.rocks]["components"][0]["fallDelay"] = "soon"; }, child(at.rocks) + "/components/0/fallDelay"},
        {"a missing template", [&](Json& map) { map["children"][at.last]["prefab"] = "Prefabs/NoSuchThing"; }, child(at.last) + "/prefab"},
        {"no spawner", [&](Json& map) { map["children"].erase(at.spawner); }, "/"},
        {"the fix of them all", [](Json&) {}, ""},
    };
    MapDocumentCheck check(content);
    const int other = at.index == 3 ? 4 : 3;
    (void)check.Errors(other, Map(other).dump());  // loads the folder with another map's document
    for (const Edit& edit : edits) {
        Json document = Map(at.index);
        edit.change(document);
        Json errors = check.Errors(at.index, document.dump());
        EXPECT_EQ(errors, Fresh(at.index, document)) << edit.what;
        if (edit.expectedPath.empty()) {
            EXPECT_EQ(errors, Json::array()) << edit.what;
            continue;
        }
        bool found = false;
        for (const Json& error : errors) found = found || error["path"] == edit.expectedPath;
        EXPECT_TRUE(found) << edit.what << ": " << errors.dump();
    }
    EXPECT_EQ(log.Count("Content error"), 0) << "the errors are answered, not logged";
}

// A new map (one past the series) is checked as the series' last; the folder is left as it was.
TEST_F(MapDocumentCheckTest, ANewMapIsCheckedInALongerSeriesAndTheFolderIsPutBack) {
    const MapPieces at = BusiestMapWithADoorRocksAndASpawner(content);
    ASSERT_GE(at.index, 0);
    const std::string scene = Read(content / "Scenes/Game.json"), mapText = Read(content / ("Maps/Map" + std::to_string(at.index) + ".json"));
    int count = 0;
    while (fs::exists(content / ("Maps/Map" + std::to_string(count) + ".json"))) ++count;
    MapDocumentCheck check(content);
    Json empty = {{"name", "New"}, {"components", {{{"type", "Map"}}}}, {"children", Json::array()}};
    for (int round = 0; round < 2; ++round) {
        Json errors = check.Errors(count, empty.dump());
        ASSERT_EQ(errors.size(), 1u) << errors.dump();
        EXPECT_EQ(errors[0]["path"], "/");
        EXPECT_NE(errors[0]["message"].get<std::string>().find("no active PlayerSpawner"), std::string::npos);
        Json broken = Map(at.index);
        broken["children"].erase(at.spawner);
        EXPECT_FALSE(check.Errors(at.index, broken.dump()).empty());
    }
    EXPECT_EQ(check.Errors(at.index, Map(at.index).dump()), Json::array()) << "the broken document was not kept";
    EXPECT_FALSE(fs::exists(content / ("Maps/Map" + std::to_string(count) + ".json")));
    EXPECT_EQ(Read(content / "Scenes/Game.json"), scene);
    EXPECT_EQ(Read(content / ("Maps/Map" + std::to_string(at.index) + ".json")), mapText);
}

}  // namespace
