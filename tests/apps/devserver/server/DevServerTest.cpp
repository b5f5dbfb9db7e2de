/*
 * Starts DevServer instances inside the test process and examines them from outside: through an
 * HTTP client for ordinary requests, through raw connections where a request must be malformed or
 * slow, and through store() where a test has to count rows or plant one that the intake would
 * refuse. The fixture gives each test a temporary folder with a database file and a campaign list,
 * and has a server running before the test body begins. Calling Start again replaces the server
 * and its client but keeps the database, which is how restarts and other options are tried. The
 * PostgreSQL tests build their own servers on a shared store, and GuessLimit is tested alone on a
 * clock the test moves by hand.
 */
#include "apps/devserver/server/DevServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>
#include <fstream>
#include <thread>
#include <nlohmann/json.hpp>

#include "apps/devserver/server/GuessLimit.h"
#include "apps/devserver/store/ReportStore.h"
#include "tests/apps/devserver/PostgresTestDatabase.h"
#include "tests/apps/devserver/RawConnection.h"

using devserver::DevServer;
using devserver::DevServerOptions;
using nlohmann::json;

namespace {

// `depth` arrays, each the only member of the one around it.
json Nested(int depth) {
    // Built as text and parsed: a depth of 2 gives [[]]. A depth of 0 would be an empty text, on
    // which parse throws.
    return json::parse(std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'));
}

// A report as the game writes it, with the given session key.
json ReportJson(const std::string& key) {
    // The key is pasted in unescaped, so it must not hold a quote or a backslash. Later tests
    // count on these figures: level 3 won, level 4 lost, two interstitials shown and one
    // interstitial record of 0.01.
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

// An admin token of 256 bits, in a file of the owner's alone.
const std::string kToken = "7f3a9c2e5b8d1f4a6c0e2b9d7f5a3c1e8b6d4f2a0c9e7b5d3f1a8c6e4b2d0f9a";

// Ends the file with a newline, which is not part of the token the server compares. The mode is
// narrowed because a file others can read is refused at the start.
void WriteToken(const std::string& path, const std::string& token) {
    std::ofstream(path) << token << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// One running server, its client and a folder of their own for each test. Tests that need other
// options call Start again, or build a second DevServer beside this one.
class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "parasol-devserver-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so it needs the writable buffer of pattern.
        dir = ::mkdtemp(pattern.data());
        // The order matters: campaigns are handed out in turn, so umbrella-rush is the first
        // answer and lever-lab the second.
        std::ofstream(dir + "/campaigns.json") << R"({"campaigns": [
            {"game_key": "umbrella-rush", "game_id": 12, "video_id": 7, "device_id": 3, "link": "l1", "video": "v1", "name": "Umbrella Rush"},
            {"game_key": "lever-lab", "game_id": 15, "video_id": 9, "device_id": 3, "link": "l2", "video": "v2", "name": "Lever Lab"}]})";
        // If this start fails, the fatal failure inside SetUp makes the framework skip the test
        // body, so no test runs without a client.
        Start();
    }
    void TearDown() override {
        // Stops the server before its database file is deleted.
        server.reset();
        std::filesystem::remove_all(dir);
    }
    // An empty name leaves the server without a campaign list. The database path stays the same
    // from call to call, so a restart finds what was stored before.
    DevServerOptions Options(const std::string& campaigns = "campaigns.json") {
        DevServerOptions options;
        options.port = 0;
        options.dbPath = dir + "/devserver.db";
        options.campaignsPath = campaigns.empty() ? "" : dir + "/" + campaigns;
        return options;
    }
    void Start(const std::string& campaigns = "campaigns.json") { Start(Options(campaigns)); }
    void Start(const DevServerOptions& options) {
        // The old server must be gone before the new one opens the same database. The client is
        // made anew because port 0 brings a different port each time; if the start fails, the
        // ASSERT returns before the client is replaced.
        server.reset();
        server = std::make_unique<DevServer>(options);
        ASSERT_EQ(server->Start(), "");
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    // The result is empty when no answer came, so a test that expects trouble checks it before
    // reading the status.
    httplib::Result Post(const std::string& body, const std::string& path = "/v6/analytics/session") {
        return client->Post(path.c_str(), body, "application/json");
    }
    // Works only while no admin token is set, since with one this path answers 401 to a request
    // without it.
    json Sessions() { return json::parse(client->Get("/api/sessions")->body); }

    std::string dir;
    std::unique_ptr<DevServer> server;
    std::unique_ptr<httplib::Client> client;
};

}  // namespace

TEST_F(DevServerTest, AReportIsStoredWithItsQueryAndASecondDeliveryOfItsKeyIsTheSameReport) {
    // The query is kept beside the report as plain text values: device_platform is the number 2 in
    // the body but "2" in the stored query.
    auto first = Post(ReportJson("k-1").dump(), "/v6/analytics/session?game_key=parasol&device_platform=2");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(json::parse(first->body), json::parse(R"({"stored":true,"key":"k-1"})"));
    // A repeated key is not an error. It answers 200 with stored false, raises the delivery count
    // and leaves the first query in place, although this delivery has none.
    auto again = Post(ReportJson("k-1").dump());
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(json::parse(again->body)["stored"], false);
    Post(ReportJson("k-2").dump());

    json sessions = Sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0]["key"], "k-1");
    EXPECT_EQ(sessions[0]["deliveries"], 2);
    EXPECT_EQ(sessions[0]["query"], json::parse(R"({"game_key":"parasol","device_platform":"2"})"));
    EXPECT_EQ(sessions[0]["report"], ReportJson("k-1"));
    EXPECT_EQ(sessions[1]["deliveries"], 1);

    Start();  // the file keeps them
    EXPECT_EQ(Sessions().size(), 2u);
}

