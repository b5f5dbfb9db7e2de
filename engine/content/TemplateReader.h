#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/GameObject.h"

namespace engine {

class ReadContext;
class Template;

/// Builds object trees outside any World from authored JSON: templates and scenes.
class TemplateReader {
public:
    /// How many levels of objects a template or scene may hold, nested templates' own included;
    /// the engine walks object trees recursively. The shipped content nests 8 at most.
    static constexpr int kMaxObjectDepth = 64;

    /// How a "layer" written by name becomes a number (the physics settings provide it).
    static void SetLayerResolver(std::function<int(const std::string&)> resolver);

    /// Reads a template file's text; on broken JSON logs the error and answers null. Errors in
    /// parts of the file are logged and those parts skipped.
    static std::shared_ptr<Template> ReadTemplate(const std::string& path, const std::string& file,
                                                  const std::string& text);
    /// Reads a scene file's text ({"objects": [...]}) into `holder`, whose children become the
    /// scene's roots; references are resolved against the holder. False when it is no scene.
    static bool ReadScene(const std::string& file, const std::string& text, GameObject& holder);
    /// Reads one object (with its children) from JSON into a new tree.
    static std::unique_ptr<GameObject> ReadObject(const nlohmann::json& authored, ReadContext& context);
};

}  // namespace engine
