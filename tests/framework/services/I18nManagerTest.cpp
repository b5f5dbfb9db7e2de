/*
 * Checks how texts are translated: which language is chosen at the first run, how a key finds its
 * text and how labels follow a switch. The fixture writes small tables and flags into a content
 * folder, and Start then builds the framework with a table manager and the I18nManager on it. An
 * I18nElement registers its label with the I18nManager, which rewrites the registered labels on
 * each switch. The content validator and the mapping of system languages are tested without
 * starting the framework.
 */
#include <gtest/gtest.h>

#include "engine/content/ContentValidator.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/core/VNDataManager.h"
#include "framework/assembly/VNManager.h"
#include "framework/services/I18nElement.h"
#include "framework/services/I18nManager.h"
#include "framework/services/I18nResourcesManager.h"
#include "tests/framework/FrameworkFixture.h"

using namespace Varnel::Pubkit;

namespace {

// A black 2 × 2 PNG (8-bit grey).
const char kPng[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x00\x00"
    "\x00\x00\x57\xdd\x52\xf8\x00\x00\x00\x0b\x49\x44\x41\x54\x78\xda\x63\x60\x00\x01\x00\x00\x06\x00\x01\x6d\x28"
    "\x10\x2f\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

// Tables for EN, FR and DE (file order: DE, EN, FR), a French base file, flags for each.
class I18nManagerTest : public ::testing::Test {
protected:
    // The device language goes to the fixture's constructor, because the services need it before
    // the framework starts. The files are written here for the same reason: Start must find them
    // in place.
    explicit I18nManagerTest(std::string language = "French") : fixture({"device.language=" + language}) {
        fixture.WriteContent("I18n/EN.json", R"({"Play": "Play", "Back": "Back"})");
        fixture.WriteContent("I18n/FR.json", R"({"Play": "Jouer", "Back": "Retour"})");
        fixture.WriteContent("I18n/DE.json", R"({"Play": "Spielen", "Back": "Zurück"})");
        // "Play" is in both French files with different texts, and "Music" is here alone, so a
        // lookup shows which file was used.
        fixture.WriteContent("I18nBase/FR.json", R"({"Play": "Lancer", "Music": "Musique"})");
        // The length is given because the image contains zero bytes, at which a plain C string
        // would end. The - 1 drops the terminating zero that the compiler adds.
        for (const char* code : {"EN", "FR", "DE"})
            fixture.WriteContent(std::string("Sprites/I18n/") + code + ".png", std::string(kPng, sizeof kPng - 1));
    }

    void Start() {
        fixture.Start(VNConfig{}, [this](engine::GameObject& root) {
            tables = root.AddComponent<I18nResourcesManager>();
            localization = root.AddComponent<I18nManager>();
            // Linked inside the callback, so that the I18nManager has its tables when it starts.
            localization->i18NResourcesManager = tables;
        });
    }

    // The authored text serves as the key. The object is inactive until the text and the element
    // are both on it, because an element that starts without a text logs an error and isn't
    // registered.
    engine::Text* Label(const std::string& authored) {
        engine::GameObject* object = fixture.test.Create("Label");
        object->SetActive(false);
        auto* text = object->AddComponent<engine::Text>();
        text->text = authored;
        object->AddComponent<I18nElement>();
        object->SetActive(true);
        return text;
    }

    FrameworkFixture fixture;
    I18nResourcesManager* tables = nullptr;
    I18nManager* localization = nullptr;
};

class JapaneseDevice : public I18nManagerTest {
protected:
    // A class of its own, since the device language is fixed in the constructor, before a test
    // body can change it.
    JapaneseDevice() : I18nManagerTest("Japanese") {}
};

}  // namespace

TEST_F(I18nManagerTest, TheFirstRunTakesTheSystemLanguageAndLaterRunsKeepIt) {
    Start();
    EXPECT_EQ(fixture.data->GetLanguage(), "FR");
    EXPECT_EQ(localization->GetString("Play"), "Jouer");  // the game's text wins over the base file's
    EXPECT_EQ(localization->GetString("Music"), "Musique");  // only in the base file
    // German has a table too, so staying on FR shows that the stored choice beats the device
    // language, not that the new language was missing.
    fixture.services->settings().Set("device.language", "German");
    // Stands for the next launch, with the language of the first one already stored.
    localization->InitLanguage();
    EXPECT_EQ(fixture.data->GetLanguage(), "FR");
}

TEST_F(I18nManagerTest, SwitchingWalksTheFilesInOrderRewritesEveryElementAndWraps) {
    Start();
    engine::Text* play = Label("Play");
    engine::Text* back = Label("Back");
    EXPECT_EQ(play->text, "Jouer");
    int changes = 0;
    localization->onChange.Add([&changes] { ++changes; });
    localization->NextLanguages();  // FR is last of DE, EN, FR: wraps to DE
    EXPECT_EQ(fixture.data->GetLanguage(), "DE");
    EXPECT_EQ(play->text, "Spielen");
    EXPECT_EQ(back->text, "Zurück");
    // DE is followed by EN, whose texts equal the keys.
    localization->NextLanguages();
    EXPECT_EQ(play->text, "Play");
    EXPECT_EQ(changes, 2);
    // The flag follows the language in force, now EN.
    EXPECT_EQ(localization->GetCurrentStrite()->path(), "Sprites/I18n/EN");
}

TEST_F(I18nManagerTest, AMissingKeyIsLoggedAtEachLookupAndShowsTheKey) {
    Start();
    // Drops what the start has logged, so that the count below covers the two lookups alone.
    fixture.log.Clear();
    // The second lookup must log again: a missing key isn't remembered, and the count below is 2.
    EXPECT_EQ(localization->GetString("Quit"), "Quit");
    EXPECT_EQ(localization->GetString("Quit"), "Quit");
    EXPECT_EQ(fixture.log.Count("[VNManager.i18nManager] Couldn't find the FR translation for \"Quit\"",
                                engine::LogLevel::Error), 2);
}

TEST_F(I18nManagerTest, ElementsWithoutTextAreLoggedAndDestroyedOnesUnregister) {
    Start();
    engine::Text* play = Label("Play");
    EXPECT_EQ(localization->elementCount(), 1u);
    // This object is active and has no text, so the element fails at once and the count stays at
    // 1.
    fixture.test.Create("Empty")->AddComponent<I18nElement>();
    EXPECT_TRUE(fixture.log.Contains("Text component not found for translation"));
    EXPECT_EQ(localization->elementCount(), 1u);
    engine::Destroy(&play->gameObject());
    // Destroying takes effect with the frame, so the element is still registered until this step.
    // The label pointer must not be used after it.
    fixture.test.StepFrame();
    EXPECT_EQ(localization->elementCount(), 0u);
    // An element left in the list would be written to here after its destruction.
    localization->NextLanguages();  // nothing left to rewrite
}

TEST(I18nElementContent, AnElementWithoutATextIsAContentErrorWhereItIsAuthored) {
    FrameworkFixture fixture;
    // The text may come before or after the element on its object; only a missing one is wrong.
    fixture.WriteContent("Prefabs/Labels.json", R"({"children": [
        {"name": "Plain", "components": [{"type": "Text", "text": "Play"}, {"type": "I18nElement"}]},
        {"name": "Rich", "components": [{"type": "I18nElement"}, {"type": "RichText", "text": "Back"}]},
        {"name": "Bare", "components": [{"type": "Image"}, {"type": "I18nElement"}]}]})");
    // The validator works on the files alone and returns the number of errors, so the framework
    // isn't started. The one error is at child 2, component 1, both counted from 0: the element of
    // "Bare".
    EXPECT_EQ(engine::ContentValidator::Validate(fixture.content.path()), 1);
    EXPECT_EQ(fixture.log.Count("Prefabs/Labels.json at /children/2/components/1: an I18nElement needs a Text or a "
                                "RichText on its object", engine::LogLevel::Error), 1);
}

