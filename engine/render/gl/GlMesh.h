#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

/// A vertex of a lit shape.
struct MeshVertex {
    Vector3 position;
    Vector3 normal;
};

/// Triangles of a shape on the GPU (attribute 0 position, 1 normal).
class GlMesh {
public:
    GlMesh() = default;
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void Upload(const std::vector<MeshVertex>& vertices, const std::vector<unsigned>& indices);
    void Draw() const;
    /// Bytes of its vertex and index buffers.
    size_t bytes() const { return _bytes; }

    /// The vertices and triangles of an engine shape, at the sizes MeshRenderer documents.
    static void Build(PrimitiveType type, std::vector<MeshVertex>& vertices, std::vector<unsigned>& indices);

private:
    GLuint _vao = 0, _vbo = 0, _ebo = 0;
    GLsizei _count = 0;
    size_t _bytes = 0;
};

}  // namespace engine::gl
