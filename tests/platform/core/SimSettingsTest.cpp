/*
 * Tests the two helpers that steer and record the simulated services. SimSettings takes values
 * from a JSON file or from key=value overrides, checks them against known keys and ranges, and
 * keeps the default when a value is refused. Journal stores entries in memory and writes them as
 * JSON lines once a file is open. Refusals are observed through LogCapture, since the log has to
 * name both the source and the key.
 */
#include "platform/core/SimSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Journal.h"
#include "tests/platform/LogCapture.h"
#include "tests/platform/TempDir.h"

namespace platform {
namespace {

using testing::LogCapture;
using testing::TempDir;

TEST(SimSettings, AFileOfNestedObjectsAndOverridesSetTheValues) {
    TempDir dir;
    // Nested objects become dotted keys, so grantReward inside rewarded inside ads is read as
    // ads.rewarded.grantReward.
    std::ofstream(dir / "sim.json") << R"({"ads": {"fillRate": 0.25, "networks": ["A", "B"],
        "rewarded": {"grantReward": false}}, "partners": {"deeplink": {"data": {"campaign_name": "Summer"}}}})";
    SimSettings settings;
    LogCapture log;
    EXPECT_TRUE(settings.LoadFile(dir / "sim.json"));
    EXPECT_TRUE(settings.ApplyOverride("ads.countryCode=DE"));
    EXPECT_TRUE(settings.ApplyOverride("partners.deeplink.data.is_first_session=true"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_DOUBLE_EQ(settings.GetNumber("ads.fillRate"), 0.25);
    // A JSON array is kept as one string with its items joined by commas.
    EXPECT_EQ(settings.GetString("ads.networks"), "A,B");
    EXPECT_FALSE(settings.GetBool("ads.rewarded.grantReward"));
    EXPECT_EQ(settings.GetString("ads.countryCode"), "DE");
    EXPECT_EQ(settings.GetInt("ads.consentDialogState"), 2);  // default kept
    // The prefix is cut from the returned keys, and values from the file and from an override end
    // up in the same map.
    auto data = settings.GetPrefixed("partners.deeplink.data.");
    EXPECT_EQ(data, (std::map<std::string, std::string>{{"campaign_name", "Summer"}, {"is_first_session", "true"}}));
}

// An override to be refused, with the key that the error must mention.
struct BadValue {
    const char* item;
    const char* key;
};

TEST(SimSettings, BadValuesAreNamedAndLeaveTheDefault) {
    // The table covers numbers above the range, text for a number, a fraction for an integer, an
    // unknown word for a boolean or a choice, a key in the wrong case, and an item without an
    // equals sign. The last has no key, so the whole item is named instead.
    const BadValue cases[] = {
        {"ads.fillRate=1.5", "ads.fillRate"},         {"ads.fillRate=lots", "ads.fillRate"},
        {"ads.consentDialogState=3", "ads.consentDialogState"}, {"ads.consentDialogState=1.5", "ads.consentDialogState"},
        {"ads.initialize=maybe", "ads.initialize"},   {"network.reachability=wifi", "network.reachability"},
        {"ads.fillrate=1", "ads.fillrate"},           {"noequals", "noequals"},
    };
    SimSettings settings;
    for (const BadValue& bad : cases) {
        // A fresh capture for each case, so an error from an earlier item cannot satisfy the check
        // for this one.
        LogCapture log;
        EXPECT_FALSE(settings.ApplyOverride(bad.item, "--sim")) << bad.item;
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, bad.key, "--sim")) << bad.item;
    }
    EXPECT_DOUBLE_EQ(settings.GetNumber("ads.fillRate"), 1.0);
    EXPECT_EQ(settings.GetInt("ads.consentDialogState"), 2);
    EXPECT_TRUE(settings.GetBool("ads.initialize"));
}

TEST(SimSettings, AnUnusableFileIsNamedAndTheDefaultsStay) {
    TempDir dir;
    std::ofstream(dir / "broken.json") << "{ not json";
    // A misspelt key comes before a good one, which shows that loading goes on after the error.
    std::ofstream(dir / "typo.json") << R"({"ads": {"filRate": 0.1, "fillRate": 0.5}})";
    SimSettings settings;
    LogCapture log;
    EXPECT_FALSE(settings.LoadFile(dir / "broken.json"));
    EXPECT_FALSE(settings.LoadFile(dir / "missing.json"));
    settings.LoadFile(dir / "typo.json");
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, dir / "broken.json"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, dir / "missing.json"));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, dir / "typo.json", "ads.filRate"));
    EXPECT_DOUBLE_EQ(settings.GetNumber("ads.fillRate"), 0.5);  // the good key of the file still applies
}

TEST(Journal, WritesEveryEntryAsOneJsonLine) {
    TempDir dir;
    Journal journal;
    // This entry is made before the file is opened and must still become its first line: opening
    // writes out what was recorded so far.
    journal.Call("haptics", "Play", {{"preset", "LightImpact"}});
    ASSERT_TRUE(journal.OpenFile(dir / "journal.jsonl"));
    journal.Notify("ads", "OnAdHiddenEvent", {{"adUnitId", "say \"hi\"\n"}});
    // The file is read while the journal is still alive, so the lines have to be pushed out first.
    journal.Flush();
    std::ifstream file(dir / "journal.jsonl");
    std::string first, second, third;
    std::getline(file, first);
    std::getline(file, second);
    EXPECT_FALSE(std::getline(file, third));
    EXPECT_EQ(first, R"({"time":0.0,"service":"haptics","kind":"call","name":"Play","args":{"preset":"LightImpact"},"result":""})");
    // The quotes and the line break are escaped. A raw line break would split the entry in two and
    // make the third getline succeed.
    EXPECT_NE(second.find(R"("adUnitId":"say \"hi\"\n")"), std::string::npos) << second;
    EXPECT_EQ(journal.Count("ads", "OnAdHiddenEvent"), 1u);
}

TEST(Journal, MaskKeepsOnlyTheLengthAndTheLastCharacters) {
    EXPECT_EQ(Journal::Mask(""), "");
    // Five characters are too few to show a tail, so the length alone is given. Sixteen characters
    // show the length and the last four.
    EXPECT_EQ(Journal::Mask("short"), "<5 chars>");
    EXPECT_EQ(Journal::Mask("ABCDEFGHIJKLMNOP"), "<16 chars>...MNOP");
}

}  // namespace
}  // namespace platform
