#include "engine/content/TemplateReader.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ReadContext.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

using Json = nlohmann::json;

std::function<int(const std::string&)>& LayerResolver() {
    static std::function<int(const std::string&)> resolver;
    return resolver;
}

const std::vector<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                              "scale", "components", "children", "prefab"};
const std::vector<std::string> kComponentKeys = {"type", "enabled"};

void ReadLayer(GameObject& object, const Json& value, ReadContext& context) {
    if (value.is_number_integer() && value.get<int>() >= 0 && value.get<int>() < 32) {
        object.setLayer(value.get<int>());
        return;
    }
    if (value.is_string() && LayerResolver()) {
        int layer = LayerResolver()(value.get<std::string>());
        if (layer >= 0) {
            object.setLayer(layer);
            return;
        }
        context.Error("unknown layer \"" + value.get<std::string>() + "\"");
        return;
    }
    context.Error("expected a layer number 0..31 or a layer name, got " + DescribeJson(value));
}

template <class T>
void ReadInto(const Json& authored, const char* key, ReadContext& context, T& target) {
    if (!authored.contains(key)) return;
    ReadScope scope(context, key);
    ReadValue(ValueTypeOf<T>(), &target, authored[key], context);
}

void ReadObjectHeader(GameObject& object, const Json& authored, ReadContext& context) {
    std::string name = object.name(), tag = object.tag();
    bool active = object.activeSelf();
    ReadInto(authored, "name", context, name);
    ReadInto(authored, "tag", context, tag);
    ReadInto(authored, "active", context, active);
    object.setName(name);
    object.setTag(tag);
    object.SetActive(active);
    if (authored.contains("layer")) {
        ReadScope scope(context, "layer");
        ReadLayer(object, authored["layer"], context);
    }
    Transform& transform = object.transform();
    Vector3 position = transform.localPosition(), scale = transform.localScale();
    Quaternion rotation = transform.localRotation();
    ReadInto(authored, "position", context, position);
    ReadInto(authored, "rotation", context, rotation);
    ReadInto(authored, "scale", context, scale);
    transform.setLocalPosition(position);
    transform.setLocalRotation(rotation);
    transform.setLocalScale(scale);
    for (auto it = authored.begin(); it != authored.end(); ++it) {
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end()) {
            ReadScope scope(context, it.key());
            context.Error("unknown member \"" + it.key() + "\" of an object");
        }
    }
}

// An existing component the entry overrides: the first of that type not yet overridden.
Component* FindOverridden(GameObject& object, const TypeInfo& type, std::vector<Component*>& used) {
    for (const auto& component : object.components()) {
        const TypeInfo* info = TypeRegistry::Of(*component);
        if (!info || !info->IsA(type)) continue;
        if (std::find(used.begin(), used.end(), component.get()) != used.end()) continue;
        used.push_back(component.get());
        return component.get();
    }
    return nullptr;
}

void ReadComponent(GameObject& object, const Json& entry, ReadContext& context, std::vector<Component*>& used,
                   bool allowOverride) {
    if (!entry.is_object()) {
        context.Error("expected a component object, got " + DescribeJson(entry));
        return;
    }
    if (!entry.contains("type") || !entry["type"].is_string()) {
        context.Error("a component needs a \"type\" naming it");
        return;
    }
    std::string typeName = entry["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type || !type->isComponent()) {
        ReadScope scope(context, "type");
        context.Error("unknown component type \"" + typeName + "\"");
        return;
    }
    Component* component = allowOverride ? FindOverridden(object, *type, used) : nullptr;
    if (!component) {
        std::unique_ptr<Component> created = type->CreateComponent();
        if (!created) {
            context.Error("the component type \"" + typeName + "\" cannot be created from content");
            return;
        }
        component = object.AddComponent(std::move(created));
        used.push_back(component);
    }
    const TypeInfo* actual = TypeRegistry::Of(*component);
    int errorsBefore = context.errorCount();
    ReadFields(*actual, actual->AsInstance(*component), entry, context, kComponentKeys);
    if (entry.contains("enabled")) {
        ReadScope scope(context, "enabled");
        bool enabled = true;
        if (!component->isBehaviour()) context.Error("only behaviours can be disabled");
        else if (ReadValue(ValueTypeOf<bool>(), &enabled, entry["enabled"], context))
            static_cast<Behaviour*>(component)->setEnabled(enabled);
    }
    if (actual->HasChecks() && context.errorCount() == errorsBefore) context.AddPendingCheck(*component, *actual);
}

