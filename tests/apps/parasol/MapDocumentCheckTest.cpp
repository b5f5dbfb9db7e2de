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
    const char* what;
    std::function<void(Json&)> change;
    const char* expectedPath;  // of one error the edit must cause; null: none
};

// Later checks read only the document again: each must answer what a check of the whole folder
// answers, also after other documents (of this map and of others) were checked before it.
TEST_F(MapDocumentCheckTest, EachEditIsCheckedAsTheWholeFolderWouldBe) {
    const Edit edits[] = {
        {"unchanged", [](Json&) {}, nullptr},
        {"a door with no lever", [](Json& map) { map["children"][5]["components"][0]["inputsMechanismArray"] = Json::array(); },
         "/children/5"},
        {"a field of the wrong type",
         [](Json& map) { map["children"][8]["components"][0]["fallDelay"] = "soon"; }, "/children/8/components/0/fallDelay"},
        {"a missing template", [](Json& map) { map["children"][20]["prefab"] = "Prefabs/NoSuchThing"; }, "/children/20/prefab"},
        {"no spawner", [](Json& map) { map["children"].erase(15); }, "/"},
        {"the fix of them all", [](Json&) {}, nullptr},
    };
    MapDocumentCheck check(content);
    (void)check.Errors(3, Map(3).dump());  // loads the folder with another map's document
    for (const Edit& edit : edits) {
        Json document = Map(17);
        edit.change(document);
        Json errors = check.Errors(17, document.dump());
        EXPECT_EQ(errors, Fresh(17, document)) << edit.what;
        if (!edit.expectedPath) {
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
    const std::string scene = Read(content / "Scenes/Game.json"), map17 = Read(content / "Maps/Map17.json");
    int count = 0;
    while (fs::exists(content / ("Maps/Map" + std::to_string(count) + ".json"))) ++count;
    MapDocumentCheck check(content);
    Json empty = {{"name", "New"}, {"components", {{{"type", "Map"}}}}, {"children", Json::array()}};
    for (int round = 0; round < 2; ++round) {
        Json errors = check.Errors(count, empty.dump());
        ASSERT_EQ(errors.size(), 1u) << errors.dump();
        EXPECT_EQ(errors[0]["path"], "/");
        EXPECT_NE(errors[0]["message"].get<std::string>().find("no active PlayerSpawner"), std::string::npos);
        Json broken = Map(17);
        broken["children"].erase(15);
        EXPECT_FALSE(check.Errors(17, broken.dump()).empty());
    }
    EXPECT_EQ(check.Errors(17, Map(17).dump()), Json::array()) << "the broken document was not kept";
    EXPECT_FALSE(fs::exists(content / ("Maps/Map" + std::to_string(count) + ".json")));
    EXPECT_EQ(Read(content / "Scenes/Game.json"), scene);
    EXPECT_EQ(Read(content / "Maps/Map17.json"), map17);
}

}  // namespace
