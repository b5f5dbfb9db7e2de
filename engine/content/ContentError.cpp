/*
 * Adds each content error to one running count before logging it, so a caller can subtract two
 * readings to count its own.
 */
#include "engine/content/ContentError.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
int errorCount = 0;
}

void ContentError(const std::string& file, const std::string& jsonPath, const std::string& problem) {
    ++errorCount;
    Log::Error("Content error in " + file + " at " + (jsonPath.empty() ? "/" : jsonPath) + ": " + problem);
}

int ContentErrorCount() { return errorCount; }
void ResetContentErrorCount() { errorCount = 0; }

}  // namespace engine
