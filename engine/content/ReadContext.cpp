/*
 * Turns parsed JSON into values of reflected types in place, through type-erased addresses.
 * ReadFields walks an object's members and hands each to ReadValue, which switches on the kind and
 * leads back into ReadFields for records and into itself for array elements, while a ReadScope at
 * each step keeps the path for messages current. References cannot be set while the tree is still
 * being read, so they are queued with their addresses. The order is therefore: read everything,
 * then ResolveRefs, then RunChecks, which also uses the paths of references that failed.
 */
#include "engine/content/ReadContext.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/Resources.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// A number that an integer field may take, given a range: an integer, or a float without a fraction.
bool IsWholeNumber(const Json& value) {
    return value.is_number_integer() || (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>());
}

// Fills a local array first and copies it out only when every element has passed, so a failure at
// the third number leaves the target with its old values. The count must not exceed 4, the size of
// that array.
bool ReadFloats(const Json& value, float* out, size_t count, ReadContext& context, const char* what) {
    if (!value.is_array() || value.size() != count) {
        context.Error("expected " + std::string(what) + " as an array of " + std::to_string(count) +
                      " numbers, got " + DescribeJson(value));
        return false;
    }
    float read[4];
    for (size_t i = 0; i < count; ++i) {
        if (!value[i].is_number()) {
            context.Error("expected " + std::string(what) + " as an array of numbers, element " +
                          std::to_string(i) + " is " + DescribeJson(value[i]));
            return false;
        }
        if (!JsonToFloat(value[i], read[i])) {
            context.Error("element " + std::to_string(i) + " (" + value[i].dump() + ") is out of range of a float");
            return false;
        }
    }
    std::copy(read, read + count, out);
    return true;
}

// Accepts "#RRGGBB" and "#RRGGBBAA" with digits of either case. "#FF8000" gives r = 255 / 255 = 1,
// g = 128 / 255, about 0.502, and b = 0. On bad text it returns false without logging and leaves
// the colour alone, since ReadColor words the error.
bool ReadHexColor(const std::string& text, Color& color) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    auto channel = [&](size_t at, float& out) {
        int number = 0;
        for (size_t i = at; i < at + 2; ++i) {
            char c = text[i];
            int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (digit < 0) return false;
            number = number * 16 + digit;
        }
        out = static_cast<float>(number) / 255.0f;
        return true;
    };
    Color parsed;
    if (!channel(1, parsed.r) || !channel(3, parsed.g) || !channel(5, parsed.b)) return false;
    if (text.size() == 9 && !channel(7, parsed.a)) return false;
    color = parsed;
    return true;
}

bool ReadColor(const Json& value, Color& color, ReadContext& context) {
    if (value.is_string() && ReadHexColor(value.get<std::string>(), color)) return true;
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // A three-number array leaves the last entry at 1, so the colour is opaque.
        float channels[4] = {1, 1, 1, 1};
        if (!ReadFloats(value, channels, value.size(), context, "a colour")) return false;
        color = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    context.Error("expected a colour as [r, g, b], [r, g, b, a] or \"#RRGGBB\", got " + DescribeJson(value));
    return false;
}

std::string MemberList(const EnumInfo& info) {
    std::string names;
    for (const auto& member : info.members)
        names += (names.empty() ? "" : ", ") + member.first + " = " + std::to_string(member.second);
    return names;
}

// Takes a number or a member name. A number must fit an int, lie in the range from minInt to
// maxInt and, where the enum's members are known, pass Holds; the setter runs only after that, so
// a rejected value changes nothing.
bool ReadEnum(const ValueType& type, void* address, const Json& value, ReadContext& context) {
    if (value.is_number_integer()) {
        int number = 0;
        if (!JsonToInt(value, number) || number < type.minInt || number > type.maxInt) {
            context.Error(value.dump() + " is out of range of " + (type.enumInfo ? type.enumInfo->name : "the enum"));
            return false;
        }
        if (type.enumInfo && !type.enumInfo->Holds(number)) {
            context.Error(std::to_string(number) + (type.enumInfo->flags ? " is not a combination of " : " is not a member of ") +
                          type.enumInfo->name + " (" + MemberList(*type.enumInfo) + ")");
            return false;
        }
        type.setInt(address, number);
        return true;
    }
    if (value.is_string() && type.enumInfo) {
        int number = 0;
        if (type.enumInfo->ValueOf(value.get<std::string>(), number)) {
            type.setInt(address, number);
            return true;
        }
        context.Error("\"" + value.get<std::string>() + "\" is not a member of " + type.enumInfo->name + " (" +
                      MemberList(*type.enumInfo) + ")");
        return false;
    }
    context.Error("expected an enum member name or number, got " + DescribeJson(value));
    return false;
}

