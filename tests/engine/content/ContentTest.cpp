#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentTypes.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::TestWorld;

namespace {

std::vector<std::string> journal;

enum class Team { None = 0, Player = 1, Enemy = 2 };

struct Tuning {
    ENGINE_REFLECT(Tuning, NoBase)
    float speed = 1;
    std::vector<int> steps;
};
void Tuning::Reflect(TypeBuilder<Tuning>& type) { type.Field("speed", &Tuning::speed).Field("steps", &Tuning::steps); }

class Probe : public Behaviour {
    ENGINE_REFLECT(Probe, Behaviour)
    std::string label = "probe";
    int count = 3;
    float weight = 1;
    Team team = Team::None;
    Vector3 offset{0, 0, 0};
    Ref<Transform> target;
    Ref<Probe> partner;
    std::vector<Ref<GameObject>> items;
    Tuning tuning;
    std::shared_ptr<Template> spawn;
    void Awake() override { journal.push_back(gameObject().name() + "." + label + ".Awake"); }
    void OnEnable() override { journal.push_back(gameObject().name() + "." + label + ".OnEnable"); }
    void Ping() { journal.push_back("ping"); }
};
void Probe::Reflect(TypeBuilder<Probe>& type) {
    type.Field("label", &Probe::label)
        .Field("count", &Probe::count, NotNegative<int>())
        .Field("weight", &Probe::weight, AbovePositive(1.0f))
        .Field("team", &Probe::team)
        .Field("offset", &Probe::offset)
        .Field("target", &Probe::target)
        .Field("partner", &Probe::partner)
        .Field("items", &Probe::items)
        .Field("tuning", &Probe::tuning)
        .Field("spawn", &Probe::spawn)
        .Method("Ping", &Probe::Ping);
}

}  // namespace

template <>
struct engine::EnumTraits<Team> {
    static const EnumInfo& Info() {
        static const EnumInfo info{"GameTeam", {{"None", 0}, {"Player", 1}, {"Enemy", 2}}};
        return info;
    }
};

namespace {

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        RegisterContentTypes();
        TypeRegistry::Register<Probe>();
        root = fs::temp_directory_path() / ("parasol-content-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        Resources::SetRoot(root);
        Resources::Clear();
    }
    void TearDown() override {
        Resources::Clear();
        fs::remove_all(root);
    }
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    fs::path root;
    TestWorld test;
};

const char* kTurret = R"({
  "name": "Turret", "tag": "Enemy", "layer": 3,
  "components": [
    {"type": "Probe", "label": "first", "team": "Enemy", "offset": [1, 2, 3],
     "target": {"ref": "Barrel/Muzzle"}, "partner": {"ref": "Barrel"}, "items": [{"ref": "Barrel"}, {"ref": "."}],
     "tuning": {"speed": 2.5, "steps": [1, 2]}},
    {"type": "Probe", "label": "second", "count": 7}
  ],
  "children": [
    {"name": "Barrel", "position": [0, 1, 0], "rotation": [0, 90, 0],
     "components": [{"type": "Probe", "label": "barrel"}],
     "children": [{"name": "Muzzle", "active": false, "components": [{"type": "Probe", "label": "muzzle"}]}]}
  ]
})";

}  // namespace

TEST_F(ContentTest, InstantiateRunsAwakeAndOnEnableParentsFirstComponentsInFileOrder) {
    Write("Prefabs/Turret.json", kTurret);
    auto turret = Resources::Load<Template>("Prefabs/Turret");
    ASSERT_TRUE(turret);
    EXPECT_TRUE(journal.empty());  // a template's objects never run a lifecycle
    GameObject* copy = Instantiate(*turret, Vector3(5, 0, 0), math::Identity());
    EXPECT_EQ(journal, (std::vector<std::string>{"Turret.first.Awake", "Turret.first.OnEnable", "Turret.second.Awake",
                                                 "Turret.second.OnEnable", "Barrel.barrel.Awake", "Barrel.barrel.OnEnable"}));
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 3);
    EXPECT_NEAR(copy->FindChild("Barrel")->transform().position().x, 5, 1e-5f);
}

