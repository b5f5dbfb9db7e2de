/*
 * Checks the settings panel: its switches, language button and version line. SettingManagerTest
 * presses the buttons of the shipped panel and follows each press into the stored prefs, the
 * sound, the haptics and the colours shown. BarePanel builds a panel in code instead, so that
 * features, languages and sample can be chosen per test, which decides what the panel shows. In
 * both, the panel has its references before it starts, and a change made directly in the data
 * store is shown after UpdateIHM.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/core/ABTestingManager.h"
#include "framework/core/VNDataManager.h"
#include "framework/assembly/VNManager.h"
#include "framework/services/I18nElement.h"
#include "framework/services/I18nManager.h"
#include "framework/services/I18nResourcesManager.h"
#include "framework/services/SettingManager.h"
#include "framework/services/SoundManager.h"
#include "tests/framework/FrameworkFixture.h"
#include "tests/framework/FrameworkWorld.h"
#include "tests/support/VisibleTexts.h"

using namespace Varnel::Pubkit;

namespace {

// The shipped framework object alone with its settings panel open, the home music playing as the
// game starts it at Home.
class SettingManagerTest : public ::testing::Test {
protected:
    // The music starts before the panel opens, so that the music switch has something playing to
    // act on.
    SettingManagerTest() {
        app.framework().soundManager->PlayMusic("MusicHome");
        app.test().StepSeconds(0.2);
        app.OpenSettings();
        app.test().StepFrame();
    }
    SettingManager& settings() { return *app.framework().settingManager; }
    VNDataManager& data() { return *app.framework().dataManager; }
    // Reads the image on the button's own object, which carries the on or off colour, not the
    // images of its children.
    engine::Color Tint(const engine::Ref<engine::Button>& button) {
        return button->gameObject().GetComponent<engine::Image>()->color;
    }

    FrameworkWorld app;
};

}  // namespace

TEST_F(SettingManagerTest, TheMusicSwitchIsStoredAndStopsAndRestartsTheMusicAtOnce) {
    engine::AudioSource* music = app.framework().soundManager->musicSource();
    // A null source would crash the checks below, so the test stops here.
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying());
    ASSERT_TRUE(app.Press("bSoundMusic"));
    // No frame is stepped between the press and these checks: the pref, the music and the colour
    // must all change within the press itself.
    EXPECT_EQ(app.services().prefs().GetInt("SOUNDMUSIC1"), 0);
    // Switching off pauses the source, and the second press sets the same source playing again.
    EXPECT_TRUE(music->isPaused());
    EXPECT_EQ(Tint(settings().bSoundMusic), SettingManager::COLOR_OFF);
    app.Press("bSoundMusic");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(Tint(settings().bSoundMusic), SettingManager::COLOR_ON);
}

// Each switch reads at a glance, not by white against grey alone: its knob slides to the side of
// its state and its track lights up while on.
TEST_F(SettingManagerTest, EachSwitchShowsItsStateByItsKnobAndTrack) {
    for (const char* name : {"bSoundEffect", "bSoundMusic", "bVibration"}) {
        // The full path is part of the test: moving a switch elsewhere in the scene breaks this
        // lookup.
        engine::GameObject* button = app.test().world().Find(std::string("VNManager/Canvas/Settings/Panel/PanelBts/") + name);
        ASSERT_NE(button, nullptr) << name;
        engine::Transform* track = button->transform().Find("Switch");
        // Asserted because the knob and the track's image are looked up through this pointer.
        ASSERT_NE(track, nullptr) << name;
        auto* knob = track->Find("Knob")->gameObject().GetComponent<engine::RectTransform>();
        auto* lit = track->gameObject().GetComponent<engine::Image>();
        // Measures both rectangles again at each call, as the knob moves between the checks.
        // Comparing the centres on screen makes the test independent of the switch's size and
        // position.
        auto knobOnRight = [&] {
            const engine::Rect at = knob->screenRect(), along = track->gameObject().GetComponent<engine::RectTransform>()->screenRect();
            return at.center().x > along.center().x;
        };
        EXPECT_TRUE(knobOnRight()) << name << " starts on";
        EXPECT_EQ(lit->color, SettingManager::SWITCH_ON) << name;
        ASSERT_TRUE(app.Press(name));
        // The knob must have changed sides as soon as the press returns: no time passes in
        // between.
        EXPECT_FALSE(knobOnRight()) << name << " off";
        EXPECT_EQ(lit->color, SettingManager::SWITCH_OFF) << name;
        app.test().StepSeconds(0.1);
        ASSERT_TRUE(app.Press(name));
        EXPECT_TRUE(knobOnRight()) << name << " on again";
    }
}

TEST_F(SettingManagerTest, TheEffectsSwitchSilencesButtonsAndTheVibrationSwitchTapsOnlyWhenTurnedOn) {
    app.Press("bSoundEffect");
    EXPECT_FALSE(data().GetSoundEffect());
    // Counted before the panel is closed, so that the close button's own click is covered as well
    // as the effect played below.
    const size_t players = app.framework().soundManager->effectPlayerCount();
    app.Press("bClose");
    app.OpenSettings();
    app.framework().soundManager->PlayEffect("Button");  // a menu button's click, as the game plays it: off now
    // With effects off, playing one must not even create a player, so the count stays the same.
    EXPECT_EQ(app.framework().soundManager->effectPlayerCount(), players);
    app.Press("bVibration");
    EXPECT_FALSE(data().GetVibration());
    // Switching vibration off gives no tap, as a tap at that moment would contradict the choice.
    EXPECT_TRUE(app.services().haptics().played().empty());
    app.test().StepSeconds(0.1);
    app.Press("bVibration");
    // Exactly one tap, from switching on. The assertion also guards the index into the list below.
    ASSERT_EQ(app.services().haptics().played().size(), 1u);
    EXPECT_EQ(app.services().haptics().played()[0].preset, platform::HapticPreset::LightImpact);
}

// The shipped menus around the panel follow it too: see ShippedSceneTest.
TEST_F(SettingManagerTest, SwitchingToFrenchRewritesEveryTextOfThePanelAndShowsItsFlag) {
    // The texts are keyed by their path in the scene, so each one can be compared with its own
    // translation later.
    std::map<std::string, std::string> english = testing_support::VisibleTexts(app.test().world());
    ASSERT_FALSE(english.empty());
    while (data().GetLanguage() != "FR") ASSERT_TRUE(app.Press("bLang"));
    auto* flag = settings().bLang->gameObject().GetComponent<engine::Image>();
    EXPECT_EQ(flag->sprite->path(), "Sprites/I18n/FR");
    std::map<std::string, std::string> french = testing_support::VisibleTexts(app.test().world());
    for (const auto& [path, text] : english) {
        // The version line and the × read the same in every language, so they can't show whether a
        // text was translated.
        if (path.find("tVersion") != std::string::npos || text == "×") continue;  // not words
        EXPECT_NE(french[path], text) << path;
    }
}

TEST_F(SettingManagerTest, TheVersionLineNamesBothVersionsAndAQuickDoublePressOpensTheDebugger) {
    EXPECT_EQ(settings().tVersion->text, "v0.1.0  sdk1.38.0");
    app.test().StepSeconds(1);
    app.Press("bVersion");
    // 0.35 s is too long for a double press, so the next press opens nothing and counts as the
    // first of a new pair.
    app.test().StepSeconds(0.35);
    app.Press("bVersion");
    EXPECT_FALSE(app.services().ads().isDebuggerShown());
    // 0.25 s after the second press the third completes the pair, although 0.6 s have passed since
    // the first. The limit therefore lies between 0.25 s and 0.35 s and is measured from the
    // latest press.
    app.test().StepSeconds(0.25);
    app.Press("bVersion");
    EXPECT_TRUE(app.services().ads().isDebuggerShown());
}

namespace {

// A panel built in code on a framework with the given features, over the test's own tables.
struct BarePanel {
    explicit BarePanel(VNConfig config, std::vector<std::string> languages, const std::string& sample = "") {
        // The number of tables matters here, not their text: the panel offers the language button
        // when there is more than one language. They are written before Start, which loads them.
        for (const std::string& code : languages) fixture.WriteContent("I18n/" + code + ".json", R"({"Play": "x"})");
        fixture.Start(config, [&](engine::GameObject& root) {
            // Stored before the components are added, so that the version line finds the sample
            // when the panel starts. An empty argument leaves the player without one.
            if (!sample.empty()) fixture.data->SetPlayerSample(sample);
            root.AddComponent<ABTestingManager>();  // the version line asks it for the sample
            auto* tables = root.AddComponent<I18nResourcesManager>();
            auto* localization = root.AddComponent<I18nManager>();
            localization->i18NResourcesManager = tables;
            engine::GameObject* content = fixture.test.Create("Content", &root);
            engine::GameObject* buttons = fixture.test.Create("PanelBts", content);
            // Gives each button an image of its own, because the panel shows a switch's state by
            // that image's colour.
            auto button = [&](const char* name) {
                engine::GameObject* object = fixture.test.Create(name, buttons);
                object->AddComponent<engine::Image>();
                return engine::Ref<engine::Button>(object->AddComponent<engine::Button>());
            };
            // The references below must be set inside this callback, before the panel starts and
            // reads them.
            panel = root.AddComponent<SettingManager>();
            panel->content = content;
            panel->panelBts = buttons;
            panel->bSoundEffect = button("bSoundEffect");
            panel->bSoundMusic = button("bSoundMusic");
            panel->bVibration = button("bVibration");
            panel->bLang = button("bLang");
            panel->tVersion = fixture.test.Create("tVersion", content)->AddComponent<engine::Text>();
        });
    }
    FrameworkFixture fixture;
    SettingManager* panel = nullptr;
};

}  // namespace

TEST(SettingManagerBare, WithEveryFeatureOffAndOneLanguageTheSwitchContainerIsHidden) {
    BarePanel bare(VNConfig{}, {"EN"});
    // With one language and no feature on, there is no button left to show, so the container
    // around them goes too.
    EXPECT_FALSE(bare.panel->panelBts->activeSelf());
    EXPECT_FALSE(bare.panel->bLang->gameObject().activeSelf());
}

TEST(SettingManagerBare, TwoLanguagesShowTheFlagButtonAndTheSampleJoinsTheVersionLine) {
    // Only vibration is turned on, so the music button stays hidden while the container is shown
    // for the vibration and flag buttons.
    VNConfig config;
    config.Vibration = true;
    BarePanel bare(config, {"EN", "FR"}, "B");
    EXPECT_TRUE(bare.panel->panelBts->activeSelf());
    EXPECT_TRUE(bare.panel->bLang->gameObject().activeSelf());
    EXPECT_FALSE(bare.panel->bSoundMusic->gameObject().activeSelf());
    // The sample follows the version in brackets. Without one, as in the shipped panel's test, the
    // line ends after the sdk version.
    EXPECT_EQ(bare.panel->tVersion->text, "v0.1.0  sdk1.38.0 (B)");
    bare.fixture.data->SetVibration(false);
    // The store was changed without a press, so the panel has to be told to repaint from the
    // stored values.
    bare.panel->UpdateIHM();
    EXPECT_EQ(bare.panel->bVibration->gameObject().GetComponent<engine::Image>()->color, SettingManager::COLOR_OFF);
}

TEST(SettingManagerBare, OnAStoreInstallTheVersionLineShowsThePlayersSampleAsThePanelIsCreated) {
    FrameworkFixture fixture({"app.developerBuild=false"});
    // Written before Start, because the version line is filled while the panel is being created. A
    // sample set later would come too late for this check.
    fixture.services->prefs().SetString("VN_PLAYER_SAMPLE1", "1-b");  // drawn at an earlier launch
    VNConfig config;
    config.ABSamples = {"a", "b"};
    SettingManager* panel = nullptr;
    fixture.Start(config, [&](engine::GameObject& root) {
        root.AddComponent<ABTestingManager>();
        panel = root.AddComponent<SettingManager>();
        // The panel gets its version text and nothing else: it must start without its container
        // and buttons.
        panel->tVersion = fixture.test.Create("tVersion", &root)->AddComponent<engine::Text>();
    });
    // The stored sample is shown although OnTestKnown hasn't been called, just as the A/B tests
    // expect the stored value until the test is known.
    EXPECT_EQ(panel->tVersion->text, "v0.1.0  sdk1.38.0 (1-b)");
}
