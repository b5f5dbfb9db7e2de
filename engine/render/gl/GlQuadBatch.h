#pragma once

#include <vector>

#include "engine/math/Math.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlShader.h"

namespace engine::gl {

/// A vertex of flat, textured, tinted shapes. `local` is the fragment's offset from the centre of
/// its rounded rectangle and `half` that rectangle's half size, both in pixels, and `radius` its
/// corner radius (0: square corners, no rounding work).
struct QuadVertex {
    Vector3 position;
    Vector2 uv;
    Vector4 color;
    Vector2 local;
    Vector2 half;
    float radius;
};

/// Collects triangles that share a texture (or are plain colour) and draws them in one call: the
/// user interface, text and particles all go through it, in order, with a transform to clip space.
class GlQuadBatch {
public:
    GlQuadBatch();
    ~GlQuadBatch();
    GlQuadBatch(const GlQuadBatch&) = delete;
    GlQuadBatch& operator=(const GlQuadBatch&) = delete;

    std::string Build();
    /// Starts drawing with a transform from the vertices' space to clip space.
    void Begin(const Matrix4& toClip);
    void SetTexture(GLuint texture);
    /// A one-channel texture of coverage: drawn as white with it as alpha, times the tint.
    void SetCoverageTexture(GLuint texture);
    /// Plain colour, the vertices' tint: square, or clipped to the rounded rectangle the vertices
    /// give (a radius above 0), each with its own program.
    void SetSolid();
    /// Two triangles a b c, a c d.
    void Quad(const QuadVertex& a, const QuadVertex& b, const QuadVertex& c, const QuadVertex& d);
    void Triangle(const QuadVertex& a, const QuadVertex& b, const QuadVertex& c);
    void Flush();
    int drawCalls() const { return _drawCalls; }
    void ResetCounters() { _drawCalls = 0; }

private:
    enum class Fill { Solid, Rounded, Textured };
    void Use(GLuint texture, bool coverage);
    /// Under SetSolid, the program the next shape needs: rounded when its corners are.
    void Switch(float radius);

    GlShader _shaders[3];
    GLuint _vao = 0, _vbo = 0;
    Fill _fill = Fill::Textured;
    bool _solid = false;
    GLuint _texture = 0;
    bool _coverage = false;
    Matrix4 _toClip{1};
    std::vector<QuadVertex> _vertices;
    int _drawCalls = 0;
};

}  // namespace engine::gl