TEST_F(DevServerTest, BadInputIsRefusedWithAReasonStoresNothingAndTheServerServesOn) {
    // The pointer's operator[] creates a member that is missing, so the same helper can spoil an
    // existing value or add a new one such as /session/extra.
    auto withMember = [](const std::string& pointer, json value) {
        json report = ReportJson("bad");
        report[json::json_pointer(pointer)] = std::move(value);
        return report.dump();
    };
    json noSession = ReportJson("bad");
    noSession.erase("session");
    // One case for each kind of refusal. The texts with a NUL carry their length, 3 and 13,
    // because a plain literal would end at the NUL. 2147483648 is one past the largest 32-bit
    // integer, and 18446744073709551615 is the largest unsigned 64-bit one. Nested(31) sits inside
    // the report and its session, which makes 33 levels against a limit of 32.
    struct Case {
        std::string body;
        int status;
        // Compared whole, so the wording and the path to the member, such as
        // session.games[1].level, are part of what clients can rely on.
        std::string reason;
    } cases[] = {
        {"{\"device_key\": ", 400, "the body is not JSON"},
        {"[1, 2]", 400, "the report must be a JSON object"},
        {noSession.dump(), 400, "session is missing"},
        {withMember("/device_platform", "2"), 400, "device_platform must be an integer"},
        {withMember("/session/nb_win", 1.5), 400, "session.nb_win must be an integer"},
        {withMember("/session/key", ""), 400, "session.key must be a text of 1 to 64 characters"},
        {withMember("/session/key", std::string("k\0x", 3)), 400, "session.key must not hold control characters"},
        {withMember("/device_key", std::string("victim\0forged", 13)), 400, "device_key must not hold control characters"},
        {withMember("/game_ab_testing", "a\nb"), 400, "game_ab_testing must not hold control characters"},
        {withMember("/session/tenjin", json{{"is_init", true}, {"advertising_id", "a\x7f"}, {"ad_network", ""},
                                            {"campaign_id", ""}, {"campaign_name", ""}, {"site_id", ""}, {"referrer", ""},
                                            {"deferred_deeplink_url", ""}, {"clicked_tenjin_link", false},
                                            {"is_first_session", true}}),
         400, "session.tenjin.advertising_id must not hold control characters"},
        {withMember("/session/games/1/level", nullptr), 400, "session.games[1].level must be an integer"},
        {withMember("/session/ads_interstitial/0/revenue", "0.01"), 400,
         "session.ads_interstitial[0].revenue must be a number"},
        {withMember("/session/events/interstitial_show", "2"), 400, "session.events.interstitial_show must be an integer"},
        {withMember("/session/tenjin", json::array()), 400, "session.tenjin must be an object"},
        {withMember("/session/fps", 18446744073709551615u), 400,
         "session.fps must be an integer from -2147483648 to 2147483647"},
        {withMember("/session/events/banner_show", 2147483648), 400,
         "session.events.banner_show must be an integer from -2147483648 to 2147483647"},
        {withMember("/session/extra", Nested(31)), 400, "the report is nested deeper than 32 levels"},
        {std::string(50 * 1024 * 1024, ' '), 413, "the body is larger than the limit"},
    };
    for (const Case& c : cases) {
        auto result = Post(c.body);
        // A refusal has to be an answer. A dropped connection would leave the result empty and
        // stop the test here.
        ASSERT_TRUE(result) << c.reason;
        EXPECT_EQ(result->status, c.status) << c.reason;
        // Only the first 80 characters go into a failure message, as one of the bodies is 50 MB
        // long.
        EXPECT_EQ(json::parse(result->body)["error"], c.reason) << c.body.substr(0, 80);
    }
    // A wrong path gets a JSON error as well, naming the method and the path that was asked for.
    for (const char* path : {"/v6/analytics/other", "/v5/analytics/session", "/api/sessions/x"}) {
        auto result = client->Get(path);
        EXPECT_EQ(result->status, 404) << path;
        EXPECT_EQ(json::parse(result->body)["error"], std::string("no such path: GET ") + path);
    }
    // None of the refused reports left a row, and the same server still takes a good one.
    EXPECT_EQ(Sessions().size(), 0u);
    EXPECT_EQ(Post(ReportJson("good").dump())->status, 200);
    EXPECT_EQ(Sessions().size(), 1u);
}

TEST_F(DevServerTest, CampaignsAreHandedOutInTurnAndDisplaysAndClicksAreCounted) {
    // The stray & at the start of the query must not disturb the answer. The first request gets
    // the first campaign and the next request the second.
    auto first = client->Get("/v6/ads/request?&game_key=parasol");
    auto second = client->Get("/v6/ads/request");
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(json::parse(first->body)["data"]["game_key"], "umbrella-rush");
    EXPECT_EQ(json::parse(second->body)["data"],
              json::parse(R"({"game_key":"lever-lab","game_id":15,"video_id":9,"device_id":3,"link":"l2","video":"v2","name":"Lever Lab"})"));
    // Counted under ads_game_key, the game being advertised, not under game_key, the game that
    // shows the ad.
    client->Get("/v6/ads/display?&game_key=parasol&ads_game_key=umbrella-rush&ads_game_id=12");
    client->Get("/v6/ads/click?&ads_game_key=umbrella-rush");
    // Without a campaign key the display is not lost; it is counted under "(no campaign)".
    client->Get("/v6/ads/display");
    auto broken = client->Get("/v6/ads/click?ads_game_key=caf%E9");  // Latin-1, not UTF-8
    EXPECT_EQ(broken->status, 400);
    EXPECT_EQ(json::parse(broken->body)["error"], "ads_game_key must be UTF-8 text");
    // The %0A decodes to a line break, which is refused in an id just as it is in a report.
    EXPECT_EQ(client->Get("/v6/ads/click?ads_game_id=1%0A2")->status, 400);
    auto actions = server->store().AdActions();
    // Handing out a campaign counts as well: umbrella-rush was given once, to the first request.
    EXPECT_EQ(actions["umbrella-rush"]["request"], 1);
    EXPECT_EQ(actions["umbrella-rush"]["display"], 1);
    EXPECT_EQ(actions["umbrella-rush"]["click"], 1);
    EXPECT_EQ(actions["(no campaign)"]["display"], 1);

    // Without a campaign list there is nothing to hand out, so the path answers 404.
    Start("");
    EXPECT_EQ(client->Get("/v6/ads/request")->status, 404);
}

TEST_F(DevServerTest, ABrokenCampaignFileStopsTheStartAndSaysWhere) {
    // The id is the text "12" where a number is needed. The message must give the file, the
    // position in it and the rule that was broken.
    std::ofstream(dir + "/broken.json") << R"({"campaigns": [{"game_key": "x", "game_id": "12"}]})";
    // Uses a database of its own, because the fixture's server is still running on the other one.
    DevServerOptions options;
    options.port = 0;
    options.dbPath = dir + "/other.db";
    options.campaignsPath = dir + "/broken.json";
    DevServer broken(options);
    EXPECT_EQ(broken.Start(), dir + "/broken.json at /campaigns/0/game_id: must be an integer");
}

TEST_F(DevServerTest, TheDashboardDrawsTheSessionsAndEscapesWhatTheGameSent) {
    // The text in the key, the device model and, further down, the ad's game key reaches the page
    // by three different ways, and each has to be escaped.
    json report = ReportJson("k-<b>");
    report["device_model"] = "<script>alert(1)</script>";
    Post(report.dump());
    Post(ReportJson("k-2").dump());
    // %3Cimg%3E decodes to <img>, so the markup arrives in the store unescaped.
    client->Get("/v6/ads/click?ads_game_key=%3Cimg%3E");
    auto page = client->Get("/");
    ASSERT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    const std::string& html = page->body;
    // Looks for the opening of a script tag anywhere, so this page must have no script of its own
    // either.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("k-&lt;b&gt;"), std::string::npos);
    // Follows from two copies of ReportJson: 2 games each make 4, with 1 won and 1 lost in each.
    EXPECT_NE(html.find("2 sessions"), std::string::npos);
    EXPECT_NE(html.find("4 games (2 won, 2 lost)"), std::string::npos);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    // Two shows in each report's events make 4, while one interstitial record in each makes 2, at
    // 0.01 apiece 0.0200 in all.
    EXPECT_NE(html.find("<td>interstitial</td><td>4</td><td>0</td><td>2</td><td>0.0200</td>"), std::string::npos);
    // HEAD must announce the length GET would send, but carry no body.
    auto head = client->Head("/");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(html.size()));
    EXPECT_EQ(head->body, "");
}

