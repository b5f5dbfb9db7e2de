/*
 * Checks how trace events become text and who receives them. Format turns an event name and its
 * members into the inside of a JSON object, without the braces, and Record hands such text to the
 * writer installed for the current run.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/play/LevelTrace.h"
#include "tests/support/TestWorld.h"

TEST(LevelTraceTest, MembersAreWrittenAsJsonWhateverTheirText) {
    struct Case {
        std::string written;
        std::string expected;
    };
    const Case cases[] = {
        {LevelTrace::Format("death", {{"object", "Player"}, {"source", nullptr}}),
         R"("event": "death", "object": "Player", "source": null)"},
        {LevelTrace::Format("shot", {{"object", "Gun \"A\"\\B\n"}}), R"("event": "shot", "object": "Gun \"A\"\\B\u000a")"},
        {LevelTrace::Format("door", {{"open", true}, {"count", 3}, {"speed", 0.25f}}),
         R"("event": "door", "open": true, "count": 3, "speed": 0.25)"},
        {LevelTrace::Format("goal", {{"time", std::numeric_limits<float>::infinity()}}), R"("event": "goal", "time": null)"},
    };
    for (const Case& item : cases) EXPECT_EQ(item.written, item.expected);
}

TEST(LevelTraceTest, RecordingGoesToTheWriterOfThisRunOnly) {
    // Declared outside the inner scope because the writer refers to it, and it is read after that
    // world has gone.
    std::vector<std::string> lines;
    {
        testing_support::TestWorld world;
        EXPECT_FALSE(LevelTrace::enabled());
        LevelTrace::SetWriter([&](const std::string& members) { lines.push_back(members); });
        LevelTrace::Record("mode", {{"mode", "Glider"}});
    }
    testing_support::TestWorld next;  // a new run starts without a writer
    LevelTrace::Record("mode", {{"mode", "Sword"}});
    EXPECT_EQ(lines, std::vector<std::string>{R"("event": "mode", "mode": "Glider")"});
}
