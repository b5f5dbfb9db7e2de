// The localization tables: any text read as a language's table.
#include "framework/services/I18nResourcesManager.h"
#include "tools/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpOnce();
    Varnel::Pubkit::I18nTable table;
    Varnel::Pubkit::I18nResourcesManager::ParseTable("I18n/FR.json", fuzz::Text(data, size), table);
    return 0;
}
