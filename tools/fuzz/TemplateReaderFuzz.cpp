// The template and scene reader: any text read as a template, then as a scene.
#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/content/ContentTypes.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReader.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "tools/fuzz/FuzzTarget.h"

namespace {

// The engine's component types, whose fields the reader fills: the game's own are read the same way.
void RegisterEngineTypes() {
    engine::RegisterContentTypes();
    engine::RegisterAnimTypes();
    engine::RegisterAudioTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpOnce(&RegisterEngineTypes);
    std::string text = fuzz::Text(data, size);
    (void)engine::TemplateReader::ReadTemplate("Prefabs/Fuzz", "Prefabs/Fuzz.json", text);
    engine::GameObject holder("<scene>");
    engine::TemplateReader::ReadScene("Scenes/Fuzz.json", text, holder);
    return 0;
}
