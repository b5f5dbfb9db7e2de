/*
 * Checks which addresses Browser accepts, what it records without a desktop, and how it hands an
 * address to a launcher program. The static check is tested alone on a table. The other two tests
 * go through OpenURL and look at the results it leaves: the return value, the list of opened
 * addresses, the journal and the log, or the file written by a launcher script. The launcher is a
 * separate process, so that test runs frames and polls for its output.
 */
#include "platform/browser/Browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/MainThread.h"
#include "platform/core/Journal.h"
#include "tests/platform/LogCapture.h"
#include "tests/platform/TempDir.h"

namespace platform {
namespace {

using testing::LogCapture;
using testing::TempDir;

TEST(Browser, OnlyWebAddressesAreAccepted) {
    // The scheme is matched without regard to case and must start the address. A scheme with no
    // host after it, a space or a line break makes the address unacceptable, while shell
    // characters such as $( ) and ; do not.
    const std::pair<const char*, bool> cases[] = {
        {"https://varnel.example/privacy", true}, {"HTTP://example.com", true},
        {"http://example.com/a?b=c&d=$(x);e", true}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},           {"https://", false},
        {"https://example.com/a b", false},       {"https://example.com/\n", false},
        {"-https://example.com", false},          {"", false},
    };
    for (const auto& [url, accepted] : cases) EXPECT_EQ(Browser::IsWebAddress(url), accepted) << url;
}

TEST(Browser, WithoutADesktopTheAddressIsRecordedAndOthersRejected) {
    Journal journal;
    Browser browser(journal, {.launcher = "xdg-open", .desktopPresent = false});
    LogCapture log;
    EXPECT_TRUE(browser.OpenURL("https://varnel.example/privacy"));
    EXPECT_FALSE(browser.OpenURL("ftp://example.com"));
    EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://varnel.example/privacy"});
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "ftp://example.com"));
    // A refused address is journalled too, so both calls count and the results tell them apart.
    ASSERT_EQ(journal.Count("browser", "OpenURL"), 2u);
    EXPECT_EQ(journal.entries()[0].result, "recorded");
    EXPECT_EQ(journal.entries()[1].result, "rejected");
}

TEST(Browser, TheLauncherGetsTheAddressAsOneArgumentWithoutAShell) {
    TempDir dir;
    std::string launcher = dir / "launcher.sh";
    // The script writes its argument count, a bar and its first argument, so a split or altered
    // address shows up in out.txt.
    std::ofstream(launcher) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << (dir / "out.txt") << "\"\n";
    ::chmod(launcher.c_str(), 0700);
    Journal journal;
    Browser browser(journal, {.launcher = launcher, .desktopPresent = true});
    const std::string url = "https://example.com/a?x=$(touch%20pwned);y=`id`&z='q'";
    ASSERT_TRUE(browser.OpenURL(url));
    std::string written;
    // Waits at most 500 times 10 ms, about 5 seconds, and stops at the first text found.
    for (int i = 0; i < 500 && written.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        engine::MainThread::RunFrame(i / 60.0);
        std::stringstream text;
        text << std::ifstream(dir / "out.txt").rdbuf();
        written = text.str();
    }
    // The 1 is the script's $#. Had a shell read the address, the quotes, backquotes and $( )
    // would not have arrived unchanged.
    EXPECT_EQ(written, "1|" + url);
    EXPECT_FALSE(std::ifstream(dir / "pwned").good());
}

}  // namespace
}  // namespace platform