void ReadComponents(GameObject& object, const Json& authored, ReadContext& context, bool allowOverride) {
    if (!authored.contains("components")) return;
    ReadScope scope(context, "components");
    const Json& components = authored["components"];
    if (!components.is_array()) {
        context.Error("expected an array of components, got " + DescribeJson(components));
        return;
    }
    std::vector<Component*> used;
    for (size_t i = 0; i < components.size(); ++i) {
        ReadScope item(context, i);
        ReadComponent(object, components[i], context, used, allowOverride);
    }
}

void ReadChildren(GameObject& object, const Json& authored, ReadContext& context) {
    if (!authored.contains("children")) return;
    ReadScope scope(context, "children");
    const Json& children = authored["children"];
    if (!children.is_array()) {
        context.Error("expected an array of children, got " + DescribeJson(children));
        return;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        ReadScope item(context, i);
        if (auto child = TemplateReader::ReadObject(children[i], context)) object.AddChild(std::move(child));
    }
}

std::unique_ptr<GameObject> ReadNestedTemplate(const Json& authored, ReadContext& context) {
    ReadScope scope(context, "prefab");
    if (!authored["prefab"].is_string()) {
        context.Error("expected a template path, got " + DescribeJson(authored["prefab"]));
        return nullptr;
    }
    std::string path = authored["prefab"].get<std::string>();
    if (Resources::IsLoading(typeid(Template), path)) {
        context.Error("the template \"" + path + "\" refers to itself, directly or through others");
        return nullptr;
    }
    std::shared_ptr<Template> nested = Resources::Load<Template>(path);
    if (!nested) {
        context.Error("missing template \"" + path + "\"");
        return nullptr;
    }
    return CloneTree(nested->root());
}

}  // namespace

void TemplateReader::SetLayerResolver(std::function<int(const std::string&)> resolver) {
    LayerResolver() = std::move(resolver);
}

std::unique_ptr<GameObject> TemplateReader::ReadObject(const Json& authored, ReadContext& context) {
    if (!authored.is_object()) {
        context.Error("expected an object, got " + DescribeJson(authored));
        return nullptr;
    }
    bool nested = authored.contains("prefab");
    std::unique_ptr<GameObject> object = nested ? ReadNestedTemplate(authored, context) : std::make_unique<GameObject>();
    if (!object) return nullptr;
    ReadObjectHeader(*object, authored, context);
    ReadComponents(*object, authored, context, nested);
    ReadChildren(*object, authored, context);
    return object;
}

bool TemplateReader::ReadScene(const std::string& file, const std::string& text, GameObject& holder) {
    Json scene;
    if (!ParseContentJson(text, file, scene)) return false;
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
        ContentError(file, "", "a scene is {\"objects\": [...]}");
        return false;
    }
    ReadContext context(file);
    {
        ReadScope scope(context, "objects");
        const Json& objects = scene["objects"];
        for (size_t i = 0; i < objects.size(); ++i) {
            ReadScope item(context, i);
            if (auto object = ReadObject(objects[i], context)) holder.AddChild(std::move(object));
        }
    }
    context.ResolveRefs(holder);
    context.RunChecks();
    return true;
}

std::shared_ptr<Template> TemplateReader::ReadTemplate(const std::string& path, const std::string& file,
                                                       const std::string& text) {
    Json authored;
    if (!ParseContentJson(text, file, authored)) return nullptr;
    ReadContext context(file);
    std::unique_ptr<GameObject> root = ReadObject(authored, context);
    if (!root) return nullptr;
    if (!authored.contains("name")) root->setName(path.substr(path.find_last_of('/') + 1));
    context.ResolveRefs(*root);
    context.RunChecks();
    return std::make_shared<Template>(path, std::move(root));
}

}  // namespace engine
