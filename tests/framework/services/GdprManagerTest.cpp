/*
 * Checks the consent screen from the privacy button to the stored choice. GdprManagerTest runs the
 * shipped framework object: Open sets whether consent rules apply, starts the ad service, opens
 * the settings and presses the button. From there the tests press the buttons of the three steps
 * and compare the toggles, the data store and the ad service's consent flag. The last test builds
 * a minimal screen in code to check the placeholder text and the closing callback by themselves.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/ads/AdsManager.h"
#include "framework/core/VNDataManager.h"
#include "framework/assembly/VNManager.h"
#include "framework/services/GdprManager.h"
#include "framework/services/I18nManager.h"
#include "tests/framework/FrameworkFixture.h"
#include "tests/framework/FrameworkWorld.h"

using namespace Varnel::Pubkit;

namespace {

// The shipped framework object alone, its settings panel open, for a player to whom consent rules
// apply or not.
class GdprManagerTest : public ::testing::Test {
protected:
    // The order matters: the consent state is set before the ad service starts, the service gets
    // half a second to come up, and only then is the button pressed, whose effect depends on that
    // state. The function must return void, because ASSERT_TRUE leaves it with a plain return.
    void Open(bool rulesApply) {
        app.services().settings().Set("ads.consentDialogState", rulesApply ? "1" : "2");
        app.services().ads().SetSdkKey("test-key");  // the ad policy starts the service in the shipped game
        app.services().ads().InitializeSdk();
        app.test().StepSeconds(0.5);
        app.OpenSettings();
        app.test().StepFrame();
        ASSERT_TRUE(app.Press("bDataPrivacy"));
        app.test().StepFrame();
    }
    GdprManager& consent() { return *app.framework().gdprManager; }
    // Usable before Open, since the framework is already running once the fixture exists. Tests
    // rely on this to store a choice or a language first.
    VNDataManager& data() { return *app.framework().dataManager; }

    FrameworkWorld app;
};

struct ConsentPath {
    const char* name;
    std::vector<std::string> steps;  // button names, or "-togAnalytics" / "-togAds" to switch one off
    // The choices expected in the data store after the last step. The ads choice must also reach
    // the ad service.
    bool analytics;
    bool ads;
};

}  // namespace

TEST_F(GdprManagerTest, OutsideTheConsentRulesThePrivacyButtonOpensThePolicyPage) {
    Open(false);
    EXPECT_FALSE(consent().isShown());
    // Stops the test here if no page was opened, as back() on an empty list is undefined.
    ASSERT_FALSE(app.services().browser().opened().empty());
    EXPECT_EQ(app.services().browser().opened().back(), AdsManager::DATA_PRIVACY_URL);
}

TEST_F(GdprManagerTest, EachPathThroughTheStepsStoresItsChoiceAndHandsTheAdsConsentOver) {
    // In the last path both toggles are off when the player goes back. Accepting at the second
    // step still gives both consents, so what the toggles show counts only when the third step is
    // confirmed.
    const ConsentPath paths[] = {
        {"accept at once", {"bS1Accept"}, true, true},
        {"details, analytics off", {"bS1No", "bS2Next", "-togAnalytics", "bS3Accept"}, false, true},
        {"details, ads off", {"bS1No", "bS2Next", "-togAds", "bS3Accept"}, true, false},
        {"back from details, accept", {"bS1No", "bS2Next", "-togAnalytics", "-togAds", "bS3Back", "bS2Accept"}, true, true},
    };
    Open(true);
    for (const ConsentPath& path : paths) {
        SCOPED_TRACE(path.name);
        // Undoes the choice of the path before. This has to happen before the screen is shown
        // again, because the toggles take their state from the store.
        data().SetGdprAnalytics(true);
        data().SetGdprAds(true);
        // Open has already shown the screen for the first path. Later paths find it closed by the
        // accept before them and must reopen it.
        if (!consent().isShown()) {
            ASSERT_TRUE(app.Press("bDataPrivacy"));
        }
        // Reopening must lead back to the first step, even though the path before may have ended
        // at the third.
        EXPECT_TRUE(consent().step1->activeSelf());
        EXPECT_TRUE(consent().togAnalytics->isOn() && consent().togAds->isOn());
        for (const std::string& step : path.steps) {
            // Toggles are set directly, while the other steps go through a press, which fails the
            // test if the button can't be pressed.
            if (step[0] == '-') (step == "-togAnalytics" ? consent().togAnalytics : consent().togAds)->setIsOn(false);
            else ASSERT_TRUE(app.Press(step)) << step;
            app.test().StepFrame();
        }
        EXPECT_FALSE(consent().isShown());
        EXPECT_EQ(data().GetGdprAnalytics(), path.analytics);
        EXPECT_EQ(data().GetGdprAds(), path.ads);
        // The ad service follows the ads choice alone: with just analytics refused it still has
        // the player's consent.
        EXPECT_EQ(app.services().ads().HasUserConsent(), path.ads);
    }
}

TEST_F(GdprManagerTest, TheTogglesShowTheStoredChoiceAndStoreNothingUntilConfirmed) {
    // Stored before the screen opens, so that the toggles have a refusal to show.
    data().SetGdprAnalytics(false);
    Open(true);
    EXPECT_FALSE(consent().togAnalytics->isOn());
    EXPECT_TRUE(consent().togAds->isOn());
    app.Press("bS1No");
    app.Press("bS2Next");
    consent().togAds->setIsOn(false);
    // The third step was left without bS3Accept, so the store still holds the old choice although
    // the toggle is off.
    EXPECT_TRUE(data().GetGdprAds());
}

TEST_F(GdprManagerTest, SixteenPartnersAreListedInOrderEachOpeningItsPolicyAndTheProductIsNamed) {
    std::vector<std::string> labels;
    // The list is read before Open: it is filled when the framework starts, not when the screen is
    // first shown.
    for (const auto& child : consent().gridPrivacies->children())
        labels.push_back(child->GetComponentInChildren<engine::Text>(true)->text);
    ASSERT_EQ(labels.size(), 16u);
    EXPECT_EQ(labels.front(), "Varnel");
    EXPECT_EQ(labels.back(), "Vungle");
    // These three are left out of the grid: the bare test below counts 19 partners in the data,
    // and 19 - 3 gives the 16 labels.
    for (const char* hidden : {"Amazon", "Smaato", "TapJoy"})
        EXPECT_EQ(std::count(labels.begin(), labels.end(), hidden), 0) << hidden;
    Open(true);
    app.Press("bS1No");
    ASSERT_TRUE(app.Press("bPrivacy-Google"));
    EXPECT_EQ(app.services().browser().opened().back(), "https://policies.google.com/privacy");
    for (const auto& text : {consent().texts[0], consent().texts[1]}) {  // the steps shown so far
        EXPECT_EQ(text->text.find("[GAME]"), std::string::npos) << text->text;
        EXPECT_NE(text->text.find("Parasol"), std::string::npos) << text->text;
    }
}

TEST_F(GdprManagerTest, TheScreenIsTranslatedWithTheProductNamedInEveryLanguage) {
    while (data().GetLanguage() != "FR") app.framework().i18nManager->NextLanguages();
    Open(true);
    // rfind with position 0 looks for the phrase at the very start, so a result of 0 means that
    // the text begins with it.
    EXPECT_EQ(consent().texts[0]->text.rfind("Parasol et ses partenaires", 0), 0u) << consent().texts[0]->text;
    // The language changes while the first step is open, so the product name has to be put into
    // the new text again.
    app.framework().i18nManager->NextLanguages();  // IT
    EXPECT_EQ(consent().texts[0]->text.rfind("Parasol e i suoi partner", 0), 0u) << consent().texts[0]->text;
    app.Press("bS1No");
    EXPECT_EQ(consent().texts[1]->text.rfind("Parasol lavora con questi partner", 0), 0u) << consent().texts[1]->text;
    app.Press("bS2Next");
    EXPECT_EQ(consent().texts[2]->text, "Scegli cosa può fare Parasol con i tuoi dati.");
    // A key missing from one of the tables would have logged an error with these words.
    EXPECT_EQ(app.log().Count("Couldn't find"), 0);
}

TEST(GdprManagerBare, EveryPlaceholderOfAShownTextNamesTheProductAndTheFirstPartnerIsThePublisher) {
    FrameworkFixture fixture;
    GdprManager* consent = nullptr;
    engine::Text* text = nullptr;
    fixture.Start(VNConfig{}, [&](engine::GameObject& root) {
        engine::GameObject* canvas = fixture.test.Create("Consent", &root);
        engine::GameObject* step = fixture.test.Create("Step1", canvas);
        text = fixture.test.Create("Body", step)->AddComponent<engine::Text>();
        // Two placeholders, so that replacing just the first one would fail the test.
        text->text = "[GAME] asks, [GAME] listens";
        consent = root.AddComponent<GdprManager>();
        consent->canvas = canvas;
        consent->step1 = step;
        // Steps two and three and their texts stay unset: showing and accepting must work with the
        // first step alone.
        consent->texts = {engine::Ref<engine::Text>(text)};
    });
    EXPECT_FALSE(consent->isShown());
    int closed = 0;
    // The callback counts its calls: accepting has to close the screen and report it exactly once.
    consent->Show([&closed] { ++closed; });
    EXPECT_EQ(text->text, "Parasol asks, Parasol listens");
    consent->Accept();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(consent->privacies.size(), 19u);
    EXPECT_EQ(consent->privacies.front().link, AdsManager::DATA_PRIVACY_URL);
}
