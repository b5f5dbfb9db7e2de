/*
 * Checks how the framework reacts when the components on its template stand in another order. For
 * each case a temporary content tree is built with a rewritten template, the framework is started
 * on it for a player who declined personalised ads, and the log, the service journal and the state
 * of the partner manager are compared with what is expected. The content root is shared by the
 * whole process, so it is put back at the end.
 */
#include "framework/assembly/VNManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioTypes.h"
#include "engine/content/ContentTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/ui/UiTypes.h"
#include "framework/ads/MmpManager.h"
#include "framework/assembly/FrameworkTypes.h"
#include "platform/services/Services.h"
#include "tests/support/TestWorld.h"

using namespace Varnel::Pubkit;
using nlohmann::ordered_json;

namespace {

namespace fs = std::filesystem;

// The shipped content with the framework template's components put in another order.
class ReorderedContent {
public:
    // Everything but the one template is linked rather than copied. Prefabs is a real folder
    // filled with links, because a link to the shipped folder would make the rewrite below land in
    // the shipped content.
    explicit ReorderedContent(const std::function<void(ordered_json& components)>& reorder) {
        const char* shipped = std::getenv("PARASOL_CONTENT");
        fs::path content = shipped ? shipped : "content";
        std::string pattern = "/tmp/parasol-template-XXXXXX";
        root = ::mkdtemp(pattern.data()) ? pattern : "";
        // Link targets are made absolute, since a relative target would be resolved from the
        // temporary folder and not from the working directory.
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (entry.path().filename() != "Prefabs") fs::create_directory_symlink(fs::absolute(entry.path()), root / entry.path().filename());
        fs::create_directory(root / "Prefabs");
        for (const fs::directory_entry& entry : fs::directory_iterator(content / "Prefabs"))
            if (entry.path().filename() != "VNManager.json")
                fs::create_symlink(fs::absolute(entry.path()), root / "Prefabs" / entry.path().filename());
        std::ifstream in(content / "Prefabs" / "VNManager.json");
        ordered_json framework = ordered_json::parse(in);
        reorder(framework["components"]);
        std::ofstream(root / "Prefabs" / "VNManager.json") << framework.dump(1);
    }
    // remove_all deletes symbolic links themselves and does not follow them, so the shipped files
    // stay.
    ~ReorderedContent() { fs::remove_all(root); }

    fs::path root;
};

}  // namespace

TEST(VNManagerTest, ManagersOutOfOrderOnTheTemplateAreAContentErrorAndNeverHandTheAdServiceAYes) {
    // With N components, this moves the one at index i to N - i, while the full reversal moves it
    // to N - 1 - i. The positions 18 and 12 expected below thus depend on N: a component appended
    // to the shipped template raises both by one.
    auto reverseAfterTheFirst = [](ordered_json& components) {
        std::reverse(components.begin() + 1, components.end());
    };
    auto reverseAll = [](ordered_json& components) { std::reverse(components.begin(), components.end()); };
    struct Case {
        const char* name;
        std::function<void(ordered_json&)> reorder;
        const char* problem;  ///< a content error, at the component out of place; none for the shipped order
        bool partnersStart;
    } cases[] = {
        {"the shipped order", [](ordered_json&) {}, nullptr, true},
        {"the managers after VNManager reversed", reverseAfterTheFirst,
         "at /components/18: MmpManager must come before AdsManager on the template", true},
        {"VNManager last", reverseAll, "at /components/12: AdsManager comes before VNManager", false},
    };
    engine::RegisterContentTypes();
    engine::RegisterAudioTypes();
    engine::RegisterUiTypes();
    RegisterFrameworkTypes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReorderedContent content(c.reorder);
        testing_support::LogCapture log;
        auto services = platform::Services::ForTests();
        // Stored before the framework exists, so that the managers find the refusal when they
        // start.
        services->prefs().SetInt("GDPR_ADS1", 0);  // the player declined personalised ads
        engine::Resources::SetRoot(content.root);
        engine::Resources::Clear();
        {
            // The inner scope destroys the world while the services, the log and the content
            // folder it uses are still there.
            testing_support::TestWorld test;
            auto framework = engine::Resources::Load<engine::Template>("Prefabs/VNManager");
            ASSERT_TRUE(framework);
            engine::Instantiate(*framework);
            test.StepFrames(3);
            int named = log.Count("Content error in Prefabs/VNManager.json at /components/", engine::LogLevel::Error);
            // Equal counts mean that no content error was logged without the template's path and a
            // component position.
            EXPECT_EQ(log.Count("Content error"), named) << "each error names the template";
            if (c.problem) {
                EXPECT_EQ(log.Count(c.problem), 1);
            } else {
                EXPECT_EQ(named, 0);
            }
            // This loop also passes when no call was made, which is right for a framework that did
            // not start; the count further down demands at least one call where the partners do
            // start.
            for (const platform::JournalEntry& call : services->journal().Find("ads", "SetHasUserConsent"))
                EXPECT_EQ(call.arg("consent"), "false");
            VNManager* live = VNManager::instance();
            // With VNManager last there may be no live instance or no partner manager, so each
            // pointer is tested before use.
            bool started = live && live->mmpManager && live->mmpManager->initialized();
            EXPECT_EQ(started, c.partnersStart);
            if (c.partnersStart) {
                EXPECT_GE(services->journal().Count("ads", "SetHasUserConsent"), 1u);
            }
        }
        engine::Resources::Clear();
    }
    // The last temporary tree is already deleted here, and later tests in this process need a root
    // that exists.
    const char* shipped = std::getenv("PARASOL_CONTENT");
    engine::Resources::SetRoot(shipped ? shipped : "content");
}