TEST_F(JapaneseDevice, ALanguageWithoutATableShowsKeysTheEnglishFlagAndStepsOnFromEnglish) {
    Start();
    // The store keeps the device's JA, while the I18nManager works as EN because there is no table
    // for JA.
    EXPECT_EQ(fixture.data->GetLanguage(), "JA");
    EXPECT_EQ(localization->GetLanguage(), "EN");
    EXPECT_EQ(localization->GetString("Play"), "Play");
    // Without a table the key is shown silently, unlike a key missing from a table that exists.
    EXPECT_EQ(fixture.log.Count("Couldn't find"), 0);
    EXPECT_EQ(localization->GetCurrentStrite()->path(), "Sprites/I18n/EN");
    // In the order DE, EN, FR the step after EN is FR. Starting from the front of the list would
    // give DE instead.
    localization->NextLanguages();
    EXPECT_EQ(fixture.data->GetLanguage(), "FR");
}

TEST(I18nSystemLanguage, NamesMapToTheirCodesAndAnythingElseToEnglish) {
    // Some languages share the code of another one, such as Catalan with ES. IW and IN are the
    // older ISO codes for Hebrew and Indonesian, so table files for these languages must use them.
    const std::pair<const char*, const char*> cases[] = {
        {"French", "FR"}, {"Basque", "ES"}, {"Catalan", "ES"}, {"Ukrainian", "RU"}, {"Belarusian", "RU"},
        {"Hebrew", "IW"}, {"Indonesian", "IN"}, {"Serbo-Croatian", "SH"}, {"Chinese (traditional)", "ZH"},
        {"Unknown", "EN"}, {"", "EN"}, {"Klingon", "EN"}};
    for (const auto& [name, code] : cases) EXPECT_EQ(I18nManager::CodeOfSystemLanguage(name), code) << name;
}
