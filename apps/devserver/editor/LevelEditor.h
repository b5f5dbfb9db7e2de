#pragma once

#include <chrono>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/devserver/editor/NativeGame.h"

namespace devserver {

struct HttpRequest;
struct HttpResponse;
class ContentCopy;
class WebFolder;

/// Where the level editor works.
struct LevelEditorOptions {
    std::string contentDir;   ///< the content folder whose Maps/ it writes (and Scenes/Game.json's numberMaps)
    std::string replaysDir;   ///< where each map's winning replay MapN.json lives
    std::string gameProgram;  ///< the native game, which checks, exports the kit and plays replays
    std::string webDir;       ///< the browser build; its editor/ folder holds the page
    std::chrono::milliseconds playTimeout{60000};  ///< a replay played longer is killed
};

/// The level editor's side in the backend. The backend owns the files: it checks a map with the
/// game's own content checks, plays its replay natively (the clear check), and writes a map and
/// its replay only when the replay wins it, each file atomically and in the shipped layout.
///   GET  /editor/                    the page (and the browser build beside it)
///   GET  /api/editor/kit             the templates a map may place, with their fields, and numberMaps
///   POST /api/editor/check[?name=MapN]  a map document → {"errors": [{"path", "message"}, …]}
///   GET  /api/editor/maps            every map: {"maps": [{"name", "replay", "wins", "time"}, …]}
///   GET  /api/editor/maps/MapN       {"map", "replay", "version"} (a map that is not JSON: "text" and "errors")
///   PUT  /api/editor/maps/MapN       {"map", "replay", "version"} → 200 {"time", "version"}, or 422
///                                    naming why the clear check failed, 409 when the files changed
///                                    since `version`, 400 for a name other than MapN
/// The caller admits the requests (the admin token) before they reach it.
class LevelEditor {
public:
    explicit LevelEditor(LevelEditorOptions options);
    ~LevelEditor();
    LevelEditor(const LevelEditor&) = delete;
    LevelEditor& operator=(const LevelEditor&) = delete;

    /// Answers "" or why the folders cannot be edited.
    std::string Open();
    /// The page's files under /editor/; false when there is no such file.
    bool ServePage(const HttpRequest& request, HttpResponse& response) const;
    /// An /api/editor/ request; the slow ones answer later, from a thread of their own.
    void Route(const HttpRequest& request, HttpResponse& response);

    /// The map index a name stands for: "Map" and a number without leading zeros; -1 for any other.
    static int MapIndex(const std::string& name);

private:
    struct Outcome {  // of a replay played on a map
        bool won = false;
        double time = 0;      ///< game seconds from Play to the end
        std::string ending;   ///< how it ended, for a refusal: "lost at 4.10 s", …
    };
    using Json = nlohmann::ordered_json;

    void Later(HttpResponse& response, std::function<void(HttpResponse&)> work);
    void GetKit(HttpResponse& response) const;
    void PostCheck(const HttpRequest& request, HttpResponse& response) const;
    void ListMaps(HttpResponse& response);
    void GetMap(const std::string& name, HttpResponse& response) const;
    void PutMap(const std::string& name, const std::string& body, HttpResponse& response);

    std::string MapFile(const std::string& name) const;
    std::string ReplayFile(const std::string& name) const;
    std::string SceneFile() const;
    int NumberMaps() const;
    /// FNV-1a of the map's and the replay's files as they are: what a save must name.
    std::string Version(const std::string& name) const;
    /// Puts `map` into a copy of the content as map `index` (raising numberMaps for a new one).
    std::string Stage(ContentCopy& copy, int index, const Json& map) const;
    /// The content errors of a copy; those of map `index` by their JSON path alone.
    Json Errors(const ContentCopy& copy, int index, bool mapOnly, std::string& problem) const;
    Outcome Play(const std::string& content, const std::string& folder, int index, const std::string& replayText) const;

    LevelEditorOptions _options;
    NativeGame _game;
    std::unique_ptr<WebFolder> _page;
    std::mutex _writing;  ///< a save compares versions and writes under it
    std::mutex _jobsLock;
    std::list<std::future<void>> _jobs;
    std::mutex _winsLock;
    std::map<std::string, Outcome> _wins;  ///< by version: whether a map's replay wins it
};

}  // namespace devserver
