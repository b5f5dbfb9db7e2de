/*
 * Connects file extensions to the functions that load templates, texts and pictures, and gives the
 * application its scene loader. It also registers validator checks that load pictures by content
 * path, so these must be in place before a validation runs.
 */
#include "engine/content/ContentTypes.h"

#include <fstream>
#include <sstream>

#include "engine/content/ContentValidator.h"
#include "engine/content/Picture.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReader.h"
#include "engine/content/TextAsset.h"
#include "engine/content/TypeInfo.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"

namespace engine {
namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error here.
std::string ReadSourceFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The name used in messages: with root Content, Content/Prefabs/Door.json becomes
// Prefabs/Door.json, with forward slashes on every platform.
std::string RelativeName(const AssetSource& source) {
    return std::filesystem::relative(source.file, Resources::Root()).generic_string();
}

}  // namespace

void RegisterContentTypes() {
    Resources::RegisterLoader<Template>({".json"}, [](const AssetSource& source) {
        return TemplateReader::ReadTemplate(source.path, RelativeName(source), ReadSourceFile(source.file));
    });
    // TextAsset keeps a .json file's text unparsed, while the Template loader above reads the same
    // extension as an object tree.
    Resources::RegisterLoader<TextAsset>({".txt", ".json", ".csv"}, [](const AssetSource& source) {
        return std::make_shared<TextAsset>(ReadSourceFile(source.file));
    });
    Resources::RegisterLoader<Picture>({".png", ".jpg", ".jpeg"}, &Picture::Load);
    // Every picture shipped loads, whether or not a file names it yet.
    for (const char* folder : {"Textures/", "Sprites/"})
        ContentValidator::Register(folder, [](const std::string& path, const std::filesystem::path&) {
            (void)Resources::Load<Picture>(path);
        });
    Application::SetSceneLoader(&LoadScene);
}

}  // namespace engine
