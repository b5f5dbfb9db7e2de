/*
 * Runs the sample from start to exit status. Run creates the services and then the World, puts in
 * the framework object and the screen, and steps frames either on simulated time (Frames) or at
 * the window's pace (WindowFrames). Both loops advance the same manual clock before each World
 * frame. Setup and window problems end up in one failure string, and quit, summary and teardown
 * run whether or not it is empty.
 */
#include "apps/framework-sample/SampleRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReader.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "platform/services/Services.h"
#ifdef PARASOL_HAS_WINDOW
#include "engine/render/gl/GlRenderer.h"
#include "engine/window/Window.h"
#endif

namespace {

// The sample keeps its preferences apart from the game's.
std::string DefaultDataDir() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::string(data) + "/framework-sample";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/framework-sample";
}

}  // namespace

// The options are held by reference, so the caller's object must outlive this run.
SampleRun::SampleRun(const SampleOptions& options)
    : _options(options), _clock(std::make_shared<engine::ManualClock>()) {}

// Defined here because the header only forward-declares World and Services, and destroying a
// unique_ptr needs the complete type.
SampleRun::~SampleRun() = default;

bool SampleRun::CreateFramework() {
    std::shared_ptr<engine::Template> framework = engine::Resources::Load<engine::Template>("Prefabs/VNManager");
    if (!framework) {
        engine::Log::Error("The framework's template Prefabs/VNManager is missing from " + engine::Resources::Root().string());
        return false;
    }
    engine::GameObject* created = engine::Instantiate(*framework);
    if (created) engine::DontDestroyOnLoad(created);
    return created != nullptr;
}

// The screen is a scene file of the sample's own, beside the program's sources, read as the engine
// reads every scene.
bool SampleRun::LoadScreen() {
    std::ifstream in(_options.sceneFile, std::ios::binary);
    if (!in) {
        engine::Log::Error("The sample's scene " + _options.sceneFile + " is missing");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    engine::GameObject holder("<scene>");
    if (!engine::TemplateReader::ReadScene(_options.sceneFile, text.str(), holder)) return false;
    // The scene's roots move into the World; the holder is only a local parent for reading and
    // ends with this method.
    _world->AdoptRoots(holder.ReleaseChildren());
    return true;
}

void SampleRun::Frames() {
    const double seconds = _options.seconds ? *_options.seconds : kHeadlessSeconds;
    // Rounded, since the division can land just beside a whole number: 10 s at 1/60 s a frame
    // gives 600 frames. A time under half a frame gives 0, and the loop does not run.
    const int limit = static_cast<int>(std::llround(seconds / kFrameSeconds));
    while (_frames < limit && !engine::Application::quitRequested()) {
        _clock->Advance(kFrameSeconds);
        _world->Frame();
        ++_frames;
    }
}

#ifdef PARASOL_HAS_WINDOW
// At the window's pace, on the real clock, until it closes or the time is up.
bool SampleRun::WindowFrames(std::string& failure) {
    engine::Window::Options options;
    options.title = "Framework sample";
    std::unique_ptr<engine::Window> window = engine::Window::Open(options, failure);
    if (!window) {
        failure = "cannot open the window: " + failure;
        return false;
    }
    // Declared after the window, so it is destroyed before the window is.
    engine::gl::GlRenderer renderer;
    failure = renderer.Initialize();
    if (!failure.empty()) return false;
    window->onBackground = [this](bool background) {
        engine::Application::SetPaused(*_world, background);
        _services->OnApplicationPause(background);
    };
    using Steady = std::chrono::steady_clock;
    Steady::time_point last = Steady::now();
    while (!window->shouldClose() && !engine::Application::quitRequested()) {
        // Tested against the manual clock, which here sums the measured frame times. Without
        // --seconds only closing the window or a quit request ends the loop.
        if (_options.seconds && _clock->Now() >= *_options.seconds) break;
        window->PollEvents();
        Steady::time_point now = Steady::now();
        _clock->Advance(std::chrono::duration<double>(now - last).count());
        last = now;
        _world->Frame();
        ++_frames;
        renderer.Render(*_world, window->framebufferWidth(), window->framebufferHeight());
        window->SwapBuffers();
    }
    if (_options.screenshotFile.empty()) return true;
    // Drawn once more because the back buffer's content is undefined after SwapBuffers, and the
    // PNG needs a finished frame.
    renderer.Render(*_world, window->framebufferWidth(), window->framebufferHeight());
    failure = engine::gl::GlRenderer::WritePng(_options.screenshotFile, window->framebufferWidth(),
                                               window->framebufferHeight());
    return failure.empty();
}
#endif

int SampleRun::Run() {
    int errors = 0;
    // The sink refers to the local counter, so it has to be removed before this method returns.
    int sink = engine::Log::AddSink([&errors](const engine::LogEntry& entry) {
        if (entry.level == engine::LogLevel::Error) ++errors;
    });
    platform::ServicesOptions services;
    services.dataDir = _options.dataDir.empty() ? DefaultDataDir() : _options.dataDir;
    _services = std::make_unique<platform::Services>(services);
    _world = std::make_unique<engine::World>(_clock);
    std::string failure;
    if (!CreateFramework()) failure = "the framework object could not be created";
    else if (!LoadScreen()) failure = "the sample's screen could not be loaded";
    if (failure.empty()) {
#ifdef PARASOL_HAS_WINDOW
        // The returned bool is not looked at: a path that fails in WindowFrames must fill failure,
        // or the run counts as a success.
        if (_options.headless) Frames();
        else WindowFrames(failure);
#else
        if (!_options.headless) std::fprintf(stderr, "framework_sample: this build has no window; running headless\n");
        Frames();
#endif
    }
    // The quit step: the framework closes the session and posts its report.
    engine::Application::Quit(*_world);
    _services->http().Drain(kQuitDrainSeconds);
    _services->OnApplicationQuit();
    if (!failure.empty()) std::fprintf(stderr, "framework_sample: %s\n", failure.c_str());
    std::printf("{\"frames\": %d, \"seconds\": %.3f, \"errors\": %d}\n", _frames, _clock->Now(), errors);
    std::fflush(stdout);
    // The World is destroyed while the services still exist, the reverse of the order in which
    // they were made.
    _world.reset();
    _services.reset();
    engine::Log::RemoveSink(sink);
    return failure.empty() ? 0 : 1;
}