bool ReadArray(const ValueType& type, void* address, const Json& value, ReadContext& context) {
    if (!value.is_array()) {
        context.Error("expected an array, got " + DescribeJson(value));
        return false;
    }
    // The array takes its full size before an element is read, because a reference inside it
    // queues the address of its slot, and a later resize could move that slot.
    type.resize(address, value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        ReadScope scope(context, i);
        ReadValue(*type.element, type.at(address, i), value[i], context);
    }
    // A bad element has logged its own error and does not stop the rest, so the array itself
    // counts as read.
    return true;
}

bool ReadObjectRef(const ValueType& type, void* address, const Json& value, ReadContext& context) {
    if (value.is_null()) {
        type.setRef(address, nullptr);
        return true;
    }
    if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string()) {
        context.Error("expected a reference as {\"ref\": \"Path/To/Child\"}, got " + DescribeJson(value));
        return false;
    }
    // The field keeps its old value until ResolveRefs, as the named object may not have been read
    // yet.
    context.AddPendingRef(address, type, value["ref"].get<std::string>());
    return true;
}

bool ReadAssetRef(const ValueType& type, void* address, const Json& value, ReadContext& context) {
    if (value.is_null()) {
        type.setAsset(address, nullptr);
        return true;
    }
    if (!value.is_object() || !value.contains("asset") || !value["asset"].is_string()) {
        context.Error("expected an asset as {\"asset\": \"Folder/Name\"}, got " + DescribeJson(value));
        return false;
    }
    std::string path = value["asset"].get<std::string>();
    // Asked before loading so that the cycle is reported at this field: when A is loaded, names B,
    // and B names A, the error lands on B's field.
    if (Resources::IsLoading(type.assetType, path)) {
        context.Error("the asset \"" + path + "\" refers to itself, directly or through others");
        return false;
    }
    // Each load under way holds stack frames, and with 64 already open this field may not start
    // another.
    if (Resources::LoadDepth() >= Resources::kMaxLoadDepth) {
        context.Error(NestingTooDeep(path));
        return false;
    }
    if (!Resources::HasLoader(type.assetType)) {
        context.Error("no loader for the asset type of \"" + path + "\"");
        return false;
    }
    std::shared_ptr<void> asset = Resources::LoadUntyped(type.assetType, path);
    if (!asset) {
        context.Error("missing asset \"" + path + "\"");
        return false;
    }
    type.setAsset(address, std::move(asset));
    return true;
}

bool ReadRecord(const ValueType& type, void* address, const Json& value, ReadContext& context) {
    const TypeInfo* record = type.record ? type.record() : nullptr;
    if (!record) {
        context.Error("the record type " + type.name + " is not registered");
        return false;
    }
    if (!value.is_object()) {
        context.Error("expected an object for " + type.name + ", got " + DescribeJson(value));
        return false;
    }
    ReadFields(*record, address, value, context);
    return true;
}

}  // namespace

// Empty at the root of the file, since each step adds its own leading slash.
std::string ReadContext::path() const {
    std::string text;
    for (const std::string& part : _path) text += "/" + part;
    return text;
}

void ReadContext::Error(const std::string& problem) {
    ++_errors;
    ContentError(_file, path(), problem);
}

// The entry holds raw pointers to the field and its ValueType, so both must stay where they are
// until ResolveRefs. The path is saved as text now, because the scopes that make it up are gone by
// then.
void ReadContext::AddPendingRef(void* address, const ValueType& type, std::string target) {
    _pendingRefs.push_back({address, &type, std::move(target), path()});
}

void ReadContext::ResolveRefs(GameObject& root) {
    for (const PendingRef& ref : _pendingRefs) {
        GameObject* object = (ref.target.empty() || ref.target == ".") ? &root : root.FindChild(ref.target);
        if (!object) {
            // The scopes of this reference have closed, so the saved path is logged instead of
            // going through Error, and the count is raised by hand.
            ++_errors;
            _failedRefs.push_back(ref.jsonPath);
            ContentError(_file, ref.jsonPath, "no object \"" + ref.target + "\" in this file");
            continue;
        }
        Object* resolved = ref.type->resolve(*object);
        if (!resolved) {
            ++_errors;
            _failedRefs.push_back(ref.jsonPath);
            ContentError(_file, ref.jsonPath, "\"" + ref.target + "\" has no component of the field's type");
            continue;
        }
        ref.type->setRef(ref.address, resolved);
    }
    _pendingRefs.clear();
}

void ReadContext::AddPendingCheck(const Component& component, const TypeInfo& type) {
    _pendingChecks.push_back({&component, &type, path()});
}

