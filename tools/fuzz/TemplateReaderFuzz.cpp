// The template and scene reader: any text read as a template, then as a scene.
#include "engine/assembly/EngineTypes.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReader.h"
#include "engine/core/GameObject.h"
#include "tools/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpOnce(&engine::RegisterEngineTypes);  // the component types whose fields the reader fills
    std::string text = fuzz::Text(data, size);
    (void)engine::TemplateReader::ReadTemplate("Prefabs/Fuzz", "Prefabs/Fuzz.json", text);
    engine::GameObject holder("<scene>");
    engine::TemplateReader::ReadScene("Scenes/Fuzz.json", text, holder);
    return 0;
}
