#include "game/assembly/ModuleTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/content/TypeInfo.h"

namespace {

// Every class the sources mark as reflected, by name: a type that content can name but that no
// module registers would load as "unknown component type" only in the shipped game.
std::vector<std::string> ReflectedTypesInSources() {
    std::vector<std::string> names;
    const std::regex mark(R"(^\s*ENGINE_REFLECT\((\w+),)");
    for (const char* module : {"engine", "platform", "game", "framework"}) {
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