TEST_F(ContentTest, CopiedReferencesPointAtTheCopysOwnChildren) {
    Write("Prefabs/Turret.json", kTurret);
    auto turret = Resources::Load<Template>("Prefabs/Turret");
    GameObject* copy = Instantiate(*turret);
    auto* probe = copy->GetComponent<Probe>();
    GameObject* barrel = copy->FindChild("Barrel");
    EXPECT_EQ(probe->target.get(), &copy->FindChild("Barrel/Muzzle")->transform());
    EXPECT_EQ(probe->partner.get(), barrel->GetComponent<Probe>());
    ASSERT_EQ(probe->items.size(), 2u);
    EXPECT_EQ(probe->items[0].get(), barrel);
    EXPECT_EQ(probe->items[1].get(), copy);
    EXPECT_EQ(probe->team, Team::Enemy);
    EXPECT_EQ(probe->offset, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(probe->tuning.speed, 2.5f);
    EXPECT_EQ(probe->tuning.steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(copy->GetComponents<Probe>()[1]->count, 7);

    // A copy of the live copy points at its own objects in turn.
    GameObject* second = Instantiate(*copy);
    EXPECT_EQ(second->GetComponent<Probe>()->partner.get(), second->FindChild("Barrel")->GetComponent<Probe>());
    EXPECT_FALSE(second->FindChild("Barrel/Muzzle")->activeSelf());
    EXPECT_TRUE(TypeRegistry::Of(*probe)->Invoke(*probe, "Ping"));
    EXPECT_EQ(journal.back(), "ping");
}

TEST_F(ContentTest, NestedTemplatesTakeOverridesAndAssetsLoad) {
    Write("Prefabs/Bullet.json", R"({"components": [{"type": "Probe", "label": "bullet", "count": 1}]})");
    Write("Prefabs/Gun.json", R"({"name": "Gun", "components": [{"type": "Probe", "spawn": {"asset": "Prefabs/Bullet"}}],
      "children": [{"prefab": "Prefabs/Bullet", "name": "Loaded", "position": [0, 0, 2],
                    "components": [{"type": "Probe", "count": 9}, {"type": "Probe", "label": "extra"}]}]})");
    auto gun = Resources::Load<Template>("Prefabs/Gun");
    ASSERT_TRUE(gun);
    GameObject* copy = Instantiate(*gun);
    auto* probe = copy->GetComponent<Probe>();
    ASSERT_TRUE(probe->spawn);
    EXPECT_EQ(probe->spawn->root().name(), "Bullet");
    GameObject* loaded = copy->FindChild("Loaded");
    ASSERT_NE(loaded, nullptr);
    auto probes = loaded->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->label, "bullet");
    EXPECT_EQ(probes[0]->count, 9);
    EXPECT_EQ(probes[1]->label, "extra");
    EXPECT_EQ(probe->spawn, Resources::Load<Template>("Prefabs/Bullet"));  // cached
}

