/*
 * Collects triangles in memory and draws them in one call when the program, texture or transform
 * has to change. Callers go through Build once, then Begin, one of the Set methods, shapes, and a
 * closing Flush, without which the last shapes stay pending. Pending vertices are drawn with the
 * state held at the time of Flush, so whatever changes that state flushes first. Three programs
 * share one vertex shader and one vertex layout.
 */
#include "engine/render/gl/GlQuadBatch.h"

#include <algorithm>
#include <cstddef>

namespace engine::gl {
namespace {

// The locations must match the attributes that Build sets up from QuadVertex.
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in float aRadius;
uniform mat4 uToClip;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalf;
out float vRadius;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vHalf = aHalf;
    vRadius = aRadius;
    gl_Position = uToClip * vec4(aPosition, 1.0);
}
)";

// Three programs, so that each pixel does only the work its shape needs (llvmpipe runs every
// instruction of a shader, branches or not): a plain colour, a colour clipped to a rounded
// rectangle, and a texture (or a texture of coverage) times the tint.
const char* kSolidFragment = R"(
in vec4 vColor;
out vec4 outColor;
void main() {
    if (vColor.a <= 0.002) discard;
    outColor = vColor;
}
)";

// For half (20, 10), radius 4 and local (20, 0), q is (4, -6) and d is 4 + 0 - 4 = 0: on the edge,
// where alpha is halved. When both halves equal the radius, the shape is a circle.
const char* kRoundedFragment = R"(
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalf;
in float vRadius;
out vec4 outColor;
void main() {
    vec4 color = vColor;
    // Distance to a rounded rectangle, anti-aliased over about one pixel.
    vec2 q = abs(vLocal) - vHalf + vec2(vRadius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
    color.a *= clamp(0.5 - d / max(fwidth(d), 0.0001), 0.0, 1.0);
    if (color.a <= 0.002) discard;
    outColor = color;
}
)";

const char* kTexturedFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
out vec4 outColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    if (uCoverage != 0) texel = vec4(1.0, 1.0, 1.0, texel.r);
    vec4 color = texel * vColor;
    if (color.a <= 0.002) discard;
    outColor = color;
}
)";

}  // namespace

GlQuadBatch::GlQuadBatch() = default;

GlQuadBatch::~GlQuadBatch() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
}

std::string GlQuadBatch::Build() {
    // All three programs are built before the first error is looked at.
    for (std::string error : {_shaders[static_cast<int>(Fill::Solid)].Build("interface", kVertex, kSolidFragment),
                              _shaders[static_cast<int>(Fill::Rounded)].Build("rounded interface", kVertex, kRoundedFragment),
                              _shaders[static_cast<int>(Fill::Textured)].Build("textured interface", kVertex,
                                                                               kTexturedFragment)})
        if (!error.empty()) return error;
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const GLsizei stride = sizeof(QuadVertex);
    // Each pointer records the buffer bound at this moment, so _vbo has to be bound before these
    // calls.
    auto attribute = [&](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(QuadVertex, position));
    attribute(1, 2, offsetof(QuadVertex, uv));
    attribute(2, 4, offsetof(QuadVertex, color));
    attribute(3, 2, offsetof(QuadVertex, local));
    attribute(4, 2, offsetof(QuadVertex, half));
    attribute(5, 1, offsetof(QuadVertex, radius));
    glBindVertexArray(0);
    return "";
}

void GlQuadBatch::Begin(const Matrix4& toClip) {
    // Shapes still pending belong to the old transform and must be drawn before it is replaced.
    Flush();
    _toClip = toClip;
}

void GlQuadBatch::SetTexture(GLuint texture) { Use(texture, false); }

void GlQuadBatch::SetCoverageTexture(GLuint texture) { Use(texture, true); }

void GlQuadBatch::SetSolid() {
    // Only noted here: the next shape's radius decides the program in Switch. Going back to the
    // same texture before any shape is added therefore costs no draw call.
    _solid = true;
}

void GlQuadBatch::Use(GLuint texture, bool coverage) {
    _solid = false;
    // The fill is compared too, because _texture keeps its old value while plain shapes are drawn.
    if (_fill == Fill::Textured && texture == _texture && coverage == _coverage) return;
    Flush();
    _fill = Fill::Textured;
    _texture = texture;
    _coverage = coverage;
}

// Does nothing for textured shapes, whose radius is ignored. Alternating square and rounded shapes
// costs a draw call at each change.
void GlQuadBatch::Switch(float radius) {
    if (!_solid) return;
    const Fill fill = radius > 0 ? Fill::Rounded : Fill::Solid;
    if (fill == _fill) return;
    Flush();
    _fill = fill;
}

void GlQuadBatch::Quad(const QuadVertex& a, const QuadVertex& b, const QuadVertex& c, const QuadVertex& d) {
    // One corner with a radius is enough to pick the rounded program for the whole shape.
    Switch(std::max({a.radius, b.radius, c.radius, d.radius}));
    _vertices.insert(_vertices.end(), {a, b, c, a, c, d});
}

void GlQuadBatch::Triangle(const QuadVertex& a, const QuadVertex& b, const QuadVertex& c) {
    Switch(std::max({a.radius, b.radius, c.radius}));
    _vertices.insert(_vertices.end(), {a, b, c});
}

void GlQuadBatch::Flush() {
    // Makes a repeated Flush free, so the state changes above can call it without a test and
    // drawCalls counts real draws only.
    if (_vertices.empty()) return;
    const GlShader& shader = _shaders[static_cast<int>(_fill)];
    shader.Use();
    shader.Set("uToClip", _toClip);
    if (_fill == Fill::Textured) {
        shader.Set("uTexture", 0);
        shader.Set("uCoverage", _coverage ? 1 : 0);
        // Unit 0 matches the value given to uTexture.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _texture);
    }
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(QuadVertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    ++_drawCalls;
    // Keeps the vector's capacity for the next batch.
    _vertices.clear();
}

}  // namespace engine::gl
