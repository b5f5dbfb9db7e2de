/*
 * Drives the loader component against small text files on disk and checks what it returns, what it
 * logs and when cached assets are released. The fixture writes each file with its own relative
 * path as content, points Resources at that folder and empties the cache, so an asset's text tells
 * which file it came from. The tests then call the loader, which sits on an object in a TestWorld
 * whose frames they step by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/content/ContentTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/TextAsset.h"
#include "base/AResourcesManager.h"
#include "base/FrameworkInstance.h"
#include "platform/services/Services.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using engine::Resources;
using engine::TextAsset;

namespace {

class AResourcesManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterContentTypes();
        // The process id keeps two runs on one machine from deleting each other's files.
        root = fs::temp_directory_path() / ("parasol-loader-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* file :
             {"Sounds/hit.txt", "Sounds/jump.txt", "Levels/L0.txt", "Levels/L1.txt", "Levels/L3.txt"}) {
            fs::create_directories((root / file).parent_path());
            std::ofstream(root / file) << file;
        }
        Resources::SetRoot(root);
        Resources::Clear();
        Varnel::Pubkit::FrameworkInstance::activeLogs = 1;  // the loader's category
    }
    void TearDown() override {
        Resources::Clear();
        fs::remove_all(root);
    }

    fs::path root;
    std::unique_ptr<platform::Services> services = platform::Services::ForTests();
    testing_support::LogCapture log;
    testing_support::TestWorld test;
    // Members are built in declaration order and before SetUp, so test must stay above loader,
    // whose initializer uses it.
    AResourcesManager* loader = test.Create("Loader")->AddComponent<AResourcesManager>();
};

}  // namespace

TEST_F(AResourcesManagerTest, AFolderLoadsByNameAndASeriesStopsAtTheFirstGap) {
    auto sounds = loader->LoadDictionary<TextAsset>("Sounds", "TextAsset");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds["jump"]->text(), "Sounds/jump.txt");
    EXPECT_EQ(log.Count("[Pubkit - Ressource Loader] [Sounds] : 2 TextAsset load !"), 1);

    auto levels = loader->LoadIterator<TextAsset>("Levels/L", "TextAsset");
    ASSERT_EQ(levels.size(), 2u);  // L3 comes after the gap
    EXPECT_EQ(levels[1]->text(), "Levels/L1.txt");
    EXPECT_EQ(log.Count("[Pubkit - Ressource Loader] [Levels/L] : 2 TextAsset load !"), 1);
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(AResourcesManagerTest, ReleaseRequestsWaitForTheNextFrame) {
    Resources::Load<TextAsset>("Sounds/hit");
    loader->UnloadUnusedAssets();
    loader->UnloadUnusedAssets();
    // Two requests have been made, yet the asset stays cached until a frame runs.
    EXPECT_EQ(Resources::cachedCount(), 1u);
    test.StepFrame();
    EXPECT_FALSE(loader->_needUnload);
    EXPECT_EQ(Resources::cachedCount(), 0u);
}
