/*
 * Turns authored JSON into trees of GameObjects for templates and scenes. ReadObject does the work
 * for one object: it starts from a new object or from a clone of a nested template, then applies
 * the header, the components and the children, which lead back to ReadObject. A ReadContext
 * travels through all these calls and carries the error position, the object depth and the checks
 * still to run. Once a whole tree stands, ReadTemplate and ReadScene resolve its references and
 * only then run the content checks. An error in one part is reported there, and reading goes on
 * with the next part.
 */
#include "engine/content/TemplateReader.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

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

// The static sits inside a function so that it is constructed on first use, whichever source file
// asks first. It is empty until SetLayerResolver is called.
std::function<int(const std::string&)>& LayerResolver() {
    static std::function<int(const std::string&)> resolver;
    return resolver;
}

const std::vector<std::string> kObjectKeys = {"name", "tag", "layer", "active", "position", "rotation",
                                              "scale", "components", "children", "prefab"};
const std::vector<std::string> kComponentKeys = {"type", "enabled"};

// Each failing path reports an error and leaves the object's layer unchanged, so a nested
// template's clone keeps the layer it came with.
void ReadLayer(GameObject& object, const Json& value, ReadContext& context) {
    if (value.is_number_integer()) {
        int layer = -1;
        // The range is checked here because a whole number can still be no layer: 31 is accepted,
        // while 32 and -1 are reported.
        if (JsonToInt(value, layer) && layer >= 0 && layer < 32) object.setLayer(layer);
        else context.Error(value.dump() + " is not a layer number 0..31");
        return;
    }
    // While no resolver is set, a layer name falls through to the general error at the end.
    if (value.is_string() && LayerResolver()) {
        // A negative answer from the resolver means that it does not know the name.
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
    // A missing key leaves the target as it was, which lets callers pass in the current value as
    // the default.
    if (!authored.contains(key)) return;
    ReadScope scope(context, key);
    ReadValue(ValueTypeOf<T>(), &target, authored[key], context);
}

void ReadObjectHeader(GameObject& object, const Json& authored, ReadContext& context) {
    // Starting from the object's present values makes one function serve both cases: a new object
    // keeps its defaults and a nested template's clone keeps its own values wherever the JSON is
    // silent.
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
    // A misspelt key would otherwise go unnoticed. It is reported under its own name, and the rest
    // of the object is still read.
    for (auto it = authored.begin(); it != authored.end(); ++it) {
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end()) {
            ReadScope scope(context, it.key());
            context.Error("unknown member \"" + it.key() + "\" of an object");
        }
    }
}

// Which of a nested template's components the entries of "components" override: for each
// entry, the first of its type not yet overridden. Each type keeps its place in the list, so
// that a long list of entries is read in linear time.
class OverriddenComponents {
public:
    // The candidates are fixed at construction, so components added to the object afterwards are
    // not offered for overriding.
    explicit OverriddenComponents(GameObject& object) {
        for (const auto& component : object.components())
            _candidates.push_back({component.get(), TypeRegistry::Of(*component), false});
    }

    // With two components of type X in the template, the first X entry takes the first, the second
    // entry the second, and a third gets null, which makes ReadComponent add a new one. IsA lets
    // an entry naming a base type take a derived component; the taken mark then keeps an entry
    // naming the derived type from getting that component again.
    Component* Take(const TypeInfo& type) {
        // A type seen for the first time starts at 0, since the map value-initialises a new entry.
        // The reference lets the increment below store the new position directly.
        size_t& next = _next[&type];
        while (next < _candidates.size()) {
            Candidate& candidate = _candidates[next++];
            if (candidate.taken || !candidate.type || !candidate.type->IsA(type)) continue;
            candidate.taken = true;
            return candidate.component;
        }
        return nullptr;
    }

private:
    struct Candidate {
        Component* component;
        const TypeInfo* type;
        bool taken;
    };
    std::vector<Candidate> _candidates;
    std::unordered_map<const TypeInfo*, size_t> _next;  // per type: where its search goes on
};

