#include "platform/web/WebFileSystem.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, parasol_storage_available, (), {
    return Module.parasolStorage && Module.parasolStorage.available ? 1 : 0;
});
// One copy at a time: a request while one runs is folded into a single follow-up copy.
EM_JS(void, parasol_storage_persist, (), {
    const storage = Module.parasolStorage;
    if (!storage || !storage.available) return;
    if (storage.syncing) { storage.again = true; return; }
    storage.syncing = true;
    FS.syncfs(false, error => {
        storage.syncing = false;
        if (error) console.warn('Preferences: cannot save to IndexedDB (' + error + ')');
        else storage.saves = (storage.saves || 0) + 1;
        if (storage.again) { storage.again = false; _parasol_storage_persist_again(); }
    });
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void parasol_storage_persist_again() { parasol_storage_persist(); }

namespace platform {

bool WebFileSystem::available() { return parasol_storage_available() != 0; }

void WebFileSystem::Persist() { parasol_storage_persist(); }

}  // namespace platform
