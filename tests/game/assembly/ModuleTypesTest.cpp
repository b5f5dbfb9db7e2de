#include "game/assembly/ModuleTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/content/TemplateReader.h"
#include "engine/content/TypeInfo.h"
#include "tests/support/TestWorld.h"

namespace {

// Every class the sources mark as reflected, by name: a type that content can name but that no
// module registers would load as "unknown component type" only in the shipped game.
std::vector<std::string> ReflectedTypesInSources(
    std::initializer_list<const char*> modules = {"engine", "platform", "game", "framework"}) {
    std::vector<std::string> names;
    const std::regex mark(R"(^\s*ENGINE_REFLECT\((\w+),)");
    for (const char* module : modules) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(PARASOL_SOURCE_DIR) / module)) {
            if (entry.path().extension() != ".h") continue;
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(in, line))
                if (std::regex_search(line, match, mark)) names.push_back(match[1]);
        }
    }
    return names;
}

// Nested records register on their first use; reaching them from the registered types' fields
// counts them as registered.
void ReachNestedRecords() {
    size_t known = 0;
    while (known != engine::TypeRegistry::All().size()) {  // records inside records
        known = engine::TypeRegistry::All().size();
        for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
            for (const engine::FieldInfo* field : type->AllFields()) {
                const engine::ValueType* value = field->type;
                while (value->kind == engine::ValueKind::Array) value = value->element;
                if (value->kind == engine::ValueKind::Record) value->record();
            }
        }
    }
}

}  // namespace

TEST(ModuleTypes, EveryReflectedTypeInTheSourcesIsRegistered) {
    RegisterModuleTypes();
    ReachNestedRecords();
    std::vector<std::string> names = ReflectedTypesInSources();
    ASSERT_GT(names.size(), 20u);
    for (const std::string& name : names) EXPECT_NE(engine::TypeRegistry::Find(name), nullptr) << name;
}

// A level's tuning is either held to a range in its type (a negative range, wind-up or fall time
// means nothing) or signed on purpose: every number of the game's types is one or the other, so
// that a new field cannot slip in unchecked.
TEST(ModuleTypes, EveryNumberOfTheGamesTypesHasARangeOrIsSignedOnPurpose) {
    RegisterModuleTypes();
    const std::set<std::string> signedOnPurpose = {
        "ConstantPulse.frequency",  "ConstantPulse.size",      // a negative one starts the other way
        "ConstantRotation.speed",   "Lever.leverAngle",        // turns either way
        "DeadRagdoll.gravityMultiplier",                       // below 0 the ragdoll floats up
        "BuildingRandomSetter.minHeight", "BuildingRandomSetter.maxHeight",  // world heights
        "Tevra_Laser.HitOffset",                               // along the beam either way
    };
    std::vector<std::string> unranged;
    for (const std::string& name : ReflectedTypesInSources({"game"})) {
        const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
        ASSERT_NE(type, nullptr) << name;
        for (const engine::FieldInfo& field : type->fields()) {
            engine::ValueKind kind = field.type->kind;
            if (kind != engine::ValueKind::Float && kind != engine::ValueKind::Int) continue;
            std::string qualified = name + "." + field.name;
            if (field.range) {
                EXPECT_FALSE(signedOnPurpose.count(qualified)) << qualified << " has a range";
                EXPECT_TRUE(field.check) << qualified << " is not held to its range";
            } else if (!signedOnPurpose.count(qualified)) {
                unranged.push_back(qualified);
            }
        }
    }
    EXPECT_TRUE(unranged.empty()) << ::testing::PrintToString(unranged);
}

// A negative range, beam or height is one error at its field, and play goes on with the bound:
// a detection range of -8 no longer acts as +8.
TEST(ModuleTypes, NegativeTuningIsAContentErrorAtItsFieldAndTheBoundIsKept) {
    RegisterModuleTypes();
    struct Case {
        const char* component;
        const char* error;
    };
    const Case cases[] = {
        {R"({"type": "EnemyShooter", "detectionRange": -8})", "detectionRange: detectionRange must not be negative; using 0"},
        {R"({"type": "EnemyShooterLaser", "laserDuration": -1})", "laserDuration: laserDuration must not be negative; using 0"},
        {R"({"type": "FallingRocks", "height": -5})", "height: height must not be negative; using 0"},
        {R"({"type": "FallingRocks", "fallDelay": -0.5})", "fallDelay: fallDelay must be above 0; using 1"},
        {R"({"type": "PlayerBorders", "_bordersLayer": 40})", "_bordersLayer: _bordersLayer must be from 0 to 31; using 31"},
    };
    for (const Case& item : cases) {
        testing_support::LogCapture log;
        auto read = engine::TemplateReader::ReadTemplate("Prefabs/Tuned", "Prefabs/Tuned.json",
                                                         std::string(R"({"components": [)") + item.component + "]}");
        ASSERT_TRUE(read) << item.component;
        EXPECT_EQ(log.Count(std::string("Prefabs/Tuned.json at /components/0/") + item.error), 1) << item.component;
    }
    const engine::FieldInfo* range = engine::TypeRegistry::Find("EnemyShooter")->FindField("detectionRange");
    ASSERT_TRUE(range && range->range && range->range->min);
    EXPECT_EQ(*range->range->min, 0.0f);
    EXPECT_FALSE(range->range->minExclusive);
    EXPECT_FALSE(range->range->max);
}