// The report's text with `depth` nested arrays as an unknown member of its first game, written as
// text: the JSON library itself writes nesting this deep recursively.
std::string DeepReport(const std::string& key, size_t depth) {
    // Finds the opening of the first game in the compact text that dump() writes, without spaces,
    // and inserts the new member directly behind the brace. The comma at the end is needed because
    // the game's own members follow.
    std::string text = ReportJson(key).dump();
    std::string at = "\"games\":[{";
    return text.insert(text.find(at) + at.size(), "\"extra\":" + std::string(depth, '[') + std::string(depth, ']') + ",");
}

TEST_F(DevServerTest, TheConfigurationChangesOnlyWithTheAdminTokenAndOnlyByTheRecordsRules) {
    const std::string token = kToken;
    WriteToken(dir + "/token", token);
    // Takes the whole Authorization value, not just the token, so a case can leave out the scheme
    // or use another one. It reaches the client through the fixture and so follows the restart
    // below.
    auto put = [&](const std::string& body, const std::string& authorization) {
        httplib::Headers headers;
        if (!authorization.empty()) headers.emplace("Authorization", authorization);
        return client->Put("/api/config", headers, body, "application/json");
    };
    // Without the option the admin endpoints are off, whatever a request carries.
    auto off = put(R"({"InterstitialInterval": 30})", "Bearer " + token);
    // The right token makes no difference here: 404 says that the path does not exist, where 401
    // would admit that it does.
    ASSERT_TRUE(off);
    EXPECT_EQ(off->status, 404);

    DevServerOptions options = Options();
    options.adminTokenFile = dir + "/token";
    Start(options);
    // The cases run in order against one stored configuration. The first accepted change sets
    // InterstitialInterval to 30; the second sends null for ABSamples, which removes it, and adds
    // activeLogs, while the 30 stays because it was not mentioned. " fast " counts as a duplicate
    // of fast because the spaces around it are ignored.
    struct Case {
        std::string body, authorization;
        int status;
        // Left empty for the 401 cases, where only the status is checked.
        std::string answer;  ///< the body, or the error's reason
    } cases[] = {
        {R"({"InterstitialInterval": 30})", "", 401, ""},
        {R"({"InterstitialInterval": 30})", "Bearer " + token + "x", 401, ""},
        {R"({"InterstitialInterval": 30})", "Bearer " + token.substr(1), 401, ""},
        {R"({"InterstitialInterval": 30})", "Basic " + token, 401, ""},
        {R"({"InterstitialInterval": 30})", token, 401, ""},
        {"[1]", "Bearer " + token, 400, "the body must be a JSON object of configuration fields"},
        {R"({"InterstitialInterval": 30, "ABVersion": -1})", "Bearer " + token, 400,
         "ABVersion must be a whole number from 0 to 2147483647"},
        {R"({"ABSamples": ["fast", " fast "]})", "Bearer " + token, 400, "ABSamples names the sample fast twice"},
        {R"({"AndroidInterstitial": "other-unit"})", "Bearer " + token, 400,
         "AndroidInterstitial is not a field the backend may change"},
        {R"({"InterstitialInterval": 30, "ABSamples": ["fast"]})", "Bearer " + token, 200,
         R"({"ABSamples":["fast"],"InterstitialInterval":30})"},
        {R"({"ABSamples": null, "activeLogs": 2})", "Bearer " + token, 200, R"({"InterstitialInterval":30,"activeLogs":2})"},
    };
    for (const Case& c : cases) {
        auto answer = put(c.body, c.authorization);
        ASSERT_TRUE(answer) << c.body;
        EXPECT_EQ(answer->status, c.status) << c.body << " with " << c.authorization;
        if (c.status == 200) {
            EXPECT_EQ(answer->body, c.answer);
        } else if (!c.answer.empty()) {
            EXPECT_EQ(json::parse(answer->body)["error"], c.answer);
        }
        // No answer, accepted or refused, may repeat the token.
        EXPECT_EQ(answer->body.find(token), std::string::npos);
    }
    // What the games are served, and what the admin sees, is the last accepted change.
    EXPECT_EQ(client->Get("/v6/config?game_key=parasol&device_key=d1")->body, R"({"InterstitialInterval":30,"activeLogs":2})");
    // The same values that the games read freely under /v6/config need the token under
    // /api/config.
    EXPECT_EQ(client->Get("/api/config")->status, 401);
    auto shown = client->Get("/api/config", httplib::Headers{{"Authorization", "Bearer " + token}});
    EXPECT_EQ(shown->body, R"({"InterstitialInterval":30,"activeLogs":2})");

}

