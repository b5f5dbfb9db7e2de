/*
 * Runs a real DevServer on a loopback port with the level editor switched on and drives it over
 * HTTP: open a map, change its JSON, have it checked, save it together with a replay. SetUp gives
 * each test its own temporary copy of the content and replays, so a test can compare the files on
 * disk before and after a request. A test must call Start before it sends anything, because Client
 * takes its port from the running server. The version returned by an open goes back with the save,
 * and that is how a save of an outdated copy is told from a current one.
 */
#include "apps/devserver/editor/LevelEditor.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/devserver/server/DevServer.h"

namespace fs = std::filesystem;
using devserver::DevServer;
using devserver::DevServerOptions;
using nlohmann::ordered_json;

namespace {

// SetUp writes this value to the token file and Client sends it by default, so both sides agree
// without each test passing it.
const std::string kToken = "editor-test-token-7f3a9c1e5b2d8f4a6c0e9b3d7f1a5c8e2b4d6f0a";

// Reads in binary so that the tests can compare files byte for byte. A file that cannot be opened
// gives an empty text, not an error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The backend with the editor on a copy of the shipped content and replays.
class LevelEditorTest : public ::testing::Test {
protected:
    // Prepares files only. The server is left to each test, because the tests differ in the
    // options they start it with.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "parasol-editor-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer that ends in exactly
        // those characters.
        dir = ::mkdtemp(pattern.data());
        fs::copy(PARASOL_SOURCE_DIR "/content", dir / "content", fs::copy_options::recursive);
        fs::create_directory(dir / "replays");
        for (const auto& entry : fs::directory_iterator(PARASOL_SOURCE_DIR "/tests/levels"))
            if (entry.path().extension() == ".json") fs::copy(entry.path(), dir / "replays" / entry.path().filename());
        // The temporary stream closes at the end of this statement, so the token is on disk before
        // the permissions are narrowed.
        std::ofstream(dir / "token") << kToken << "\n";
        // The server refuses a token file that other users can read, so the default mode of a new
        // file would not do.
        fs::permissions(dir / "token", fs::perms::owner_read | fs::perms::owner_write);
    }
    // The server goes first, so that it no longer uses the database and content when their folder
    // is deleted.
    void TearDown() override {
        server.reset();
        fs::remove_all(dir);
    }
    // Port 0 lets the system pick a free port, which Client reads back from the server. With
    // editor false only the three editor options stay unset while the token file remains, so a 404
    // can only come from the editor being off.
    DevServerOptions Options(bool editor = true) {
        DevServerOptions options;
        options.port = 0;
        options.dbPath = (dir / "devserver.db").string();
        options.adminTokenFile = (dir / "token").string();
        if (editor) {
            options.editorContentDir = (dir / "content").string();
            options.editorReplaysDir = (dir / "replays").string();
            options.editorGame = PARASOL_GAME;
        }
        return options;
    }
    // The old server is gone before the new one is built, as both use the same database file. The
    // ASSERT returns from this helper only; the calling test carries on after a failed start.
    void Start(const DevServerOptions& options) {
        server.reset();
        server = std::make_unique<DevServer>(options);
        ASSERT_EQ(server->Start(), "");
    }
    // Makes a new client for each call, so parallel saves share no connection. An empty token
    // sends no Authorization header at all. The long read timeout leaves room for a save, which
    // plays the replay before it answers.
    httplib::Client Client(const std::string& token = kToken) {
        httplib::Client client("127.0.0.1", server->port());
        client.set_read_timeout(120);
        if (!token.empty()) client.set_bearer_token_auth(token);
        return client;
    }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. After a failure
    // the body is still parsed, and one that is not JSON throws and fails the test.
    ordered_json Get(const std::string& path) {
        auto answer = Client().Get(path);
        EXPECT_EQ(answer->status, 200) << path << ": " << answer->body;
        return ordered_json::parse(answer->body);
    }
    // The name goes into the path as given, which lets a test pass percent escapes and other
    // malformed names.
    httplib::Result Put(const std::string& name, const ordered_json& body) {
        return Client().Put(("/api/editor/maps/" + name).c_str(), body.dump(), "application/json");
    }
    // A shipped map and its replay as the page gets them.
    ordered_json Opened(const std::string& name) { return Get("/api/editor/maps/" + name); }
    std::string MapText(const std::string& name) { return ReadFile(dir / "content/Maps" / (name + ".json")); }
    std::string ReplayText(const std::string& name) { return ReadFile(dir / "replays" / (name + ".json")); }

