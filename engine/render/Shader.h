#pragma once

#include <string>

namespace engine {

/// Names of material properties ("_MainTex", "_Noise") as small ids, so per-frame code sets them
/// without string work. Ids are fixed for the run and never reused; 0 is no property.
class Shader {
public:
    static int PropertyToID(const std::string& name);
    /// The name behind an id, or "" for an unknown id.
    static const std::string& PropertyName(int id);
};

}  // namespace engine