void ReadContext::RunChecks() {
    // Sorted, the failed references inside a component follow one another from its own path on.
    std::sort(_failedRefs.begin(), _failedRefs.end());
    std::vector<ContentProblem> problems;
    for (const PendingCheck& pending : _pendingChecks) {
        // The slash keeps siblings apart: for a component at "/components/1", the path
        // "/components/10/target" is not inside "/components/1/".
        std::string inside = pending.jsonPath + "/";
        // lower_bound finds the first failed path not less than the prefix. Paths that start with
        // the prefix sort from there on in one run, so testing that single entry is enough.
        auto failed = std::lower_bound(_failedRefs.begin(), _failedRefs.end(), inside);
        if (failed != _failedRefs.end() && failed->rfind(inside, 0) == 0) continue;
        problems.clear();
        pending.type->Check(*pending.component, problems);
        for (const ContentProblem& found : problems) {
            ++_errors;
            // Another component is named where it was read in this file; one from a nested
            // template was not, and the checked one stands for it.
            auto other = found.component ? _componentPaths.find(found.component) : _componentPaths.end();
            if (other != _componentPaths.end()) ContentError(_file, other->second, found.problem);
            else ContentError(_file, found.field.empty() ? pending.jsonPath : inside + found.field, found.problem);
        }
    }
    // Dropped after use because the entries hold raw component pointers, which mean nothing once
    // the tree is gone.
    _pendingChecks.clear();
    _componentPaths.clear();
    _failedRefs.clear();
}

std::string NestingTooDeep(const std::string& path) {
    return "reading \"" + path + "\" here would nest files more than " + std::to_string(Resources::kMaxLoadDepth) +
           " deep, each read inside the one before";
}

std::string DescribeJson(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        default: return "an unreadable value";
    }
}

// A break means the JSON has the wrong kind and leads to the shared error at the end; a number of
// the right kind that does not fit returns false with its own error. The address must point at an
// object of the C++ type that belongs to type.kind, as the casts do not check it.
bool ReadValue(const ValueType& type, void* address, const Json& value, ReadContext& context) {
    switch (type.kind) {
        case ValueKind::Bool:
            if (!value.is_boolean()) break;
            *static_cast<bool*>(address) = value.get<bool>();
            return true;
        case ValueKind::Int:
            // 1.0 passes as an integer, while 1.5 does not and is reported as a number where an
            // integer was expected.
            if (!IsWholeNumber(value)) break;
            if (!JsonToInt(value, *static_cast<int*>(address))) {
                context.Error(value.dump() + " is out of range of an integer");
                return false;
            }
            return true;
        case ValueKind::Float:
            if (!value.is_number()) break;
            if (!JsonToFloat(value, *static_cast<float*>(address))) {
                context.Error(value.dump() + " is out of range of a float");
                return false;
            }
            return true;
        case ValueKind::String:
            if (!value.is_string()) break;
            *static_cast<std::string*>(address) = value.get<std::string>();
            return true;
        case ValueKind::Vector2: return ReadFloats(value, &(*static_cast<Vector2*>(address))[0], 2, context, "a vector");
        case ValueKind::Vector3: return ReadFloats(value, &(*static_cast<Vector3*>(address))[0], 3, context, "a vector");
        case ValueKind::Vector4: return ReadFloats(value, &(*static_cast<Vector4*>(address))[0], 4, context, "a vector");
        case ValueKind::Color: return ReadColor(value, *static_cast<Color*>(address), context);
        case ValueKind::Rotation: {
            // Rotations are authored as three Euler angles and stored as a quaternion, so they go
            // through a local vector first.
            Vector3 euler;
            if (!ReadFloats(value, &euler[0], 3, context, "Euler angles")) return false;
            *static_cast<Quaternion*>(address) = math::Euler(euler);
            return true;
        }
        case ValueKind::Enum: return ReadEnum(type, address, value, context);
        case ValueKind::Array: return ReadArray(type, address, value, context);
        case ValueKind::Record: return ReadRecord(type, address, value, context);
        case ValueKind::ObjectRef: return ReadObjectRef(type, address, value, context);
        case ValueKind::AssetRef: return ReadAssetRef(type, address, value, context);
    }
    context.Error("expected " + std::string(type.kind == ValueKind::Int ? "an integer" : "a " + type.name) + ", got " +
                  DescribeJson(value));
    return false;
}

// Goes through the members of the JSON, not the fields of the type, so a field the file leaves out
// keeps the value the instance came with. One bad member is logged and the rest are still read.
void ReadFields(const TypeInfo& type, void* instance, const Json& object, ReadContext& context,
                const std::vector<std::string>& reserved) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
        // Opened before the lookup so that an unknown field is reported under its own key.
        ReadScope scope(context, key);
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            context.Error("unknown field \"" + key + "\" of " + type.name());
            continue;
        }
        void* address = field->address(instance);
        ReadValue(*field->type, address, it.value(), context);
        // The check sees what the field now holds, even when ReadValue refused the JSON and left
        // the old value.
        if (!field->check) continue;
        if (std::string broken = field->check(address); !broken.empty()) context.Error(key + " " + broken);
    }
}

}  // namespace engine
