/*
 * Feeds faulty translation files to the framework, once through a normal start and once through
 * the content validator, and counts the errors by file and JSON path. At start, a table that
 * cannot be parsed is left out while the others stay usable. Validation first completes each
 * language with its base file and then looks for keys that other languages have.
 */
#include <gtest/gtest.h>

#include "engine/content/ContentValidator.h"
#include "framework/services/I18nManager.h"
#include "framework/services/I18nResourcesManager.h"
#include "tests/framework/FrameworkFixture.h"

using namespace Varnel::Pubkit;

TEST(I18nBadContent, ABrokenTableIsOneErrorNamingItAndAMissingKeyIsNamedWithItsFile) {
    FrameworkFixture fixture({"device.language=German"});
    fixture.WriteContent("I18n/EN.json", R"({"Play": "Play", "Back": "Back", "Count": 3})");
    fixture.WriteContent("I18n/FR.json", R"({"Play": "Jouer")");
    fixture.WriteContent("I18n/DE.json", R"({"Play": "Spielen"})");
    I18nManager* localization = nullptr;
    fixture.Start(VNConfig{}, [&](engine::GameObject& root) {
        auto* tables = root.AddComponent<I18nResourcesManager>();
        localization = root.AddComponent<I18nManager>();
        localization->i18NResourcesManager = tables;
    });
    EXPECT_EQ(fixture.log.Count("I18n/FR.json", engine::LogLevel::Error), 1);
    // The text {"Play": "Jouer" is 16 characters long, so the parser misses the closing brace at
    // column 17.
    EXPECT_EQ(fixture.log.Count("I18n/FR.json at /: broken JSON: [json.exception.parse_error.101] parse error at line 1, "
                                "column 17: syntax error"), 1);
    EXPECT_EQ(fixture.log.Count("I18n/EN.json at /Count", engine::LogLevel::Error), 1);
    // German lacks both "Back" and "Count", but only "Back" is reported: the number in EN.json is
    // no text and creates no key to translate.
    EXPECT_EQ(fixture.log.Count("I18n/DE.json", engine::LogLevel::Error), 1);
    EXPECT_TRUE(fixture.log.Contains("has no translation for \"Back\""));
    EXPECT_EQ(localization->i18NResourcesManager->i18ns.size(), 2u);  // the broken one is left out
    EXPECT_EQ(localization->GetString("Back"), "Back");  // the key stands in
    EXPECT_EQ(localization->GetString("Play"), "Spielen");
}

TEST(I18nBadContent, ValidationReportsEachLanguageWithItsBaseFileAgainstTheOthers) {
    FrameworkFixture fixture;
    fixture.WriteContent("I18n/EN.json", R"({"Play": "Play", "Back": "Back", "Next": "Next"})");
    fixture.WriteContent("I18n/FR.json", R"({"Play": "Jouer"})");
    fixture.WriteContent("I18nBase/FR.json", R"({"Back": "Retour", "Music": 1})");  // completes FR, one bad member
    fixture.WriteContent("I18nBase/JA.json", "{\n  \"Play\": \"\u30d7\u30ec\u30a4\",\n}");        // no language file: syntax only
    // Nests 44,000 arrays inside one value; the single error at /Play/0/0 shows that reading gives
    // up near the top instead of following them down.
    fixture.WriteContent("I18nBase/KO.json", R"({"Play": )" + std::string(44000, '[') + std::string(44000, ']') + "}");
    // The four are the number under Music, the trailing comma in JA, the nested value in KO and
    // the missing "Next" in FR.
    EXPECT_EQ(engine::ContentValidator::Validate(fixture.content.path()), 4);
    EXPECT_EQ(fixture.log.Count("I18nBase/FR.json at /Music"), 1);
    EXPECT_EQ(fixture.log.Count("I18nBase/JA.json at /: broken JSON: [json.exception.parse_error.101] parse error at "
                                "line 3, column 1"), 1);
    EXPECT_EQ(fixture.log.Count("I18nBase/KO.json at /Play/0/0"), 1);
    EXPECT_EQ(fixture.log.Count("I18n/FR.json at /: has no translation for \"Next\""), 1);
    EXPECT_EQ(fixture.log.Count("has no translation"), 1);  // Back comes from the base file; Music is no text
}
