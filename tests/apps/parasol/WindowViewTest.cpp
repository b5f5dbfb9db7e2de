#include "apps/parasol/WindowView.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <fstream>

#include "apps/parasol/HeadlessRunner.h"
#include "engine/content/Resources.h"
#include "game/ModuleTypes.h"
#include "tests/support/TestWorld.h"

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    explicit Picture(const std::filesystem::path& file) {
        int channels = 0;
        unsigned char* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
        if (!data) return;
        rgba.assign(data, data + static_cast<size_t>(width * height * 4));
        stbi_image_free(data);
    }
    /// Pixel at x, y from the bottom left, as the Screen counts.
    const unsigned char* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    int Count(int x0, int y0, int x1, int y1, bool (*match)(const unsigned char*)) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += match(At(x, y)) ? 1 : 0;
        return count;
    }
    int Distinct() const {
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 7) colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
        return static_cast<int>(colours.size());
    }
};

bool IsButtonYellow(const unsigned char* p) { return p[0] > 220 && p[1] > 170 && p[2] < 110; }
bool IsLabelInk(const unsigned char* p) { return p[0] < 120 && p[1] < 120 && p[2] < 150; }
bool IsPlayerOrange(const unsigned char* p) { return p[0] > 150 && p[0] > p[1] + 60 && p[1] > p[2]; }

// The whole game in a window: it boots, a script plays a level and comes back home, screenshots
// are taken on the way, and the run ends cleanly with no error (GL errors included) logged.
TEST(WindowViewTest, TheGamePlaysInAWindowAndItsScreenshotsShowWhatAPlayerMustSee) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("parasol-window-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string home = (dir / "home.png").string(), play = (dir / "play.png").string();
    {
        std::ofstream script(dir / "script.json");
        script << R"([{"waitState": "Home", "timeout": 2}, {"screenshot": ")" << home
               << R"("}, {"press": "bPlay"}, {"waitState": "Playing", "timeout": 5}, {"joystick": [0.3, 1], "for": 0.5},)"
               << R"( {"screenshot": ")" << play << R"("}, {"press": "bBack"}, {"waitState": "Home", "timeout": 5}])";
    }
    LaunchOptions options;
    options.scriptFile = (dir / "script.json").string();
    options.dataDir = (dir / "data").string();
    options.seed = 7;
    RegisterModuleTypes();
    engine::Resources::SetRoot(std::getenv("PARASOL_CONTENT") ? std::getenv("PARASOL_CONTENT") : "content");

    std::string reason;
    std::unique_ptr<WindowView> view = WindowView::Open(options, reason);
    if (!view) GTEST_SKIP() << "no window: " << reason;
    testing_support::LogCapture log;
    HeadlessRunner runner(options, view.get());
    view->Attach(runner);
    ASSERT_EQ(runner.Run(), 0);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries().back().message);

    Picture homeShot(home), playShot(play);
    ASSERT_EQ(homeShot.width, 540);
    ASSERT_EQ(homeShot.height, 960);
    EXPECT_GT(homeShot.Distinct(), 20) << "not a blank or uniform picture";
    // The Play button: anchored at (0.5, 0.2), 600 × 180 of the 1080 × 1920 layout, so 300 × 90 here.
    EXPECT_GT(homeShot.Count(130, 157, 410, 227, IsButtonYellow), 300 * 90 / 2) << "the Play button where the layout puts it";
    EXPECT_GT(homeShot.Count(200, 167, 340, 217, IsLabelInk), 80) << "its label is written";
    EXPECT_EQ(homeShot.Count(0, 300, 540, 700, IsButtonYellow), 0) << "and nowhere else";
    EXPECT_GT(playShot.Count(0, 0, 540, 960, IsPlayerOrange), 400) << "the player is in view";
    EXPECT_GT(playShot.Count(0, 860, 100, 960, IsButtonYellow), 1000) << "the Back button in its corner";
    std::filesystem::remove_all(dir);
}

}  // namespace
