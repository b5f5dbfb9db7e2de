/*
 * Runs a GLFW window and turns its events into the engine's touch input. Open creates the context
 * and the Window, whose constructor hooks up the callbacks; from then on PollEvents, once a frame,
 * runs those callbacks, fits the Screen to the framebuffer and lets the held keys move their
 * finger. The callbacks find their Window through GLFW's user pointer and share _pointerDown,
 * _focused and _iconified with its methods. GLFW is started in Open and ended in the destructor,
 * so only one Window can live at a time.
 */
#include "engine/window/Window.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstring>

#include "engine/core/Screen.h"
#include "engine/render/gl/GlApi.h"
#include "engine/ui/Input.h"

namespace engine {
namespace {

std::string lastGlfwError;

// GLFW's calls report failure just by a null or false result; the reason comes through here and is
// kept for Open's messages. The text is copied, as GLFW's own string need not outlive the
// callback.
void OnGlfwError(int, const char* description) { lastGlfwError = description ? description : "unknown GLFW error"; }

// Several keys may share a code, as Backspace and Escape do. For a key with no code it answers
// false and leaves `code` untouched.
bool ToKeyCode(int key, KeyCode& code) {
    switch (key) {
        case GLFW_KEY_W: code = KeyCode::W; return true;
        case GLFW_KEY_A: code = KeyCode::A; return true;
        case GLFW_KEY_S: code = KeyCode::S; return true;
        case GLFW_KEY_D: code = KeyCode::D; return true;
        case GLFW_KEY_UP: code = KeyCode::UpArrow; return true;
        case GLFW_KEY_DOWN: code = KeyCode::DownArrow; return true;
        case GLFW_KEY_LEFT: code = KeyCode::LeftArrow; return true;
        case GLFW_KEY_RIGHT: code = KeyCode::RightArrow; return true;
        case GLFW_KEY_SPACE: code = KeyCode::Space; return true;
        case GLFW_KEY_1: case GLFW_KEY_KP_1: code = KeyCode::Alpha1; return true;
        case GLFW_KEY_2: case GLFW_KEY_KP_2: code = KeyCode::Alpha2; return true;
        case GLFW_KEY_3: case GLFW_KEY_KP_3: code = KeyCode::Alpha3; return true;
        case GLFW_KEY_ESCAPE: case GLFW_KEY_BACKSPACE: code = KeyCode::Escape; return true;
        case GLFW_KEY_HOME: code = KeyCode::Home; return true;
        default: return false;
    }
}

// What a display offers when it cannot give a 3.3 core context: open the default one and ask.
std::string OfferedVersion() {
    // Drops the 3.3 core request that Open left in the hints, which would make this window fail
    // too.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* probe = glfwCreateWindow(16, 16, "probe", nullptr, nullptr);
    if (!probe) return "no OpenGL context at all (" + lastGlfwError + ")";
    glfwMakeContextCurrent(probe);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string found = std::string("OpenGL ") + (version ? version : "of unknown version") + " on " +
                        (renderer ? renderer : "an unknown renderer");
    // The version strings belong to the context, so `found` is built before it goes.
    glfwDestroyWindow(probe);
    return found;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const Options& options, std::string& error) {
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) {
        error = "no display to open a window on (" + lastGlfwError + "); run with --headless, or under xvfb-run";
        return nullptr;
    }
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, 0);
    GLFWwindow* handle = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (!handle) {
        glfwWindowHint(GLFW_SAMPLES, 0);  // some displays have no multisampled formats
        handle = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    }
    if (!handle) {
        // Copied first, because the probe window may overwrite lastGlfwError. GLFW must also stay
        // initialised until the probe is done.
        std::string why = lastGlfwError;
        error = "this display cannot give OpenGL 3.3 core (" + why + "); it offers " + OfferedVersion();
        glfwTerminate();
        return nullptr;
    }
    // The swap interval and glGetString work on the current context, so this comes before them.
    glfwMakeContextCurrent(handle);
    glfwSwapInterval(options.vsync ? 1 : 0);

    std::unique_ptr<Window> window(new Window(handle));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    window->_glDescription = std::string("OpenGL ") + (version ? version : "?") + ", " + (renderer ? renderer : "?");
    // Gives the Screen its size before the first PollEvents.
    window->UpdateFramebuffer();
    return window;
}

