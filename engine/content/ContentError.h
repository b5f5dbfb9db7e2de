#pragma once

#include <functional>
#include <string>

namespace engine {

/// Logs one error about authored content, naming the file, the JSON path (e.g.
/// "/children/2/components/0/speed") and what is wrong, in one line:
/// "Content error in Prefabs/Door.json at /components/1/openAngle: expected a number, got a string".
void ContentError(const std::string& file, const std::string& jsonPath, const std::string& problem);

/// Number of content errors logged since start (or the last reset), for --validate-content.
int ContentErrorCount();
void ResetContentErrorCount();

/// While one lives, content errors go to `listener` instead of the log (they still count): a
/// caller that answers them itself (the level editor's check in the page) reads them as fields.
class ContentErrorCapture {
public:
    using Listener = std::function<void(const std::string& file, const std::string& jsonPath, const std::string& problem)>;
    explicit ContentErrorCapture(Listener listener);
    ~ContentErrorCapture();
    ContentErrorCapture(const ContentErrorCapture&) = delete;
    ContentErrorCapture& operator=(const ContentErrorCapture&) = delete;

private:
    Listener _previous;
};

}  // namespace engine