    fs::path dir;
    std::unique_ptr<DevServer> server;
};

// Saving what was opened must reproduce the file's own layout, so that editing one map shows up in
// version control as that edit alone.
TEST_F(LevelEditorTest, EveryShippedMapOpenedAndSavedUnchangedIsByteIdentical) {
    Start(Options());
    std::vector<std::string> names;
    // MapIndex is negative for a name that is not a map's, so other files in the folder are passed
    // over.
    for (const auto& entry : fs::directory_iterator(dir / "content/Maps"))
        if (devserver::LevelEditor::MapIndex(entry.path().stem().string()) >= 0) names.push_back(entry.path().stem().string());
    // Without this an empty folder would let the rest of the test pass with nothing checked.
    ASSERT_GE(names.size(), 1u);
    std::vector<std::future<std::string>> saves;
    for (const std::string& name : names) {
        // Each save runs on its own thread, so the server also has to cope with saves of different
        // maps at once. The name is copied into the task, and the fixture is only read.
        saves.push_back(std::async(std::launch::async, [this, name] {
            std::string map = MapText(name), replay = ReplayText(name);
            ordered_json opened = Opened(name);
            auto saved = Put(name, {{"map", opened["map"]}, {"replay", opened["replay"]}, {"version", opened["version"]}});
            if (saved->status != 200) return name + ": " + std::to_string(saved->status) + " " + saved->body;
            if (MapText(name) != map) return name + ": the map's bytes changed";
            if (ReplayText(name) != replay) return name + ": the replay's bytes changed";
            // The same bytes must keep the same version, otherwise saving without a change would
            // make another open copy of the map stale.
            if (ordered_json::parse(saved->body)["version"] != opened["version"]) return name + ": a new version for the same bytes";
            return std::string();
        }));
    }
    // An empty text means success, and any other text names the map and what went wrong. get()
    // also rethrows an exception from the task, such as a parse error.
    for (auto& save : saves) EXPECT_EQ(save.get(), "");
    ordered_json listed = Get("/api/editor/maps");
    ASSERT_EQ(listed["maps"].size(), names.size());
    for (const auto& map : listed["maps"]) EXPECT_TRUE(map["wins"].get<bool>()) << map.dump();
}

TEST_F(LevelEditorTest, TheEditorIsThereOnlyWithItsOptionsAndAnswersOnlyTheAdminToken) {
    Start(Options(false));
    for (const char* path : {"/editor/", "/api/editor/kit", "/api/editor/maps", "/api/editor/maps/Map0"})
        EXPECT_EQ(Client().Get(path)->status, 404) << path;

    // An editor without an admin token must not start at all. Start returns the reason as text,
    // and an empty text means it is running.
    DevServerOptions withoutToken = Options();
    withoutToken.adminTokenFile.clear();
    DevServer refused(withoutToken);
    EXPECT_NE(refused.Start().find("admin token"), std::string::npos);

    Start(Options());
    // No token, a wrong one, and the right one with a character added, which a comparison of the
    // prefix alone would let through.
    for (const std::string& token : {std::string(), std::string("wrong"), kToken + "x"}) {
        EXPECT_EQ(Client(token).Get("/api/editor/maps/Map0")->status, 401) << token;
        EXPECT_EQ(Client(token).Put("/api/editor/maps/Map0", "{}", "application/json")->status, 401) << token;
    }
    auto page = Client().Get("/editor/");
    EXPECT_EQ(page->status, 404) << "the page needs the browser build";
    EXPECT_NE(page->body.find("--web"), std::string::npos) << page->body;
    // The client does not follow redirects by default, so the 302 itself is seen here.
    EXPECT_EQ(Client().Get("/editor")->status, 302);
    ordered_json kit = Get("/api/editor/kit");
    ASSERT_TRUE(kit["templates"].contains("Prefabs/Lever"));
    EXPECT_FALSE(kit["templates"].contains("Prefabs/Player")) << "the player is what the spawner creates, not a piece";
    EXPECT_FALSE(kit["templates"].contains("Prefabs/Bullet"));
    const auto& door = kit["templates"]["Prefabs/Door"]["components"][0];
    EXPECT_EQ(door["type"], "Door");
    // Stays false when the door has no such field, so a renamed field fails the test just as a
    // wrong target does.
    bool inputs = false;
    for (const auto& field : door["fields"])
        if (field["name"] == "inputsMechanismArray") inputs = field["element"]["target"] == "InputMechanism";
    EXPECT_TRUE(inputs) << door.dump();
}