TEST_F(ContentTest, EachAuthoringMistakeIsOneErrorNamingFileAndPathAndTheRestLoads) {
    struct Case {
        const char* component;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "Nope"})", "Prefabs/Bad.json at /components/1/type: unknown component type \"Nope\""},
        {R"({"type": "Probe", "speed": 3})", "Prefabs/Bad.json at /components/1/speed: unknown field \"speed\" of Probe"},
        {R"({"type": "Probe", "count": "three"})", "at /components/1/count: expected an integer, got a string"},
        {R"({"type": "Probe", "team": "Robots"})", "\"Robots\" is not a member of GameTeam"},
        {R"({"type": "Probe", "team": 7})", "at /components/1/team: 7 is not a member of GameTeam"},
        {R"({"type": "Probe", "offset": [1, 2]})", "at /components/1/offset: expected a vector as an array of 3"},
        {R"({"type": "Probe", "target": {"ref": "Missing"}})", "at /components/1/target: no object \"Missing\""},
        {R"({"type": "Probe", "spawn": {"asset": "Prefabs/Ghost"}})", "missing asset \"Prefabs/Ghost\""},
        {R"({"type": "Probe", "count": 1e20})", "at /components/1/count: 1e+20 is out of range of an integer"},
        {R"({"type": "Probe", "count": 3000000000})", "at /components/1/count: 3000000000 is out of range of an integer"},
        {R"({"type": "Probe", "tuning": {"speed": 1e39}})", "at /components/1/tuning/speed: 1e+39 is out of range of a float"},
        {R"({"type": "Probe", "offset": [0, -1e39, 0]})", "at /components/1/offset: element 1 (-1e+39) is out of range of a float"},
        {R"({"type": "Probe", "spawn": {"asset": "Prefabs/Bad"}})", "at /components/1/spawn: the asset \"Prefabs/Bad\" refers to itself"},
        {R"({"type": "Probe", "count": -2})", "at /components/1/count: count must not be negative; using 0"},
        {R"({"type": "Probe", "weight": 0})", "at /components/1/weight: weight must be above 0; using 1"},
    };
    for (const Case& item : cases) {
        Resources::Clear();
        Write("Prefabs/Bad.json", std::string(R"({"components": [{"type": "Probe", "label": "kept"}, )") + item.component +
                                      R"(], "children": [{"name": "Child"}]})");
        LogCapture log;
        auto bad = Resources::Load<Template>("Prefabs/Bad");
        ASSERT_TRUE(bad) << item.message;
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << item.message;
        EXPECT_EQ(log.Count(item.message), 1) << item.message;
        EXPECT_EQ(bad->root().GetComponent<Probe>()->label, "kept");
        EXPECT_NE(bad->root().FindChild("Child"), nullptr);
    }
}

TEST_F(ContentTest, BrokenJsonAndSelfReferenceAreErrorsNotCrashes) {
    Write("Prefabs/Broken.json", R"({"name": "x", )");
    Write("Prefabs/Loop.json", R"({"children": [{"prefab": "Prefabs/Loop"}]})");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Template>("Prefabs/Broken"));
    EXPECT_EQ(log.Count("Prefabs/Broken.json at /: broken JSON"), 1);
    log.Clear();
    auto loop = Resources::Load<Template>("Prefabs/Loop");
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->root().childCount(), 0u);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Prefabs/Loop.json at /children/0/prefab: the template \"Prefabs/Loop\" refers to itself"), 1);
    EXPECT_FALSE(Resources::Load<Template>("../outside"));
}

TEST_F(ContentTest, RecordsLoadAllInNameOrderAndUnusedAssetsUnload) {
    TypeRegistry::Register<Tuning>();
    Write("Records/b.json", R"({"speed": 2})");
    Write("Records/a.json", R"({"speed": 1, "steps": [4]})");
    Write("Records/notes.txt", "ignored");
    auto all = Resources::LoadAll<Tuning>("Records");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FLOAT_EQ(all[0]->speed, 1);
    EXPECT_FLOAT_EQ(all[1]->speed, 2);
    size_t cached = Resources::cachedCount();
    all.pop_back();
    Resources::UnloadUnusedAssets();
    EXPECT_EQ(Resources::cachedCount(), cached - 1);
}

TEST_F(ContentTest, AScenesRootsAllExistBeforeTheFirstAwakeAndRefsCrossRoots) {
    Write("Scenes/Test.json", R"({"objects": [
        {"name": "Game", "components": [{"type": "Probe", "label": "game", "target": {"ref": "Canvas/Button"}}]},
        {"name": "Canvas", "children": [{"name": "Button", "components": [{"type": "Probe", "label": "button"}]}]}]})");
    ASSERT_TRUE(LoadScene(test.world(), "Scenes/Test"));
    ASSERT_EQ(test.world().roots().size(), 2u);
    auto* game = test.world().roots()[0]->GetComponent<Probe>();
    EXPECT_EQ(game->target.get(), &test.world().Find("Canvas/Button")->transform());
    EXPECT_EQ(journal.front(), "Game.game.Awake");
}

