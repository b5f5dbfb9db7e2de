/*
 * Builds the whole set of platform services from options and checks what is visible from outside:
 * merged settings, logged errors, files in the data folder and their removal. Settings come from a
 * JSON file and from override strings, and a bad entry in either is logged while the rest still
 * apply. Frames are run by hand, and a Services object is destroyed before its files are read or
 * the same folder is opened again.
 */
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/MainThread.h"
#include "tests/platform/LogCapture.h"
#include "tests/platform/TempDir.h"

namespace platform {
namespace {

TEST(Services, BuiltFromOptionsTheyUseTheDataFolderSettingsAndJournal) {
    testing::TempDir dir;
    std::ofstream(dir / "sim.json") << R"({"ads": {"countryCode": "JP", "bogus": 1}})";
    ServicesOptions options;
    options.dataDir = dir / "data";
    options.journalPath = dir / "journal.jsonl";
    options.settingsPath = dir / "sim.json";
    // The first override is valid. The second is out of range: it is logged under "--sim" and read
    // back as 1.0, the nearest allowed value.
    options.overrides = {"ads.consentDialogState=1", "ads.fillRate=2"};
    options.browser.desktopPresent = false;
    // Has to exist before Services, because the settings errors are logged while it is being
    // constructed.
    testing::LogCapture log;
    {
        Services services(options);
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, dir / "sim.json", "ads.bogus"));
        EXPECT_TRUE(log.Has(engine::LogLevel::Error, "--sim", "ads.fillRate"));
        EXPECT_EQ(services.settings().GetString("ads.countryCode"), "JP");
        EXPECT_EQ(services.settings().GetInt("ads.consentDialogState"), 1);
        EXPECT_DOUBLE_EQ(services.settings().GetNumber("ads.fillRate"), 1.0);
        services.prefs().SetInt("LEVEL1", 4);
        services.OnApplicationPause(true);
        services.haptics().Play(HapticPreset::Success);
        engine::MainThread::RunFrame(0.5);
    }
    std::stringstream journal;
    journal << std::ifstream(dir / "journal.jsonl").rdbuf();
    EXPECT_NE(journal.str().find(R"("service":"haptics")"), std::string::npos);
    EXPECT_TRUE(std::ifstream(dir / "data/device-id").good());
    // A second set over the same data folder must find the value stored by the first, which is
    // gone by now.
    Services again(options);
    EXPECT_EQ(again.prefs().GetInt("LEVEL1"), 4);
}

TEST(Services, AGivenDataFolderIsCreatedReadableByItsOwnerOnly) {
    testing::TempDir dir;
    ServicesOptions options;
    options.dataDir = dir / "new/data";
    options.browser.desktopPresent = false;
    Services services(options);
    auto rights = std::filesystem::status(dir / "new/data").permissions();
    // Masked to the nine permission bits and compared for equality, so any right for group or
    // others fails the test (0700 passes, 0750 does not).
    EXPECT_EQ(rights & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

TEST(Services, ASimulatedCallbackThatThrowsAnythingIsLoggedAndTheRestRun) {
    SimScheduler scheduler;
    int ran = 0;
    // An int is not a std::exception, so a handler for that type alone would let it escape. Both
    // callbacks are due in the same tick, and the second must still run.
    scheduler.After(0, [] { throw 42; });
    scheduler.After(0, [&] { ++ran; });
    testing::LogCapture log;
    scheduler.Tick(1);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "A simulated service callback failed"));
}

TEST(Services, ForTestsCleansUpItsFolder) {
    std::string folder;
    {
        auto services = Services::ForTests({"ads.countryCode=BR"});
        // Kept in a string outside the block, because the path is needed after the services are
        // gone.
        folder = services->dataDir();
        EXPECT_TRUE(std::ifstream(folder + "/preferences.db").good());
        EXPECT_EQ(services->settings().GetString("ads.countryCode"), "BR");
    }
    EXPECT_FALSE(std::ifstream(folder + "/preferences.db").good());
}

}  // namespace
}  // namespace platform
