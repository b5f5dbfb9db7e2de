/*
 * Reads one JSON table per language file, fills its gaps from the base file of the same code, and
 * keeps the result in i18ns for lookups by key and code. Awake loads the tables before it compares
 * them for missing keys. The content checks reuse the same static readers without touching i18ns,
 * so a file is validated by the rules that apply when the game loads it.
 */
#include "framework/services/I18nResourcesManager.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/ContentJson.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "framework/core/VNDataManager.h"
#include "framework/core/BaseManager.h"

namespace Varnel::Pubkit {

void I18nResourcesManager::Reflect(engine::TypeBuilder<I18nResourcesManager>&) {}

void I18nResourcesManager::Awake() {
    AResourcesManager::Awake();
    for (const std::string& code : Codes()) {
        I18nTable table;
        if (ReadLanguage(code, table)) i18ns[code] = std::move(table);  // a broken one shows its keys
    }
    DebugLog("[" + FOLDER + "] : " + std::to_string(i18ns.size()) + " languages load !");
    // Needs a second loop, since a language can be compared with the others only after they have
    // all been read.
    for (const auto& entry : i18ns) ReportMissingKeys(i18ns, entry.first);
}

std::vector<std::string> I18nResourcesManager::Codes() {
    std::vector<std::string> codes;
    for (const std::string& path : engine::Resources::List<engine::TextAsset>(FOLDER))
        codes.push_back(path.substr(path.find_last_of('/') + 1));
    return codes;
}

// A syntax error or a non-object root returns false and leaves the table untouched. A member of
// the wrong type does not fail the file: {"PLAY": "Jouer", "MAX": 3} returns true with PLAY stored
// and "/MAX" reported.
bool I18nResourcesManager::ParseTable(const std::string& file, const std::string& text, I18nTable& table, bool report) {
    nlohmann::json json;
    engine::JsonProblem problem;
    if (!engine::ParseBoundedJson(text, json, problem)) {
        if (report) engine::ContentError(file, problem.path, problem.problem);
        return false;
    }
    if (!json.is_object()) {
        if (report) engine::ContentError(file, "", "must be a JSON object of texts");
        return false;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!it.value().is_string()) {
            if (report)
                engine::ContentError(file, "/" + it.key(), "expected a string, got " + std::string(it.value().type_name()));
            continue;
        }
        table[it.key()] = it.value().get<std::string>();
    }
    return true;
}

bool I18nResourcesManager::ReadLanguage(const std::string& code, I18nTable& table, bool report) {
    auto asset = engine::Resources::Load<engine::TextAsset>(FOLDER + "/" + code);
    // The language file decides the result: when it is absent or unreadable the base file is not
    // consulted, so a base file alone does not create a language.
    if (!asset || !ParseTable(FOLDER + "/" + code + ".json", asset->text(), table, report)) return false;
    if (auto base = engine::Resources::Load<engine::TextAsset>(BASE_FOLDER + code)) {
        I18nTable baseTable;
        // The result is ignored on purpose of the contract: a broken base file leaves baseTable
        // empty, and the language still loads with its own texts.
        ParseTable(BASE_FOLDER + code + ".json", base->text(), baseTable, report);
        for (auto& [key, text] : baseTable) table.emplace(key, text);  // the game's own texts win
    }
    return true;
}

// A key that one language has and another lacks would show untranslated in the latter: say so
// once at load, naming the file, rather than only at each lookup.
void I18nResourcesManager::ReportMissingKeys(const std::map<std::string, I18nTable>& tables, const std::string& code) {
    auto own = tables.find(code);
    // A language that failed to load is absent from the tables, and an empty one would list every
    // known key, so neither is reported here.
    if (own == tables.end() || own->second.empty()) return;
    std::map<std::string, std::string> owner;  // key → first language that has it
    for (const auto& [other, table] : tables)
        for (const auto& entry : table) owner.emplace(entry.first, other);
    // The tables are walked in code order and emplace keeps the first owner. If DE and EN both
    // have PLAY and FR lacks it, the error for FR names DE's file.
    for (const auto& [key, from] : owner)
        if (!own->second.count(key))
            engine::ContentError(FOLDER + "/" + code + ".json", "",
                                 "has no translation for \"" + key + "\" (" + FOLDER + "/" + from + ".json has one)");
}

const I18nTable* I18nResourcesManager::GetStrings(const std::string& code) const {
    auto it = i18ns.find(code);
    return it == i18ns.end() ? nullptr : &it->second;
}

std::string I18nResourcesManager::GetString(const std::string& key, const std::string& code) const {
    const I18nTable* table = GetStrings(code);
    // No table at all returns the key without logging; only a gap in a table that has entries is
    // treated as an error below.
    if (!table) return key;
    auto it = table->find(key);
    if (it != table->end()) return it->second;
    if (!table->empty()) {
        VNDataManager* data = BaseManager::FindManager<VNDataManager>(gameObject().world());
        std::string stored = data ? data->GetLanguage() : code;
        engine::Log::Error("[VNManager.i18nManager] Couldn't find the " + stored + " translation for \"" + key + "\"");
    }
    return key;
}

std::shared_ptr<engine::Sprite> I18nResourcesManager::GetSprite(const std::string& code) const {
    return engine::Resources::Load<engine::Sprite>(SPRITE_FOLDER + code);
}

void I18nResourcesManager::RegisterContentChecks() {
    // A language is checked as the game reads it: its file with its base file, against the others.
    engine::ContentValidator::Register(FOLDER + "/", [](const std::string& path, const std::filesystem::path&) {
        const std::string code = path.substr(path.find_last_of('/') + 1);
        std::map<std::string, I18nTable> tables;
        for (const std::string& each : Codes()) {
            I18nTable table;
            // Every language is read because the comparison needs them all, but only the file
            // being checked reports its problems. Otherwise one broken file would be reported
            // again in the check of each other language.
            if (ReadLanguage(each, table, each == code)) tables[each] = std::move(table);
        }
        ReportMissingKeys(tables, code);
    });
    // A base file without its language is never read by the game; its syntax is still checked.
    engine::ContentValidator::Register(BASE_FOLDER, [](const std::string& path, const std::filesystem::path& file) {
        const std::string code = path.substr(path.find_last_of('/') + 1);
        // With a language file present, the check above reads this base file through ReadLanguage,
        // so parsing it here as well would report its errors twice.
        if (engine::Resources::Load<engine::TextAsset>(FOLDER + "/" + code)) return;
        I18nTable table;
        if (auto asset = engine::Resources::Load<engine::TextAsset>(path))
            ParseTable(path + file.extension().string(), asset->text(), table);
    });
}

}  // namespace Varnel::Pubkit
