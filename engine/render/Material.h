#pragma once

#include <string>
#include <vector>

#include "engine/content/TypeInfo.h"
#include "engine/math/Math.h"

namespace engine {

/// A texture slot of a material: its property name, the texture and its tiling.
struct MaterialTexture {
    ENGINE_REFLECT(MaterialTexture, engine::NoBase)
    std::string name;     ///< property name, e.g. "_MainTex"
    std::string texture;  ///< content path of the picture, e.g. "Textures/Laser"
    Vector2 scale{1, 1};
    Vector2 offset{0, 0};
};

/// A number property of a material.
struct MaterialFloat {
    ENGINE_REFLECT(MaterialFloat, engine::NoBase)
    std::string name;
    float value = 0;
};

/// How a renderer is drawn: a shader, a main colour and named properties. Each renderer owns its
/// own copy, so changing it affects that renderer only. Properties are looked up by the ids of
/// Shader::PropertyToID; setting one the material lacks adds it.
struct Material {
    ENGINE_REFLECT(Material, engine::NoBase)
    std::string shader = "Standard";
    Color color;
    std::vector<MaterialTexture> textures;
    std::vector<MaterialFloat> floats;

    bool HasProperty(int id) const;
    void SetTextureScale(int id, const Vector2& scale);
    void SetTextureScale(const std::string& name, const Vector2& scale);
    /// (1, 1) for a texture property the material lacks.
    Vector2 GetTextureScale(int id) const;
    void SetTextureOffset(int id, const Vector2& offset);
    Vector2 GetTextureOffset(int id) const;
    void SetFloat(int id, float value);
    void SetFloat(const std::string& name, float value);
    /// 0 for a number property the material lacks.
    float GetFloat(int id) const;

private:
    MaterialTexture* FindTexture(int id);
    const MaterialTexture* FindTexture(int id) const;
    MaterialTexture& Texture(int id);
    const MaterialFloat* FindFloat(int id) const;
};

}  // namespace engine