TEST_F(ContentTest, ValidationCountsEveryError) {
    Write("Prefabs/Good.json", R"({"components": [{"type": "Probe"}]})");
    Write("Prefabs/Bad.json", R"({"components": [{"type": "Probe", "count": true}, {"type": "Nope"}]})");
    Write("Scenes/Main.json", R"({"objects": [{"prefab": "Prefabs/Good"}, {"name": "x", "colour": 1}]})");
    Write("Misc/Broken.json", "[1, 2");
    LogCapture log;
    EXPECT_EQ(ContentValidator::Validate(root), 4);
    EXPECT_TRUE(test.world().roots().empty());  // validation never runs anything
}

TEST_F(ContentTest, ABrokenFileIsReportedOnceHoweverOftenItIsUsed) {
    Write("Prefabs/Broken.json", R"({"name": )");
    Write("Scenes/Main.json", R"({"objects": [{"prefab": "Prefabs/Broken"}, {"prefab": "Prefabs/Broken"}]})");
    LogCapture log;
    EXPECT_EQ(ContentValidator::Validate(root), 3);
    EXPECT_EQ(log.Count("Prefabs/Broken.json at /: broken JSON"), 1);
    EXPECT_EQ(log.Count("Scenes/Main.json at /objects/1/prefab: missing template"), 1);
}

namespace {

// A component with rules beyond its fields' types: it needs a partner, and a partner with a label.
class Armed : public Behaviour {
    ENGINE_REFLECT(Armed, Behaviour)
    Ref<Probe> partner;
};
void Armed::Reflect(TypeBuilder<Armed>& type) {
    type.Field("partner", &Armed::partner).Check([](const Armed& armed, std::vector<ContentProblem>& problems) {
        if (!armed.partner) problems.push_back({"partner", "an Armed needs a partner"});
        else if (armed.partner->label.empty()) problems.push_back({"", "the partner of an Armed needs a label"});
    });
}

}  // namespace

TEST_F(ContentTest, ContentChecksAreOneErrorEachAtTheirPathOnceReferencesAreResolved) {
    TypeRegistry::Register<Armed>();
    struct Case {
        const char* armed;
        const char* message;  // "" for none
    };
    const Case cases[] = {
        {R"({"type": "Armed", "partner": {"ref": "Child"}})", ""},
        {R"({"type": "Armed"})", "Prefabs/Gun.json at /components/0/partner: an Armed needs a partner"},
        {R"({"type": "Armed", "partner": {"ref": "Blank"}})", "Prefabs/Gun.json at /components/0: the partner of an Armed needs a label"},
        // The reference's own error is the one error.
        {R"({"type": "Armed", "partner": {"ref": "Ghost"}})", "at /components/0/partner: no object \"Ghost\""},
        {R"({"type": "Armed", "partner": 3})", "at /components/0/partner: expected"},
    };
    for (const Case& item : cases) {
        Resources::Clear();
        Write("Prefabs/Gun.json", std::string(R"({"components": [)") + item.armed + R"(], "children": [
            {"name": "Child", "components": [{"type": "Probe"}]},
            {"name": "Blank", "components": [{"type": "Probe", "label": ""}]}]})");
        LogCapture log;
        ASSERT_TRUE(Resources::Load<Template>("Prefabs/Gun")) << item.armed;
        bool clean = std::string(item.message).empty();
        EXPECT_EQ(log.CountLevel(LogLevel::Error), clean ? 0 : 1) << item.armed;
        if (!clean) {
            EXPECT_EQ(log.Count(item.message), 1) << item.armed;
        }
    }

    // A file that nests a broken template without overriding it reports nothing more; one that
    // overrides the component is checked under its own name.
    Resources::Clear();
    Write("Prefabs/Gun.json", R"({"components": [{"type": "Armed"}]})");
    Write("Maps/Map0.json", R"({"children": [{"prefab": "Prefabs/Gun"},
        {"prefab": "Prefabs/Gun", "components": [{"type": "Armed"}]}]})");
    LogCapture log;
    EXPECT_EQ(ContentValidator::Validate(root), 2);
    EXPECT_EQ(log.Count("Prefabs/Gun.json at /components/0/partner"), 1);
    EXPECT_EQ(log.Count("Maps/Map0.json at /children/1/components/0/partner"), 1);
}