TEST_F(LevelEditorTest, NamesOtherThanMapNAndBodiesThatAreNoMapAreRefused) {
    DevServerOptions options = Options();
    // Small enough that the 100 KB body below is over the limit, yet large enough for Map0 and its
    // replay.
    options.maxBodyBytes = 64 << 10;
    Start(options);
    std::string scene = ReadFile(dir / "content/Scenes/Game.json");
    // A leading zero, wrong case, an extension, no number, a trailing letter, a number too large
    // and two escaped paths. Either status counts as a refusal, and the files are compared at the
    // end to show that nothing was written.
    for (const char* name : {"Map02", "map1", "Map1.json", "Map", "Map1x", "Map99999", "%2E%2E%2FScenes%2FGame", "..%2FMap1"}) {
        auto answer = Put(name, {{"map", ordered_json::object()}, {"replay", ordered_json::array({{{"wait", 1}}})}});
        EXPECT_TRUE(answer->status == 400 || answer->status == 404) << name << ": " << answer->status;
    }
    ordered_json opened = Opened("Map0");
    EXPECT_EQ(Put("Map0", {{"map", opened["map"]}, {"version", opened["version"]}})->status, 400) << "no replay";
    EXPECT_EQ(Put("Map0", {{"map", "text"}, {"replay", opened["replay"]}, {"version", opened["version"]}})->status, 400);
    // The brackets balance, so this is valid JSON and has to be refused for something other than
    // its syntax.
    EXPECT_EQ(Client().Put("/api/editor/maps/Map0", std::string(100, '[') + std::string(100, ']'), "application/json")->status, 400);
    EXPECT_EQ(Client().Post("/api/editor/check", "{\"name\": ", "application/json")->status, 400);
    EXPECT_EQ(Client().Post("/api/editor/check", std::string(100 << 10, ' ') + "{}", "application/json")->status, 413);
    EXPECT_EQ(Put("Map22", {{"map", opened["map"]}, {"replay", opened["replay"]}})->status, 400) << "a gap in the series";
    EXPECT_EQ(ReadFile(dir / "content/Scenes/Game.json"), scene);
    EXPECT_FALSE(fs::exists(dir / "content/Maps/Map22.json"));
}