TEST_F(DevServerTest, TheAdminTokenMustBeStrongAndTheOwnersAlone) {
    std::filesystem::create_directory(dir + "/folder");
    // Strength is reckoned from length and alphabet, not from repetition. 31 hex digits of 4 bits
    // make 124 bits and are refused, 32 make 128 and pass, though all are the letter a. The 22
    // characters of the base64 case count 6 bits each, 132 in all. Mode 0404 is read for the owner
    // plus read for others.
    struct Case {
        std::string file, text;
        std::filesystem::perms mode;
        std::string refusal;  ///< "" when the server starts
    } cases[] = {
        {"one", "x\n", std::filesystem::perms::owner_read, "is too weak to hold against guessing: about 6 bits in 1 characters, fewer than 128"},
        {"hex31", std::string(31, 'a'), std::filesystem::perms::owner_read, "is too weak"},
        {"hex32", std::string(32, 'a'), std::filesystem::perms::owner_read, ""},
        {"base64", "q83vEjRWeJq83vEjRWeJq8", std::filesystem::perms::owner_read, ""},
        {"shared", kToken, std::filesystem::perms::owner_read | std::filesystem::perms::others_read,
         "can be read or changed by other users (mode 0404); make it the owner's alone: chmod 600"},
        {"empty", "\n", std::filesystem::perms::owner_read, "is empty"},
        {"folder", "", std::filesystem::perms::owner_all, "is a folder, not a file"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure below, since the checks are the same for each case.
        SCOPED_TRACE(c.file);
        std::string path = dir + "/" + c.file;
        // The file is written before its mode is set, because owner_read alone would keep it from
        // being opened for writing.
        if (c.file != "folder") std::ofstream(path) << c.text;
        std::filesystem::permissions(path, c.mode);
        DevServerOptions options = Options();
        options.adminTokenFile = path;
        // This local hides the fixture's server of the same name, which goes on running.
        DevServer server(options);
        std::string problem = server.Start();
        if (c.refusal.empty()) EXPECT_EQ(problem, "");
        else EXPECT_NE(problem.find(c.refusal), std::string::npos) << problem;
        // An empty text would be found at the start of any message, and a bare newline is no
        // token, so those two cases search for "(none)" instead.
        EXPECT_EQ(problem.find(c.text.empty() || c.text == "\n" ? "(none)" : c.text), std::string::npos);  // never shown
    }
}

TEST_F(DevServerTest, AClientThatKeepsSendingWrongTokensIsHeldBackThenRefusedAndTheRightTokenReadsTheData) {
    WriteToken(dir + "/token", kToken);
    DevServerOptions options = Options();
    options.adminTokenFile = dir + "/token";
    Start(options);
    // Posting a report needs no token, even when reading the reports does.
    Post(ReportJson("k-1").dump());
    // Opens a client of its own for each call, as the guesses below come from several threads at
    // once. An empty token sends no header.
    auto get = [&](const std::string& path, const std::string& token) {
        httplib::Client own("127.0.0.1", server->port());
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        return own.Get(path.c_str(), headers);
    };
    // Stored data is the token's: the reports, the figures and the dashboard.
    for (const char* path : {"/api/sessions", "/api/analyses", "/"}) {
        SCOPED_TRACE(path);
        auto without = get(path, "");
        ASSERT_TRUE(without);
        EXPECT_EQ(without->status, 401);
        // d1 is the stored device key, so a refusal that held it would be giving away data.
        EXPECT_EQ(without->body.find("d1"), std::string::npos);
        auto with = get(path, kToken);
        EXPECT_EQ(with->status, 200);
    }
    // A request without a token is not counted as a guess: the full number of wrong tokens is
    // still answered with 401 below.
    EXPECT_NE(get("/", "")->body.find("admin token"), std::string::npos);  // the page that asks for it

    // Wrong guesses sent at once, as a guesser would: all counted as they come.
    std::vector<std::thread> guessers;
    // Atomic because the guessing threads all add to it.
    std::atomic<int> refusedAsWrong{0};
    for (int i = 0; i < devserver::GuessLimit::kBeforeLockout; ++i)
        guessers.emplace_back([&, i] {
            // i is captured by value, since the loop changes it while the threads run. Each guess
            // is a different token.
            auto answer = get("/api/sessions", "wrong-guess-" + std::to_string(i));
            if (answer && answer->status == 401) ++refusedAsWrong;
        });
    for (std::thread& guesser : guessers) guesser.join();
    // The last guesses are still answered as wrong; the lockout holds from the next request on.
    EXPECT_EQ(refusedAsWrong, devserver::GuessLimit::kBeforeLockout);
    // While the client is locked out the right token is refused too, so a guesser cannot learn
    // from the answer that it has hit it.
    for (const std::string& token : {std::string("another-guess"), kToken}) {
        auto locked = get("/api/analyses", token);
        ASSERT_TRUE(locked);
        EXPECT_EQ(locked->status, 429);
        // The first lockout lasts 60 seconds. 59 leaves room for a second passing before the
        // answer.
        EXPECT_GE(std::stoi(locked->get_header_value("Retry-After")), 59);
    }
    EXPECT_EQ(Post(ReportJson("k-2").dump())->status, 200);  // the games are not held up
}

TEST_F(DevServerTest, FiguresOutsideTheirPlausibleRangesAreRefusedNamingTheMember) {
    // These values have the right type and fit their integers; only their size is out of range.
    // That sets them apart from the type errors tested earlier.
    struct Case {
        std::string pointer;
        json value;
        std::string reason;
    } cases[] = {
        {"/session/ads_interstitial/0/revenue", 1e300, "session.ads_interstitial[0].revenue must be from 0 to 10 (USD)"},
        {"/session/ads_interstitial/0/revenue", -3, "session.ads_interstitial[0].revenue must be from 0 to 10 (USD)"},
        {"/session/games/0/level", -5, "session.games[0].level must be from 1 to 100000"},
        {"/session/games/1/level", 2147483647, "session.games[1].level must be from 1 to 100000"},
        {"/session/games/0/score", 1e300, "session.games[0].score must be from -1000000000 to 1000000000"},
        {"/session/nb_win", -1, "session.nb_win must be from 0 to 1000000"},
        {"/session/playtime", 2000000000, "session.playtime must be from 0 to 604800000 ms"},
        {"/session/events/interstitial_show", -2, "session.events.interstitial_show must be from 0 to 1000000"},
        {"/device_memory_size", -8, "device_memory_size must be from 0 to 10000000"},
    };
    for (const Case& c : cases) {
        // The key can be the same for each case, because none of them is stored and so none counts
        // as a repeat.
        json report = ReportJson("k-range");
        report[json::json_pointer(c.pointer)] = c.value;
        auto answer = Post(report.dump());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << c.pointer;
        EXPECT_EQ(json::parse(answer->body)["error"], c.reason);
    }
    EXPECT_TRUE(Sessions().empty());
    json edge = ReportJson("k-edge");
    // The bounds themselves are allowed. The revenue is the integer 10 here, which passes as a
    // number.
    edge["session"]["ads_interstitial"][0]["revenue"] = 10;
    edge["session"]["games"][0]["level"] = 100000;
    EXPECT_EQ(Post(edge.dump())->status, 200);
}

TEST_F(DevServerTest, TheAdminRemovesADevicesReportsWithTheToken) {
    WriteToken(dir + "/token", kToken);
    DevServerOptions options = Options();
    options.adminTokenFile = dir + "/token";
    Start(options);
    // A second device, so the test can tell removing one device's reports from removing them all.
    json other = ReportJson("k-2");
    other["device_key"] = "d2";
    Post(ReportJson("k-1").dump());
    Post(other.dump());
    httplib::Headers admin{{"Authorization", "Bearer " + kToken}};
    // Refused without the token, and d1's report survives it: the next request still reports one
    // removed.
    EXPECT_EQ(client->Delete("/api/devices/d1")->status, 401);
    auto removed = client->Delete("/api/devices/d1", admin);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->status, 200);
    EXPECT_EQ(json::parse(removed->body), json::parse(R"({"device":"d1","removed":1})"));
    // Once removed, the device is unknown, so repeating the request answers 404 and not a count of
    // 0.
    EXPECT_EQ(client->Delete("/api/devices/d1", admin)->status, 404);
    json left = json::parse(client->Get("/api/sessions", admin)->body);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["key"], "k-2");
    // The analyses must follow the removal as well: one player is left of two.
    json figures = json::parse(client->Get("/api/analyses", admin)->body);
    EXPECT_EQ(figures["retention"][0]["players"], 1);
}