Window::Window(GLFWwindow* handle) : _handle(handle) {
    // Must be set before any callback can run, since From reads it. It stays valid because a
    // Window is neither copied nor moved.
    glfwSetWindowUserPointer(handle, this);
    glfwSetMouseButtonCallback(handle, [](GLFWwindow* h, int button, int action, int) {
        Window* self = From(h);
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        double x = 0, y = 0;
        glfwGetCursorPos(h, &x, &y);
        const Vector2 at = self->WindowToScreen(x, y);
        if (action == GLFW_PRESS) Input::InjectPointerDown(at);
        else Input::InjectPointerUp(at);
        self->_pointerDown = action == GLFW_PRESS;
    });
    // A finger does not hover: a cursor crossing the window with no button held is no touch, and
    // must not drag the pointer a script holds (windows appearing under it send such moves).
    glfwSetCursorPosCallback(handle, [](GLFWwindow* h, double x, double y) {
        if (From(h)->_pointerDown) Input::InjectPointerMove(From(h)->WindowToScreen(x, y));
    });
    glfwSetKeyCallback(handle, [](GLFWwindow* h, int key, int, int action, int) {
        KeyCode code;
        // Repeats are dropped, so a held Space is one tap and not a stream of them.
        if (action == GLFW_REPEAT || !ToKeyCode(key, code)) return;
        if (From(h)->_keys.OnKey(code, action == GLFW_PRESS)) glfwSetWindowShouldClose(h, GLFW_TRUE);
    });
    glfwSetWindowFocusCallback(handle, [](GLFWwindow* h, int focused) {
        From(h)->_focused = focused == GLFW_TRUE;
        From(h)->UpdateBackground();
    });
    glfwSetWindowIconifyCallback(handle, [](GLFWwindow* h, int iconified) {
        From(h)->_iconified = iconified == GLFW_TRUE;
        From(h)->UpdateBackground();
    });
    // A hidden window does not get the focus, so it counts as focused; otherwise its next event
    // could put it in the background.
    _focused = glfwGetWindowAttrib(handle, GLFW_FOCUSED) == GLFW_TRUE || !glfwGetWindowAttrib(handle, GLFW_VISIBLE);
}

Window::~Window() {
    glfwDestroyWindow(_handle);
    glfwTerminate();
}

Window* Window::From(GLFWwindow* handle) { return static_cast<Window*>(glfwGetWindowUserPointer(handle)); }

// With a 540 × 960 window on a 1080 × 1920 Screen both ratios are 2, so the cursor (270, 240)
// becomes (540, 1440): y is flipped by (960 - 240) * 2. The max keeps a window of size 0 from
// dividing by zero.
Vector2 Window::WindowToScreen(double x, double y) const {
    // Cursor positions are in window coordinates, top left origin; the Screen is the framebuffer.
    int width = 1, height = 1;
    glfwGetWindowSize(_handle, &width, &height);
    const double sx = static_cast<double>(Screen::width()) / std::max(width, 1);
    const double sy = static_cast<double>(Screen::height()) / std::max(height, 1);
    return {static_cast<float>(x * sx), static_cast<float>((height - y) * sy)};
}

void Window::UpdateBackground() {
    const bool background = !_focused || _iconified;
    // Losing the focus and then being iconified is one trip to the background, so onBackground
    // hears of it once.
    if (background == _inBackground) return;
    _inBackground = background;
    // Only a window that follows its focus lifts the fingers: a scripted run's held stick must not
    // be let go because another window took the focus.
    if (background && onBackground) {
        Input::CancelAll();
        _keys.Release();
        // Cursor moves are then ignored until the next press, as no finger is down.
        _pointerDown = false;
    }
    if (onBackground) onBackground(background);
}

void Window::UpdateFramebuffer() {
    glfwGetFramebufferSize(_handle, &_framebufferWidth, &_framebufferHeight);
    // An iconified window reports 0 × 0; the Screen keeps its last real size.
    if (_framebufferWidth > 0 && _framebufferHeight > 0) Screen::SetResolution(_framebufferWidth, _framebufferHeight);
}

void Window::PollEvents() {
    glfwPollEvents();
    UpdateFramebuffer();
    // Comes last, so that the keys' finger uses this poll's keys, mouse button and Screen size.
    _keys.Update(_pointerDown);
}

void Window::SwapBuffers() { glfwSwapBuffers(_handle); }
bool Window::shouldClose() const { return glfwWindowShouldClose(_handle) == GLFW_TRUE; }
void Window::RequestClose() { glfwSetWindowShouldClose(_handle, GLFW_TRUE); }

// Waits about half a second at most, 50 rounds of up to 10 ms; if the size never comes, the Screen
// takes whatever the window has. Callbacks run meanwhile, so input may be injected from here too.
void Window::SetSize(int width, int height) {
    glfwSetWindowSize(_handle, width, height);
    // Under a window manager the new size arrives with the next events; wait briefly for it.
    for (int i = 0; i < 50; ++i) {
        glfwPollEvents();
        int w = 0, h = 0;
        glfwGetWindowSize(_handle, &w, &h);
        if (w == width && h == height) break;
        glfwWaitEventsTimeout(0.01);
    }
    UpdateFramebuffer();
}

}  // namespace engine
