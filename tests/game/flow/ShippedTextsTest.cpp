/*
 * Checks the shipped content files for words on screen that lack a translation. ShippedLabels
 * walks the JSON of scenes, prefabs and maps and collects each authored text with its place and
 * whether its object carries an I18nElement. Languages builds one table per language, and the test
 * then looks up every collected text in every table, using the authored text itself as the key. No
 * engine code runs; everything is read straight from disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The source directory is a macro set by the build, so the test finds the content whatever
// directory it is started from.
const fs::path kContent = fs::path(PARASOL_SOURCE_DIR) / "content";

json Read(const fs::path& file) {
    std::ifstream in(file);
    // With exceptions turned off, text that does not parse gives a discarded JSON value instead of
    // throwing.
    return json::parse(in, nullptr, false);
}

// One authored label: where it is and what it says.
struct Label {
    std::string where;
    std::string text;
    bool translated;
};

// Every plain or rich text with authored words under `object`. The simulated ad network's test
// screen is left out: like a real network's, its texts are the network's, not the game's.
void CollectLabels(const json& object, const std::string& where, std::vector<Label>& labels) {
    if (!object.is_object()) return;
    const std::string name = object.value("name", std::string("?"));
    if (name == "TestAd") return;
    const std::string path = where + "/" + name;
    bool translated = false;
    // Texts are held back until all components have been seen, because an I18nElement may be
    // listed after the text it translates.
    std::vector<std::string> texts;
    for (const json& component : object.value("components", json::array())) {
        const std::string type = component.value("type", std::string());
        if (type == "I18nElement") translated = true;
        if ((type == "Text" || type == "RichText") && !component.value("text", std::string()).empty())
            texts.push_back(component["text"].get<std::string>());
    }
    for (const std::string& text : texts) labels.push_back({path, text, translated});
    // Children start with their own translated flag, so an I18nElement on a parent does not cover
    // the texts below it.
    for (const json& child : object.value("children", json::array())) CollectLabels(child, path, labels);
}

std::vector<Label> ShippedLabels() {
    std::vector<Label> labels;
    for (const char* folder : {"Scenes", "Prefabs", "Maps"})
        for (const auto& entry : fs::directory_iterator(kContent / folder)) {
            if (entry.path().extension() != ".json") continue;
            json file = Read(entry.path());
            const std::string where = std::string(folder) + "/" + entry.path().filename().string();
            // A file can take three shapes: an array of objects, an object holding an "objects"
            // list, or a single object that is itself the root.
            if (file.is_array())
                for (const json& object : file) CollectLabels(object, where, labels);
            else if (file.contains("objects"))
                for (const json& object : file["objects"]) CollectLabels(object, where, labels);
            else
                CollectLabels(file, where, labels);
        }
    return labels;
}

// Each language's whole table: the game's texts over the framework's.
std::map<std::string, json> Languages() {
    std::map<std::string, json> languages;
    for (const auto& entry : fs::directory_iterator(kContent / "I18n")) {
        const std::string code = entry.path().stem().string();
        json table = Read(entry.path());
        const fs::path base = kContent / "I18nBase" / entry.path().filename();
        const json framework = fs::exists(base) ? Read(base) : json::object();
        // Framework texts fill only the keys the game's table lacks, so where both have a key the
        // game's wording stays.
        for (const auto& [key, text] : framework.items())
            if (!table.contains(key)) table[key] = text;
        languages[code] = table;
    }
    return languages;
}

}  // namespace

TEST(ShippedTexts, EveryAuthoredWordIsTranslatedInEveryLanguage) {
    const std::vector<Label> labels = ShippedLabels();
    const std::map<std::string, json> languages = Languages();
    // These two guards stop the test from passing on nothing, for example if the folders were read
    // but no labels were recognised. Adding a language means raising the 6.
    ASSERT_GT(labels.size(), 20u);
    ASSERT_EQ(languages.size(), 6u);
    std::set<std::string> seen;
    for (const Label& label : labels) {
        EXPECT_TRUE(label.translated) << label.where << " shows \"" << label.text << "\" without an I18nElement";
        // A text used in several places is looked up once per language, but the I18nElement check
        // above still runs for each place.
        if (!seen.insert(label.text).second) continue;
        for (const auto& [code, table] : languages)
            EXPECT_TRUE(table.contains(label.text) && !table[label.text].get<std::string>().empty())
                << code << " has no text for \"" << label.text << "\" (" << label.where << ")";
    }
}
