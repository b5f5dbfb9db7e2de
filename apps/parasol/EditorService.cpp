#include "apps/parasol/EditorService.h"

#include <emscripten.h>

#include <string>

#include "apps/parasol/MapDocumentCheck.h"
#include "engine/content/Resources.h"

// clang-format off
EM_JS(void, parasol_editor_ready, (), { if (Module.parasolPage.onEditorReady) Module.parasolPage.onEditorReady(); });
// clang-format on

void EditorService::Serve() {
    parasol_editor_ready();
    emscripten_exit_with_live_runtime();
}

extern "C" {

/// The content checks on map `index` as `document` (JSON text) has it: {"errors": [{"path", "message"}]}.
/// The text answered lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* parasol_editor_check(int index, const char* document) {
    static std::string answer;
    static MapDocumentCheck check(engine::Resources::Root());
    nlohmann::json errors = check.Errors(index, document);
    answer = nlohmann::json{{"errors", errors}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}

}
