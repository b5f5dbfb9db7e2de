#include "apps/parasol/WebView.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "apps/parasol/WebLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

int WebView::CreateContext(const char* selector) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = true;
    attributes.stencil = false;
    attributes.antialias = false;
    // Kept so that a screenshot taken after the frame was shown still reads the frame.
    attributes.preserveDrawingBuffer = true;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector, &attributes);
    if (context <= 0) return 0;
    emscripten_webgl_make_context_current(context);
    return static_cast<int>(context);
}

std::unique_ptr<WebView> WebView::Open(const LaunchOptions& options, std::string& error) {
    int context = CreateContext("#canvas");
    if (context <= 0) {
        error = "this browser offers no WebGL 2 on the canvas";
        return nullptr;
    }
    auto view = std::unique_ptr<WebView>(new WebView());
    view->_context = context;
    view->ReadCanvasSize();
    view->_renderer = std::make_unique<engine::gl::GlRenderer>();
    std::string problem = view->_renderer->Initialize();
    if (!problem.empty()) {
        error = problem;
        return nullptr;
    }
    view->_realTime = options.scriptFile.empty() && !options.frames && !options.seconds;
    view->_fixedStep = !options.recordFile.empty();
    engine::Log::Info("Canvas " + std::to_string(view->_width) + " x " + std::to_string(view->_height) + ", WebGL 2");
    return view;
}

WebView::~WebView() {
    _renderer.reset();
    if (_context > 0) emscripten_webgl_destroy_context(_context);
}

// The page sizes the canvas to the window in the game's aspect, at the screen's pixel density.
void WebView::ReadCanvasSize() {
    int width = 0, height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
    if (width <= 0 || height <= 0) return;
    _width = width;
    _height = height;
    engine::Screen::SetResolution(width, height);
}

void WebView::BeforeFrame() { ReadCanvasSize(); }

void WebView::AfterFrame(engine::World& world) {
    if (_width > 0 && _height > 0 && WebLoop::DrawsThisFrame()) _renderer->Render(world, _width, _height);
}

// clang-format off
// The page has no files of the machine to write to: the frame goes as PNG to whoever drives the
// page (scripts/web-run writes it where the step says). Answers 0 when nobody drives it.
EM_JS(int, parasol_send_screenshot, (const char* file), {
    const page = Module.parasolPage;
    if (!page.onScreenshot) return 0;
    page.onScreenshot(UTF8ToString(file), Module.canvas.toDataURL('image/png'));
    return 1;
});
// clang-format on

std::string WebView::Screenshot(engine::World& world, const std::string& file) {
    _renderer->Render(world, _width, _height);
    if (!parasol_send_screenshot(file.c_str()))
        return "cannot write the screenshot: in the browser, screenshots go to the test driver (scripts/web-run)";
    return "";
}

double WebView::NextFrameSeconds() {
    // A recorded run steps as its replay will, whatever the page's pace: the animation frames pace it.
    if (!_realTime || _fixedStep) return HeadlessRunner::kFrameSeconds;
    double now = emscripten_get_now();
    // A long gap (a stall, a debugger) counts as one slow frame, not a leap through the level.
    double seconds = _lastFrameMs < 0 ? HeadlessRunner::kFrameSeconds : std::min((now - _lastFrameMs) / 1000.0, 0.1);
    _lastFrameMs = now;
    return seconds;
}
