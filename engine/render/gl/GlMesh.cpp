/*
 * Generates the triangles of the engine's built-in shapes and keeps them in GPU buffers for
 * indexed drawing. Build picks a builder by type, and the builders append to the caller's lists,
 * offsetting their indices by the vertices already there so that parts can be joined. Upload
 * copies the lists to the GPU and records the index count that Draw uses. Every OpenGL call here,
 * the destructor's too, needs the context current.
 */
#include "engine/render/gl/GlMesh.h"

#include <cmath>
#include <cstddef>

namespace engine::gl {
namespace {

using Vertices = std::vector<MeshVertex>;
using Indices = std::vector<unsigned>;

// Every triangle is wound counter-clockwise seen from outside, in a right-handed sense: the cross
// product of its first two edges points along its normal.
void AddQuad(Vertices& v, Indices& i, Vector3 origin, Vector3 right, Vector3 up, Vector3 normal) {
    // With four vertices already in the list, the new indices are 4 5 6 and 4 6 7.
    unsigned base = static_cast<unsigned>(v.size());
    v.push_back({origin, normal});
    v.push_back({origin + right, normal});
    v.push_back({origin + right + up, normal});
    v.push_back({origin + up, normal});
    i.insert(i.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Faces share no vertices, since each needs its own normal: 24 vertices and 36 indices in all.
void BuildCube(Vertices& v, Indices& i) {
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a) {
        // Taking the axes in cyclic order makes u x w equal n: for a = 1 that is z x x = y.
        Vector3 n = axes[a], u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
        AddQuad(v, i, n * 0.5f - u * 0.5f - w * 0.5f, u, w, n);
        // The opposite face swaps its edges, as w x u gives -n and so keeps the winding outward.
        AddQuad(v, i, -n * 0.5f - u * 0.5f - w * 0.5f, w, u, -n);
    }
}

// A surface of revolution about y: rings of (radius, height, normal's radial and y parts).
struct Ring {
    // The normal is given apart from the radius because the two are unrelated on a straight wall:
    // a cylinder's normal is (1, 0) at any radius.
    float radius, y, normalRadial, normalY;
};

// Rings must run from low to high y; the other way round, the triangles would face inwards.
void BuildRevolved(const std::vector<Ring>& rings, int segments, Vertices& v, Indices& i) {
    unsigned base = static_cast<unsigned>(v.size());
    for (const Ring& ring : rings) {
        // The last column repeats the first one's position, so a + 1 and b + 1 below need no
        // wrap-around.
        for (int s = 0; s <= segments; ++s) {
            float angle = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(angle), sn = std::sin(angle);
            v.push_back({{ring.radius * c, ring.y, ring.radius * sn},
                         glm::normalize(Vector3(ring.normalRadial * c, ring.normalY, ring.normalRadial * sn) + Vector3(0, 1e-6f, 0))});
        }
    }
    unsigned stride = static_cast<unsigned>(segments + 1);
    for (unsigned r = 0; r + 1 < rings.size(); ++r) {
        for (unsigned s = 0; s < stride - 1; ++s) {
            // With 24 segments the stride is 25, so the first cell is 0 25 1 and 1 25 26.
            unsigned a = base + r * stride + s, b = a + stride;
            i.insert(i.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
}

// Gives steps + 1 rings, bottom to top as BuildRevolved needs. At the pole the radius is
// practically 0, so half the triangles there have no area.
std::vector<Ring> Hemisphere(float radius, float centreY, bool top, int steps) {
    std::vector<Ring> rings;
    for (int k = 0; k <= steps; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(steps);
        float angle = top ? t * math::kPi * 0.5f : -math::kPi * 0.5f + t * math::kPi * 0.5f;
        rings.push_back({radius * std::cos(angle), centreY + radius * std::sin(angle), std::cos(angle), std::sin(angle)});
    }
    return rings;
}

// Both hemispheres keep their equator ring, and the band between the two is the straight body.
// With halfBody 0 the rings coincide and a sphere of radius 0.5 is left; with 0.5 the shape
// reaches from y -1 to 1.
void BuildCapsule(float halfBody, Vertices& v, Indices& i) {
    std::vector<Ring> rings = Hemisphere(0.5f, -halfBody, false, 8);
    for (const Ring& ring : Hemisphere(0.5f, halfBody, true, 8)) rings.push_back(ring);
    BuildRevolved(rings, 24, v, i);
}

void AddDisc(float y, bool up, int segments, Vertices& v, Indices& i) {
    unsigned centre = static_cast<unsigned>(v.size());
    Vector3 normal(0, up ? 1 : -1, 0);
    v.push_back({{0, y, 0}, normal});
    for (int s = 0; s <= segments; ++s) {
        float angle = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        v.push_back({{0.5f * std::cos(angle), y, 0.5f * std::sin(angle)}, normal});
    }
    for (unsigned s = 0; s < static_cast<unsigned>(segments); ++s) {
        // Growing angles turn from +x to +z, which is clockwise seen from above, so the upward
        // disc takes its rim vertices in reverse.
        if (up) i.insert(i.end(), {centre, centre + s + 2, centre + s + 1});
        else i.insert(i.end(), {centre, centre + s + 1, centre + s + 2});
    }
}

void BuildCylinder(Vertices& v, Indices& i) {
    BuildRevolved({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, 24, v, i);
    AddDisc(1, true, 24, v, i);
    AddDisc(-1, false, 24, v, i);
}

}  // namespace

GlMesh::~GlMesh() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ebo) glDeleteBuffers(1, &_ebo);
}

void GlMesh::Upload(const std::vector<MeshVertex>& vertices, const std::vector<unsigned>& indices) {
    if (!_vao) {
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ebo);
    }
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    // The vertex array remembers this binding, so it must be bound first; Draw then needs the
    // vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)), indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
    _count = static_cast<GLsizei>(indices.size());
    _bytes = vertices.size() * sizeof(MeshVertex) + indices.size() * sizeof(unsigned);
}

void GlMesh::Draw() const {
    glBindVertexArray(_vao);
    glDrawElements(GL_TRIANGLES, _count, GL_UNSIGNED_INT, nullptr);
}

// Appends to both lists and does not clear them.
void GlMesh::Build(PrimitiveType type, std::vector<MeshVertex>& vertices, std::vector<unsigned>& indices) {
    switch (type) {
        case PrimitiveType::Cube: BuildCube(vertices, indices); break;
        case PrimitiveType::Sphere: BuildCapsule(0, vertices, indices); break;
        case PrimitiveType::Capsule: BuildCapsule(0.5f, vertices, indices); break;
        case PrimitiveType::Cylinder: BuildCylinder(vertices, indices); break;
        // x by -z gives an edge product along +y: a single 10 by 10 face, seen from above only
        // when culling is on.
        case PrimitiveType::Plane: AddQuad(vertices, indices, {-5, 0, 5}, {10, 0, 0}, {0, 0, -10}, {0, 1, 0}); break;
    }
}

}  // namespace engine::gl
