/*
 * Pins the exact text that ReportJson writes for a report, and how JsonWriter formats floats and
 * strings. The full report is compared as one string, so member order, nulls and number format are
 * all part of what is checked. JsonWriter writes into a string owned by the caller, so each case
 * starts with an empty one.
 */
#include "framework/backend/ReportJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/backend/JsonWriter.h"

using namespace Varnel::Pubkit;

// Some members are filled and others left alone, to show both forms in one text:
// app_tracking_status is never set here and comes out as null.
TEST(ReportJson, TheReportHasItsMembersInOrderWithTheirTypesAndNulls) {
    AppData app;
    app.device_key = "d1";
    app.device_platform = 2;
    // Set but empty, so it is written as "" and not as null.
    app.device_advertising_id = "";
    // The quotes inside the value must come out escaped, or the text would stop being valid JSON.
    app.device_model = "Pixel \"7\"";
    app.device_os_version = "Android 14";
    app.device_memory_size = 8000;
    app.device_processor_count = 8;
    app.device_processor_frequency = 2800;
    app.device_processor_type = "ARM64";
    app.game_key = "parasol";
    app.game_version = "0.1.0";
    app.game_ab_testing = "B";
    app.sdk_version = "1.38.0";
    auto session = std::make_shared<SessionData>();
    session->key = "0b6f6a4e-2c1f-4a5e-9d7e-3f1c2b4a5d6e";
    session->is_first = true;
    session->nb_start = 1;
    session->nb_win = 1;
    session->playtime = 61234;
    session->fps = 60;
    session->fps_no_ads = 60;
    // Once the record exists all its members are written: unset texts as null, unset flags as
    // false.
    session->tenjin = std::make_shared<TenjinData>();
    session->tenjin->is_init = true;
    session->tenjin->campaign_id = "c9";
    session->bundleID = "com.varnel.parasol";
    session->mmp = "";
    session->mediation = "APPLOVIN";
    session->installerName = "";
    // Expected back in the order given here, which is not alphabetical.
    session->events = {{"interstitial_show", 2}, {"custom_event_3", 4}};
    GameData won;
    won.level = 3;
    won.status = "WIN";
    won.playtime = 20500;
    // The second game keeps its defaults, which are written out in full: level 0, score 0.0,
    // status START, playtime 0.
    session->games = {won, GameData()};
    AdData ad;
    // As a double this float is slightly off 0.0125; the report must still show the short form.
    ad.revenue = 0.0125f;
    ad.country_code = "US";
    ad.network_name = "SimNetworkA";
    ad.ad_unit_id = "unit-1";
    ad.placement = "";
    session->ads_rewarded = {ad};
    app.session = session;

    // A member added, renamed or moved in the writer breaks this comparison, so the expected text
    // has to change with it.
    EXPECT_EQ(ReportJson::Write(app),
              R"({"device_key":"d1","device_platform":2,"device_advertising_id":"","device_model":"Pixel \"7\"",)"
              R"("device_os_version":"Android 14","device_memory_size":8000,"device_processor_count":8,)"
              R"("device_processor_frequency":2800,"device_processor_type":"ARM64","game_key":"parasol",)"
              R"("game_version":"0.1.0","game_ab_testing":"B","sdk_version":"1.38.0",)"
              R"("session":{"key":"0b6f6a4e-2c1f-4a5e-9d7e-3f1c2b4a5d6e","is_first":true,)"
              R"("is_consent_flow_shown":false,"consent_flow_status":0,"nb_start":1,"nb_win":1,"nb_lose":0,)"
              R"("playtime":61234,"time_load":0,"time_no_ads":0,"time_ads":0,"fps":60,"fps_no_ads":60,"fps_ads":0,)"
              R"("app_tracking_status":null,"push_notif_status":null,)"
              R"("tenjin":{"is_init":true,"advertising_id":null,"ad_network":null,"campaign_id":"c9",)"
              R"("campaign_name":null,"site_id":null,"referrer":null,"deferred_deeplink_url":null,)"
              R"("clicked_tenjin_link":false,"is_first_session":false},)"
              R"("bundleID":"com.varnel.parasol","mmp":"","mediation":"APPLOVIN","installerName":"",)"
              R"("events":{"interstitial_show":2,"custom_event_3":4},)"
              R"("games":[{"level":3,"score":0.0,"status":"WIN","playtime":20500},)"
              R"({"level":0,"score":0.0,"status":"START","playtime":0}],)"
              R"("ads_interstitial":[],"ads_rewarded":[{"revenue":0.0125,"country_code":"US",)"
              R"("network_name":"SimNetworkA","ad_unit_id":"unit-1","network_placement":null,"placement":"",)"
              R"("creative_id":null}],"ads_banner":[]}})");
}

TEST(ReportJson, NoSessionAndNoPartnerRecordAreNull) {
    AppData app;
    std::string text = ReportJson::Write(app);
    // The opening {"device_key":null is 18 characters long, and the closing "session":null} below
    // is 15.
    EXPECT_EQ(text.substr(0, 18), R"({"device_key":null)");
    EXPECT_EQ(text.substr(text.size() - 15), R"("session":null})");
    SessionData session;
    EXPECT_NE(ReportJson::Write(session).find(R"("tenjin":null,)"), std::string::npos);
    // Empty containers are written as {} and [], whereas a missing record is null.
    EXPECT_NE(ReportJson::Write(session).find(R"("events":{},"games":[])"), std::string::npos);
}

// The digits are the fewest that read back as the same float, so 0.1f gives 0.1 and not
// 0.100000001. Whole values keep a fraction, as in 1.0. JSON has no infinity or NaN, so both
// become 0.0.
TEST(JsonWriter, FloatsAreShortestWithAFractionAndAlwaysNumbers) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0.0"}, {1.0f, "1.0"}, {0.1f, "0.1"}, {0.0125f, "0.0125"}, {-2.5f, "-2.5"}, {123456.0f, "123456.0"},
        {std::numeric_limits<float>::infinity(), "0.0"}, {std::nanf(""), "0.0"},
    };
    for (const Case& c : cases) {
        std::string out;
        JsonWriter(out).Float(c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

TEST(JsonWriter, TextsAreEscapedAndAlwaysValidUtf8) {
    struct Case {
        std::string value;
        // The expected text includes the surrounding quotes, which String writes itself.
        std::string text;
    } cases[] = {
        {"plain", R"("plain")"},
        {"quote \" and \\", R"("quote \" and \\")"},
        {"line\nbreak\ttab\x01", R"("line\nbreak\ttab\u0001")"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\""},
        {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"overlong \xC0\xAF", "\"overlong \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate \xED\xA0\x80", "\"surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        std::string out;
        JsonWriter(out).String(c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}
