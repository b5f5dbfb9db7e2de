/*
 * Runs a real dev server on a loopback port and checks, through an HTTP client, how it stores
 * reports, refuses bad input, hands out campaigns and draws its dashboard. The fixture keeps the
 * database and campaign file in a temporary folder, so a test can replace the server and still
 * find its earlier data. Tests start from one valid report and change a member or the key, then
 * compare responses with what the server gives back. Ad counts are read straight from the store
 * instead of over HTTP.
 */
#include "apps/devserver/DevServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "apps/devserver/ReportStore.h"

using devserver::DevServer;
using devserver::DevServerOptions;
using nlohmann::json;

namespace {

// A report as the game writes it, with the given session key.
json Report(const std::string& key) {
    // The key is spliced into the JSON text unescaped, so it must hold no quote, backslash or
    // control character; otherwise parse throws.
    return json::parse(R"({"device_key":"d1","device_platform":2,"device_advertising_id":"","device_model":"Pixel",
        "device_os_version":"Android 14","device_memory_size":8000,"device_processor_count":8,
        "device_processor_frequency":2800,"device_processor_type":"ARM64","game_key":"parasol","game_version":"0.1.0",
        "game_ab_testing":"","sdk_version":"1.38.0","session":{"key":")" + key + R"(","is_first":true,
        "is_consent_flow_shown":false,"consent_flow_status":0,"nb_start":0,"nb_win":1,"nb_lose":1,"playtime":61234,
        "time_load":1,"time_no_ads":60,"time_ads":4,"fps":59,"fps_no_ads":60,"fps_ads":30,"app_tracking_status":"",
        "push_notif_status":"","tenjin":null,"bundleID":"com.varnel.parasol","mmp":"ADJUST","mediation":"APPLOVIN",
        "installerName":"","events":{"interstitial_show":2},
        "games":[{"level":3,"score":0.0,"status":"WIN","playtime":20500},{"level":4,"score":0.0,"status":"LOSE","playtime":900}],
        "ads_interstitial":[{"revenue":0.01,"country_code":"US","network_name":"SimNetworkA","ad_unit_id":"u",
        "network_placement":null,"placement":null,"creative_id":null}],"ads_rewarded":[],"ads_banner":[]}})");
}

// The server runs inside the test process, which lets a test use both the HTTP client and
// server->store().
class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "parasol-devserver-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer it is given, which is why pattern is a writable
        // string and not a literal.
        dir = ::mkdtemp(pattern.data());
        // The unnamed stream closes at the end of this statement, so the file is complete on disk
        // before Start() has the server read it.
        std::ofstream(dir + "/campaigns.json") << R"({"campaigns": [
            {"game_key": "umbrella-rush", "game_id": 12, "video_id": 7, "device_id": 3, "link": "l1", "video": "v1", "name": "Umbrella Rush"},
            {"game_key": "lever-lab", "game_id": 15, "video_id": 9, "device_id": 3, "link": "l2", "video": "v2", "name": "Lever Lab"}]})";
        Start();
    }
    void TearDown() override {
        // The server goes first, since its database file lies in the folder removed next.
        server.reset();
        std::filesystem::remove_all(dir);
    }
    // Also serves as a restart within a test: the database path stays the same, while an empty
    // campaigns argument starts a server without a campaign file.
    void Start(const std::string& campaigns = "campaigns.json") {
        DevServerOptions options;
        // Port 0 lets the system pick a free port, so the client can only be made after Start(),
        // from server->port().
        options.port = 0;
        options.dbPath = dir + "/devserver.db";
        options.campaignsPath = campaigns.empty() ? "" : dir + "/" + campaigns;
        // The old server is destroyed before its successor is built, so two servers never hold the
        // same database file.
        server.reset();
        server = std::make_unique<DevServer>(options);
        ASSERT_EQ(server->Start(), "");
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    httplib::Result Post(const std::string& body, const std::string& path = "/v6/analytics/session") {
        return client->Post(path.c_str(), body, "application/json");
    }
    json Sessions() { return json::parse(client->Get("/api/sessions")->body); }

    std::string dir;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<httplib::Client> client;
};

}  // namespace

TEST_F(DevServerTest, AReportIsStoredWithItsQueryAndASecondDeliveryOfItsKeyIsTheSameReport) {
    auto first = Post(Report("k-1").dump(), "/v6/analytics/session?game_key=parasol&device_platform=2");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(json::parse(first->body), json::parse(R"({"stored":true,"key":"k-1"})"));
    // This delivery carries no query, yet the query expected below is the first one's: a repeated
    // key raises the delivery count and leaves the stored query alone.
    auto again = Post(Report("k-1").dump());
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(json::parse(again->body)["stored"], false);
    Post(Report("k-2").dump());

    json sessions = Sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0]["key"], "k-1");
    EXPECT_EQ(sessions[0]["deliveries"], 2);
    EXPECT_EQ(sessions[0]["query"], json::parse(R"({"game_key":"parasol","device_platform":"2"})"));
    EXPECT_EQ(sessions[0]["report"], Report("k-1"));
    EXPECT_EQ(sessions[1]["deliveries"], 1);

    Start();  // the file keeps them
    EXPECT_EQ(Sessions().size(), 2u);
}

