/*
 * Serves the level editor's page and its API, with the native game as the judge of maps. Route
 * hands work that runs the game to Later, which does it on another thread and replies when it
 * ends. That work happens in a ContentCopy: Stage puts a map in it, Errors runs the content check
 * and Play runs a replay; only PutMap goes on to write the real folders. Version ties a save to
 * the files it edited and keys the remembered plays. Open comes before any request, as it sets up
 * the page. _jobsLock, _winsLock and _writing guard the jobs, the remembered plays and the saves.
 */
#include "apps/devserver/editor/LevelEditor.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "apps/devserver/editor/AtomicFile.h"
#include "apps/devserver/editor/ContentCopy.h"
#include "apps/devserver/editor/MapLayout.h"
#include "apps/devserver/http/HttpServer.h"
#include "apps/devserver/report/ReportCheck.h"
#include "apps/devserver/web/WebFolder.h"

namespace fs = std::filesystem;

namespace devserver {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kMaxJsonDepth = 64;  // maps nest a few levels; deeper is not a map
// Bounds the kit export and the content check; replays have their own limit in the options.
constexpr std::chrono::milliseconds kCheckTimeout{30000};
// The threads of one ListMaps call, and so the most games it runs at once.
constexpr int kParallelPlays = 4;

// `more` carries extra fields beside the reason, such as the current version or the content
// errors.
void Refuse(HttpResponse& response, int status, const std::string& reason, Json more = Json::object()) {
    response.status = status;
    response.contentType = "application/json";
    more["error"] = reason;
    // Text from files or the game may hold invalid UTF-8, on which a plain dump throws; here the
    // bad bytes are replaced.
    response.body = more.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Answer(HttpResponse& response, const Json& answer) {
    response.status = 200;
    response.contentType = "application/json";
    response.body = answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// On failure `problem` completes a sentence such as "the map is …", so it must stay a phrase
// without a subject. Depth is checked on the raw text first, so a text nested too deep is never
// built into a tree.
bool ParseBody(const std::string& text, Json& json, std::string& problem) {
    if (ReportCheck::NestsDeeperThan(text, kMaxJsonDepth)) {
        problem = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    // With exceptions off, a syntax error yields a discarded value instead of a throw.
    json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        problem = "not JSON";
        return false;
    }
    return true;
}

std::string Hex64(uint64_t value) {
    // Sixteen digits and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// FNV-1a over `text`, continued from `hash`, so several texts can be chained. The bytes must be
// unsigned: a negative char would be sign-extended and flip the hash's upper bits too.
uint64_t Fnv(uint64_t hash, const std::string& text) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

// Shared by the reader and both writers of the count, so they find the same place in the scene.
// Editing by pattern leaves the rest of the file as it was.
const std::regex& NumberMapsPattern() {
    static const std::regex pattern(R"re("numberMaps"\s*:\s*([0-9]+))re");
    return pattern;
}

}  // namespace

// The game's path is read from _options because the parameter has been moved from, so _options
// must be declared before _game.
LevelEditor::LevelEditor(LevelEditorOptions options) : _options(std::move(options)), _game(_options.gameProgram) {}

// Jobs hold `this`, so the editor must not go before the last of them has ended.
LevelEditor::~LevelEditor() {
    std::lock_guard<std::mutex> lock(_jobsLock);
    for (auto& job : _jobs) job.wait();
}

std::string LevelEditor::Open() {
    std::error_code error;
    if (!fs::is_directory(_options.contentDir + "/Maps", error))
        return "--editor " + _options.contentDir + " is not a content folder (it has no Maps/)";
    if (!fs::is_regular_file(SceneFile(), error)) return "--editor " + _options.contentDir + " has no Scenes/Game.json";
    if (!fs::is_directory(_options.replaysDir, error)) return "--replays " + _options.replaysDir + " is not a folder";
    if (!fs::is_regular_file(_options.gameProgram, error))
        return "the level editor needs the native game, not found at " + _options.gameProgram + " (--game FILE)";
    if (!_options.webDir.empty()) {
        // Without a web folder _page stays null and ServePage answers 404, while the API still
        // works.
        _page = std::make_unique<WebFolder>();
        if (std::string problem = _page->Open(_options.webDir); !problem.empty()) return problem;
    }
    return "";
}

// The number in a map's name, or -1: "Map12" gives 12, while "Map007", "Map10000" and "Map1/x" are
// refused. A single spelling per number keeps one map from having two files, and a name that
// passes holds no path separator. Names must pass here before they reach MapFile or ReplayFile.
int LevelEditor::MapIndex(const std::string& name) {
    static const std::regex pattern("Map(0|[1-9][0-9]{0,3})");
    std::smatch match;
    if (!std::regex_match(name, match, pattern)) return -1;
    return std::stoi(match[1].str());
}

std::string LevelEditor::MapFile(const std::string& name) const { return _options.contentDir + "/Maps/" + name + ".json"; }
std::string LevelEditor::ReplayFile(const std::string& name) const { return _options.replaysDir + "/" + name + ".json"; }
std::string LevelEditor::SceneFile() const { return _options.contentDir + "/Scenes/Game.json"; }

// Answers 0 when the scene cannot be read or holds no count, so callers cannot tell that from a
// game without maps.
int LevelEditor::NumberMaps() const {
    std::string scene;
    std::smatch match;
    if (!AtomicFile::Read(SceneFile(), scene) || !std::regex_search(scene, match, NumberMapsPattern())) return 0;
    // Six digits at most, so stoi cannot overflow.
    return std::stoi(match[1].str().substr(0, 6));
}

// A fingerprint of the map and its replay together, so a change to either gives a new version; ""
// means that neither file can be read.
std::string LevelEditor::Version(const std::string& name) const {
    std::string map, replay;
    bool hasMap = AtomicFile::Read(MapFile(name), map);
    bool hasReplay = AtomicFile::Read(ReplayFile(name), replay);
    if (!hasMap && !hasReplay) return "";
    uint64_t hash = Fnv(14695981039346656037ull, map);
    // The zero byte marks where the map ends; without it, text moved from the end of one file to
    // the start of the other would give the same hash.
    hash = Fnv(Fnv(hash, std::string(1, '\0')), replay);
    return Hex64(hash);
}

bool LevelEditor::ServePage(const HttpRequest& request, HttpResponse& response) const {
    if (request.path == "/editor") {
        response.status = 302;
        // The final slash makes the page's relative links resolve under /editor/.
        response.headers.emplace_back("Location", "/editor/");
        return true;
    }
    if (!_page) {
        Refuse(response, 404, "the editor's page needs the browser build (start the devserver with --web DIR)");
        return true;
    }
    // Expects a path starting with "/editor/"; substr throws on a shorter one. For
    // "/editor/app.js" it looks for editor/app.js, then app.js.
    std::string relative = request.path.substr(std::string("/editor/").size());
    if (relative.empty()) relative = "index.html";
    // The page's own files, then the browser build it runs.
    return _page->Serve("editor/" + relative, response) || _page->Serve(relative, response);
}

// Only stores the work in the response; it starts when the server calls `deferred` with the reply
// to use. `work` must own what it needs, because the request may be gone by then.
void LevelEditor::Later(HttpResponse& response, std::function<void(HttpResponse&)> work) {
    response.deferred = [this, work = std::move(work)](HttpResponse::Reply reply) {
        std::lock_guard<std::mutex> lock(_jobsLock);
        // Drops finished jobs so the list does not grow with each request. Only ready ones may go:
        // destroying the future of a running async task waits for its end.
        _jobs.remove_if([](std::future<void>& job) {
            return job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
        _jobs.push_back(std::async(std::launch::async, [work, reply = std::move(reply)] {
            HttpResponse answer;
            work(answer);
            reply(std::move(answer));
        }));
    };
}

void LevelEditor::Route(const HttpRequest& request, HttpResponse& response) {
    const std::string prefix = "/api/editor/maps/";
    const std::string& path = request.path;
    // Requests that start the game go through Later and capture their input by value. Opening a
    // single map only reads files, so it is answered at once.
    if (path == "/api/editor/kit" && request.method == "GET")
        return Later(response, [this](HttpResponse& answer) { GetKit(answer); });
    if (path == "/api/editor/check" && request.method == "POST")
        return Later(response, [this, request](HttpResponse& answer) { PostCheck(request, answer); });
    if (path == "/api/editor/maps" && request.method == "GET")
        return Later(response, [this](HttpResponse& answer) { ListMaps(answer); });
    if (path.rfind(prefix, 0) == 0 && (request.method == "GET" || request.method == "PUT")) {
        std::string name = path.substr(prefix.size());
        // Checked before the name becomes part of a file path; the echoed name is cut to 40
        // characters.
        if (MapIndex(name) < 0)
            return Refuse(response, 400, "a map is named Map and its number (Map0, Map1, …), not \"" + name.substr(0, 40) + "\"");
        if (request.method == "GET") return GetMap(name, response);
        return Later(response, [this, name, body = request.body](HttpResponse& answer) { PutMap(name, body, answer); });
    }
    Refuse(response, 404, "no such path: " + request.method + " " + path);
}

void LevelEditor::GetKit(HttpResponse& response) const {
    ContentCopy copy;
    if (std::string problem = copy.Make(_options.contentDir); !problem.empty()) return Refuse(response, 503, problem);
    NativeGame::Run run = _game.Start({"--export-kit", "--content", copy.content()}, copy.scratch(), kCheckTimeout);
    Json kit = Json::parse(run.output, nullptr, false);
    if (!run.problem.empty() || run.status != 0 || kit.is_discarded())
        return Refuse(response, 503, "the game could not export its kit: " + (run.problem.empty() ? run.errors.substr(0, 500) : run.problem));
    // The count comes from the real scene as it is now, replacing one the kit may carry.
    kit["numberMaps"] = NumberMaps();
    Answer(response, kit);
}

// Makes the copy and puts the map in it, so the real folder stays untouched whatever the game
// finds. Answers "" or what went wrong.
std::string LevelEditor::Stage(ContentCopy& copy, int index, const Json& map) const {
    if (std::string problem = copy.Make(_options.contentDir); !problem.empty()) return problem;
    std::string name = "Map" + std::to_string(index);
    if (std::string problem = AtomicFile::Write(copy.content() + "/Maps/" + name + ".json", MapLayout::Map(map)); !problem.empty())
        return problem;
    // An existing map is already counted. For a new one the copy's scene must count it too: Map5
    // in a game of 5 maps raises the copy's count to 6.
    if (index < NumberMaps()) return "";
    std::string scenePath = copy.content() + "/Scenes/Game.json", scene;
    if (!AtomicFile::Read(scenePath, scene)) return "cannot read " + scenePath;
    scene = std::regex_replace(scene, NumberMapsPattern(), "\"numberMaps\": " + std::to_string(index + 1),
                               std::regex_constants::format_first_only);
    return AtomicFile::Write(scenePath, scene);
}

// Runs the game's content check and turns its error lines into a list. With `mapOnly` only this
// map's errors are kept; otherwise those of other files are listed too, with their file's name.
// `problem` is set when the check itself failed, so it must come in empty and be looked at before
// the result.
LevelEditor::Json LevelEditor::Errors(const ContentCopy& copy, int index, bool mapOnly, std::string& problem) const {
    NativeGame::Run run = _game.Start({"--validate-content", copy.content()}, copy.scratch(), kCheckTimeout);
    if (!run.problem.empty() || run.timedOut) {
        problem = run.timedOut ? "the content check did not end in time" : run.problem;
        return nullptr;
    }
    // "Content error in Maps/Map3.json at /a/b: too big" gives the file, the path /a/b and the
    // message; the path may be empty.
    static const std::regex line(R"re(Content error in (\S+) at (\S*): (.*))re");
    const std::string mapFile = "Maps/Map" + std::to_string(index) + ".json";
    Json errors = Json::array();
    std::istringstream lines(run.errors);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        if (!std::regex_search(text, match, line)) continue;
        Json error = {{"path", match[2].str()}, {"message", match[3].str()}};
        if (match[1].str() != mapFile) {
            if (mapOnly) continue;
            error["file"] = match[1].str();
        }
        errors.push_back(std::move(error));
    }
    // A failed run without a readable error line must not pass as valid content. With `mapOnly`
    // the failure may come from errors in other files, which were left out above.
    if (errors.empty() && run.status != 0 && !mapOnly) problem = "the content check failed: " + run.errors.substr(0, 500);
    return errors;
}

void LevelEditor::PostCheck(const HttpRequest& request, HttpResponse& response) const {
    Json map;
    std::string problem;
    if (!ParseBody(request.body, map, problem)) return Refuse(response, 400, "the map is " + problem);
    if (!map.is_object()) return Refuse(response, 400, "a map is a JSON object");
    // A map without a name is checked as the next new one, whose index equals the count.
    int index = request.HasParam("name") ? MapIndex(request.Param("name")) : NumberMaps();
    if (index < 0) return Refuse(response, 400, "name must be Map and its number");
    ContentCopy copy;
    if (problem = Stage(copy, index, map); !problem.empty()) return Refuse(response, 503, problem);
    Json errors = Errors(copy, index, true, problem);
    if (!problem.empty()) return Refuse(response, 503, problem);
    Answer(response, {{"errors", errors}});
}

// Plays one replay in the game without a window and reads the result from the trace it writes.
// `folder` receives the script, the trace and the game's data, so plays running at the same time
// need a folder each.
LevelEditor::Outcome LevelEditor::Play(const std::string& content, const std::string& folder, int index,
                                       const std::string& replayText) const {
    Outcome outcome;
    std::error_code error;
    // Creates `folder` as well when it is missing, as it is for ListMaps.
    fs::create_directories(folder + "/data", error);
    std::string script = folder + "/replay.json", trace = folder + "/trace.jsonl";
    if (std::string problem = AtomicFile::Write(script, replayText); !problem.empty()) {
        outcome.ending = problem;
        return outcome;
    }
    // Levels count from 1 on the command line while maps count from 0, so Map0 is level 1.
    NativeGame::Run run = _game.Start({"--headless", "--content", content, "--data-dir", folder + "/data", "--seed", "1",
                                       "--level", std::to_string(index + 1), "--script", script, "--trace", trace},
                                      folder, _options.playTimeout);
    if (!run.problem.empty()) {
        outcome.ending = run.problem;
        return outcome;
    }
    if (run.timedOut) {
        outcome.ending = "still playing after " + std::to_string(_options.playTimeout.count() / 1000) + " s of real time";
        return outcome;
    }
    if (run.status == 2) {
        std::string first = run.errors.substr(0, run.errors.find('\n'));
        outcome.ending = "the replay is not a script the game plays: " + first.substr(0, 300);
        return outcome;
    }
    std::string traceText;
    AtomicFile::Read(trace, traceText);
    std::istringstream lines(traceText);
    double playing = 0, last = 0;
    const std::string mapName = "Map" + std::to_string(index);
    for (std::string text; std::getline(lines, text);) {
        Json entry = Json::parse(text, nullptr, false);
        if (!entry.is_object() || !entry.contains("t") || !entry["t"].is_number()) continue;
        // Taken from each timed entry, with or without a state, as the fallback for the end time
        // below.
        last = entry["t"].get<double>();
        if (!entry.contains("state") || !entry["state"].is_string()) continue;
        std::string state = entry["state"].get<std::string>();
        // Time is counted from the latest start of play, which leaves out the time before it.
        if (state == "Playing") playing = last;
        // A win counts only on the map under test; on another map the reading goes on. The time is
        // rounded to milliseconds: playing from 2.5 and winning at 14.7316 gives 12.232.
        if (state == "Win" && entry.value("map", "") == mapName) {
            outcome.won = true;
            outcome.time = std::round((last - playing) * 1000) / 1000;
            return outcome;
        }
        if (state == "Lose") {
            outcome.time = last - playing;
            outcome.ending = "lost at " + Seconds(outcome.time);
            return outcome;
        }
    }
    // Neither won nor lost: the end is the game's own "seconds" if its output has them, else the
    // last time in the trace.
    Json summary = Json::parse(run.output, nullptr, false);
    double end = summary.is_object() && summary.contains("seconds") && summary["seconds"].is_number()
                     ? summary["seconds"].get<double>()
                     : last;
    outcome.time = end - playing;
    outcome.ending = playing > 0 ? "still playing at its end (" + Seconds(outcome.time) + " after Play)"
                                 : "never reached Play";
    return outcome;
}

// Tells for each map whether its replay wins. Threads draw indices from `taken` until none are
// left, so a long play does not hold up the other maps. One content copy serves all plays.
void LevelEditor::ListMaps(HttpResponse& response) {
    int count = NumberMaps();
    ContentCopy copy;
    if (std::string problem = copy.Make(_options.contentDir); !problem.empty()) return Refuse(response, 503, problem);
    std::vector<Json> maps(static_cast<size_t>(count));
    std::vector<std::thread> players;
    std::mutex next;
    int taken = 0;
    auto work = [&] {
        for (;;) {
            int index;
            {
                std::lock_guard<std::mutex> lock(next);
                if (taken >= count) return;
                index = taken++;
            }
            std::string name = "Map" + std::to_string(index), replay;
            // Each index is drawn once and the vector keeps its size, so entries can be filled
            // without a lock.
            Json& entry = maps[static_cast<size_t>(index)];
            entry = {{"name", name}, {"exists", fs::exists(MapFile(name))}, {"replay", AtomicFile::Read(ReplayFile(name), replay)}};
            if (!entry["exists"].get<bool>() || !entry["replay"].get<bool>()) {
                entry["wins"] = false;
                continue;
            }
            std::string version = Version(name);
            Outcome outcome;
            bool known;
            {
                // Held for the lookup only: keeping it during Play would make the plays run one
                // after another.
                std::lock_guard<std::mutex> lock(_winsLock);
                known = _wins.count(version) > 0;
                if (known) outcome = _wins[version];
            }
            if (!known) {
                outcome = Play(copy.content(), copy.scratch() + "/" + name, index, replay);
                std::lock_guard<std::mutex> lock(_winsLock);
                _wins[version] = outcome;
            }
            entry["wins"] = outcome.won;
            entry["time"] = outcome.time;
            // `ending` is the reason for not winning, so a win has none.
            if (!outcome.won) entry["ending"] = outcome.ending;
        }
    };
    for (int i = 0; i < kParallelPlays; ++i) players.emplace_back(work);
    for (std::thread& player : players) player.join();
    // Reached after all threads are joined, so each entry is complete; they stand in the order of
    // the maps.
    Answer(response, {{"numberMaps", count}, {"maps", maps}});
}

void LevelEditor::GetMap(const std::string& name, HttpResponse& response) const {
    std::string mapText, replayText;
    if (!AtomicFile::Read(MapFile(name), mapText)) return Refuse(response, 404, "there is no map " + name);
    Json answer = {{"name", name}, {"version", Version(name)}};
    std::string problem;
    Json map;
    if (ParseBody(mapText, map, problem)) {
        answer["map"] = map;
    } else {
        // A broken file opens as its text with what is wrong, for the designer to mend.
        answer["map"] = nullptr;
        answer["text"] = mapText;
        answer["errors"] = Json::array({{{"path", "/"}, {"message", "the file is " + problem}}});
    }
    Json replay;
    // A replay that is missing or cannot be parsed is answered as null, and the map still opens.
    answer["replay"] = AtomicFile::Read(ReplayFile(name), replayText) && ParseBody(replayText, replay, problem) ? replay : Json(nullptr);
    Answer(response, answer);
}

// Saves a map only when it passes the content check and its replay wins. Both run on a copy and
// without the lock, so a slow play does not block other saves.
void LevelEditor::PutMap(const std::string& name, const std::string& body, HttpResponse& response) {
    Json save;
    std::string problem;
    if (!ParseBody(body, save, problem)) return Refuse(response, 400, "the body is " + problem);
    if (!save.is_object() || !save.contains("map") || !save["map"].is_object())
        return Refuse(response, 400, "the body must be {\"map\": {…}, \"replay\": […], \"version\": \"…\"}");
    if (!save.contains("replay") || !save["replay"].is_array() || save["replay"].empty())
        return Refuse(response, 400, "a map is saved with the replay that wins it: \"replay\" must be a script (a list of steps)");
    // Without a version the save counts as a new map, since Version answers "" when neither file
    // exists.
    std::string edited = save.contains("version") && save["version"].is_string() ? save["version"].get<std::string>() : "";
    int index = MapIndex(name);
    int count = NumberMaps();
    // With 5 maps, Map0 to Map4 can be replaced and Map5 added, but Map6 would leave a gap.
    if (index > count)
        return Refuse(response, 400, "maps are numbered without gaps: the next new map is Map" + std::to_string(count));
    auto changedSince = [&] { return Version(name) != edited; };
    // An early look, to refuse an outdated save before the slow check and play.
    if (changedSince())
        return Refuse(response, 409, name + " changed since the version this save edited: open it again", {{"version", Version(name)}});

    ContentCopy copy;
    if (problem = Stage(copy, index, save["map"]); !problem.empty()) return Refuse(response, 503, problem);
    // Errors in other files stop the save as well, unlike in PostCheck.
    Json errors = Errors(copy, index, false, problem);
    if (!problem.empty()) return Refuse(response, 503, problem);
    if (!errors.empty()) return Refuse(response, 422, "the map has content errors", {{"errors", errors}});
    std::string replayText = MapLayout::Replay(save["replay"]);
    Outcome outcome = Play(copy.content(), copy.scratch(), index, replayText);
    if (!outcome.won) return Refuse(response, 422, "the replay does not win the map: " + outcome.ending, {{"errors", Json::array()}});

    // One save at a time from here on. Another may have finished during the play, so the version
    // is compared again; check and writes must stay under the same lock, or two saves of one map
    // could both pass.
    std::lock_guard<std::mutex> lock(_writing);
    if (changedSince())
        return Refuse(response, 409, name + " was saved meanwhile: open it again", {{"version", Version(name)}});
    // Read again under the lock, because another save may have changed the count.
    bool added = index >= NumberMaps();
    // The scene comes last, so that it never counts a map whose files are not written yet.
    if (problem = AtomicFile::Write(ReplayFile(name), replayText); !problem.empty()) return Refuse(response, 503, problem);
    if (problem = AtomicFile::Write(MapFile(name), MapLayout::Map(save["map"])); !problem.empty()) return Refuse(response, 503, problem);
    if (added) {
        std::string scene;
        if (!AtomicFile::Read(SceneFile(), scene)) return Refuse(response, 503, "cannot read " + SceneFile());
        scene = std::regex_replace(scene, NumberMapsPattern(), "\"numberMaps\": " + std::to_string(index + 1),
                                   std::regex_constants::format_first_only);
        if (problem = AtomicFile::Write(SceneFile(), scene); !problem.empty()) return Refuse(response, 503, problem);
    }
    {
        std::lock_guard<std::mutex> winsLock(_winsLock);
        // Remembered under the new version, so the next ListMaps need not play this replay again.
        _wins[Version(name)] = outcome;
    }
    // Returns the new version for the client to send with its next save; with the old one that
    // save would be refused as outdated.
    Answer(response, {{"saved", name}, {"time", outcome.time}, {"version", Version(name)}, {"numberMaps", NumberMaps()}});
}

}  // namespace devserver