TEST(GuessLimit, TheFirstWrongTokensAreFreeThenAnswersAreHeldBackThenTheClientIsLockedOutForLongerEachTime) {
    using devserver::GuessLimit;
    using namespace std::chrono;
    GuessLimit limit;
    // The time is passed in with each call, so the test steps the clock itself and runs without
    // sleeping.
    GuessLimit::Clock::time_point now{};
    std::vector<long> held;
    // Each round checks that the client is not locked yet, then records how long the answer to its
    // wrong token would be held back.
    for (int i = 0; i < GuessLimit::kBeforeLockout; ++i) {
        EXPECT_EQ(limit.LockedSeconds("a", now), 0);
        held.push_back(static_cast<long>(limit.Failed("a", now).count()));
        now += milliseconds(1);
    }
    // Three free attempts, then 100 ms doubling to 800, and from there a cap at 1000 instead of
    // 1600.
    EXPECT_EQ(held, (std::vector<long>{0, 0, 0, 100, 200, 400, 800, 1000, 1000, 1000}));
    EXPECT_EQ(limit.LockedSeconds("a", now), 60);
    EXPECT_EQ(limit.LockedSeconds("b", now), 0);  // another client is not held
    // One second past the 60, so the lock has run out.
    now += seconds(61);
    EXPECT_EQ(limit.LockedSeconds("a", now), 0);
    // A single wrong token after a lockout locks the client again, now for 120 seconds. Waiting
    // out the lock does not bring back the free attempts.
    limit.Failed("a", now);
    EXPECT_EQ(limit.LockedSeconds("a", now), 120);
    // A right token wipes the client's record, including a lock that is still running.
    limit.Succeeded("a");
    EXPECT_EQ(limit.LockedSeconds("a", now), 0);
}

TEST_F(DevServerTest, TheAnalysesAreServedAsJson) {
    Post(ReportJson("k-1").dump());
    auto answer = client->Get("/api/analyses");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
    json figures = json::parse(answer->body);
    ASSERT_EQ(figures["funnel"].size(), 2u);
    // One player tried level 3 once and won it, so both the win rate and the attempts per win are
    // 1.0. Levels come in rising order, which puts level 3 first.
    EXPECT_EQ(figures["funnel"][0], json::parse(R"({"level":3,"players":1,"attempts":1,"wins":1,"losses":0,"abandoned":0,
        "stops":0,"win_rate":1.0,"abandon_rate":0.0,"attempts_per_win":1.0,"conversion":null,"drop_off":null})"));
    // Level 4 was lost and nothing came after it, so the player is counted as having stopped
    // there.
    EXPECT_EQ(figures["funnel"][1]["stops"], 1);
    EXPECT_EQ(figures["retention"][0]["players"], 1);
    // ReportJson leaves game_ab_testing empty, and such players form a sample of their own with an
    // empty name.
    EXPECT_EQ(figures["ab"][0]["sample"], "");
    EXPECT_EQ(figures["ab"][0]["sessions_per_player"]["value"], 1.0);
    // Interstitial, rewarded and banner each get a row, although the report has records for
    // interstitials only.
    EXPECT_EQ(figures["ads"].size(), 3u);
}

TEST_F(DevServerTest, DeepStructureIsRefusedAtIntakeAndWhatAnOlderVersionStoredIsServedBounded) {
    // Report, session, games list and game make 4 levels, so 28 arrays more reach exactly 32,
    // which is still accepted.
    EXPECT_EQ(Post(DeepReport("at-bound", 32 - 4))->status, 200);  // the game record is 4 levels down
    auto deep = Post(DeepReport("deep", 100000));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->status, 400);
    EXPECT_EQ(json::parse(deep->body)["error"], "the report is nested deeper than 32 levels");

    // An older backend checked members only and stored such reports as they came.
    std::string failure;
    // Writes to the store directly, past the intake, to put in place a report that a request could
    // no longer deliver.
    server->store().AddReport({"old-deep", "d1", "{}", DeepReport("old-deep", 100000)}, failure);
    ASSERT_EQ(failure, "");
    // The first round reads from the running server, the second from one that has just opened the
    // same file again.
    for (int round = 0; round < 2; ++round) {
        auto sessions = client->Get("/api/sessions");
        ASSERT_TRUE(sessions) << "round " << round;
        ASSERT_EQ(sessions->status, 200);
        json list = json::parse(sessions->body);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]["report"]["session"]["key"], "at-bound");
        EXPECT_EQ(list[1]["key"], "old-deep");
        // Only the report's content is replaced by the reason. The row keeps its key and its place
        // in the list, and the other report is served in full.
        EXPECT_EQ(list[1]["report"], json::parse(R"({"withheld":"the report is nested deeper than 32 levels"})"));
        auto page = client->Get("/");
        ASSERT_TRUE(page);
        EXPECT_NE(page->body.find("2 sessions"), std::string::npos);
        Start();  // and again after a restart
    }
}