TEST_F(DevServerTest, BadInputIsRefusedWithAReasonStoresNothingAndTheServerServesOn) {
    // Sets one member of an otherwise valid report by JSON pointer, so the expected reason can
    // only come from that member. For example, /session/games/1/level reaches the second game.
    auto withMember = [](const std::string& pointer, json value) {
        json report = Report("bad");
        report[json::json_pointer(pointer)] = std::move(value);
        return report.dump();
    };
    // A pointer assignment can replace a member but not remove it, so the missing session needs
    // its own report.
    json noSession = Report("bad");
    noSession.erase("session");
    // Types are checked strictly: the text "2" is no integer, nor is 1.5. The last body is
    // 52,428,800 spaces and gets 413 for its size, not 400 for its content.
    struct Case {
        std::string body;
        int status;
        std::string reason;
    } cases[] = {
        {"{\"device_key\": ", 400, "the body is not JSON"},
        {"[1, 2]", 400, "the report must be a JSON object"},
        {noSession.dump(), 400, "session is missing"},
        {withMember("/device_platform", "2"), 400, "device_platform must be an integer"},
        {withMember("/session/nb_win", 1.5), 400, "session.nb_win must be an integer"},
        {withMember("/session/key", ""), 400, "session.key must be a text of 1 to 64 characters"},
        {withMember("/session/games/1/level", nullptr), 400, "session.games[1].level must be an integer"},
        {withMember("/session/ads_interstitial/0/revenue", "0.01"), 400,
         "session.ads_interstitial[0].revenue must be a number"},
        {withMember("/session/events/interstitial_show", "2"), 400, "session.events.interstitial_show must be an integer"},
        {withMember("/session/tenjin", json::array()), 400, "session.tenjin must be an object"},
        {std::string(50 * 1024 * 1024, ' '), 413, "the body is larger than the limit"},
    };
    for (const Case& c : cases) {
        auto result = Post(c.body);
        ASSERT_TRUE(result) << c.reason;
        EXPECT_EQ(result->status, c.status) << c.reason;
        // Only the first 80 characters go into a failure message, because one body is 50 MB long.
        EXPECT_EQ(json::parse(result->body)["error"], c.reason) << c.body.substr(0, 80);
    }
    for (const char* path : {"/v6/analytics/other", "/v5/analytics/session", "/api/sessions/x"}) {
        auto result = client->Get(path);
        EXPECT_EQ(result->status, 404) << path;
        EXPECT_EQ(json::parse(result->body)["error"], std::string("no such path: GET ") + path);
    }
    // Checked before the good report is sent, so a refused report that was stored anyway would
    // show up here.
    EXPECT_EQ(Sessions().size(), 0u);
    EXPECT_EQ(Post(Report("good").dump())->status, 200);
    EXPECT_EQ(Sessions().size(), 1u);
}

TEST_F(DevServerTest, CampaignsAreHandedOutInTurnAndDisplaysAndClicksAreCounted) {
    // The stray & after the question mark must not upset the query parsing, and the second request
    // shows that no parameter is required.
    auto first = client->Get("/v6/ads/request?&game_key=parasol");
    auto second = client->Get("/v6/ads/request");
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(json::parse(first->body)["data"]["game_key"], "umbrella-rush");
    EXPECT_EQ(json::parse(second->body)["data"],
              json::parse(R"({"game_key":"lever-lab","game_id":15,"video_id":9,"device_id":3,"link":"l2","video":"v2","name":"Lever Lab"})"));
    // Actions count under ads_game_key, the advertised game, not under game_key, the game showing
    // the ad. Without ads_game_key they fall under "(no campaign)".
    client->Get("/v6/ads/display?&game_key=parasol&ads_game_key=umbrella-rush&ads_game_id=12");
    client->Get("/v6/ads/click?&ads_game_key=umbrella-rush");
    client->Get("/v6/ads/display");
    auto actions = server->store().AdActions();
    EXPECT_EQ(actions["umbrella-rush"]["request"], 1);
    EXPECT_EQ(actions["umbrella-rush"]["display"], 1);
    EXPECT_EQ(actions["umbrella-rush"]["click"], 1);
    EXPECT_EQ(actions["(no campaign)"]["display"], 1);

    Start("");
    EXPECT_EQ(client->Get("/v6/ads/request")->status, 404);
}

TEST_F(DevServerTest, ABrokenCampaignFileStopsTheStartAndSaysWhere) {
    std::ofstream(dir + "/broken.json") << R"({"campaigns": [{"game_key": "x", "game_id": "12"}]})";
    // Built by hand because the fixture's Start() asserts success. It uses another database file,
    // as the fixture's server is still running on its own.
    DevServerOptions options;
    options.port = 0;
    options.dbPath = dir + "/other.db";
    options.campaignsPath = dir + "/broken.json";
    DevServer broken(options);
    EXPECT_EQ(broken.Start(), dir + "/broken.json at /campaigns/0/game_id: must be an integer");
}

TEST_F(DevServerTest, TheDashboardDrawsTheSessionsAndEscapesWhatTheGameSent) {
    json report = Report("k-<b>");
    report["device_model"] = "<script>alert(1)</script>";
    Post(report.dump());
    Post(Report("k-2").dump());
    // The encoded name decodes to <img>, so text from a query is tested for escaping as well as
    // text from a report.
    client->Get("/v6/ads/click?ads_game_key=%3Cimg%3E");
    auto page = client->Get("/");
    ASSERT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const std::string& html = page->body;
    // Searching the whole page works only while the dashboard has no script element of its own.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("k-&lt;b&gt;"), std::string::npos);
    EXPECT_NE(html.find("2 sessions"), std::string::npos);
    EXPECT_NE(html.find("4 games (2 won, 2 lost)"), std::string::npos);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    // Sums over the two reports: 2 + 2 interstitial_show events give 4, one ads_interstitial entry
    // apiece gives 2, and 0.01 + 0.01 gives 0.0200.
    EXPECT_NE(html.find("<td>interstitial</td><td>4</td><td>0</td><td>2</td><td>0.0200</td>"), std::string::npos);
}