TEST_F(LevelEditorTest, TheCheckAnswersTheGamesContentErrorsOnTheirPieces) {
    Start(Options());
    ordered_json map = Opened("Map2")["map"];
    // Posts the bare map document with its name in the query, and returns the list of errors.
    // Broken content is still a 200 here, as the errors are the answer.
    auto check = [&](const ordered_json& document) {
        auto answer = Client().Post("/api/editor/check?name=Map2", document.dump(), "application/json");
        EXPECT_EQ(answer->status, 200) << answer->body;
        return ordered_json::parse(answer->body)["errors"];
    };
    EXPECT_EQ(check(map), ordered_json::array());

    ordered_json broken = map;
    // Ends as the index of the last door emptied. The three errors expected below fit one emptied
    // door, so Map2 is taken to have exactly one.
    int door = -1;
    for (size_t i = 0; i < broken["children"].size(); ++i) {
        auto& child = broken["children"][i];
        if (child.value("prefab", "") == "Prefabs/Door") {
            child["components"][0]["inputsMechanismArray"] = ordered_json::array();
            door = static_cast<int>(i);
        }
    }
    ASSERT_GE(door, 0);
    broken["children"].push_back({{"prefab", "Prefabs/NoSuchPiece"}, {"name", "Ghost"}});
    broken["children"].push_back({{"prefab", "Prefabs/FallingRocks"}, {"name", "Rocks"},
                                  {"components", {{{"type", "FallingRocks"}, {"fallDelay", -1}}}}});
    ordered_json errors = check(broken);
    std::string all = errors.dump();
    // With 10 children at first, the ghost becomes index 10 and the rocks index 11; the size is
    // then 12, last is 11 and last - 1 is the ghost.
    size_t last = broken["children"].size() - 1;
    // The closing quote is part of the search, so /children/1 does not match /children/10, and the
    // error must sit on the piece itself and not on one of its fields.
    EXPECT_NE(all.find("\"path\":\"/children/" + std::to_string(door) + "\""), std::string::npos) << all;
    EXPECT_NE(all.find("/children/" + std::to_string(last - 1) + "/prefab"), std::string::npos) << all;
    EXPECT_NE(all.find("/children/" + std::to_string(last) + "/components/0/fallDelay"), std::string::npos) << all;
    EXPECT_EQ(errors.size(), 3u) << all;
}

TEST_F(LevelEditorTest, AMapIsSavedOnlyWithAReplayThatWinsIt) {
    Start(Options());
    ordered_json opened = Opened("Map1");
    std::string map = MapText("Map1"), replay = ReplayText("Map1");
    ordered_json losing = ordered_json::parse(ReadFile(dir / "replays/Map1-unwary.json"));
    // Presses play and stops a second later, so the game is neither won nor lost when the replay
    // runs out.
    ordered_json waiting = ordered_json::array({{{"waitState", "Home"}}, {{"press", "bPlay"}}, {{"wait", 1}}});
    ordered_json doorless = Opened("Map2")["map"];
    for (auto& child : doorless["children"])
        if (child.value("prefab", "") == "Prefabs/Door") child["components"][0]["inputsMechanismArray"] = ordered_json::array();
    struct Case {
        ordered_json map, replay;
        std::string why;
    };
    for (const Case& refused : {Case{opened["map"], losing, "lost at 4."},
                                Case{opened["map"], waiting, "still playing at its end"},
                                Case{opened["map"], ordered_json::array({{{"dance", 1}}}), "not a script"},
                                Case{doorless, opened["replay"], "content errors"}}) {
        // The version is current in each case, so the 422 comes from the map or the replay and not
        // from a stale save.
        auto answer = Put("Map1", {{"map", refused.map}, {"replay", refused.replay}, {"version", opened["version"]}});
        EXPECT_EQ(answer->status, 422) << refused.why;
        EXPECT_NE(answer->body.find(refused.why), std::string::npos) << answer->body;
    }
    EXPECT_EQ(MapText("Map1"), map);
    EXPECT_EQ(ReplayText("Map1"), replay);

    // A replay that wins is kept, in the replays' layout.
    ordered_json slower = opened["replay"];
    // Goes in after the first step, the wait for Home. The explicit object() keeps the braces from
    // being read as an array.
    slower.insert(slower.begin() + 1, ordered_json::object({{"wait", 0.5}}));
    auto saved = Put("Map1", {{"map", opened["map"]}, {"replay", slower}, {"version", opened["version"]}});
    ASSERT_EQ(saved->status, 200) << saved->body;
    EXPECT_NEAR(ordered_json::parse(saved->body)["time"].get<double>(), 5.03, 0.1);
    // Searches the raw text, not parsed JSON, because the layout is what is tested: one step to a
    // line, indented by two spaces.
    EXPECT_NE(ReplayText("Map1").find("  {\"waitState\": \"Home\", \"timeout\": 2},\n  {\"wait\": 0.5},\n"), std::string::npos)
        << ReplayText("Map1");
}

