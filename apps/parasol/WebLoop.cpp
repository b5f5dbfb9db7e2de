#include "apps/parasol/WebLoop.h"

#include <emscripten.h>

#include "apps/parasol/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/Input.h"
#include "engine/keyboard_touch/KeyboardTouch.h"
#include "platform/web/WebFileSystem.h"

// clang-format off
// Resolves at the next animation frame, or at once when the page's visibility changes (a hidden
// page gets no animation frames). Answers whether the page is hidden. A driver (scripts/web-run)
// may hold the page before a frame (page.holdAt) to put its touches and keys in at exactly that
// frame, and may have the frames between drawn ones follow at once (page.drawEvery).
EM_ASYNC_JS(int, parasol_next_frame, (int nextFrame, int drawn), {
    const page = Module.parasolPage;
    if (typeof page.holdAt === 'number' && nextFrame >= page.holdAt) {
        await new Promise(resolve => {
            page.release = holdAt => { page.holdAt = holdAt; page.release = null; resolve(); };
            page.onHold(nextFrame);
        });
    }
    await new Promise(resolve => {
        page.wake = resolve;
        if (document.hidden) {
            if (!page.hiddenSeen) resolve();  // hidden before this wait: say so at once
            page.hiddenSeen = true;
            return;
        }
        page.hiddenSeen = false;
        if (drawn) { requestAnimationFrame(() => resolve()); return; }
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(0);
    });
    page.wake = null;
    return document.hidden ? 1 : 0;
});
EM_JS(int, parasol_draw_every, (), { return Math.max(1, Math.floor(Module.parasolPage.drawEvery || 1)); });
EM_JS(double, parasol_now_seconds, (), { return performance.now() / 1000; });
EM_JS(void, parasol_first_frame, (), { if (Module.parasolPage.onFirstFrame) Module.parasolPage.onFirstFrame(); });
// The time the program held the main thread for the frame just run (from the previous wake).
EM_JS(void, parasol_count_frame, (), {
    const page = Module.parasolPage;
    const now = performance.now();
    if (page.resumedAt !== undefined) { page.busyMs = (page.busyMs || 0) + now - page.resumedAt; page.frames = (page.frames || 0) + 1; }
});
EM_JS(void, parasol_resumed, (), { Module.parasolPage.resumedAt = performance.now(); });
// The next pointer event the page queued: kind 1 down, 2 move, 3 up (0: none left); x and y are
// fractions of the canvas from its bottom-left corner.
EM_JS(int, parasol_take_pointer, (int* id, float* x, float* y), {
    const event = Module.parasolPage.pointers.shift();
    if (!event) return 0;
    HEAP32[id >> 2] = event.id;
    HEAPF32[x >> 2] = event.x;
    HEAPF32[y >> 2] = event.y;
    return event.kind;
});
// The next key the page queued: its KeyCode, negated for a release; -1000 when none is left.
EM_JS(int, parasol_take_key, (), {
    const key = Module.parasolPage.keys.shift();
    return key === undefined ? -1000 : key;
});
// clang-format on

namespace {

bool firstFrame = true;
int frame = 0;  // the frame running now, counted from the first one
int drawEvery = 0;
bool primaryDown = false;
engine::KeyboardTouch keys;

// Keys as in the window: WASD and the arrows hold the stick, Space taps, 1 / 2 / 3 and Escape.
// Home, which quits the window, does nothing here: a page is closed by its tab.
void DeliverKeys() {
    for (int key = parasol_take_key(); key != -1000; key = parasol_take_key()) {
        bool down = key >= 0;
        keys.OnKey(static_cast<engine::KeyCode>(down ? key : -key - 1), down);
    }
    keys.Update(primaryDown);
}

// Fingers and the mouse, as the page saw them since the last frame, go to the next frame's input.
void DeliverPointers() {
    int id = 0;
    float x = 0, y = 0;
    while (int kind = parasol_take_pointer(&id, &x, &y)) {
        engine::Vector2 point(x * static_cast<float>(engine::Screen::width()), y * static_cast<float>(engine::Screen::height()));
        if (id == 0) primaryDown = kind != 3;
        if (kind == 1) engine::Input::InjectPointerDown(point, id);
        else if (kind == 2) engine::Input::InjectPointerMove(point, id);
        else engine::Input::InjectPointerUp(point, id);
    }
}

}  // namespace

bool WebLoop::DrawsThisFrame() {
    if (drawEvery == 0) drawEvery = parasol_draw_every();
    return frame % drawEvery == 0;
}

void WebLoop::AfterFrame(HeadlessRunner& runner) {
    if (firstFrame) {
        firstFrame = false;
        parasol_first_frame();
        if (!platform::WebFileSystem::available())
            engine::Log::Warning("Preferences: this browser keeps no IndexedDB storage; progress lasts until the page closes");
    }
    parasol_count_frame();
    bool drawn = DrawsThisFrame();
    ++frame;
    bool hidden = parasol_next_frame(frame, drawn);
    parasol_resumed();
    if (!hidden) {
        DeliverPointers();
        DeliverKeys();
        return;
    }
    // Hidden: the pause step now, the data folder copied out, then no frames until shown again.
    runner.SetBackground(true);
    platform::WebFileSystem::Persist();
    double hiddenAt = parasol_now_seconds();
    while (parasol_next_frame(frame, true)) {
        // Woken by a transfer that ended (the report posted on hiding): the page may never be shown
        // again, so what its answer settles is written out now.
        runner.PollNetwork();
        platform::WebFileSystem::Persist();
    }
    parasol_resumed();
    // A finger lifted while the page was hidden must not stay down.
    engine::Input::CancelAll();
    keys.Release();
    primaryDown = false;
    runner.AdvanceRealTime(parasol_now_seconds() - hiddenAt);
    runner.SetBackground(false);
}
