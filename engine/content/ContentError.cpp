#include "engine/content/ContentError.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"

namespace engine {
namespace {
int errorCount = 0;
Static<std::set<std::string>> reported;
}

void ContentError(const std::string& file, const std::string& jsonPath, const std::string& problem) {
    ++errorCount;
    Log::Error("Content error in " + file + " at " + (jsonPath.empty() ? "/" : jsonPath) + ": " + problem);
}

void ContentErrorOnce(const std::string& file, const std::string& jsonPath, const std::string& problem) {
    if (reported->insert(file + "\n" + jsonPath + "\n" + problem).second) ContentError(file, jsonPath, problem);
}

int ContentErrorCount() { return errorCount; }
void ResetContentErrorCount() { errorCount = 0; }

}  // namespace engine
