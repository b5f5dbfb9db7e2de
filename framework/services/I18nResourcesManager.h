#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/AResourcesManager.h"

namespace engine {
class Picture;
using Sprite = Picture;
}

namespace Varnel::Pubkit {

/// One language's texts: key → translated text.
using I18nTable = std::unordered_map<std::string, std::string>;

/// The translation tables, one per file of "I18n" (named by its upper-case two-letter code, in
/// file-name order), each completed from "I18nBase/" + code, and the flags "Sprites/I18n/" + code.
/// Loaded once, at creation.
class I18nResourcesManager : public AResourcesManager {
    ENGINE_REFLECT(I18nResourcesManager, AResourcesManager)

    static inline const std::string FOLDER = "I18n";
    static inline const std::string BASE_FOLDER = "I18nBase/";
    static inline const std::string SPRITE_FOLDER = "Sprites/I18n/";

    std::map<std::string, I18nTable> i18ns;

    void Awake() override;

    /// The table of `code`, or null when there is none.
    const I18nTable* GetStrings(const std::string& code) const;
    /// `key` in `code`'s table; the key itself when the table or the key is missing (a missing key
    /// in a non-empty table is logged with the stored language).
    std::string GetString(const std::string& key, const std::string& code) const;
    /// The flag of `code`; null when there is no picture for it.
    std::shared_ptr<engine::Sprite> GetSprite(const std::string& code) const;

    /// Reads a JSON object of strings; members that are not strings are reported and left out.
    /// False, with one error naming `file`, when the text is not a JSON object at all. Nothing is
    /// reported when `report` is false.
    static bool ParseTable(const std::string& file, const std::string& text, I18nTable& table, bool report = true);
    /// The table of `code`: "I18n/" + code completed from "I18nBase/" + code. False when the
    /// language file is missing or broken.
    static bool ReadLanguage(const std::string& code, I18nTable& table, bool report = true);
    /// Every key some language has and `code` lacks, one error each naming the file.
    static void ReportMissingKeys(const std::map<std::string, I18nTable>& tables, const std::string& code);
    /// Lets --validate-content check the language and base files.
    static void RegisterContentChecks();

private:
    static std::vector<std::string> Codes();
};

}  // namespace Varnel::Pubkit
