#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlMesh.h"
#include "engine/render/gl/GlQuadBatch.h"
#include "engine/render/gl/GlShader.h"
#include "engine/render/gl/GlTextures.h"
#include "engine/render/gl/GlUiRenderer.h"

namespace engine {
class Camera;
class LineRenderer;
class ParticleSystem;
class World;
}  // namespace engine

namespace engine::gl {

/// What the last frame cost and held.
struct FrameStats {
    int meshes = 0;  // visible shape renderers, drawn or left out as out of view
    int culled = 0;  // of those, outside the camera's view
    int shadowCasters = 0;
    int particles = 0;
    int lines = 0;
    int canvases = 0;
    int skyTiles = 0;  // rectangles of the screen the opaque boxes left open to the sky
    int drawCalls = 0;
};

/// What the renderer has asked the GL driver to hold, in bytes: ours, apart from the driver's own
/// memory (its code, its state, the window's surfaces).
struct GpuMemory {
    size_t textures = 0;     // pictures of sprites and materials
    size_t fontAtlases = 0;
    size_t meshes = 0;       // vertex and index buffers of the shapes
    size_t shadowMap = 0;
    size_t total() const { return textures + fontAtlases + meshes + shadowMap; }
};

/// Draws a World's render state into the current OpenGL context: a sky, the MeshRenderer shapes
/// lit by one sun with shadows and a sky-and-ground ambient term, particle systems as
/// camera-facing sprites, line renderers as ribbons, world-space canvases in the scene, and the
/// screen canvases over it in sorting order. Needs a context of OpenGL 3.3 core (or ES 3.0).
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Builds shaders and buffers; answers "" or what failed. Font trouble is logged, not fatal.
    std::string Initialize();
    /// Draws one frame of `world` into a framebuffer of `width` × `height` pixels.
    void Render(World& world, int width, int height);
    const FrameStats& stats() const { return _stats; }
    GpuMemory memory() const;

    /// The pixels of the framebuffer now (RGBA, top row first), for screenshots and tests.
    static std::vector<unsigned char> ReadPixels(int width, int height);
    /// Writes the framebuffer now as a PNG; answers "" or what went wrong.
    static std::string WritePng(const std::string& file, int width, int height);

private:
    struct View {
        Matrix4 viewProj{1};
        Matrix4 view{1};
        Vector3 position{0};
        Vector3 focus{0};
        Color sky;
    };
    View MakeView(const Camera* camera, float aspect) const;
    Matrix4 LightMatrix(const View& view) const;
    void DrawSky(const View& view, int width, int height);
    /// One shape to draw this frame, with its world matrix and a sphere around it.
    struct Shape {
        class MeshRenderer* mesh;
        Matrix4 model;
        Vector3 centre;
        float radius;
        float depth;  // along the camera's view
    };
    void GatherShapes(World& world, const View& view, const Matrix4& light);
    void DrawShadows(const Matrix4& light);
    /// Shapes in `order`: the opaque ones nearest first, or the see-through ones (drawn over the
    /// sky and the opaque ones) in scene order.
    void DrawMeshes(const View& view, const Matrix4& light, const std::vector<int>& order);
    void DrawParticles(World& world, const View& view);
    void DrawParticleSystem(const ParticleSystem& system, const View& view);
    void DrawLine(const LineRenderer& line, const View& view);
    void DrawOccluders(World& world);
    void DrawCanvases(World& world, const View& view, int width, int height);
    void CheckErrors();

    GlShader _lit, _depth, _sky, _line;
    std::unique_ptr<GlMesh> _meshes[5];
    GLuint _shadowMap = 0, _shadowFramebuffer = 0;
    GLuint _skyVao = 0, _skyVbo = 0, _lineVao = 0, _lineVbo = 0;
    GlTextures _textures;
    GlQuadBatch _batch;
    GlUiRenderer _ui;
    FrameStats _stats;
    std::vector<Shape> _shapes;
    std::vector<int> _opaque, _seeThrough, _casters;  // indices into _shapes
    std::set<std::string> _loggedErrors;
    static constexpr int kShadowSize = 640;
};

}  // namespace engine::gl
