/*
 * Drives the booted game through its flow and checks state, map, saved level and counters after
 * each step. Most tests step two frames first: one enters Home and builds the map, the next lets
 * that map spawn the player. From there they press buttons by name or call Win, Lose and setState
 * directly, then step another frame where a new map has to be built. The last tests replace parts
 * of that setup, with a second data folder, a second Game, a bare World or an unsuitable template.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "framework/ads/AdsManager.h"
#include "framework/backend/AnalyticsManager.h"
#include "framework/core/VNDataManager.h"
#include "framework/assembly/VNManager.h"
#include "game/flow/Cam.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/LevelIndicator.h"
#include "game/flow/Map.h"
#include "game/flow/PlayerSpawner.h"
#include "game/flow/ResourcesManager.h"
#include "game/flow/Tutorial.h"
#include "framework/services/SettingManager.h"
#include "game/player/Player.h"
#include "tests/game/GameFixture.h"

using Varnel::Pubkit::VNManager;

namespace {

std::string MapTemplateName(const Game& game) { return game.map() ? game.map()->gameObject().name() : ""; }

}  // namespace

TEST(GameFlowTest, StartUpFillsTheRegistryAndTheFirstFrameEntersHomeWithAPlayer) {
    GameFixture app;
    EXPECT_EQ(app.log().Count("[Pubkit] VNManager : Initialize !"), 1);
    EXPECT_EQ(app.log().Count("[Pubkit][CONFIG][Ads] not init"), 0);  // the shipped configuration has ad units
    ASSERT_NE(VNManager::instance(), nullptr);
    EXPECT_EQ(VNBehaviour::VNMANAGER->get(), VNManager::instance());
    EXPECT_TRUE(VNBehaviour::GAME.get() && VNBehaviour::DATAMANAGER.get() && VNBehaviour::RESOURCESMANAGER.get() &&
                VNBehaviour::CAM.get());
    EXPECT_TRUE(app.framework().dataManager && app.framework().adsManager);
    // Booting fills the slots but enters no state; that takes the first frame, so the player is
    // missing here too.
    EXPECT_EQ(app.game().state(), States::None);
    EXPECT_FALSE(VNBehaviour::PLAYER.get());

    app.test().StepFrame();
    EXPECT_EQ(app.game().state(), States::Home);
    EXPECT_EQ(MapTemplateName(app.game()), "Map0");
    app.test().StepFrame();  // the map's first frame spawns the player
    ASSERT_TRUE(VNBehaviour::PLAYER.get());
    EXPECT_TRUE(VNBehaviour::PLAYER->get()->transform().IsChildOf(app.game().map()->transform()));
    EXPECT_EQ(app.framework().dataManager->GetPlayerLaunchCount(), 1);
    EXPECT_TRUE(app.framework().IsFirstTimeAppLaunched());
}

TEST(GameFlowTest, SettingTheSameStateRaisesNothingAndRebuildsNothing) {
    GameFixture app;
    app.test().StepFrames(2);
    int events = 0;
    // The handler is added after the two opening frames, so the change from None to Home is not
    // counted.
    app.game().onStateChange.Add([&](States) { ++events; });
    Map* before = app.game().map();
    app.game().setState(States::Home);
    app.test().StepFrame();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(app.game().map(), before);
}

TEST(GameFlowTest, PlayWinNextBuildsTheNextMapAndTheIndicatorShowsTheLevelJustWon) {
    GameFixture app;
    app.test().StepFrames(2);
    ASSERT_TRUE(app.Press("bPlay"));  // the first interstitial request is always declined
    EXPECT_EQ(app.game().state(), States::Playing);
    EXPECT_EQ(app.framework().dataManager->GetPlayerGameCount(), 1);

    auto* indicator = app.test().world().FindObjectOfType<LevelIndicator>(true);
    ASSERT_NE(indicator, nullptr);
    app.game().Win();
    EXPECT_EQ(app.game().state(), States::Win);
    // Win has already raised the saved level to 2, as the next check shows, but the label keeps
    // the level just won until Home is entered again.
    EXPECT_EQ(indicator->textLevel()->text, "Level 1");
    EXPECT_EQ(app.data().GetLevel(), 2);
    EXPECT_EQ(app.framework().dataManager->GetLevelWon(), 1);
    app.game().Lose();  // ignored: not playing
    // Still 1: the win counted the level, and the Lose after it added nothing.
    EXPECT_EQ(app.framework().dataManager->GetLevelPlayed(), 1);

    ASSERT_TRUE(app.Press("bNext"));
    app.test().StepFrame();
    EXPECT_EQ(app.game().state(), States::Home);
    EXPECT_EQ(indicator->textLevel()->text, "Level 2");
    // Map names count from 0 and levels from 1, so level 2 plays Map1.
    EXPECT_EQ(MapTemplateName(app.game()), "Map1");
}

TEST(GameFlowTest, ALostLevelReplaysTheSameTemplateAsAFreshCopy) {
    GameFixture app;
    app.test().StepFrames(2);
    // The chooser remembers its template here; holding it lets each round check that a retry
    // reuses the template although the map object is new.
    std::shared_ptr<engine::Template> chosen = app.resources().mapLast;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A Ref turns false once its object is destroyed, which a raw pointer could not show.
        engine::Ref<Map> previous = app.game().map();
        ASSERT_TRUE(app.Press("bPlay"));
        app.game().Lose();
        EXPECT_EQ(app.game().state(), States::Lose);
        ASSERT_TRUE(app.Press("bRetry"));
        app.test().StepFrame();
        EXPECT_FALSE(previous);  // the old copy is gone
        EXPECT_EQ(app.resources().mapLast, chosen);
        EXPECT_EQ(MapTemplateName(app.game()), "Map0");
    }
    // Three losses leave the saved level where it was, which is why Map0 came back each time.
    EXPECT_EQ(app.data().GetLevel(), 1);
}

TEST(GameFlowTest, BackLeavesPlayWithoutAnEndOfLevelReportAndThePlayAfterIsAnAttemptOfItsOwn) {
    GameFixture app;
    app.test().StepFrames(2);
    ASSERT_TRUE(app.Press("bPlay"));
    ASSERT_TRUE(app.Press("bBack"));
    EXPECT_EQ(app.game().state(), States::Home);
    // GetLevelPlayed moves only when a level ends in a win or a loss, while GetPlayerGameCount
    // moves at each Play: leaving by Back gives 0 and then, after the second Play, 2.
    EXPECT_EQ(app.framework().dataManager->GetLevelPlayed(), 0);
    EXPECT_FALSE(app.framework().HasGameStarted);
    ASSERT_TRUE(app.Press("bPlay"));
    EXPECT_EQ(app.framework().dataManager->GetPlayerGameCount(), 2);
    const auto& games = app.framework().analyticsManager->appData().session->games;
    ASSERT_EQ(games.size(), 2u);
    // Both entries keep their opening status: the first was left without a result and the second
    // is still running.
    EXPECT_EQ(games[0].status, "START");
    EXPECT_EQ(games[1].status, "START");
}

// The phone's Back key (Escape in the window) is the Back button during play, and nothing at home.
TEST(GameFlowTest, TheBackKeyLeavesPlayLikeTheBackButton) {
    GameFixture app;
    app.test().StepFrames(2);
    // First half: the key is pressed at Home, where the state must stay as it is.
    engine::Input::InjectKeyDown(engine::KeyCode::Escape);
    app.test().StepFrames(2);
    EXPECT_EQ(app.game().state(), States::Home);
    // The key is released so that the next InjectKeyDown is a new press and not one key held
    // throughout.
    engine::Input::InjectKeyUp(engine::KeyCode::Escape);
    ASSERT_TRUE(app.Press("bPlay"));
    app.test().StepFrame();
    ASSERT_EQ(app.game().state(), States::Playing);
    engine::Input::InjectKeyDown(engine::KeyCode::Escape);
    app.test().StepFrames(2);
    EXPECT_EQ(app.game().state(), States::Home);
    EXPECT_EQ(app.framework().dataManager->GetLevelPlayed(), 0);
}

TEST(GameFlowTest, RandomDrawsPastTheOrderedRangeNeverFallBelowTheFloor) {
    GameFixture app;
    app.test().StepFrames(2);
    ResourcesManager& resources = app.resources();
    // Levels 1 to numberMaps have a map of their own, so this is the first level past the ordered
    // range.
    app.data().SetInt(DataManager::LEVEL, resources.numberMaps + 1);
    std::set<std::string> seen;
    for (int draw = 0; draw < 200; ++draw) {
        // A remembered template would be handed out again, as after a loss; clearing it forces a
        // new draw each time.
        resources.mapLast = nullptr;
        std::shared_ptr<engine::Template> map = resources.GetMap();
        ASSERT_TRUE(map);
        // The search runs from the end because the folder name also starts with "Map": in
        // "Maps/Map12" it finds the second one, skips its three letters and reads 12.
        int index = std::stoi(map->path().substr(map->path().rfind("Map") + 3));
        ASSERT_GE(index, resources.ignoreFirstMapRandom);
        ASSERT_LT(index, resources.numberMaps);
        seen.insert(map->path());
    }
    // The draws must also reach every index from the floor up to numberMaps - 1. If there were 10
    // maps and a floor of 4, that would be indices 4 to 9, six paths; 200 draws make missing one
    // very unlikely.
    EXPECT_EQ(seen.size(), static_cast<size_t>(resources.numberMaps - resources.ignoreFirstMapRandom));
}

TEST(GameFlowTest, SettingsOpensThePanelWithoutAStateChangeOrAnAd) {
    GameFixture app;
    app.test().StepFrames(2);
    int events = 0;
    app.game().onStateChange.Add([&](States) { ++events; });
    ASSERT_TRUE(app.Press("bSetting"));
    EXPECT_EQ(events, 0);
    // The Play that follows is still the first interstitial request of the run: declined.
    ASSERT_TRUE(app.Press("bPlay"));
    EXPECT_EQ(app.game().state(), States::Playing);
}

TEST(GameFlowTest, ASecondFrameworkObjectRemovesItselfAtOnce) {
    GameFixture app;
    VNManager* first = VNManager::instance();
    auto framework = engine::Resources::Load<engine::Template>("Prefabs/VNManager");
    ASSERT_TRUE(framework);
    // The Ref is tested with no frame in between, so the copy has to be gone by the time
    // Instantiate returns.
    engine::Ref<engine::GameObject> second = engine::Instantiate(*framework);
    EXPECT_FALSE(second);
    EXPECT_EQ(VNManager::instance(), first);
    EXPECT_EQ(app.test().world().FindObjectsOfType<VNManager>().size(), 1u);
    EXPECT_EQ(app.log().Count("[Pubkit] VNManager : Initialize !"), 1);
    // The copy's managers never ran, so the slots still hold the first object's own.
    ASSERT_TRUE(first->dataManager && first->adsManager && first->settingManager);
    EXPECT_EQ(&first->dataManager->gameObject(), &first->gameObject());
    EXPECT_EQ(&first->adsManager->gameObject(), &first->gameObject());
}

TEST(GameFlowTest, TheTutorialBelongsToItsLevelAndShowsOnlyDuringPlay) {
    GameFixture app;
    app.test().StepFrames(2);
    // The true includes inactive objects; the tutorial is hidden at Home and would not be found
    // otherwise.
    auto* tutorial = app.test().world().FindObjectOfType<Tutorial>(true);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_FALSE(tutorial->gameObject().activeSelf());
    ASSERT_TRUE(app.Press("bPlay"));
    EXPECT_TRUE(tutorial->gameObject().activeSelf());
    app.game().Win();
    EXPECT_FALSE(tutorial->gameObject().activeSelf());

    // A copy of the same template built for another level removes its tutorial at once.
    engine::Instantiate(*engine::Resources::Load<engine::Template>("Maps/Map0"), &app.game().transform());
    app.test().StepFrame();
    // The one left is the first map's own, hidden but still present, since no return Home has
    // replaced that map.
    EXPECT_EQ(app.test().world().FindObjectsOfType<Tutorial>(true).size(), 1u);
}

TEST(GameFlowTest, WinAndLoseOutsidePlayChangeNothingAndReportNothing) {
    GameFixture app;
    app.test().StepFrames(2);
    auto& counters = *app.framework().dataManager;
    for (States state : {States::Home, States::Lose, States::Win}) {
        // The state is set directly, so Lose and Win are entered here without a level having been
        // played.
        app.game().setState(state);
        // Both values are read after the state change, so only what Win and Lose themselves do can
        // make the checks fail.
        int played = counters.GetLevelPlayed(), level = app.data().GetLevel();
        app.game().Win();
        app.game().Lose();
        EXPECT_EQ(app.game().state(), state);
        EXPECT_EQ(counters.GetLevelPlayed(), played);
        EXPECT_EQ(app.data().GetLevel(), level);
    }
}

TEST(GameFlowTest, ProgressAndCountersSurviveARelaunch) {
    std::string dataDir;
    {
        GameFixture first;
        // This fixture runs only to borrow its folder's name; the suffix gives a path of the
        // test's own, which both launches below can share.
        dataDir = first.dataDir() + "-relaunch";
    }
    {
        // The inner scope ends the first launch: its destructor quits the application before the
        // second one boots on the same folder.
        GameFixture first(dataDir);
        first.test().StepFrames(2);
        ASSERT_TRUE(first.Press("bPlay"));
        first.game().Win();
    }
    GameFixture second(dataDir);
    second.test().StepFrames(2);
    EXPECT_EQ(second.data().GetLevel(), 2);
    // Two, not three: the fixture that lent its name ran on another folder.
    EXPECT_EQ(second.framework().dataManager->GetPlayerLaunchCount(), 2);
    EXPECT_FALSE(second.framework().IsFirstTimeAppLaunched());
    EXPECT_EQ(MapTemplateName(second.game()), "Map1");
    std::filesystem::remove_all(dataDir);
}

TEST(GameFlowTest, TheSettingsPanelOpensFromHomeAndClosesAgain) {
    GameFixture app;
    app.test().StepFrames(2);
    auto& settings = *app.framework().settingManager;
    EXPECT_FALSE(settings.isOpen());
    ASSERT_TRUE(app.Press("bSetting"));
    EXPECT_TRUE(settings.isOpen());
    ASSERT_TRUE(app.Press("bClose"));
    EXPECT_FALSE(settings.isOpen());
}

TEST(GameFlowTest, ASecondGameRemovesItselfAndTheFirstStillRunsTheLevels) {
    GameFixture app;
    Game* first = &app.game();
    // Added before any frame has run, so both Game objects exist when the first one enters Home.
    engine::Ref<Game> second = app.test().Create("SecondGame")->AddComponent<Game>();
    // The slot keeps the first Game from the start, while the second is checked for removal only
    // after the frames below.
    EXPECT_EQ(VNBehaviour::GAME->get(), first);
    app.test().StepFrames(2);
    EXPECT_FALSE(second);
    ASSERT_EQ(VNBehaviour::GAME->get(), first);
    EXPECT_EQ(first->state(), States::Home);
    EXPECT_EQ(MapTemplateName(*first), "Map0");
}

TEST(GameFlowTest, AMapWithoutASpawnerSaysSoEvenOnAStoreInstall) {
    // Built by hand instead of with GameFixture, so that the World holds no map or spawner but
    // these. The services are declared first and so are destroyed last, after the World.
    auto services = platform::Services::ForTests({"app.developerBuild=false"});
    testing_support::LogCapture log;
    testing_support::TestWorld test;
    engine::GameObject* map = test.Create("Map7");
    map->AddComponent<Map>();
    engine::GameObject* spawner = test.Create("PlayerSpawner", map);
    spawner->AddComponent<PlayerSpawner>();
    spawner->SetActive(false);  // an inactive spawner does not count
    test.StepFrame();
    EXPECT_EQ(log.Count("Missing player spawner in Map7", engine::LogLevel::Error), 1);
    EXPECT_FALSE(VNBehaviour::PLAYER.get());
}

TEST(GameFlowTest, ATemplateWithoutAMapIsNotLeftBehindAtEachReturnHome) {
    GameFixture app;
    app.test().StepFrames(2);
    // The chooser hands out its remembered template, so each Home from here on instantiates this
    // one.
    app.resources().mapLast = engine::Resources::Load<engine::Template>("Prefabs/Player");  // no Map on its root
    for (int round = 0; round < 3; ++round) {
        // Home has to be left before it can be entered again, because setting the current state
        // does nothing.
        app.game().setState(States::Playing);
        app.game().setState(States::Home);
        app.test().StepFrame();
    }
    EXPECT_EQ(app.game().map(), nullptr);
    // Zero children means that the shipped map went too, and that none of the three rejected
    // copies stayed under the Game object; each left one error in the log.
    EXPECT_EQ(app.game().gameObject().childCount(), 0u);
    EXPECT_EQ(app.log().Count("has no Map on its root", engine::LogLevel::Error), 3);
}
