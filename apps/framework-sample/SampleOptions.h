#pragma once

#include <optional>
#include <string>

/// The sample's command line.
struct SampleOptions {
    bool headless = false;
    bool help = false;
    /// How long the run lasts; without it a window stays open until closed, a headless run lasts 10 s.
    std::optional<double> seconds;
    std::string dataDir;
    std::string contentDir;
    std::string sceneFile;
    /// --screenshot FILE: the window's last frame as a PNG (window runs only).
    std::string screenshotFile;
    /// --dev-backend [URL]: the session report goes to the development backend (its default
    /// address, or URL, a base ending in /v).
    bool devBackend = false;
    std::string devBackendUrl;

    /// Reads argv; false with `error` naming the first mistake.
    bool Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
};