TEST_F(LevelEditorTest, ANewMapRaisesTheSeriesAndAStaleSaveIsRefused) {
    Start(Options());
    std::string scene = ReadFile(dir / "content/Scenes/Game.json");
    std::smatch count;
    // The match holds iterators into scene, so scene must stay alive and unchanged while count is
    // used.
    ASSERT_TRUE(std::regex_search(scene, count, std::regex(R"re("numberMaps": ([0-9]+))re")));
    // Maps are numbered from 0, so the count is also the next free number: with 5 maps, Map0 to
    // Map4, the new one is Map5.
    std::string next = "Map" + count[1].str();
    ordered_json first = Opened("Map0");
    first["map"]["name"] = next;

    auto added = Put(next, {{"map", first["map"]}, {"replay", first["replay"]}});
    ASSERT_EQ(added->status, 200) << added->body;
    std::string raised = std::regex_replace(scene, std::regex(R"re("numberMaps": [0-9]+)re"),
                                            "\"numberMaps\": " + std::to_string(std::stoi(count[1].str()) + 1));
    EXPECT_EQ(ReadFile(dir / "content/Scenes/Game.json"), raised) << "only the count changes";
    EXPECT_TRUE(fs::exists(dir / "replays" / (next + ".json")));

    // Two tabs opened the same version: the first save wins, the second is told.
    ordered_json tab = Opened(next);
    ordered_json moved = tab["map"];
    moved["children"][0]["position"][0] = 0.5;
    // A version may be left out only for a map that does not exist yet, as in the first save
    // above.
    EXPECT_EQ(Put(next, {{"map", tab["map"]}, {"replay", tab["replay"]}})->status, 409) << "no version named";
    EXPECT_EQ(Put(next, {{"map", moved}, {"replay", tab["replay"]}, {"version", tab["version"]}})->status, 200);
    // Sends the version that the save before it has just replaced, so it must fail and leave the
    // moved piece in the file.
    auto stale = Put(next, {{"map", tab["map"]}, {"replay", tab["replay"]}, {"version", tab["version"]}});
    EXPECT_EQ(stale->status, 409);
    EXPECT_NE(MapText(next).find("\"position\": [0.5"), std::string::npos);
}

TEST_F(LevelEditorTest, AFailedWriteLeavesTheFilesAsTheyWereAndABrokenMapOpensWithItsError) {
    Start(Options());
    ordered_json opened = Opened("Map0");
    std::string map = MapText("Map0");
    fs::remove(dir / "replays/Map0.json");
    fs::create_directory(dir / "replays/Map0.json");  // the replay cannot take its name
    ordered_json moved = opened["map"];
    moved["children"][0]["position"][0] = 0.5;
    // The version is read again after the replay was replaced by a folder, so a stale version
    // cannot be the reason for the refusal.
    auto answer = Put("Map0", {{"map", moved}, {"replay", opened["replay"]}, {"version", Opened("Map0")["version"]}});
    EXPECT_EQ(answer->status, 503) << answer->body;
    // Map and replay are saved as a pair: when the replay cannot be written, the map must keep its
    // old bytes too.
    EXPECT_EQ(MapText("Map0"), map);
    for (const auto& entry : fs::directory_iterator(dir / "replays"))
        EXPECT_EQ(entry.path().string().find(".saving"), std::string::npos) << entry.path();

    // JSON cut off in the middle. Opening it still answers 200, with a null map, the raw text and
    // one error, so the text is not lost to the page.
    std::ofstream(dir / "content/Maps/Map3.json") << "{\"name\": \"Map3\", \"children\": [";
    ordered_json broken = Opened("Map3");
    EXPECT_TRUE(broken["map"].is_null());
    EXPECT_EQ(broken["text"], "{\"name\": \"Map3\", \"children\": [");
    EXPECT_EQ(broken["errors"].size(), 1u);
}

}  // namespace
