/*
 * Shows the game in a desktop window through hooks around each frame: events are polled before it,
 * the world is drawn and swapped after it, and a separate call picks the time step. Open settles
 * the pacing flags once and the later calls only read them. Signals reach the frame hooks through
 * one process-wide flag.
 */
#include "apps/parasol/WindowView.h"

#include <algorithm>
#include <csignal>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

// Only sets a flag, because little else is allowed inside a signal handler; BeforeFrame acts on
// it.
void OnSignal(int) { interrupted = 1; }

}  // namespace

void WindowView::InterruptOnSignals() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}

std::unique_ptr<WindowView> WindowView::Open(const LaunchOptions& options, std::string& error) {
    engine::Window::Options windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    auto view = std::unique_ptr<WindowView>(new WindowView());
    view->_window = engine::Window::Open(windowOptions, error);
    if (!view->_window) return nullptr;
    view->_renderer = std::make_unique<engine::gl::GlRenderer>();
    std::string problem = view->_renderer->Initialize();
    // Returning null here also destroys the half-built view, the renderer before the window, since
    // members go in reverse order of declaration.
    if (!problem.empty()) {
        error = problem + " (" + view->_window->glDescription() + ")";
        return nullptr;
    }
    view->_realTime = options.scriptFile.empty() && !options.frames && !options.seconds;
    view->_fixedStep = !options.recordFile.empty();
    view->_drawEvery = view->_realTime ? 1 : options.drawEvery;
    engine::Log::Info("Window " + std::to_string(options.windowWidth) + " x " + std::to_string(options.windowHeight) + ", " +
                      view->_window->glDescription());
    return view;
}

void WindowView::Attach(HeadlessRunner& runner) {
    if (!_realTime) return;
    // The callback holds a reference, so the runner must stay alive for as long as events are
    // polled.
    _window->onBackground = [&runner](bool background) { runner.SetBackground(background); };
}

void WindowView::BeforeFrame() {
    _window->PollEvents();
    // Asked for before the shouldClose check, so an interrupt takes the same way out as the close
    // button.
    if (interrupted) _window->RequestClose();
    if (_window->shouldClose()) engine::Application::RequestQuit();
}

void WindowView::AfterFrame(engine::World& world) {
    // With _drawEvery at 3, frames 0, 3 and 6 are drawn; it is a divisor and must not be 0.
    if (_frame++ % _drawEvery != 0) return;
    const Clock::time_point start = Clock::now();
    _renderer->Render(world, _window->framebufferWidth(), _window->framebufferHeight());
    _window->SwapBuffers();
    _drawSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++_framesDrawn;
}

std::string WindowView::Screenshot(engine::World& world, const std::string& file) {
    // Drawn again rather than read after the swap, whose back buffer holds nothing defined.
    _renderer->Render(world, _window->framebufferWidth(), _window->framebufferHeight());
    return engine::gl::GlRenderer::WritePng(file, _window->framebufferWidth(), _window->framebufferHeight());
}

double WindowView::NextFrameSeconds() {
    if (!_realTime) return HeadlessRunner::kFrameSeconds;
    if (_fixedStep) {
        // A recorded run: 1/60 s of game time a frame, and no faster than that in real time, on
        // a display of any rate (or none, under Xvfb).
        const Clock::time_point due = _lastFrame + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(HeadlessRunner::kFrameSeconds));
        if (_started && Clock::now() < due) std::this_thread::sleep_until(due);
        _started = true;
        // On time, this keeps the due moment itself, so late wake-ups do not add up. After a 500
        // ms stall it becomes now minus 100 ms, so about six frames catch up without sleeping
        // instead of thirty.
        _lastFrame = std::max(due, Clock::now() - std::chrono::milliseconds(100));
        return HeadlessRunner::kFrameSeconds;
    }
    const Clock::time_point now = Clock::now();
    double seconds = _started ? std::chrono::duration<double>(now - _lastFrame).count() : HeadlessRunner::kFrameSeconds;
    _started = true;
    _lastFrame = now;
    return seconds;
}
