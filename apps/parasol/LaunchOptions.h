#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// What the command line asked of a launch.
struct LaunchOptions {
    bool headless = false;
    bool help = false;
    std::optional<int> frames;
    std::optional<double> seconds;
    std::optional<uint32_t> seed;
    std::optional<int> level;  ///< the stored level to start with, from 1
    std::string contentDir;
    std::string dataDir;
    std::string scenePath = "Scenes/Game";
    bool validateContent = false;
    std::string validateDir;
    bool editorService = false;           ///< --editor-service: the browser build waits for the level editor's calls
    bool exportKit = false;               ///< --export-kit: prints the level kit's templates and fields as JSON
    std::string scriptFile;
    std::string traceFile;
    std::string journalFile;
    std::string recordFile;               ///< --record: the script of what the player did, written at exit
    bool untilLevelEnds = false;          ///< --until-level-ends: a run without a script ends at the first Win or Lose
    std::string simulationFile;           ///< JSON settings file for the simulated services
    std::vector<std::string> simulation;  ///< "key=value" settings for the simulated services
    bool devBackend = false;              ///< --dev-backend: requests go to the development backend
    std::string devBackendUrl;            ///< its base (ending in "/v"); empty: the default one
    int windowWidth = 540;                ///< --window WxH: the window's size in pixels
    int windowHeight = 960;
    bool windowSizeGiven = false;
    std::string screenshotFile;           ///< written from the last frame at exit
    int drawEvery = 1;                    ///< --draw-every N: a window that keeps no real time draws every Nth frame

    /// Reads argv; on a mistake answers false with `error` saying what is wrong.
    bool Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
    /// What each option does, after the usage, for --help.
    static const char* Help();
};