// The intake refuses such figures; an older backend stored them unchecked.
TEST_F(DevServerTest, TheDashboardPrintsHugeRevenueAnOlderBackendStoredAsFiniteFigures) {
    // It takes two reports: a single 1e308 still fits a double, while their sum of 2e308 does not
    // and would become infinity.
    for (const char* key : {"rich-1", "rich-2"}) {
        json report = ReportJson(key);
        report["session"]["ads_banner"] = report["session"]["ads_interstitial"];
        report["session"]["ads_banner"][0]["revenue"] = 1e308;
        report["session"]["ads_rewarded"] = report["session"]["ads_interstitial"];
        // A negative sum would give a bar of negative height, which the search for height="- below
        // would find.
        report["session"]["ads_rewarded"][0]["revenue"] = -5.0;
        // Shows that the intake refuses this report, which is why it goes into the store directly
        // afterwards.
        EXPECT_EQ(Post(report.dump())->status, 400);
        std::string failure;
        server->store().AddReport({key, "d1", "{}", report.dump()}, failure);
        ASSERT_EQ(failure, "");
    }
    std::string html = client->Get("/")->body;
    // Lower-cased so that INF, Inf and NaN are caught however they are written. Any word on the
    // page that contains these letters fails the test as well.
    std::string lower(html.size(), ' ');
    // Takes an unsigned char because tolower is undefined for negative values, which bytes above
    // 127 may be as plain char.
    std::transform(html.begin(), html.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(lower.find("inf"), std::string::npos);
    EXPECT_EQ(lower.find("nan"), std::string::npos);
    EXPECT_EQ(html.find("height=\"-"), std::string::npos);
    // No banner shows, 2 banner records, and the sum held at the largest finite double instead of
    // infinity.
    EXPECT_NE(html.find("<td>banner</td><td>0</td><td>0</td><td>2</td><td>1.798e+308</td>"), std::string::npos);
}

TEST_F(DevServerTest, TheBrowserBuildIsServedFromRegularFilesInsideItsFolderOnly) {
    namespace fs = std::filesystem;
    fs::create_directories(dir + "/web/sub");
    std::ofstream(dir + "/web/parasol.html") << "<html>game</html>";
    std::ofstream(dir + "/web/sub/parasol.wasm") << "wasm";
    std::ofstream(dir + "/secret.txt") << "the content beside the build";
    // Three links: one to a file outside, one to the folder above, and a relative one that stays
    // inside. A link is judged by where it ends, so only the last is served.
    fs::create_symlink(dir + "/secret.txt", dir + "/web/outside.txt");
    fs::create_symlink(dir, dir + "/web/up");
    fs::create_symlink("sub/parasol.wasm", dir + "/web/inside.wasm");
    DevServerOptions options = Options();
    options.webDir = dir + "/web";
    Start(options);
    // Whatever is not served gets the same 404, be it missing, a folder or outside, so the status
    // does not reveal which files exist beside the build.
    struct Case {
        std::string path;
        int status;
        std::string body;
    } cases[] = {
        {"/play/parasol.html", 200, "<html>game</html>"},
        {"/play/sub/parasol.wasm", 200, "wasm"},
        {"/play/inside.wasm", 200, "wasm"},
        {"/play/outside.txt", 404, ""},
        {"/play/up/secret.txt", 404, ""},
        {"/play/../secret.txt", 404, ""},
        {"/play/%2e%2e/secret.txt", 404, ""},
        {"/play/sub", 404, ""},
        {"/play/missing.js", 404, ""},
    };
    for (const Case& c : cases) {
        // A raw connection sends the path exactly as written, so the ../ reaches the server
        // without a client tidying it first.
        RawConnection connection(server->port());
        connection.Send("GET " + c.path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        std::string response = connection.Read(std::chrono::seconds(5));
        EXPECT_EQ(RawConnection::Status(response), c.status) << c.path;
        if (c.status == 200) {
            // Compares the end of the response with the body. The min keeps the start from
            // dropping below zero when the response is shorter than the body.
            EXPECT_EQ(response.substr(response.size() - std::min(response.size(), c.body.size())), c.body) << c.path;
        }
        EXPECT_EQ(response.find("the content beside the build"), std::string::npos) << c.path;
    }
    auto wasm = client->Get("/play/sub/parasol.wasm");
    // Browsers compile WebAssembly while it is still loading only when it comes with this type.
    EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
    // The page is told to report here, and keeps what it was asked with.
    EXPECT_EQ(client->Get("/play/")->get_header_value("Location"), "/play/parasol.html?backend=1");
    // The request asks for backend=0 and still gets backend=1, once and in front. The other
    // parameters follow in their order with their escapes untouched.
    RawConnection asked(server->port());
    asked.Send("GET /play?level=3&sim=ads.fill%3D0&backend=0 HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_NE(asked.Read(std::chrono::seconds(5)).find("Location: /play/parasol.html?backend=1&level=3&sim=ads.fill%3D0\r\n"),
              std::string::npos);
}

TEST_F(DevServerTest, ABusyPortIsAnErrorNamingItUnlessSharingIsAskedFor) {
    DevServerOptions options = Options();
    // The fixture's server is still listening on this port, which makes it busy.
    options.port = server->port();
    options.dbPath = dir + "/second.db";
    DevServer second(options);
    EXPECT_EQ(second.Start(), "cannot listen on 127.0.0.1:" + std::to_string(server->port()) +
                                  ": the port is in use (--share-port shares it with another backend)");

    std::string sharedDb = dir + "/shared.db";
    // Returns a pointer because both servers have to be alive at the same time for the port to be
    // shared.
    auto sharing = [&](int port) {
        DevServerOptions shared = Options();
        shared.port = port;
        shared.dbPath = sharedDb;
        shared.sharePort = true;
        return std::make_unique<DevServer>(shared);
    };
    auto first = sharing(0);
    ASSERT_EQ(first->Start(), "");
    // The first server was given a free port by the system; the second asks for that very port and
    // must be let in.
    auto other = sharing(first->port());
    EXPECT_EQ(other->Start(), "");
}

// Request heads that pass the limits or break one: each answered at once, on its own connection.
TEST_F(DevServerTest, MalformedAndOversizedRequestsAreAnsweredAtOnce) {
    DevServerOptions options = Options();
    // Low enough for a body of 65 KB to be over it, while ReportJson stays well below.
    options.maxBodyBytes = 64 * 1024;
    Start(options);
    // Stops before the blank line, so each case can add its own header fields and end the header
    // itself.
    const std::string post = "POST /v6/analytics/session HTTP/1.1\r\nHost: x\r\n";
    std::string manyFields, bigField = "X-Big: " + std::string(20 * 1024, 'b') + "\r\n";
    for (int i = 0; i < 200; ++i) manyFields += "X-F" + std::to_string(i) + ": v\r\n";
    std::string report = ReportJson("chunked").dump();
    // Cuts a body into chunks of at most 1000 bytes, each led by its size in hex: a full chunk
    // starts with 3e8. With finished false the closing zero chunk is left out, so to the server
    // the body is still on its way.
    auto chunked = [](const std::string& body, bool finished) {
        std::string text;
        for (size_t at = 0; at < body.size(); at += 1000) {
            std::string piece = body.substr(at, 1000);
            char size[16];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            text += size + piece + "\r\n";
        }
        return finished ? text + "0\r\n\r\n" : text;
    };
    const std::string chunkedPost = post + "Transfer-Encoding: chunked\r\n\r\n";
    const std::string huge(200 * 1024, 'e');
    std::string extendedChunks;  // 1 KB of extensions on each of 20 small chunks
    // Each chunk carries a single space and 1024 bytes of extension. No line is long by itself,
    // but together they come to 20480 bytes, so the server has to add them up.
    for (int i = 0; i < 20; ++i) extendedChunks += "1;x=" + std::string(1024, 'x') + "\r\n \r\n";
    // A GET whose header, up to and with its blank line, is `bytes` long.
    auto headerOf = [](size_t bytes) {
        std::string head = "GET /api/sessions HTTP/1.1\r\nX-Pad: ";
        // The 4 is the two line ends that close the header. The start takes 35 bytes, so 16384
        // gives 16345 letters. bytes must be at least 39, or the unsigned subtraction wraps
        // around.
        return head + std::string(bytes - head.size() - 4, 'p') + "\r\n\r\n";
    };
    // The limits are tested on both sides where that is cheap: a header of 16384 bytes passes and
    // 16385 does not. A Content-Length of 65537 is one byte over the body limit and must be
    // refused on the number alone, before any body arrives.
    struct Case {
        std::string name, request;
        int status;
    } cases[] = {
        {"a chunked report", chunkedPost + chunked(report, true), 200},
        {"a chunk extension of 200 KB", chunkedPost + "4;" + huge, 431},
        {"a chunk-size line of 200 KB", chunkedPost + std::string(200 * 1024, '0'), 431},
        {"a trailer of 200 KB", chunkedPost + "0\r\nX-Trailer: " + huge + "\r\n\r\n", 431},
        {"chunk extensions of 20 KB over 20 chunks", chunkedPost + extendedChunks + "0\r\n\r\n", 431},
        {"a header of exactly the limit", headerOf(16384), 200},
        {"a header one byte past the limit", headerOf(16385), 431},
        {"a chunked body past the limit, still coming",
         post + "Transfer-Encoding: chunked\r\n\r\n" + chunked(std::string(65 * 1024, ' '), false), 413},
        {"a Content-Length past the limit, no body yet", post + "Content-Length: 65537\r\n\r\n", 413},
        {"Content-Length -1", post + "Content-Length: -1\r\n\r\n{}", 400},
        {"Content-Length beyond 64 bits", post + "Content-Length: 99999999999999999999999\r\n\r\n{}", 400},
        {"an unknown transfer coding", post + "Transfer-Encoding: gzip\r\n\r\n{}", 400},
        {"200 header fields", "GET /api/sessions HTTP/1.1\r\n" + manyFields + "\r\n", 431},
        {"a header field of 20 KB", "GET /api/sessions HTTP/1.1\r\n" + bigField + "\r\n", 431},
        {"40 header fields", "GET /api/sessions HTTP/1.1\r\n" + manyFields.substr(0, 40 * 9) + "\r\n", 200},
    };
    for (const Case& c : cases) {
        // A new connection for each case, so bytes left over from a refused request cannot be
        // taken for the start of the next one.
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.connected());
        connection.Send(c.request);
        // Shorter than it would take to wait for the rest of an unfinished request, so the refusal
        // has to come as soon as the limit is passed.
        std::string response = connection.Read(std::chrono::seconds(2));
        EXPECT_EQ(RawConnection::Status(response), c.status) << c.name << ": " << response.substr(0, 200);
    }
    // Of all the cases only the chunked report was a complete and valid one.
    EXPECT_EQ(Sessions().size(), 1u);
}

// Clients that trickle their requests a byte at a time neither hold the server's threads nor stay
// connected past the request deadline.
TEST_F(DevServerTest, SlowClientsAreDroppedAtTheRequestDeadlineAndBlockNoOne) {
    DevServerOptions options = Options();
    // Short enough to wait for in a test, yet longer than the 2 seconds the quick client allows
    // for its answer.
    options.requestTimeout = std::chrono::seconds(4);
    Start(options);
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 16; ++i) slow.push_back(std::make_unique<RawConnection>(server->port()));
    // Promises a body of 1000 bytes. At one byte every 100 ms the body alone would take 100
    // seconds, far past the deadline, although the connection is never idle for long.
    std::string head = "POST /v6/analytics/session HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n";
    // Read by the trickling thread on each round, so that the test can stop it early.
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        for (size_t at = 0; trickling && at < head.size() + 1000; ++at) {
            for (auto& connection : slow) connection->Send(at < head.size() ? head.substr(at, 1) : " ");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Gives the slow requests a head start, so the quick one really arrives behind them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    httplib::Client quick("127.0.0.1", server->port());
    quick.set_read_timeout(2, 0);  // inside the deadline: its answer cannot wait for slow clients to be dropped
    auto answer = quick.Post("/v6/analytics/session", ReportJson("quick").dump(), "application/json");
    EXPECT_TRUE(answer && answer->status == 200) << "a request behind 16 slow ones was not answered";
    for (auto& connection : slow) {
        // Waits up to 6 seconds, past the 4-second deadline. The server must answer 408 and then
        // close the connection by itself.
        std::string response = connection->Read(std::chrono::seconds(6));
        EXPECT_EQ(RawConnection::Status(response), 408) << response.substr(0, 100);
        EXPECT_TRUE(connection->Closed(std::chrono::seconds(1)));
    }
    // Cleared before the join, which would otherwise wait until the whole request has trickled
    // out. The checks above use EXPECT because an ASSERT would leave the test with the thread
    // still joinable, and that ends the process.
    trickling = false;
    trickle.join();
}

// Other loopback addresses are other clients: one hoards idle connections, two more fill the
// server near its cap, and everyone else is still served.
TEST_F(DevServerTest, ClientsHoardingIdleConnectionsShutNoOneOut) {
    DevServerOptions options = Options();
    // Three hoarders at 25 connections each come to 75, more than the server's 60, so idle
    // connections alone could fill it.
    options.maxConnections = 60;
    options.maxConnectionsPerClient = 25;
    options.deviceReportsPerSecond = 0;  // the reports share a device key
    Start(options);
    std::vector<std::unique_ptr<RawConnection>> hoard;
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
        for (int i = 0; i < (from[8] == '2' ? 100 : 25); ++i) hoard.push_back(std::make_unique<RawConnection>(server->port(), from));
    // The hoarder's connections past its share are closed as they come.
    int closed = 0;
    // The first address opened its connections first, so indexes 25 to 99 are its 75 beyond the
    // share. Each closed one adds 1 to the count.
    for (int i = 25; i < 100; ++i) closed += hoard[static_cast<size_t>(i)]->Closed(std::chrono::milliseconds(200));
    EXPECT_EQ(closed, 75);
    for (int i = 0; i < 30; ++i) {
        // A new client each round means a new connection each time, so each report has to be let
        // in afresh. It closes at the end of the round, and so does not add up against this
        // address's own share.
        httplib::Client fresh("127.0.0.1", server->port());
        fresh.set_connection_timeout(2, 0);
        auto answer = fresh.Post("/v6/analytics/session", ReportJson("normal-" + std::to_string(i)).dump(), "application/json");
        EXPECT_TRUE(answer && answer->status == 200)
            << "report " << i << ": " << (answer ? std::to_string(answer->status) : httplib::to_string(answer.error()));
    }
    EXPECT_EQ(server->store().ReportCount(), 30);
}

TEST_F(DevServerTest, AFloodFromOneDeviceIsRefusedWhileOtherDevicesAreServed) {
    // A separate server with its own low limits and database, beside the fixture's.
    DevServerOptions options;
    options.port = 0;
    options.dbPath = dir + "/limited.db";
    // Half a report per second after a burst of 3, so the fourth in quick succession has to wait 2
    // seconds. That is the Retry-After checked below.
    options.deviceReportsPerSecond = 0.5;
    options.deviceReportBurst = 3;
    DevServer limited(options);
    ASSERT_EQ(limited.Start(), "");
    httplib::Client to("127.0.0.1", limited.port());
    // Each report has a new key, so a refusal is due to the device's rate and not to a repeated
    // session.
    auto post = [&](const std::string& key, const std::string& device) {
        json report = ReportJson(key);
        report["device_key"] = device;
        return to.Post("/v6/analytics/session", report.dump(), "application/json");
    };
    std::vector<int> flood;
    for (int i = 0; i < 6; ++i) flood.push_back(post("flood-" + std::to_string(i), "noisy")->status);
    // Holds as long as the six posts take less than the 2 seconds in which another report would be
    // allowed.
    EXPECT_EQ(flood, (std::vector<int>{200, 200, 200, 429, 429, 429}));
    auto refused = post("flood-9", "noisy");
    EXPECT_EQ(json::parse(refused->body)["error"], "too many reports from this device; try again later");
    EXPECT_EQ(refused->get_header_value("Retry-After"), "2");
    EXPECT_EQ(post("calm-1", "quiet")->status, 200);
    // Three from the noisy device's burst and one from the quiet device; refused reports leave no
    // row.
    EXPECT_EQ(limited.store().ReportCount(), 4);
}

TEST(DevServerOnPostgres, ProcessesSharingOneStoreKeepOneReportPerSessionKeyAndCountEveryDelivery) {
    // Declared before the servers, so it is destroyed after them and the database outlives their
    // connections.
    devserver_testing::PostgresTestDatabase database;
    ASSERT_EQ(database.error(), "");
    std::vector<std::unique_ptr<DevServer>> intakes;
    for (int i = 0; i < 2; ++i) {
        DevServerOptions options;
        options.port = 0;
        // dbPath takes a PostgreSQL connection string as well as the path of a file.
        options.dbPath = database.conninfo();
        intakes.push_back(std::make_unique<DevServer>(options));
        ASSERT_EQ(intakes.back()->Start(), "");
    }
    // Every key goes to both intakes at once, as a retry after a lost answer may.
    const int keys = 20;
    std::vector<std::thread> senders;
    // One counter for each thread, read only after the join, so no lock is needed.
    std::vector<int> firsts(2, 0);
    for (int i = 0; i < 2; ++i) {
        senders.emplace_back([&, i] {
            httplib::Client to("127.0.0.1", intakes[static_cast<size_t>(i)]->port());
            for (int k = 0; k < keys; ++k) {
                json report = ReportJson("shared-" + std::to_string(k));
                // A device for each key keeps the limit on reports per device out of the way.
                report["device_key"] = "device-" + std::to_string(k);
                auto answer = to.Post("/v6/analytics/session", report.dump(), "application/json");
                // An ASSERT in here ends this thread's function only; the failure is still
                // recorded for the test.
                ASSERT_TRUE(answer);
                ASSERT_EQ(answer->status, 200) << answer->body;
                if (json::parse(answer->body)["stored"] == true) ++firsts[static_cast<size_t>(i)];
            }
        });
    }
    for (auto& sender : senders) sender.join();
    // Which intake is first may differ from key to key, but for each key exactly one of them
    // answers that it stored the report.
    EXPECT_EQ(firsts[0] + firsts[1], keys);
    httplib::Client reader("127.0.0.1", intakes[1]->port());
    // Read through the second server, which must also show the reports that came in through the
    // first.
    json sessions = json::parse(reader.Get("/api/sessions")->body);
    ASSERT_EQ(sessions.size(), static_cast<size_t>(keys));
    for (const json& session : sessions) {
        EXPECT_EQ(session["deliveries"], 2) << session["key"];
        EXPECT_EQ(session["report"]["session"]["key"], session["key"]);
    }
}

// A report PostgreSQL could not take (a text cut inside a character, a NUL) is either made right or
// refused at the check, so that it never takes the reports written with it down.
TEST(DevServerOnPostgres, TextsFromOutsideNeverCostOtherReportsAndTheStoresOwnErrorsAreNotAnswered) {
    devserver_testing::PostgresTestDatabase database;
    ASSERT_EQ(database.error(), "");
    DevServerOptions options;
    options.port = 0;
    options.dbPath = database.conninfo();
    // The limit is off because all 40 reports come from the same device key.
    options.deviceReportsPerSecond = 0;
    DevServer server(options);
    ASSERT_EQ(server.Start(), "");
    // 127 letters and the two bytes of é make 129 bytes, so a cut after 128 bytes would leave half
    // a character, which PostgreSQL does not accept as UTF-8 text.
    const std::string cut = std::string(127, 'a') + "\u00e9";  // the sample's 128th byte is inside é
    std::vector<std::thread> senders;
    std::atomic<int> answered{0};
    for (int s = 0; s < 4; ++s) {
        senders.emplace_back([&, s] {
            httplib::Client to("127.0.0.1", server.port());
            for (int k = 0; k < 10; ++k) {
                json report = ReportJson("utf8-" + std::to_string(s) + "-" + std::to_string(k));
                // Two of the four threads send the awkward text and two send plain reports, so the
                // plain ones are written alongside it and would be lost with it if a shared write
                // failed.
                if (s % 2 == 0) report["game_ab_testing"] = json::parse("\"" + cut + "\"");
                auto answer = to.Post("/v6/analytics/session", report.dump(), "application/json");
                if (answer && answer->status == 200) ++answered;
                else ADD_FAILURE() << (answer ? answer->body : "no answer");
            }
        });
    }
    for (auto& sender : senders) sender.join();
    EXPECT_EQ(answered, 40);
    EXPECT_EQ(server.store().ReportCount(), 40);

    httplib::Client client("127.0.0.1", server.port());
    json forged = ReportJson("forged");
    // The length of 13 counts the NUL between the two words; without it the text would end at
    // victim.
    forged["device_key"] = std::string("victim\0forged", 13);
    EXPECT_EQ(client.Post("/v6/analytics/session", forged.dump(), "application/json")->status, 400);
    // A campaign name is cut to 64 bytes: here after 32 two-byte characters, and counted.
    std::string e40;
    // 40 characters of two bytes make 80 bytes. The cut to 64 leaves 32 whole characters, and that
    // shortened name is looked up in the store.
    for (int i = 0; i < 40; ++i) e40 += "%C3%A9";
    EXPECT_EQ(client.Get(("/v6/ads/display?ads_game_key=" + e40).c_str())->status, 200);
    std::string e32;
    for (int i = 0; i < 32; ++i) e32 += "\xC3\xA9";
    EXPECT_EQ(server.store().AdActions()[e32]["display"], 1);

    // Takes the table away while the server is running, so the next report fails in the store
    // itself and not at the check.
    ASSERT_TRUE(database.Exec("DROP TABLE reports CASCADE;").ok());
    auto failed = client.Post("/v6/analytics/session", ReportJson("after").dump(), "application/json");
    ASSERT_TRUE(failed);
    // 503 invites the client to try again, whereas 400 would blame the report. The text is
    // compared whole, so nothing of PostgreSQL's own message, such as a table name, can be in it.
    EXPECT_EQ(failed->status, 503);
    EXPECT_EQ(json::parse(failed->body)["error"], "cannot store the report: the store is unavailable; try again later");
}
