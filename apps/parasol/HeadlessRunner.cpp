#include "apps/parasol/HeadlessRunner.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <thread>

#include "apps/parasol/JournalingAudioBackend.h"
#include "apps/parasol/ScriptRunner.h"
#ifdef __EMSCRIPTEN__
#include "apps/parasol/WebLoop.h"
#endif
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSettings.h"
#include "framework/core/VNDataManager.h"
#include "framework/assembly/VNManager.h"
#include "framework/core/VNRemoteConfig.h"
#include "game/flow/DataManager.h"
#include "game/flow/Game.h"
#include "game/flow/Map.h"
#include "game/play/LevelTrace.h"
#include "platform/core/Journal.h"
#include "platform/services/Services.h"

namespace {

struct Outcome {
    std::string state = "None";
    int level = 0;
    int launches = 0;
    int games = 0;
};

Outcome ReadOutcome() {
    Outcome outcome;
    if (Game* game = VNBehaviour::GAME->get()) outcome.state = StateName(game->state());
    if (DataManager* data = VNBehaviour::DATAMANAGER->get()) outcome.level = data->GetLevel();
    if (Varnel::Pubkit::VNManager* framework = Varnel::Pubkit::VNManager::instance()) {
        if (framework->dataManager) {
            outcome.launches = framework->dataManager->GetPlayerLaunchCount();
            outcome.games = framework->dataManager->GetPlayerGameCount();
        }
    }
    return outcome;
}

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

HeadlessRunner::HeadlessRunner(const LaunchOptions& options, FrameView* view)
    : _options(options), _view(view), _clock(std::make_shared<engine::ManualClock>()) {}

// The journalling back end refers to this run's journal; later Worlds get the plain one again.
HeadlessRunner::~HeadlessRunner() { engine::AudioSystem::SetBackendFactory(nullptr); }

int HeadlessRunner::FrameLimit() const {
    if (_options.frames) return *_options.frames;
    if (_view && _view->untilClosed()) return INT_MAX;
    double seconds = _options.seconds ? *_options.seconds : kDefaultSeconds;
    return static_cast<int>(std::llround(seconds / kFrameSeconds));
}

double HeadlessRunner::realSeconds() const { return _clock->Now(); }

namespace {
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void HeadlessRunner::StepFrame() {
    if (_view) _view->BeforeFrame();
    if (_recordedBackground) {
        // As a replay's background step: no frame runs until the window comes back.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
    }
    _clock->Advance(_view ? _view->NextFrameSeconds() : kFrameSeconds);
    if (_recorder) {
        _recorder->BeforeFrame(_frames);
        _recorder->SetInFrame(true);
    }
    _world->Frame();
    if (_recorder) _recorder->SetInFrame(false);
    ++_frames;
    if (_recorder) _recorder->AfterFrame(_frames);
    FlushTrace();
    if (_view) _view->AfterFrame(*_world);
    if (onFrame) onFrame(_frames);
#ifdef __EMSCRIPTEN__
    WebLoop::AfterFrame(*this);
#endif
}

void HeadlessRunner::AdvanceRealTime(double seconds) {
    if (seconds > 0) _clock->Advance(seconds);
}

void HeadlessRunner::PollNetwork() { _services->http().Poll(); }

void HeadlessRunner::SetBackground(bool background) {
    if (_recorder && background != _recordedBackground) {
        // Recorded as the script's background step, whose time passes between two frames.
        _recordedBackground = background;
        if (background) _backgroundSince = SteadySeconds();
        if (!background) {
            const double seconds = std::round((SteadySeconds() - _backgroundSince) * 1000) / 1000;
            _recorder->Background(_frames, seconds);
            _clock->Advance(seconds);
        }
    }
    engine::Application::SetPaused(*_world, background);
    _services->OnApplicationPause(background);
}

std::string HeadlessRunner::Screenshot(const std::string& file) {
    if (!_view) return "screenshots need the window; this run is headless";
    return _view->Screenshot(*_world, file);
}

void HeadlessRunner::Background(double seconds) {
    if (_recorder) _recorder->Background(_frames, seconds);
    engine::Application::SetPaused(*_world, true);
    _services->OnApplicationPause(true);
    _clock->Advance(seconds);
    engine::Application::SetPaused(*_world, false);
    _services->OnApplicationPause(false);
}

bool HeadlessRunner::StartServices() {
    platform::ServicesOptions services;
    services.dataDir = _options.dataDir;
    services.journalPath = _options.journalFile;
    services.settingsPath = _options.simulationFile;
    // A player at the window closes a full-screen test ad with its button; runs without one
    // (headless, or scripted) let it close by itself. The command line still has the last word.
    // A recorded run behaves as its replay will: its ads close by themselves too.
    if (_view && _options.scriptFile.empty() && _options.recordFile.empty())
        services.overrides.push_back("ads.displayDuration=-1");
    services.overrides.insert(services.overrides.end(), _options.simulation.begin(), _options.simulation.end());
    services.seed = _options.seed ? *_options.seed : 1;
    _services = std::make_unique<platform::Services>(services);
    return true;
}

// The trace and the journal are what a run is for: one that cannot be written is refused before
// the run rather than found empty after it.
std::string HeadlessRunner::UnwritableOutput() const {
    for (const auto& [what, path] : {std::pair{"trace", _options.traceFile}, std::pair{"journal", _options.journalFile},
                                     std::pair{"recording", _options.recordFile}}) {
        if (path.empty()) continue;
        std::ofstream probe(path, std::ios::trunc);
        if (!probe) return std::string("cannot write the ") + what + " file " + path;
    }
    return "";
}

void HeadlessRunner::OpenTrace() {
    if (_options.traceFile.empty()) return;
    _trace.open(_options.traceFile, std::ios::trunc);
    if (!_trace) engine::Log::Error("Cannot write the trace file " + _options.traceFile);
    Game* game = VNBehaviour::GAME->get();
    if (game) game->onStateChange.Add([this](States state) { TraceStateChange(static_cast<int>(state)); });
    LevelTrace::SetWriter([this](const std::string& members) { _pendingTrace.push_back({_clock->Now(), -1, members}); });
    TraceConfig();
    TraceAds();
}

// The configuration this launch runs on, first: whatever follows happened under it.
void HeadlessRunner::TraceConfig() {
    Varnel::Pubkit::VNManager* framework = Varnel::Pubkit::VNManager::instance();
    if (!framework || !framework->vnConfig) return;
    _pendingTrace.push_back({_clock->Now(), -1,
                             "\"event\": \"config\", \"source\": " + JsonString(framework->configSource) +
                                 ", \"config\": " + Varnel::Pubkit::VNRemoteConfig::InForce(*framework->vnConfig)});
}

// Full-screen ads as they show and close, with the game clock, which must stand still between.
void HeadlessRunner::TraceAds() {
    platform::AdMediation& ads = _services->ads();
    for (bool rewarded : {false, true}) {
        platform::FullscreenAdEvents& events = rewarded ? static_cast<platform::FullscreenAdEvents&>(ads.Rewarded)
                                                        : ads.Interstitial;
        const char* format = rewarded ? "rewarded" : "interstitial";
        events.OnAdDisplayedEvent.Add([this, format](const std::string&, const platform::AdInfo&) { TraceAd(format, "shown"); });
        events.OnAdHiddenEvent.Add([this, format](const std::string&, const platform::AdInfo&) { TraceAd(format, "closed"); });
    }
}

// In order with the frame's other lines, as the level's events are.
void HeadlessRunner::TraceAd(const char* format, const char* state) {
    char members[128];
    std::snprintf(members, sizeof members, "\"event\": \"ad\", \"ad\": \"%s\", \"state\": \"%s\", \"gameTime\": %.4f",
                  format, state, engine::Time::time());
    _pendingTrace.push_back({_clock->Now(), -1, members});
}

void HeadlessRunner::TraceStateChange(int state) { _pendingTrace.push_back({_clock->Now(), state, {}}); }

// Written at the end of the frame, once the state's map has been built.
void HeadlessRunner::FlushTrace() {
    if (_pendingTrace.empty()) return;
    Outcome outcome = ReadOutcome();
    Game* game = VNBehaviour::GAME->get();
    std::string map = game && game->map() ? game->map()->gameObject().name() : "";
    for (const TraceLine& line : _pendingTrace) {
        if (!_trace) continue;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", line.time);
        _trace << "{\"t\": " << seconds << ", ";
        if (line.state < 0) {
            _trace << line.members << "}\n";
            continue;
        }
        _trace << "\"state\": " << JsonString(StateName(static_cast<States>(line.state))) << ", \"level\": "
               << outcome.level << ", \"map\": " << JsonString(map) << "}\n";
    }
    _trace.flush();
    _pendingTrace.clear();
}

int HeadlessRunner::Run() {
    int errors = 0;
    int errorSink = engine::Log::AddSink([&errors](const engine::LogEntry& entry) {
        if (entry.level == engine::LogLevel::Error) ++errors;
    });
    // Checked at the start of every run: a broken layer table must not pass unnoticed.
    engine::PhysicsSettings::LoadProject();
    ScriptRunner script;
    std::string problem = UnwritableOutput();
    if (problem.empty() && !_options.scriptFile.empty()) problem = script.Load(_options.scriptFile);
    if (!problem.empty()) {
        std::fprintf(stderr, "parasol: %s\n", problem.c_str());
        engine::Log::RemoveSink(errorSink);
        return 2;
    }
    StartServices();
    platform::Journal& journal = _services->journal();
    // The journal sees what is played on whichever back end the application chose (a window's
    // sound device, or none headless).
    engine::AudioSystem::BackendFactory device = engine::AudioSystem::backendFactory();
    engine::AudioSystem::SetBackendFactory([&journal, device] {
        std::unique_ptr<engine::AudioBackend> inner = device ? device() : nullptr;
        if (!inner) inner = std::make_unique<engine::NullAudioBackend>();
        return std::make_unique<JournalingAudioBackend>(std::move(inner), journal);
    });
    _world = std::make_unique<engine::World>(_clock);
    // Replays give a seed; other launches differ, so the maps drawn past the ordered range do too.
    engine::Random::InitState(_options.seed ? *_options.seed : engine::Random::EntropySeed());
    std::string failure;
    if (!engine::Application::Boot(*_world, _options.scenePath)) failure = "the scene " + _options.scenePath + " did not load";
    if (failure.empty() && _options.level) {
        // Before the first frame, when the state machine builds the level's map.
        if (DataManager* data = VNBehaviour::DATAMANAGER->get()) data->SetLevel(*_options.level);
    }
    if (failure.empty()) {
        OpenTrace();
        if (!_options.recordFile.empty()) {
            _recorder = std::make_unique<InputRecorder>();
            _recorder->Start(*_world);
        }
        if (!_options.scriptFile.empty()) {
            failure = script.Run(*this);
        } else {
            Game* game = VNBehaviour::GAME->get();
            if (_options.untilLevelEnds && game)
                game->onStateChange.Add([this](States state) { _levelEnded |= state == States::Win || state == States::Lose; });
            int limit = FrameLimit();
            while (_frames < limit && !engine::Application::quitRequested() && !_levelEnded) StepFrame();
        }
    }
    FlushTrace();
    if (_recorder) {
        std::string problem = _recorder->Write(_options.recordFile);
        if (!problem.empty() && failure.empty()) failure = problem;
        _recorder.reset();
    }
    if (failure.empty() && !_options.screenshotFile.empty()) {
        std::string problem = Screenshot(_options.screenshotFile);
        if (!problem.empty()) failure = problem;
    }
    Outcome outcome = ReadOutcome();
    engine::Application::Quit(*_world);
    // A report posted at quit gets a moment to leave; one that does not waits in the outbox. What
    // settles nothing (a configuration fetch, an ad ping) is not waited for.
    _services->http().DrainSettling(kQuitDrainSeconds);
    _services->OnApplicationQuit();
    if (!failure.empty()) std::fprintf(stderr, "parasol: %s\n", failure.c_str());
    std::printf("{\"frames\": %d, \"seconds\": %.3f, \"state\": %s, \"level\": %d, \"launches\": %d, \"games\": %d, "
                "\"errors\": %d%s}\n",
                _frames, _clock->Now(), JsonString(outcome.state).c_str(), outcome.level, outcome.launches,
                outcome.games, errors, failure.empty() ? "" : (", \"failure\": " + JsonString(failure)).c_str());
    std::fflush(stdout);
    _world.reset();
    _services.reset();
    engine::Log::RemoveSink(errorSink);
    return failure.empty() ? 0 : 1;
}
