/*
 * Draws a World's frame with OpenGL. Render derives a View from the main camera, has GatherShapes
 * sort the meshes into index lists over _shapes, and runs the passes in a fixed order: shadow map,
 * depth of opaque interface panels, opaque shapes, sky, see-through shapes, lines, particles,
 * canvases. The passes lean on the depth, blend and culling state that Render sets between them,
 * so moving one means checking that state. Initialize must have returned "" before. Particles,
 * panels and canvases share _batch, which has to be flushed before such state changes.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/SkyTiles.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine::gl {
namespace {

// The look: a high sun from behind the player's left shoulder, a bright sky and a warm ground bounce.
const Vector3 kToSun = glm::normalize(Vector3(-0.35f, 0.9f, -0.4f));
// Sun and ambient light add up: a white floor in full sun gets 0.42 + 0.62 * 0.86, about 0.95, in
// red before the edge glow.
const Vector3 kSunColor(0.62f, 0.57f, 0.5f);
const Vector3 kSkyAmbient(0.42f, 0.48f, 0.58f);
// Mixed with the sky's by how far a normal points up: a wall takes half of each, 0.38 in red.
const Vector3 kGroundAmbient(0.34f, 0.32f, 0.3f);
constexpr float kShadowExtent = 18;  // metres each side of what the camera looks at

// Lighting is worked out per vertex (the shapes are smooth or flat, so little is lost) and only
// the shadow and the floor grid per pixel: llvmpipe pays for every fragment instruction.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLight;
uniform vec4 uColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCamera;
uniform vec3 uHorizon;
out vec3 vAmbient;
out vec3 vSun;
out vec3 vShadow;
out vec2 vFloor;
out float vFloorWeight;
out float vFog;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(mat3(uNormalMatrix) * aNormal);
    float facing = max(dot(n, uToSun), 0.0);
    vec3 toEye = normalize(uCamera - world.xyz);
    float edge = 1.0 - max(dot(n, toEye), 0.0);
    vAmbient = uColor.rgb * mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + edge * edge * edge * 0.18 * uHorizon;
    vSun = uColor.rgb * uSunColor * facing;
    // The light's projection is orthographic (w stays 1), so where the point falls in the shadow
    // map, and the depth it is compared with, are linear across a triangle: worked out here once.
    vec3 light = (uLight * world).xyz * 0.5 + 0.5;
    vShadow = vec3(light.xy, light.z - mix(0.0025, 0.0006, facing));
    vFloor = world.xz;
    vFloorWeight = n.y > 0.999 ? 1.0 : 0.0;
    vFog = clamp((distance(uCamera, world.xyz) - 40.0) / 80.0, 0.0, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Points beyond the light's far plane count as lit. For the grid, cell is the distance to the
// nearest whole metre counted in pixels: within half a pixel of a line the colour drops to 0.9,
// and from 1.5 pixels on it is unchanged. Fog fades towards the sky's horizon colour, so far
// shapes merge with it.
const char* kLitFragment = R"(
in vec3 vAmbient;
in vec3 vSun;
in vec3 vShadow;
in vec2 vFloor;
in float vFloorWeight;
in float vFog;
uniform float uAlpha;
uniform vec3 uHorizon;
uniform sampler2DShadow uShadow;
out vec4 outColor;
void main() {
    // One linear-filtered comparison already blends the four nearest texels.
    float lit = vShadow.z > 1.0 ? 1.0 : texture(uShadow, vShadow);
    vec3 color = vAmbient + vSun * lit;
    // A faint metre grid on floors (facing straight up) shows how fast things move.
    if (vFloorWeight > 0.999) {  // every corner of the triangle faces up
        vec2 cell = abs(fract(vFloor + 0.5) - 0.5) / max(fwidth(vFloor), vec2(0.0001));
        color *= mix(0.9, 1.0, clamp(min(cell.x, cell.y) - 0.5, 0.0, 1.0));
    }
    outColor = vec4(mix(color, uHorizon, vFog), uAlpha);
}
)";

// Light and model matrices arrive multiplied, so each vertex costs one transform.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightModel;
void main() { gl_Position = uLightModel * vec4(aPosition, 1.0); }
)";

// Depth only: no colour to write, so the rasteriser has no shading to do.
const char* kDepthFragment = R"(
void main() {}
)";

// The sky lies at this depth, behind everything the view's far plane keeps but just before it.
constexpr float kSkyDepth = 0.9999f;

// The ray through each corner of the sky's rectangles, from the camera to the far plane. Every
// point of that plane lies at the same depth, so the ray interpolates across the screen exactly,
// and the pixels are spared a matrix and a division each.
const char* kSkyVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uInverseViewProj;
uniform vec3 uCamera;
uniform float uDepth;
out vec3 vRay;
void main() {
    vec2 ndc = aCorner;
    vec4 far = uInverseViewProj * vec4(ndc, 1.0, 1.0);
    vRay = far.xyz / far.w - uCamera;
    gl_Position = vec4(ndc, uDepth, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
out vec4 outColor;
void main() {
    vec3 direction = normalize(vRay);
    float h = direction.y;
    // Cheap curves (llvmpipe pays dearly for pow): a square root towards the zenith, and the
    // sun's glow as the 32nd power by squaring.
    vec3 color = h > 0.0 ? mix(uHorizon, uZenith, sqrt(h)) : mix(uHorizon, uGround, sqrt(-h));
    float glow = max(dot(direction, uToSun), 0.0);
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    color += vec3(1.0, 0.95, 0.8) * glow * 0.35;
    outColor = vec4(color, 1.0);
}
)";

// There is no model matrix, as DrawLine has already put the points in world space.
const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// vUv.y runs from 0 at one edge of the ribbon to 1 at the other. Alpha is full between 0.175 and
// 0.825 and falls smoothly to 0 at the edges. A white texture leaves the colour as it is.
const char* kLineFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uMain;
uniform sampler2D uNoise;
uniform vec4 uMainTiling;
uniform vec4 uNoiseTiling;
out vec4 outColor;
void main() {
    vec4 color = vColor * texture(uMain, vUv * uMainTiling.xy + uMainTiling.zw);
    color.rgb *= texture(uNoise, vUv * uNoiseTiling.xy + uNoiseTiling.zw).rgb;
    // Brighter along the ribbon's middle, softer at its edges.
    float across = 1.0 - abs(vUv.y * 2.0 - 1.0);
    color.a *= smoothstep(0.0, 0.35, across);
    if (color.a <= 0.002) discard;
    outColor = color;
}
)";

// Its layout must match the three attributes set for _lineVao in Initialize. uv.x runs along the
// line and uv.y across it, both from 0 to 1.
struct LineVertex {
    Vector3 position;
    Vector4 color;
    Vector2 uv;
};

Vector3 ToVector3(const Color& c) { return {c.r, c.g, c.b}; }

// Scrambles a seed into a number from 0 to 1, the same for the same seed, so a particle keeps its
// direction and size from frame to frame without storing them. Only 24 bits are kept, as many as a
// float holds exactly.
float Hash(uint32_t seed) {
    seed ^= seed >> 16;
    seed *= 0x7feb352dU;
    seed ^= seed >> 15;
    seed *= 0x846ca68bU;
    seed ^= seed >> 16;
    return static_cast<float>(seed & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Scale in xy and offset in zw, as the line shader reads them. A property the material lacks gives
// 1 and 0, which leaves the coordinates unchanged.
Vector4 Tiling(const Material& material, const char* name) {
    const int id = Shader::PropertyToID(name);
    if (!material.HasProperty(id)) return {1, 1, 0, 0};
    const Vector2 scale = material.GetTextureScale(id), offset = material.GetTextureOffset(id);
    return {scale.x, scale.y, offset.x, offset.y};
}

// Points into the material's own list, so it holds only while that list is unchanged; null when
// the name is absent.
const MaterialTexture* FindTexture(const Material& material, const char* name) {
    for (const MaterialTexture& texture : material.textures)
        if (texture.name == name) return &texture;
    return nullptr;
}

}  // namespace

GlRenderer::GlRenderer() : _ui(_batch, _textures) {}

// Needs the context still current.
GlRenderer::~GlRenderer() {
    if (_shadowMap) glDeleteTextures(1, &_shadowMap);
    if (_shadowFramebuffer) glDeleteFramebuffers(1, &_shadowFramebuffer);
    if (_skyVao) glDeleteVertexArrays(1, &_skyVao);
    if (_skyVbo) glDeleteBuffers(1, &_skyVbo);
    if (_lineVao) glDeleteVertexArrays(1, &_lineVao);
    if (_lineVbo) glDeleteBuffers(1, &_lineVbo);
}

GpuMemory GlRenderer::memory() const {
    GpuMemory memory;
    memory.textures = _textures.bytes();
    memory.fontAtlases = _ui.fontBytes();
    // Slots are empty until Initialize has filled them.
    for (const auto& mesh : _meshes)
        if (mesh) memory.meshes += mesh->bytes();
    // Counts four bytes a texel for the 24-bit depth format.
    if (_shadowMap) memory.shadowMap = static_cast<size_t>(kShadowSize) * kShadowSize * 4;
    return memory;
}

// Answers "" or the first problem that makes drawing impossible. Missing fonts are not one: they
// are logged and the text falls back to boxes.
std::string GlRenderer::Initialize() {
    for (std::string error : {_lit.Build("lit", kLitVertex, kLitFragment),
                              _depth.Build("shadow", kDepthVertex, kDepthFragment),
                              _sky.Build("sky", kSkyVertex, kSkyFragment), _line.Build("line", kLineVertex, kLineFragment),
                              _batch.Build()})
        if (!error.empty()) return error;

    // The enum's value is the slot in _meshes, here and in the draw passes, so the types have to
    // run from 0 to 4; a new shape needs this count raised as well as a case in GlMesh::Build and
    // HalfSize.
    for (int type = 0; type < 5; ++type) {
        std::vector<MeshVertex> vertices;
        std::vector<unsigned> indices;
        GlMesh::Build(static_cast<PrimitiveType>(type), vertices, indices);
        _meshes[type] = std::make_unique<GlMesh>();
        _meshes[type]->Upload(vertices, indices);
    }

    glGenTextures(1, &_shadowMap);
    glBindTexture(GL_TEXTURE_2D, _shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Linear filtering together with the compare mode below lets one lookup return a blend of
    // neighbouring comparisons, not of depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Needed for the sampler2DShadow in the lit program: a lookup gives 1 where the point's depth
    // is at most the stored one, so lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowMap, 0);
    // The framebuffer has depth only; without a colour target, drawing and reading colour are both
    // switched off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) return "the shadow map's framebuffer is incomplete";

    glGenVertexArrays(1, &_skyVao);
    glGenBuffers(1, &_skyVbo);
    glBindVertexArray(_skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, _skyVbo);
    glEnableVertexAttribArray(0);
    // The attribute takes its data from the buffer bound now, so _skyVbo must be bound before
    // this, and _lineVbo before the line's attributes below.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vector2), nullptr);
    glGenVertexArrays(1, &_lineVao);
    glGenBuffers(1, &_lineVbo);
    glBindVertexArray(_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, _lineVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, uv)));
    glBindVertexArray(0);

    std::string fonts = _ui.LoadFonts();
    if (!fonts.empty()) Log::Error("Cannot load " + fonts + "; text is drawn as boxes");
    // Drains what the setup raised, so that the first frame does not report it.
    CheckErrors();
    return "";
}

// Turns a camera into matrices, an eye position, a sky colour and a focus for the shadows. With no
// camera it looks down at 40 degrees from (0, 10, -10).
GlRenderer::View GlRenderer::MakeView(const Camera* camera, float aspect) const {
    View view;
    float fov = 60, nearPlane = 0.3f, farPlane = 1000;
    Quaternion rotation = math::Identity();
    if (camera) {
        view.position = camera->transform().position();
        rotation = camera->transform().rotation();
        // At 0 or 180 degrees the perspective matrix would break down.
        fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
        nearPlane = camera->nearClipPlane;
        farPlane = camera->farClipPlane;
        view.sky = camera->backgroundColor;
    } else {
        view.position = {0, 10, -10};
        rotation = math::Euler(40, 0, 0);
        view.sky = Color{0.4f, 0.65f, 0.95f, 1};
    }
    // The inverse of the camera's position and rotation alone: any scale on its transform is left
    // out.
    view.view = glm::inverse(glm::translate(Matrix4(1), view.position) * glm::mat4_cast(rotation));
    // Zero marks a perspective view; the floor of 0.01 keeps an orthographic one from having no
    // height.
    const float half = camera && camera->orthographic ? std::max(camera->orthographicSize, 0.01f) : 0;
    const Matrix4 projection = half > 0 ? glm::orthoLH_NO(-half * aspect, half * aspect, -half, half, nearPlane, farPlane)
                                        : glm::perspectiveLH_NO(fov * math::kDeg2Rad, aspect, nearPlane, farPlane);
    view.viewProj = projection * view.view;
    // Shadows cover what the camera looks at: where its axis meets the ground, or a little ahead.
    const Vector3 forward = rotation * math::kForward;
    float distance = 15;
    // From 10 m up, pitched 40 degrees down, forward.y is about -0.64 and the ground is 15.6 m
    // away. The limits keep a nearly level view from throwing the shadows far off, and a camera
    // below the ground, whose result is negative, gets 2.
    if (forward.y < -0.05f) distance = std::clamp(-view.position.y / forward.y, 2.0f, 40.0f);
    view.focus = view.position + forward * distance;
    return view;
}

// The light's eye stands 60 m from the focus towards the sun and sees depths 1 to 150, so the box
// holds what lies up to 59 m before the focus and 90 m behind it. Sideways it is 36 m wide. Moving
// the focus moves the whole box.
Matrix4 GlRenderer::LightMatrix(const View& view) const {
    const Matrix4 lightView = glm::lookAtLH(view.focus + kToSun * 60.0f, view.focus, Vector3(0, 1, 0));
    return glm::orthoLH_NO(-kShadowExtent, kShadowExtent, -kShadowExtent, kShadowExtent, 1.0f, 150.0f) * lightView;
}

void GlRenderer::Render(World& world, int width, int height) {
    _stats = FrameStats{};
    _batch.ResetCounters();
    // A window without width or height must not divide by zero.
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    const View view = MakeView(Camera::main(), aspect);
    const Matrix4 light = LightMatrix(view);

    // Comes first, since every mesh pass and the sky read the lists it fills.
    GatherShapes(world, view, light);

    // Clearing depth obeys this mask, so it has to be on before both clears.
    glDepthMask(GL_TRUE);
    // The view's and the light's projections are both left-handed (z forward), which turns
    // outward faces clockwise on screen and in the shadow map.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    DrawShadows(light);
    // Set after the shadow pass, which leaves the viewport at the shadow map's size.
    glViewport(0, 0, width, height);
    // The sky covers every pixel the shapes leave, so only depth needs clearing.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Panels must leave their depth whichever way their quads are wound.
    glDisable(GL_CULL_FACE);
    // Before the shapes, or there would be no depth yet to turn their pixels away.
    DrawOccluders(world);
    glEnable(GL_CULL_FACE);
    DrawMeshes(view, light, _opaque);
    // Stays off for the rest of the frame, so see-through shapes show their far sides as well.
    glDisable(GL_CULL_FACE);
    // The sky after the opaque shapes, at the far plane: only the pixels they left are shaded.
    DrawSky(view, width, height);
    // Blending mixes with what is already there, so the opaque shapes and the sky must be finished
    // by now.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that drawing over an opaque pixel keeps it opaque: 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, where the colour's factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawMeshes(view, light, _seeThrough);

    // Effects and world-space interface: tested against the scene's depth, not written to it.
    glDepthMask(GL_FALSE);
    for (LineRenderer* line : world.FindObjectsOfType<LineRenderer>())
        if (line->isVisible() && line->positionCount() >= 2) DrawLine(*line, view);
    DrawParticles(world, view);
    DrawCanvases(world, view, width, height);
    glDepthMask(GL_TRUE);
    // The batch counts its own calls; they are added once, after its last flush.
    _stats.drawCalls += _batch.drawCalls();
    CheckErrors();
}

namespace {

// The six planes of what a projection keeps (x, y and z within -w … w), pointing inwards.
std::array<Vector4, 6> ClipPlanes(const Matrix4& m) {
    // glm indexes by column first, so each row is gathered across the four columns. Row3 + row0
    // then stands for x >= -w, row3 - row0 for x <= w, and so on for y and z.
    const Vector4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<Vector4, 6> planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    // With normals of length 1, the dot product in SphereInside is a distance in world units and
    // can be compared with a radius.
    for (Vector4& plane : planes) plane /= glm::length(Vector3(plane));
    return planes;
}

// False only when the sphere lies wholly behind one plane. A sphere near a corner may pass though
// it is outside, which costs a draw but hides nothing.
bool SphereInside(const std::array<Vector4, 6>& planes, const Vector3& centre, float radius) {
    for (const Vector4& plane : planes)
        if (glm::dot(Vector3(plane), centre) + plane.w < -radius) return false;
    return true;
}

// Half size of each built-in shape (see PrimitiveType).
Vector3 HalfSize(PrimitiveType type) {
    // These must agree with what GlMesh::Build makes, or shapes would vanish at the screen's
    // edges: a capsule's 0.5 of body and 0.5 of cap give the height of 1.
    switch (type) {
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder: return {0.5f, 1, 0.5f};
        case PrimitiveType::Plane: return {5, 0, 5};
        default: return {0.5f, 0.5f, 0.5f};
    }
}

}  // namespace

// What the camera cannot see is not drawn, and what lies outside the shadow map's box casts
// nothing into it. Opaque shapes go nearest first, so that the depth test turns away the pixels
// of what they hide before they are shaded.
void GlRenderer::GatherShapes(World& world, const View& view, const Matrix4& light) {
    _shapes.clear();
    _opaque.clear();
    _seeThrough.clear();
    _casters.clear();
    const std::array<Vector4, 6> inView = ClipPlanes(view.viewProj), inShadowMap = ClipPlanes(light);
    // The view looks along its z axis (left-handed): its third row is the camera's forward.
    const Vector3 forward(view.view[0][2], view.view[1][2], view.view[2][2]);
    for (MeshRenderer* mesh : world.FindObjectsOfType<MeshRenderer>()) {
        // A fully transparent shape is left out of every list, the shadow casters included.
        if (!mesh->isVisible() || mesh->color().a <= 0) continue;
        Shape shape{mesh, mesh->transform().localToWorldMatrix(), {}, 0, 0};
        // The shapes are built around their origin, so the matrix's translation is their centre.
        shape.centre = Vector3(shape.model[3]);
        const Vector3 half = HalfSize(mesh->mesh);
        // Adding the absolute axes gives the half size of an upright box around the turned shape,
        // and its diagonal is the sphere's radius. A cube scaled by 2 has a reach of (1, 1, 1) and
        // a radius of about 1.73.
        const Vector3 reach = glm::abs(Vector3(shape.model[0])) * half.x + glm::abs(Vector3(shape.model[1])) * half.y +
                              glm::abs(Vector3(shape.model[2])) * half.z;
        shape.radius = glm::length(reach);
        // Measured along the view's axis, as the depth buffer orders things, not as the distance
        // to the eye.
        shape.depth = glm::dot(shape.centre - view.position, forward);
        const int index = static_cast<int>(_shapes.size());
        _shapes.push_back(shape);
        // Tested before the view is, because a shape off the screen can still throw its shadow
        // into it. Shapes with alpha from 0.5 up to 1 cast a full shadow although they are drawn
        // blended.
        if (mesh->color().a >= 0.5f && SphereInside(inShadowMap, shape.centre, shape.radius)) _casters.push_back(index);
        if (!SphereInside(inView, shape.centre, shape.radius)) {
            ++_stats.culled;
            continue;
        }
        (mesh->color().a < 1 ? _seeThrough : _opaque).push_back(index);
    }
    // Counts culled shapes too.
    _stats.meshes = static_cast<int>(_shapes.size());
    _stats.shadowCasters = static_cast<int>(_casters.size());
    // The lists hold indices, so only integers move. Shapes at equal depth keep the order they
    // were found in.
    std::stable_sort(_opaque.begin(), _opaque.end(), [&](int a, int b) { return _shapes[a].depth < _shapes[b].depth; });
}

// Leaves framebuffer 0 bound, but also the shadow map's viewport, GL_LESS and whichever culling
// the last caster needed; Render sets all three again afterwards.
void GlRenderer::DrawShadows(const Matrix4& light) {
    glBindFramebuffer(GL_FRAMEBUFFER, _shadowFramebuffer);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the light, more on steep faces, so that a lit surface does
    // not shadow itself. The lit shader adds a small bias of its own.
    glPolygonOffset(1.5f, 2.0f);
    _depth.Use();
    for (int index : _casters) {  // see-through shapes cast no shadow
        const Shape& shape = _shapes[static_cast<size_t>(index)];
        // A closed shape's faces turned from the sun lie behind those turned to it, so they
        // never reach the map: leaving them out halves its pixels (the floors' undersides,
        // as large as their tops). A plane has one side and casts with both.
        if (shape.mesh->mesh == PrimitiveType::Plane) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        _depth.Set("uLightModel", light * shape.model);
        _meshes[static_cast<int>(shape.mesh->mesh)]->Draw();
        ++_stats.drawCalls;
    }
    // Left on, it would shift the depths of the scene's own shapes.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Only where the opaque boxes leave the screen open: the depth test would turn the sky away
// everywhere else, but only after llvmpipe had walked every one of those pixels.
void GlRenderer::DrawSky(const View& view, int width, int height) {
    // Cubes alone are handed over as cover; behind other shapes the sky's pixels are left to the
    // depth test.
    std::vector<Matrix4> boxes;
    for (int index : _opaque)
        if (_shapes[static_cast<size_t>(index)].mesh->mesh == PrimitiveType::Cube)
            boxes.push_back(_shapes[static_cast<size_t>(index)].model);
    std::vector<Vector2> corners;
    for (const Vector4& tile : SkyTiles(view.viewProj, boxes, width, height, kSkyDepth - 0.0009f))
        corners.insert(corners.end(), {{tile.x, tile.y}, {tile.z, tile.y}, {tile.z, tile.w},
                                       {tile.x, tile.y}, {tile.z, tile.w}, {tile.x, tile.w}});
    // Six corners, two triangles, make one tile.
    _stats.skyTiles = static_cast<int>(corners.size() / 6);
    // With no tile left there is nothing to draw, and the state is still untouched.
    if (corners.empty()) return;
    const Vector3 zenith = ToVector3(view.sky);
    // 72 percent of the way to white: a zenith red of 0.4 gives 0.4 * 0.28 + 0.72 = 0.832.
    const Vector3 horizon = glm::mix(zenith, Vector3(1), 0.72f);
    // The sky is tested against depth but leaves none, so see-through shapes after it meet only
    // the depth of solid things. The mask is turned on again at the end for those shapes.
    glDepthMask(GL_FALSE);
    _sky.Use();
    _sky.Set("uInverseViewProj", glm::inverse(view.viewProj));
    _sky.Set("uCamera", view.position);
    _sky.Set("uZenith", zenith);
    _sky.Set("uHorizon", horizon);
    _sky.Set("uGround", horizon * Vector3(0.9f, 0.93f, 0.96f));
    _sky.Set("uToSun", kToSun);
    _sky.Set("uDepth", kSkyDepth);
    glBindVertexArray(_skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, _skyVbo);
    // Tiles change with the view, so the buffer is filled anew each frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(Vector2)), corners.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size()));
    ++_stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// Draws the shapes that order lists, as indices into _shapes. Blending, culling and depth are the
// caller's, which lets the opaque and see-through passes share it.
void GlRenderer::DrawMeshes(const View& view, const Matrix4& light, const std::vector<int>& order) {
    _lit.Use();
    _lit.Set("uViewProj", view.viewProj);
    _lit.Set("uLight", light);
    _lit.Set("uToSun", kToSun);
    _lit.Set("uSunColor", kSunColor);
    _lit.Set("uSkyAmbient", kSkyAmbient);
    _lit.Set("uGroundAmbient", kGroundAmbient);
    _lit.Set("uCamera", view.position);
    // The same mix as DrawSky's horizon; the two must change together, or fogged shapes would
    // stand out against the sky.
    _lit.Set("uHorizon", glm::mix(ToVector3(view.sky), Vector3(1), 0.72f));
    _lit.Set("uShadow", 1);
    // The shadow map sits on unit 1, and unit 0 is made active again because the line and batch
    // code put their main texture there.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _shadowMap);
    glActiveTexture(GL_TEXTURE0);
    for (int index : order) {
        const Shape& shape = _shapes[static_cast<size_t>(index)];
        const MeshRenderer* mesh = shape.mesh;
        const Color& color = mesh->color();
        const Matrix4& model = shape.model;
        _lit.Set("uModel", model);
        // The inverse transpose keeps normals at right angles to a surface scaled unevenly: with a
        // scale of (2, 1, 1), a normal's x is halved, not doubled.
        _lit.Set("uNormalMatrix", Matrix4(glm::transpose(glm::inverse(glm::mat3(model)))));
        _lit.Set("uColor", Vector4(color.r, color.g, color.b, color.a));
        // Has no effect in the opaque pass, where blending is off.
        _lit.Set("uAlpha", color.a);
        _meshes[static_cast<int>(mesh->mesh)]->Draw();
        ++_stats.drawCalls;
    }
}

// Builds a ribbon that faces the camera: two vertices per point, pushed apart across the line,
// drawn as one triangle strip. Render passes only lines with at least two positions.
void GlRenderer::DrawLine(const LineRenderer& line, const View& view) {
    // A copy, so that moving local points to world space leaves the component's own untouched.
    std::vector<Vector3> points = line.positions;
    if (!line.useWorldSpace)
        for (Vector3& point : points) point = line.transform().TransformPoint(point);
    float total = 0;
    std::vector<float> along(points.size(), 0);
    // Running length up to each point: segments of 1 and 3 give 0, 1 and 4, and so t values of 0,
    // 0.25 and 1 below.
    for (size_t i = 1; i < points.size(); ++i) along[i] = total += glm::distance(points[i - 1], points[i]);
    // All points coincide: there is nothing to show, and t would divide by zero.
    if (total <= 0) return;

    const Color& tint = line.material.color;
    std::vector<LineVertex> strip;
    for (size_t i = 0; i < points.size(); ++i) {
        // Inner points take their direction from both neighbours, so the ribbon's two halves meet
        // at a bend without a gap; the end points use their only neighbour.
        const Vector3 before = points[i > 0 ? i - 1 : i], after = points[i + 1 < points.size() ? i + 1 : i];
        const Vector3 direction = math::Normalize(after - before);
        // At right angles to both the line and the direction to the eye, so the ribbon shows its
        // full width.
        Vector3 side = math::Normalize(glm::cross(direction, view.position - points[i]));
        // Where the line points straight at the eye the cross product is zero and gives no side,
        // so a fixed one is used.
        if (side == Vector3(0)) side = math::kRight;
        const float t = along[i] / total;
        const float width = math::Lerp(line.startWidth, line.endWidth, t);
        const Color start = line.startColor, end = line.endColor;
        const Vector4 color(math::Lerp(start.r, end.r, t) * tint.r, math::Lerp(start.g, end.g, t) * tint.g,
                            math::Lerp(start.b, end.b, t) * tint.b, math::Lerp(start.a, end.a, t) * tint.a);
        // The strip needs the two sides in turn: three points make six vertices and four
        // triangles.
        strip.push_back({points[i] - side * (width * 0.5f), color, {t, 0}});
        strip.push_back({points[i] + side * (width * 0.5f), color, {t, 1}});
    }
    const MaterialTexture* main = FindTexture(line.material, "_MainTex");
    const MaterialTexture* noise = FindTexture(line.material, "_Noise");
    _line.Use();
    _line.Set("uViewProj", view.viewProj);
    _line.Set("uMainTiling", Tiling(line.material, "_MainTex"));
    _line.Set("uNoiseTiling", Tiling(line.material, "_Noise"));
    _line.Set("uMain", 0);
    _line.Set("uNoise", 2);
    glActiveTexture(GL_TEXTURE2);
    // Without a texture, white stands in and the multiplication in the shader changes nothing.
    // Unit 2 is used because unit 1 holds the shadow map.
    glBindTexture(GL_TEXTURE_2D, noise && !noise->texture.empty() ? _textures.GetContent(noise->texture) : _textures.white());
    // Unit 0 goes last, so it is the active one when the pass ends.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, main && !main->texture.empty() ? _textures.GetContent(main->texture) : _textures.white());
    glBindVertexArray(_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, _lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(strip.size() * sizeof(LineVertex)), strip.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size()));
    ++_stats.lines;
    ++_stats.drawCalls;
}

void GlRenderer::DrawParticles(World& world, const View& view) {
    // All systems share one transform and one fill, so their particles can go out in a single draw
    // call.
    _batch.Begin(view.viewProj);
    _batch.SetSolid();  // round, soft-edged sprites of plain colour
    for (ParticleSystem* system : world.FindObjectsOfType<ParticleSystem>())
        if (system->isActiveAndEnabled() && system->particleCount() > 0) DrawParticleSystem(*system, view);
    _batch.Flush();
}

// Particles store no position: each frame works it out from the seed and the life left, so drawing
// changes nothing in the system.
void GlRenderer::DrawParticleSystem(const ParticleSystem& system, const View& view) {
    // Camera-facing: the view's right and up axes in world space.
    const Vector3 right(view.view[0][0], view.view[1][0], view.view[2][0]);
    const Vector3 up(view.view[0][1], view.view[1][1], view.view[2][1]);
    const Vector3 origin = system.transform().position();
    const Color& c = system.startColor;
    // Keeps the division by lifetime below defined.
    const float lifetime = std::max(system.startLifetime, 0.0001f);
    const auto& lives = system.particleLives();
    for (int i = 0; i < static_cast<int>(lives.size()); ++i) {
        const uint32_t seed = system.particleSeed(i);
        const float age = lifetime - lives[static_cast<size_t>(i)];
        const float t = std::clamp(age / lifetime, 0.0f, 1.0f);
        // The upward part lies between 0.4 and 1.4 before normalising, so every particle starts
        // out rising. Three consecutive hash inputs per seed keep the axes independent.
        const Vector3 direction = math::Normalize(
            Vector3(Hash(seed * 3) * 2 - 1, 0.4f + Hash(seed * 3 + 1), Hash(seed * 3 + 2) * 2 - 1));
        // Motion in closed form: a straight flight plus a fall at 1.5 units per second squared, 3
        // units after 2 seconds.
        const Vector3 centre = origin + direction * (system.startSpeed * age) + Vector3(0, -1.5f, 0) * (age * age * 0.5f);
        // Starts between 0.5 and 0.75 of startSize, depending on the seed, and shrinks to 60
        // percent of that by the end.
        const float half = system.startSize * (0.5f + 0.25f * Hash(seed * 7)) * (1 - 0.4f * t);
        // Squared, so most of the fading comes early: a quarter of the alpha is left at half the
        // lifetime.
        const float fade = (1 - t) * (1 - t);
        const Vector4 color(c.r, c.g, c.b, c.a * fade);
        auto corner = [&](float sx, float sy) {
            // A radius equal to both halves turns the quad into a disc. These lengths are in world
            // units, not pixels, but the shader divides by the change per pixel, so the soft edge
            // is still about a pixel wide.
            return QuadVertex{centre + (right * sx + up * sy) * half, {0.5f, 0.5f}, color, {sx * half, sy * half},
                              {half, half}, half};
        };
        _batch.Quad(corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1));
        ++_stats.particles;
    }
}

namespace {

// The root canvases drawn this frame, on the screen or in the scene.
std::vector<Canvas*> RootCanvases(World& world, bool screenSpace) {
    // Keeps the order in which the system lists its canvases; empty when the world has no
    // UiSystem. The pointers are meant for this frame only.
    std::vector<Canvas*> found;
    if (UiSystem* ui = world.FindSystem<UiSystem>())
        for (Canvas* canvas : ui->canvases())
            if (canvas->isActiveAndEnabled() && canvas->isRootCanvas() && canvas->isScreenSpace() == screenSpace)
                found.push_back(canvas);
    return found;
}

// The interface is laid out in the Screen's pixels; it covers the framebuffer whatever its size.
Matrix4 ScreenToClip() {
    // The origin is the bottom left with y up: at a width of 800, x = 400 lands at clip x 0.
    return glm::ortho(0.0f, static_cast<float>(Screen::width()), 0.0f, static_cast<float>(Screen::height()), -1.0f, 1.0f);
}

}  // namespace

// The screen's interface is drawn over the scene with no depth test, so the scene's pixels under
// its opaque panels never show: the depth test turns them away once those panels' insides hold
// the nearest depth (only the depth is written here; the panels themselves are drawn last).
void GlRenderer::DrawOccluders(World& world) {
    Matrix4 toNearPlane = ScreenToClip();
    // Dropping the z scale and fixing the offset gives every vertex the same depth, whatever its
    // own z.
    toNearPlane[2][2] = 0;
    toNearPlane[3][2] = -1;  // every point at clip z -1: depth 0, in front of the whole scene
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    _batch.Begin(toNearPlane);
    for (Canvas* canvas : RootCanvases(world, true)) _ui.DrawOccluders(*canvas);
    // The batch draws here at the latest, so this must come before colour writes return, or the
    // panels would appear under the scene.
    _batch.Flush();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Canvases in the scene go first, against its depth; those on the screen follow without a depth
// test, on top of everything.
void GlRenderer::DrawCanvases(World& world, const View& view, int width, int height) {
    std::vector<Canvas*> screen = RootCanvases(world, true);
    for (Canvas* canvas : RootCanvases(world, false)) {
        // Each canvas has its own transform, and Begin draws the previous canvas before replacing
        // it.
        _batch.Begin(view.viewProj * GlUiRenderer::CanvasToWorld(*canvas));
        _ui.DrawCanvas(*canvas);
        ++_stats.canvases;
    }
    // The last scene canvas must go out while the depth test is still on, or it would show through
    // walls.
    _batch.Flush();
    (void)width;
    (void)height;
    glDisable(GL_DEPTH_TEST);
    // A higher sortingOrder is drawn later and so lies on top; equal ones keep the order they were
    // listed in.
    std::stable_sort(screen.begin(), screen.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    _batch.Begin(ScreenToClip());
    for (Canvas* canvas : screen) {
        _ui.DrawCanvas(*canvas);
        ++_stats.canvases;
    }
    _batch.Flush();
}

// Takes all pending errors, but logs a given text only the first time, so a fault that returns
// each frame does not flood the log.
void GlRenderer::CheckErrors() {
    std::string errors = DrainErrors();
    if (errors.empty() || !_loggedErrors.insert(errors).second) return;
    Log::Error("OpenGL reported " + errors + " while drawing");
}

// Reads the framebuffer bound for reading, four bytes a pixel, and returns the rows from the top
// down.
std::vector<unsigned char> GlRenderer::ReadPixels(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Rows come without padding, so each is exactly width * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL reads the bottom row first.
    const size_t row = static_cast<size_t>(width) * 4;
    // Swaps rows from both ends towards the middle: with a height of 5, rows 0 and 4, then 1 and
    // 3, while row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixels.begin() + static_cast<long>(y * row), pixels.begin() + static_cast<long>((y + 1) * row),
                         pixels.begin() + static_cast<long>((height - 1 - y) * row));
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the window is opaque
    return pixels;
}

// Call it after Render and before the window's buffers are swapped, since the back buffer's
// content is undefined afterwards. Answers "" or what went wrong.
std::string GlRenderer::WritePng(const std::string& file, int width, int height) {
    std::vector<unsigned char> pixels = ReadPixels(width, height);
    if (!stbi_write_png(file.c_str(), width, height, 4, pixels.data(), width * 4))
        return "cannot write the screenshot " + file;
    return "";
}

}  // namespace engine::gl
