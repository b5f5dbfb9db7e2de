#include "apps/parasol/WebLoop.h"

#include <emscripten.h>

#include "apps/parasol/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "platform/web/WebFileSystem.h"

// clang-format off
// Resolves at the next animation frame, or at once when the page's visibility changes (a hidden
// page gets no animation frames). Answers whether the page is hidden.
EM_ASYNC_JS(int, parasol_next_frame, (), {
    const page = Module.parasolPage;
    await new Promise(resolve => {
        page.wake = resolve;
        if (!document.hidden) requestAnimationFrame(() => resolve());
    });
    page.wake = null;
    return document.hidden ? 1 : 0;
});
EM_JS(double, parasol_now_seconds, (), { return performance.now() / 1000; });
EM_JS(void, parasol_first_frame, (), { if (Module.parasolPage.onFirstFrame) Module.parasolPage.onFirstFrame(); });
// clang-format on

namespace {
bool firstFrame = true;
}

void WebLoop::AfterFrame(HeadlessRunner& runner) {
    if (firstFrame) {
        firstFrame = false;
        parasol_first_frame();
        if (!platform::WebFileSystem::available())
            engine::Log::Warning("Preferences: this browser keeps no IndexedDB storage; progress lasts until the page closes");
    }
    if (!parasol_next_frame()) return;
    // Hidden: the pause step now, the data folder copied out, then no frames until shown again.
    runner.SetBackground(true);
    platform::WebFileSystem::Persist();
    double hiddenAt = parasol_now_seconds();
    while (parasol_next_frame()) {
    }
    runner.AdvanceRealTime(parasol_now_seconds() - hiddenAt);
    runner.SetBackground(false);
}
