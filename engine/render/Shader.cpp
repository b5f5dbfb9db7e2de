#include "engine/render/Shader.h"

#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Never reset with the statics of a World: game classes keep ids in class-wide constants.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{""};
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

}  // namespace

int Shader::PropertyToID(const std::string& name) {
    if (name.empty()) return 0;
    PropertyNames& names = Names();
    auto [it, added] = names.ids.emplace(name, static_cast<int>(names.names.size()));
    if (added) names.names.push_back(name);
    return it->second;
}

const std::string& Shader::PropertyName(int id) {
    const PropertyNames& names = Names();
    return id > 0 && id < static_cast<int>(names.names.size()) ? names.names[id] : names.names[0];
}

}  // namespace engine
