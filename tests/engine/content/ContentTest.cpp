/*
 * Checks how JSON on disk becomes templates, records and scenes, and how mistakes in it are
 * reported. Each test writes its files under a temporary root, loads them through Resources,
 * LoadScene or ContentValidator, and then looks at the resulting objects, at the captured log, or
 * at the journal that Probe's callbacks append to. Probe carries a field of each kind the tests
 * need, and its Reflect function maps JSON keys to those fields. Loaded assets stay cached by
 * path, so a test that rewrites a file must clear Resources before it loads that path again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentTypes.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReader.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "tests/support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::TestWorld;

namespace {

// Lifecycle calls in the order they happened, shared by all Probes. SetUp empties it, since it
// outlives a single test.
std::vector<std::string> journal;

enum class Team { None = 0, Player = 1, Enemy = 2 };
enum class Sides : uint8_t { None = 0, Left = 1, Right = 2 };  // flags
// Without an EnumTraits specialisation there is no name to quote, so a range error speaks of "the
// enum".
enum class Grade : uint8_t { Low, High };                       // read by number only

// Used in two ways: as a struct nested in a Probe field, and, once registered, as a record that
// fills a whole file.
struct Tuning {
    ENGINE_REFLECT(Tuning, NoBase)
    float speed = 1;
    std::vector<int> steps;
};
void Tuning::Reflect(TypeBuilder<Tuning>& type) { type.Field("speed", &Tuning::speed).Field("steps", &Tuning::steps); }

// The defaults matter to the tests: a refused value must leave them in place, and a count of 3
// can't be mistaken for a zeroed field.
class Probe : public Behaviour {
    ENGINE_REFLECT(Probe, Behaviour)
    std::string label = "probe";
    int count = 3;
    float weight = 1;
    Team team = Team::None;
    Sides sides = Sides::None;
    Grade grade = Grade::Low;
    Vector3 offset{0, 0, 0};
    Ref<Transform> target;
    Ref<Probe> partner;
    std::vector<Ref<GameObject>> items;
    Tuning tuning;
    std::shared_ptr<Template> spawn;
    // Entries read object, label, callback, as in "Turret.first.Awake", so two Probes on one
    // object can be told apart.
    void Awake() override { journal.push_back(gameObject().name() + "." + label + ".Awake"); }
    void OnEnable() override { journal.push_back(gameObject().name() + "." + label + ".OnEnable"); }
    // Reached by name through TypeRegistry's Invoke, which needs the Method entry in Reflect.
    void Ping() { journal.push_back("ping"); }
};
// The strings are the keys accepted in JSON, and they also appear in error paths. The two rules
// replace a bad value as well as reporting it: a count of -2 becomes 0, and a weight of 0 becomes
// the given 1.
void Probe::Reflect(TypeBuilder<Probe>& type) {
    type.Field("label", &Probe::label)
        .Field("count", &Probe::count, NotNegative())
        .Field("weight", &Probe::weight, AbovePositive(1.0f))
        .Field("team", &Probe::team)
        .Field("sides", &Probe::sides)
        .Field("grade", &Probe::grade)
        .Field("offset", &Probe::offset)
        .Field("target", &Probe::target)
        .Field("partner", &Probe::partner)
        .Field("items", &Probe::items)
        .Field("tuning", &Probe::tuning)
        .Field("spawn", &Probe::spawn)
        .Method("Ping", &Probe::Ping);
}

}  // namespace

// An engine template can't be specialised inside the anonymous namespace, which is why that closes
// above and opens again below.
template <>
struct engine::EnumTraits<Team> {
    static const EnumInfo& Info() {
        // Error messages quote the name given here, GameTeam, and not the C++ name. The strings
        // are the spellings JSON may use.
        static const EnumInfo info{"GameTeam", {{"None", 0}, {"Player", 1}, {"Enemy", 2}}};
        return info;
    }
};

template <>
struct engine::EnumTraits<Sides> {
    static const EnumInfo& Info() {
        // The final true marks the values as flags that may be combined: 3 is read as Left and
        // Right together, while 4 is refused because it has a bit that no member owns.
        static const EnumInfo info{"Sides", {{"None", 0}, {"Left", 1}, {"Right", 2}}, true};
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
        // Process id and test name together give each test a folder of its own, even when several
        // run at once in separate processes.
        root = fs::temp_directory_path() / ("parasol-content-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        Resources::SetRoot(root);
        // The cache is static and outlasts a test, so an asset of the same name from an earlier
        // test could otherwise be returned here.
        Resources::Clear();
    }
    void TearDown() override {
        Resources::Clear();
        fs::remove_all(root);
    }
    // Creates the folders on the way and replaces a file that already exists. The path is relative
    // to the root and, unlike the names given to Load, includes the extension.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    fs::path root;
    TestWorld test;
};

// An object whose only child holds the next, `levels` objects in all; the innermost is `innermost`.
std::string NestedChildren(int levels, const std::string& innermost = "{}") {
    std::string text;
    // One wrapper fewer than levels, because the innermost object counts as a level itself. For 3
    // levels the result is {"children": [{"children": [{}]}]}.
    for (int i = 1; i < levels; ++i) text += R"({"children": [)";
    text += innermost;
    for (int i = 1; i < levels; ++i) text += "]}";
    return text;
}

std::string Repeat(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
}

// Muzzle is inactive, so its Probe must not wake when the turret is copied. The references on the
// root name children by path, with "." for the object itself, and point at objects that appear
// further down in the text.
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

// Each component gets Awake and OnEnable together before the next one wakes, and a parent's
// components all come before its child's. Four entries for Turret and two for Barrel make six; the
// inactive Muzzle adds none.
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
    // Barrel's own x is 0, so a world x of 5 shows that the position passed to Instantiate moved
    // the root and its child followed.
    EXPECT_NEAR(copy->FindChild("Barrel")->transform().position().x, 5, 1e-5f);
}

TEST_F(ContentTest, CopiedReferencesPointAtTheCopysOwnChildren) {
    Write("Prefabs/Turret.json", kTurret);
    auto turret = Resources::Load<Template>("Prefabs/Turret");
    GameObject* copy = Instantiate(*turret);
    auto* probe = copy->GetComponent<Probe>();
    GameObject* barrel = copy->FindChild("Barrel");
    // The path names an object, but the field's type decides what is stored: its Transform here,
    // its Probe for partner, and the object itself for items.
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
    // Had the references been copied as they were, second's partner would still be the Probe on
    // the first copy's Barrel.
    EXPECT_EQ(second->GetComponent<Probe>()->partner.get(), second->FindChild("Barrel")->GetComponent<Probe>());
    // The inactive state is copied along with the object.
    EXPECT_FALSE(second->FindChild("Barrel/Muzzle")->activeSelf());
    EXPECT_TRUE(TypeRegistry::Of(*probe)->Invoke(*probe, "Ping"));
    EXPECT_EQ(journal.back(), "ping");
}

// An entry in a nested template's component list first overrides an existing component of that
// type, changing just the fields it mentions. The first Probe entry sets count to 9 and leaves the
// label "bullet"; the second finds no Probe left to override and is added as a new one.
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
    // Bullet.json gives no name, so the root takes that of its file.
    EXPECT_EQ(probe->spawn->root().name(), "Bullet");
    GameObject* loaded = copy->FindChild("Loaded");
    ASSERT_NE(loaded, nullptr);
    auto probes = loaded->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->label, "bullet");
    EXPECT_EQ(probes[0]->count, 9);
    EXPECT_EQ(probes[1]->label, "extra");
    // Comparing the shared pointers shows that the field and a direct load share one template, not
    // two equal ones.
    EXPECT_EQ(probe->spawn, Resources::Load<Template>("Prefabs/Bullet"));  // cached
}

// The faulty component always stands at index 1, between a good component and a child. Both
// neighbours must survive, and each error path therefore starts with /components/1.
TEST_F(ContentTest, EachAuthoringMistakeIsOneErrorNamingFileAndPathAndTheRestLoads) {
    struct Case {
        const char* component;
        const char* message;
    };
    // The messages are fragments of the logged line. Cases cover unknown names, wrong kinds of
    // value, unresolved references, numbers too large for their type, a file that names itself,
    // and values a field rule replaces.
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
        {R"({"type": "Probe", "weight": 3.5e38})", "at /components/1/weight: 3.5e+38 is out of range of a float"},
        {R"({"type": "Probe", "spawn": {"asset": "Prefabs/Bad"}})", "at /components/1/spawn: the asset \"Prefabs/Bad\" refers to itself"},
        {R"({"type": "Probe", "count": -2})", "at /components/1/count: count must not be negative; using 0"},
        {R"({"type": "Probe", "weight": 0})", "at /components/1/weight: weight must be above 0; using 1"},
    };
    for (const Case& item : cases) {
        // Each case rewrites the same path, so without this the template from the previous case
        // would come back from the cache.
        Resources::Clear();
        Write("Prefabs/Bad.json", std::string(R"({"components": [{"type": "Probe", "label": "kept"}, )") + item.component +
                                      R"(], "children": [{"name": "Child"}]})");
        // A new capture for each case keeps the count of one from including errors of earlier
        // cases.
        LogCapture log;
        auto bad = Resources::Load<Template>("Prefabs/Bad");
        ASSERT_TRUE(bad) << item.message;
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << item.message;
        EXPECT_EQ(log.Count(item.message), 1) << item.message;
        EXPECT_EQ(bad->root().GetComponent<Probe>()->label, "kept");
        EXPECT_NE(bad->root().FindChild("Child"), nullptr);
    }
}

// The two failures end differently. Text that can't be parsed gives no template at all, while a
// template that nests itself loads without the offending child.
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
    // Written out of order, b before a, so the result can't come out sorted merely by order of
    // creation.
    Write("Records/b.json", R"({"speed": 2})");
    Write("Records/a.json", R"({"speed": 1, "steps": [4]})");
    Write("Records/notes.txt", "ignored");
    auto all = Resources::LoadAll<Tuning>("Records");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FLOAT_EQ(all[0]->speed, 1);
    EXPECT_FLOAT_EQ(all[1]->speed, 2);
    size_t cached = Resources::cachedCount();
    // Dropping the last element leaves the record from b.json with no user but the cache, while
    // all still holds the one from a.json. One asset is therefore released and the cached count
    // falls by exactly one.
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
    // Game comes first in the scene, yet its reference names a button under the later root Canvas.
    // It can be resolved only once both roots have been built.
    EXPECT_EQ(game->target.get(), &test.world().Find("Canvas/Button")->transform());
    EXPECT_EQ(journal.front(), "Game.game.Awake");
}

TEST_F(ContentTest, ValidationCountsEveryError) {
    Write("Prefabs/Good.json", R"({"components": [{"type": "Probe"}]})");
    Write("Prefabs/Bad.json", R"({"components": [{"type": "Probe", "count": true}, {"type": "Nope"}]})");
    Write("Scenes/Main.json", R"({"objects": [{"prefab": "Prefabs/Good"}, {"name": "x", "colour": 1}]})");
    Write("Misc/Broken.json", "[1, 2");
    LogCapture log;
    // The four are the boolean count and the unknown type in Bad.json, the unknown field "colour"
    // in Main.json, and the text in Broken.json that can't be parsed. Good.json adds none.
    EXPECT_EQ(ContentValidator::Validate(root), 4);
    EXPECT_TRUE(test.world().roots().empty());  // validation never runs anything
}

TEST_F(ContentTest, ABrokenFileIsReportedOnceHoweverOftenItIsUsed) {
    Write("Prefabs/Broken.json", R"({"name": )");
    Write("Scenes/Main.json", R"({"objects": [{"prefab": "Prefabs/Broken"}, {"prefab": "Prefabs/Broken"}]})");
    LogCapture log;
    // One error for the broken text itself, plus one at each of the two places in the scene that
    // nest it.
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
// A check sees the finished component and adds problems to the list. The first string of a problem
// is a path below the component: "partner" is reported at /components/0/partner, and an empty one
// at /components/0.
void Armed::Reflect(TypeBuilder<Armed>& type) {
    type.Field("partner", &Armed::partner).Check([](const Armed& armed, std::vector<ContentProblem>& problems) {
        // The order matters, because the next test reads through partner and may do so only when
        // it is set.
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
    // In the last two cases partner is left unset by an error already reported for that field. The
    // check's own complaint about a missing partner must then stay out, or there would be two
    // errors for one mistake.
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
    // One error belongs to Gun.json and one to the second child in Map0.json. The first child
    // repeats Gun's fault but adds nothing to the total.
    EXPECT_EQ(ContentValidator::Validate(root), 2);
    EXPECT_EQ(log.Count("Prefabs/Gun.json at /components/0/partner"), 1);
    EXPECT_EQ(log.Count("Maps/Map0.json at /children/1/components/0/partner"), 1);
}

TEST_F(ContentTest, NestingPastTheBoundIsOneErrorNamingFileAndPathNotACrash) {
    // Deep enough that a reader which simply recursed through every level could run out of stack,
    // so the refusal has to come before the full depth is followed.
    const std::string deep = NestedChildren(44000);
    Write("Prefabs/AtTheBound.json", NestedChildren(TemplateReader::kMaxObjectDepth));
    Write("Prefabs/Deep.json", deep);
    Write("Scenes/Deep.json", R"({"objects": [)" + deep + "]}");
    Write("Records/Deep.json", R"({"steps": )" + std::string(44000, '[') + std::string(44000, ']') + "}");
    LogCapture log;
    // One error for each of the three files named Deep; the template exactly at the object bound
    // is accepted.
    EXPECT_EQ(ContentValidator::Validate(root), 3);
    // Each child adds two JSON levels, the array and the object in it. Starting from the root at
    // level 1, 64 children lead to level 1 + 2 * 64 = 129, the first one past 128.
    EXPECT_EQ(log.Count("Prefabs/Deep.json at " + Repeat("/children/0", 64) + ": nested deeper than 128 levels"), 1);
    // The scene's "objects" array and its first entry already take levels 2 and 3, so 63 children
    // are enough: 3 + 2 * 63 = 129.
    EXPECT_EQ(log.Count("Scenes/Deep.json at /objects/0" + Repeat("/children/0", 63) + ": nested deeper than 128"), 1);
    // Bare arrays add one level each. The array at /steps is level 2, and 127 more reach 129.
    EXPECT_EQ(log.Count("Records/Deep.json at /steps" + Repeat("/0", 127) + ": nested deeper than 128"), 1);

    // The game's own loads refuse the same files, and read the one at the bound.
    TypeRegistry::Register<Tuning>();
    // Makes the loads below read the files again after validation has been through them.
    Resources::Clear();
    log.Clear();
    EXPECT_FALSE(Resources::Load<Template>("Prefabs/Deep"));
    EXPECT_FALSE(Resources::Load<Tuning>("Records/Deep"));
    EXPECT_FALSE(LoadScene(test.world(), "Scenes/Deep"));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 3);
    EXPECT_TRUE(Resources::Load<Template>("Prefabs/AtTheBound"));
    // Still three, so the template at the bound loaded without adding an error.
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 3);
}

TEST_F(ContentTest, TemplatesNestingTemplatesPastTheBoundAreOneErrorWhereTheyGoTooDeep) {
    // Two chains of 70 files, each nesting the next: as a child, and as an asset of a field.
    for (int i = 0; i < 70; ++i) {
        std::string index = std::to_string(i), next = std::to_string(i + 1);
        // The last file is empty, which ends the chain. The raw strings are cut so that the next
        // file's number can be put inside the quoted name.
        Write("Prefabs/Child" + index + ".json", i == 69 ? "{}" : R"({"children": [{"prefab": "Prefabs/Child)" + next + R"("}]})");
        Write("Prefabs/Asset" + index + ".json",
              i == 69 ? "{}" : R"({"components": [{"type": "Probe", "spawn": {"asset": "Prefabs/Asset)" + next + R"("}}]})");
    }
    LogCapture log;
    // The load succeeds because just the link that goes too deep is dropped, and the 64 files
    // above it stay usable.
    ASSERT_TRUE(Resources::Load<Template>("Prefabs/Child0"));
    ASSERT_TRUE(Resources::Load<Template>("Prefabs/Asset0"));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    // Child0 is the first file open, so Child63 is the 64th and Child64 would be the 65th. The
    // error is placed in the file that asks for one more.
    EXPECT_EQ(log.Count("Prefabs/Child63.json at /children/0/prefab: reading \"Prefabs/Child64\" here would nest files "
                        "more than 64 deep"), 1);
    EXPECT_EQ(log.Count("Prefabs/Asset63.json at /components/0/spawn: reading \"Prefabs/Asset64\" here"), 1);

    // A tall template nested low in another: their levels add up.
    Write("Prefabs/Tall.json", NestedChildren(40));
    Write("Prefabs/Taller.json", NestedChildren(30, R"({"prefab": "Prefabs/Tall"})"));
    log.Clear();
    ASSERT_TRUE(Resources::Load<Template>("Prefabs/Tall"));
    auto taller = Resources::Load<Template>("Prefabs/Taller");
    ASSERT_TRUE(taller);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // Tall's root would stand at level 30, after 29 steps down, so the whole tree would reach 29 +
    // 40 = 69 levels. Tall loads without an error on its own, and the fault is reported where it
    // is nested.
    EXPECT_EQ(log.Count("Prefabs/Taller.json at " + Repeat("/children/0", 29) +
                        "/prefab: the template \"Prefabs/Tall\" holds 40 levels of objects"), 1);
}

// Most refused numbers would look valid if cut to a smaller type. 4294967301 is 2^32 + 5 and would
// become layer 5; 4294967297 would become 1, which is Player or Left; 257 cut to a byte is 1, the
// value of High. The range must be tested before any narrowing.
TEST_F(ContentTest, WholeNumbersMustFitTheirFieldNeverWrapping) {
    struct Case {
        const char* object;
        const char* message;  // "" when it reads
    };
    const Case cases[] = {
        {R"("layer": 31)", ""},
        {R"("layer": 4294967301)", "at /layer: 4294967301 is not a layer number 0..31"},
        {R"("layer": 32)", "at /layer: 32 is not a layer number 0..31"},
        {R"("layer": -4294967295)", "at /layer: -4294967295 is not a layer number 0..31"},
        {R"("components": [{"type": "Probe", "team": 4294967297}])", "at /components/0/team: 4294967297 is out of range of GameTeam"},
        {R"("components": [{"type": "Probe", "team": 18446744073709551615}])", "at /components/0/team: 18446744073709551615 is out of range of GameTeam"},
        {R"("components": [{"type": "Probe", "count": 18446744073709551615}])", "at /components/0/count: 18446744073709551615 is out of range of an integer"},
        {R"("components": [{"type": "Probe", "count": -2147483649}])", "at /components/0/count: -2147483649 is out of range of an integer"},
        {R"("components": [{"type": "Probe", "count": 2147483647, "sides": 3, "grade": 1}])", ""},
        {R"("components": [{"type": "Probe", "sides": 4}])", "at /components/0/sides: 4 is not a combination of Sides"},
        {R"("components": [{"type": "Probe", "sides": 4294967297}])", "at /components/0/sides: 4294967297 is out of range of Sides"},
        {R"("components": [{"type": "Probe", "grade": 257}])", "at /components/0/grade: 257 is out of range of the enum"},
    };
    for (const Case& item : cases) {
        Resources::Clear();
        Write("Prefabs/Numbers.json", std::string("{") + item.object + "}");
        LogCapture log;
        auto numbers = Resources::Load<Template>("Prefabs/Numbers");
        ASSERT_TRUE(numbers) << item.object;
        bool clean = std::string(item.message).empty();
        EXPECT_EQ(log.CountLevel(LogLevel::Error), clean ? 0 : 1) << item.object;
        if (!clean) {
            EXPECT_EQ(log.Count(std::string("Prefabs/Numbers.json ") + item.message), 1) << item.object;
        }
        // Nothing wrapped into a value that looks valid: a refused number leaves the default.
        GameObject& object = numbers->root();
        // Layer 31 is expected just for the accepted layer case. Refused layers, and the cases
        // that set no layer, leave the default of 0.
        EXPECT_EQ(object.layer(), clean && std::string(item.object).find("layer") != std::string::npos ? 31 : 0)
            << item.object;
        // The layer cases have no Probe, and an accepted case may have changed these fields, so
        // the defaults are compared for refused components alone.
        if (auto* probe = object.GetComponent<Probe>(); probe && !clean) {
            EXPECT_EQ(probe->team, Team::None) << item.object;
            EXPECT_EQ(probe->count, 3) << item.object;
            EXPECT_EQ(probe->sides, Sides::None) << item.object;
            EXPECT_EQ(probe->grade, Grade::Low) << item.object;
        }
    }
}

TEST_F(ContentTest, ALongListOfOverridesOnANestedTemplateTakesEachComponentOnceInOrder) {
    Write("Prefabs/Rack.json", R"({"components": [{"type": "Probe", "label": "a"}, {"type": "Probe", "label": "b"},
        {"type": "Probe", "label": "c"}]})");
    // Large enough that a search restarting from the first component for each entry would be
    // noticeably slow.
    const int entries = 10000;
    std::string list;
    for (int i = 0; i < entries; ++i) list += std::string(i ? ", " : "") + R"({"type": "Probe", "count": )" + std::to_string(i) + "}";
    Write("Prefabs/Wall.json", R"({"children": [{"prefab": "Prefabs/Rack", "components": [)" + list + "]}]}");
    LogCapture log;
    auto wall = Resources::Load<Template>("Prefabs/Wall");
    ASSERT_TRUE(wall);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    auto probes = wall->root().children()[0]->GetComponents<Probe>();
    // Had two entries matched the same component, there would be fewer Probes than entries.
    ASSERT_EQ(probes.size(), static_cast<size_t>(entries));
    // The first three entries override the template's three; the rest are added after them.
    EXPECT_EQ(probes[0]->label + probes[1]->label + probes[2]->label, "abc");
    EXPECT_EQ(probes[3]->label, "probe");
    // Each entry carries its own index as count, so this proves the order of overridden and added
    // components alike. ASSERT stops at the first mismatch instead of printing thousands.
    for (int i = 0; i < entries; ++i) ASSERT_EQ(probes[static_cast<size_t>(i)]->count, i);
}
