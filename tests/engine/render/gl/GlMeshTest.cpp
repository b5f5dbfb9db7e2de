/*
 * Builds the vertices and indices of each listed shape in plain memory and checks their winding
 * and size, with no window needed. Three indices make a triangle; its front is worked out from the
 * vertex order and compared with the stored normals.
 */
#include "engine/render/gl/GlMesh.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::PrimitiveType;
using engine::Vector3;
using engine::gl::GlMesh;
using engine::gl::MeshVertex;

namespace {

// The scene pass culls back faces, so every triangle of every shape must turn its front outwards,
// and each shape must have the size the engine documents.
TEST(GlMeshTest, EveryShapeIsWoundOutwardsAtItsDocumentedSize) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    };
    // The plane is flat, so its height must come out as 0.
    const Case cases[] = {{PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
                          {PrimitiveType::Capsule, {1, 2, 1}},  {PrimitiveType::Cylinder, {1, 2, 1}},
                          {PrimitiveType::Plane, {10, 0, 10}}};
    for (const Case& c : cases) {
        std::vector<MeshVertex> vertices;
        std::vector<unsigned> indices;
        GlMesh::Build(c.type, vertices, indices);
        ASSERT_EQ(indices.size() % 3, 0u);
        int inward = 0, triangles = 0;
        for (size_t t = 0; t < indices.size(); t += 3) {
            const MeshVertex &a = vertices[indices[t]], &b = vertices[indices[t + 1]], &d = vertices[indices[t + 2]];
            // The cross product of two edges points to the side from which the corners run
            // counter-clockwise. Swapping two indices would flip it.
            const Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
            // The length is twice the triangle's area; near zero it has no reliable direction to
            // test.
            if (glm::length(face) < 1e-7f) continue;  // a sliver at a pole
            ++triangles;
            // The sum of the three corner normals stands for outwards. A result of zero, with the
            // face edge-on to them, also counts as wrong.
            if (glm::dot(face, a.normal + b.normal + d.normal) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << "shape " << static_cast<int>(c.type) << ": " << inward << " of " << triangles;
        // The limits start far beyond any shape, so the first vertex replaces both.
        Vector3 low(1e9f), high(-1e9f);
        for (const MeshVertex& v : vertices) low = glm::min(low, v.position), high = glm::max(high, v.position);
        const Vector3 extent = high - low;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(extent[axis], c.size[axis], 0.02f) << "shape " << static_cast<int>(c.type) << " axis " << axis;
    }
}

}  // namespace