void ReadComponent(GameObject& object, const Json& entry, ReadContext& context, OverriddenComponents* overridden) {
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
    // Records share the registry with components, so finding the name is not enough.
    if (!type || !type->isComponent()) {
        ReadScope scope(context, "type");
        context.Error("unknown component type \"" + typeName + "\"");
        return;
    }
    Component* component = overridden ? overridden->Take(*type) : nullptr;
    if (!component) {
        // A null result means that the type has no component factory, as with an abstract class.
        std::unique_ptr<Component> created = type->CreateComponent();
        if (!created) {
            context.Error("the component type \"" + typeName + "\" cannot be created from content");
            return;
        }
        component = object.AddComponent(std::move(created));
    }
    context.NoteComponent(*component);
    // An overridden component may be of a type derived from the one the entry names, so its fields
    // are looked up in its own type and the entry can set the derived fields too.
    const TypeInfo* actual = TypeRegistry::Of(*component);
    // Remembering the count tells this component's errors from those of earlier ones.
    int errorsBefore = context.errorCount();
    ReadFields(*actual, actual->AsInstance(*component), entry, context, kComponentKeys);
    if (entry.contains("enabled")) {
        ReadScope scope(context, "enabled");
        bool enabled = true;
        if (!component->isBehaviour()) context.Error("only behaviours can be disabled");
        else if (ReadValue(ValueTypeOf<bool>(), &enabled, entry["enabled"], context))
            static_cast<Behaviour*>(component)->setEnabled(enabled);
    }
    // The checks are put off because they may look at references, which are not resolved yet. A
    // component whose entry had errors is left out, so one mistake is not reported a second time
    // as a broken rule.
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
    // Only the nested template's own components are overridden; those the entries add are not.
    std::optional<OverriddenComponents> overridden;
    // This has to come before the loop, while the object holds just the components cloned from the
    // template.
    if (allowOverride) overridden.emplace(object);
    for (size_t i = 0; i < components.size(); ++i) {
        ReadScope item(context, i);
        ReadComponent(object, components[i], context, overridden ? &*overridden : nullptr);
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
    // Raises the depth that ReadObject compares with the limit, for as long as the children are
    // being read.
    ObjectDepthScope deeper(context);
    for (size_t i = 0; i < children.size(); ++i) {
        ReadScope item(context, i);
        // A child that could not be read comes back null and is left out, while its siblings are
        // still added.
        if (auto child = TemplateReader::ReadObject(children[i], context)) object.AddChild(std::move(child));
    }
}

// Levels of objects in a tree, its root counted as one.
int TemplateHeight(const GameObject& root) {
    int height = 0;
    // An explicit stack takes the place of recursion. A root with one child that has a child of
    // its own visits levels 1, 2 and 3 and gives 3.
    std::vector<std::pair<const GameObject*, int>> open = {{&root, 1}};
    while (!open.empty()) {
        auto [object, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        for (const auto& child : object->children()) open.push_back({child.get(), level + 1});
    }
    return height;
}

std::unique_ptr<GameObject> ReadNestedTemplate(const Json& authored, ReadContext& context) {
    ReadScope scope(context, "prefab");
    if (!authored["prefab"].is_string()) {
        context.Error("expected a template path, got " + DescribeJson(authored["prefab"]));
        return nullptr;
    }
    std::string path = authored["prefab"].get<std::string>();
    // This must be asked before Load, since loading a template that is still being read would
    // start the same read again without end.
    if (Resources::IsLoading(typeid(Template), path)) {
        context.Error("the template \"" + path + "\" refers to itself, directly or through others");
        return nullptr;
    }
    if (Resources::LoadDepth() >= Resources::kMaxLoadDepth) {
        context.Error(NestingTooDeep(path));
        return nullptr;
    }
    std::shared_ptr<Template> nested = Resources::Load<Template>(path);
    if (!nested) {
        context.Error("missing template \"" + path + "\"");
        return nullptr;
    }
    int height = TemplateHeight(nested->root());
    // The template was read with a context of its own, which knew nothing of the levels above this
    // place, so its height is added here. At depth 60 a template of 4 levels just fits in 64, and
    // one of 5 is refused.
    if (context.objectDepth() + height > TemplateReader::kMaxObjectDepth) {
        context.Error("the template \"" + path + "\" holds " + std::to_string(height) +
                      " levels of objects: here they would nest deeper than " +
                      std::to_string(TemplateReader::kMaxObjectDepth));
        return nullptr;
    }
    // The overrides that follow are written to a copy, so the loaded template stays as authored
    // for its other users.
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
    if (context.objectDepth() >= kMaxObjectDepth) {
        context.Error("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    bool nested = authored.contains("prefab");
    std::unique_ptr<GameObject> object = nested ? ReadNestedTemplate(authored, context) : std::make_unique<GameObject>();
    // Without its template a nested object has nothing to override, so its components and children
    // are skipped as well.
    if (!object) return nullptr;
    ReadObjectHeader(*object, authored, context);
    // Only a nested template's clone has components to override; on a new object each entry adds
    // one.
    ReadComponents(*object, authored, context, nested);
    ReadChildren(*object, authored, context);
    return object;
}

// Answers false only when the text does not parse or lacks an "objects" array. Errors inside
// single objects still give true, with whatever could be read in the holder.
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
    // References wait until all roots are in the holder, because an object may name one that
    // stands later in the file. The checks come last, as they need the resolved references.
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
    // Without a name of its own the root is called after the last part of the path:
    // "Prefabs/Bullet" gives "Bullet". A path with no slash is used whole, as npos + 1 wraps round
    // to 0.
    if (!authored.contains("name")) root->setName(path.substr(path.find_last_of('/') + 1));
    context.ResolveRefs(*root);
    context.RunChecks();
    return std::make_shared<Template>(path, std::move(root));
}

}  // namespace engine
