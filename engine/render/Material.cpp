/*
 * Stores a material's named textures and numbers in two separate lists and finds them by property
 * id. An id is first turned into its name through Shader, then compared with the stored names.
 * Setters add a property that is missing, while getters return a default and add nothing. The
 * overloads taking a name convert it to an id and forward to the others.
 */
#include "engine/render/Material.h"

#include "engine/content/Picture.h"
#include "engine/render/Shader.h"

namespace engine {

void MaterialTexture::Reflect(TypeBuilder<MaterialTexture>& type) {
    type.Field("name", &MaterialTexture::name)
        .Field("texture", &MaterialTexture::texture,
               [](void* address) {
                   // Pictures are decoded only when first drawn: without this a missing one would
                   // show only in a window, as a placeholder.
                   const auto& path = *static_cast<const std::string*>(address);
                   // An empty path means no texture was chosen and is no problem; other paths are
                   // checked as the field is validated.
                   return path.empty() ? std::string() : Picture::Problem(path);
               })
        .Field("scale", &MaterialTexture::scale)
        .Field("offset", &MaterialTexture::offset);
}

void MaterialFloat::Reflect(TypeBuilder<MaterialFloat>& type) {
    type.Field("name", &MaterialFloat::name).Field("value", &MaterialFloat::value);
}

void Material::Reflect(TypeBuilder<Material>& type) {
    type.Field("shader", &Material::shader)
        .Field("color", &Material::color)
        .Field("textures", &Material::textures)
        .Field("floats", &Material::floats);
}

// Materials hold a handful of properties: a linear search by name is cheaper than any index.

const MaterialTexture* Material::FindTexture(int id) const {
    const std::string& name = Shader::PropertyName(id);
    // Without this an id that has no name would match an entry whose name was left empty.
    if (name.empty()) return nullptr;
    for (const MaterialTexture& texture : textures)
        if (texture.name == name) return &texture;
    return nullptr;
}

MaterialTexture* Material::FindTexture(int id) {
    // Casting const away is valid because this overload is called on a non-const material.
    return const_cast<MaterialTexture*>(static_cast<const Material*>(this)->FindTexture(id));
}

// Finds or adds the slot. The reference lasts only until the textures list next grows, so callers
// use it at once.
MaterialTexture& Material::Texture(int id) {
    if (MaterialTexture* found = FindTexture(id)) return *found;
    textures.push_back({});
    textures.back().name = Shader::PropertyName(id);
    return textures.back();
}

const MaterialFloat* Material::FindFloat(int id) const {
    const std::string& name = Shader::PropertyName(id);
    if (name.empty()) return nullptr;
    for (const MaterialFloat& property : floats)
        if (property.name == name) return &property;
    return nullptr;
}

// Covers the two lists only; shader and color are not looked up by id.
bool Material::HasProperty(int id) const { return FindTexture(id) || FindFloat(id); }

void Material::SetTextureScale(int id, const Vector2& scale) {
    // Ids of 0 and below are dropped here, before Texture could add an entry for them.
    if (id > 0) Texture(id).scale = scale;
}

void Material::SetTextureScale(const std::string& name, const Vector2& scale) {
    SetTextureScale(Shader::PropertyToID(name), scale);
}

Vector2 Material::GetTextureScale(int id) const {
    const MaterialTexture* texture = FindTexture(id);
    // The fallback equals the scale of a freshly added slot, so adding one does not change what is
    // read.
    return texture ? texture->scale : Vector2(1, 1);
}

void Material::SetTextureOffset(int id, const Vector2& offset) {
    if (id > 0) Texture(id).offset = offset;
}

Vector2 Material::GetTextureOffset(int id) const {
    const MaterialTexture* texture = FindTexture(id);
    return texture ? texture->offset : Vector2(0, 0);
}

void Material::SetFloat(int id, float value) {
    if (id <= 0) return;
    // The search is shared with the const getter; the material is not const here, so writing
    // through the result is valid.
    if (auto* found = const_cast<MaterialFloat*>(FindFloat(id))) {
        found->value = value;
        return;
    }
    floats.push_back({});
    floats.back().name = Shader::PropertyName(id);
    floats.back().value = value;
}

void Material::SetFloat(const std::string& name, float value) { SetFloat(Shader::PropertyToID(name), value); }

float Material::GetFloat(int id) const {
    const MaterialFloat* found = FindFloat(id);
    // A missing number and a stored 0 read the same.
    return found ? found->value : 0.0f;
}

}  // namespace engine
