/*
 * Counts every reported content error, then hands it to the current capture listener or, with none
 * set, to the log.
 */
#include "engine/content/ContentError.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
int errorCount = 0;
ContentErrorCapture::Listener capture;
}  // namespace

void ContentError(const std::string& file, const std::string& jsonPath, const std::string& problem) {
    ++errorCount;
    if (capture) return capture(file, jsonPath.empty() ? "/" : jsonPath, problem);
    Log::Error("Content error in " + file + " at " + (jsonPath.empty() ? "/" : jsonPath) + ": " + problem);
}

int ContentErrorCount() { return errorCount; }
void ResetContentErrorCount() { errorCount = 0; }

// Captures nest: each keeps the listener it replaced and restores it when destroyed, so the last
// made must go first.
ContentErrorCapture::ContentErrorCapture(Listener listener) : _previous(std::move(capture)) { capture = std::move(listener); }
ContentErrorCapture::~ContentErrorCapture() { capture = std::move(_previous); }

}  // namespace engine
