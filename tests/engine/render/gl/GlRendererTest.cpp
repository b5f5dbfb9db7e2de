#include "engine/render/gl/GlRenderer.h"

#include <stb_image_write.h>

#include <filesystem>

#include "engine/content/ContentTypes.h"
#include "engine/content/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/TestWorld.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using testing_support::GlTestWindow;

namespace {

// Gives each test a fresh world with a tagged camera at (0, 12, -6) that looks down at the origin.
// The window comes from GlTestWindow::Get; objects and components are held as plain pointers into
// world.
class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        gl = GlTestWindow::Get(reason);
        // Without a window the test is skipped and the rest of the setup does not run, so gl stays
        // null. TearDown still runs after a skip, which is why it tests gl first.
        if (!gl) GTEST_SKIP() << "no window: " << reason;
        gl->window->PollEvents();  // the Screen at the window's size
        width = gl->window->framebufferWidth();
        height = gl->window->framebufferHeight();
        cameraObject = world.Create("Main Camera");
        cameraObject->setTag("MainCamera");
        camera = cameraObject->AddComponent<engine::Camera>();
        // More blue than green and more green than red: the tests tell the background from their
        // shapes by these channels.
        camera->backgroundColor = Color{0.3f, 0.55f, 0.95f, 1};
        cameraObject->transform().setPosition({0, 12, -6});
        cameraObject->transform().LookAt(Vector3(0, 0, 0));
    }
    void TearDown() override {
        if (gl) {
            // GL errors show up only in the log, so this check after each test turns them into
            // failures.
            EXPECT_EQ(log.Count("OpenGL reported"), 0) << "a GL error was logged";
        }
    }

    engine::MeshRenderer* Shape(engine::PrimitiveType type, Vector3 position, Vector3 scale, Color color) {
        engine::GameObject* object = world.Create("Shape");
        object->transform().setPosition(position);
        object->transform().setLocalScale(scale);
        auto* mesh = object->AddComponent<engine::MeshRenderer>();
        mesh->mesh = type;
        mesh->setColor(color);
        return mesh;
    }
    // The render mode keeps its default, which puts the canvas on the screen; world-space tests
    // build their canvas by hand.
    engine::Canvas* ScreenCanvas(int order) {
        engine::GameObject* object = world.Create("Canvas");
        object->AddComponent<engine::RectTransform>();
        auto* canvas = object->AddComponent<engine::Canvas>();
        canvas->sortingOrder = order;
        return canvas;
    }
    // Makes a child with a rectangle of the given size around center, measured in pixels from the
    // parent's lower left corner, and adds the wanted component. The RectTransform is added first
    // because the rectangle has to be set on it.
    template <class T>
    T* Element(engine::GameObject* parent, Vector2 center, Vector2 size) {
        engine::GameObject* object = world.Create("Element", parent);
        object->AddComponent<engine::RectTransform>()->SetAnchoredRect({0, 0}, center, size);
        return object->AddComponent<T>();
    }
    // Reads the picture of the last Draw, so it has to be called after drawing and before the
    // camera moves. The pixel is found by cutting off the fraction.
    GlTestWindow::Rgb Projected(Vector3 point) {
        Vector3 screen = camera->WorldToScreenPoint(point);
        return gl->At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    // Brightness as the plain sum of three channels, from 0 for black to 765 for white; the
    // thresholds in the tests are on this scale.
    static int Light(GlTestWindow::Rgb p) { return p.r + p.g + p.b; }

    // The log is declared before world, so it is already listening while the world is built.
    testing_support::LogCapture log;
    testing_support::TestWorld world;
    GlTestWindow* gl = nullptr;
    int width = 0, height = 0;
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(GlRendererTest, ShapesShowTheirColoursUnderASkyAndCastShadows) {
    Shape(engine::PrimitiveType::Plane, {0, 0, 0}, {3, 1, 3}, Color{0.9f, 0.9f, 0.9f, 1});
    Shape(engine::PrimitiveType::Cube, {0, 2, 0}, {1, 1, 1}, Color{0.9f, 0.1f, 0.1f, 1});
    gl->Draw(world.world());

    // The cube is centred at height 2 and 1 high, so y = 2.5 is the middle of its top face, the
    // side the camera sees best.
    const auto cube = Projected({0, 2.5f, 0});
    EXPECT_GT(cube.r, cube.g + 80) << "the cube is red";
    const auto sky = gl->At(width / 2, height - 2);
    EXPECT_GT(sky.b, sky.r) << "a blue sky at the top of the view";
    // The sun stands high behind the camera's left: the cube's shadow falls ahead and right of it.
    const auto shadowed = Projected({0.78f, 0, 0.9f});
    const auto lit = Projected({-4, 0, -2});
    // The ground has one colour throughout, so a spot at less than 80 percent of the other's
    // brightness can only differ through the light.
    EXPECT_LT(Light(shadowed), Light(lit) * 8 / 10) << "the ground under the cube is in shadow";
    EXPECT_GT(gl->renderer->stats().meshes, 1);
}

// Shapes the camera cannot see are left out, and only what stands in the shadow map's box casts
// into it; what is left shows the same: a near cube in front of a far one, drawn in either order
// of creation, hides it, and what stands above and behind the camera still casts.
TEST_F(GlRendererTest, OnlyWhatCanBeSeenIsDrawnAndOnlyWhatCanShadeItCasts) {
    Shape(engine::PrimitiveType::Plane, {0, 0, 0}, {3, 1, 3}, Color{0.9f, 0.9f, 0.9f, 1});
    Shape(engine::PrimitiveType::Cube, {0, 1, 4}, {2, 2, 2}, Color{0.1f, 0.1f, 0.9f, 1});  // far, blue
    Shape(engine::PrimitiveType::Cube, {0, 1, 1}, {1, 2, 1}, Color{0.9f, 0.1f, 0.1f, 1});  // near, red, in front
    Shape(engine::PrimitiveType::Sphere, {0, 12, -12}, {1, 1, 1}, Color{0.1f, 0.9f, 0.1f, 1});  // behind the camera
    Shape(engine::PrimitiveType::Cube, {200, 1, 0}, {1, 1, 1}, Color{0.5f, 0.5f, 0.5f, 1});    // far away to the side
    gl->Draw(world.world());
    const engine::gl::FrameStats& stats = gl->renderer->stats();
    // The mesh count includes the culled ones: 5 shapes, 2 of them not drawn. Shadow casters are
    // chosen by a test of their own, which leaves out just the cube at x = 200, so 4 remain.
    EXPECT_EQ(stats.meshes, 5);
    EXPECT_EQ(stats.culled, 2) << "the sphere behind the camera and the cube far to the side";
    // The sphere above and behind the camera may shade what it sees; the cube far to the side not.
    EXPECT_EQ(stats.shadowCasters, 4);
    // The near cube is 1 deep around z = 1, so z = 0.5 is its face towards the camera.
    const auto front = Projected({0, 1.5f, 0.5f});
    EXPECT_GT(front.r, front.b + 80) << "the near cube hides the far one";
    // The far cube's front face is at z = 4 - 1 = 3. x = 0.8 lies within its half width of 1 but
    // beyond the near cube's half width of 0.5.
    const auto beside = Projected({0.8f, 1.8f, 3.0f});
    EXPECT_GT(beside.b, beside.r + 80) << "the far cube shows beside the near one";
}

// Closed shapes cast with the faces turned to the sun alone; a plane has one side, and casts
// whichever way it faces.
TEST_F(GlRendererTest, AStandingPlaneCastsWhicheverWayItFaces) {
    cameraObject->transform().setPosition({0, 12, 8});
    cameraObject->transform().LookAt(Vector3(0, 0, 0));
    Shape(engine::PrimitiveType::Plane, {0, 0, 0}, {3, 1, 3}, Color{0.9f, 0.9f, 0.9f, 1});
    engine::MeshRenderer* wall = Shape(engine::PrimitiveType::Plane, {0, 1, 0}, {0.2f, 1, 0.2f}, Color{0.5f, 0.5f, 0.5f, 1});
    for (float degrees : {90.0f, -90.0f}) {
        wall->transform().setLocalEulerAngles({degrees, 0, 0});  // a 2 m wall across z = 0
        gl->Draw(world.world());
        // The sun stands high towards -x and -z: the wall's shadow falls on the ground at +z.
        const auto shadowed = Projected({0.4f, 0, 0.45f}), lit = Projected({-4, 0, -3});
        EXPECT_LT(Light(shadowed), Light(lit) * 8 / 10) << "the wall turned " << degrees << " degrees casts";
    }
}

// The screen's opaque panels hide the scene before it is drawn; wherever the interface does not
// cover it completely (a see-through panel, the corners of a round button), this frame's scene
// shows, not the last frame's.
TEST_F(GlRendererTest, TheSceneShowsWhereverThePanelsDoNotCoverIt) {
    engine::MeshRenderer* ground = Shape(engine::PrimitiveType::Cube, {0, 0, 0}, {40, 1, 40}, Color{0.1f, 0.8f, 0.1f, 1});
    engine::Canvas* canvas = ScreenCanvas(0);
    const Vector2 centre(width / 2.0f, height / 2.0f);
    auto panel = [&](Vector2 at, Vector2 size, Color color) {
        auto* image = Element<engine::Image>(&canvas->gameObject(), centre + at, size);
        image->color = color;
        return image;
    };
    panel({-120, 120}, {200, 80}, Color{0.1f, 0.1f, 0.9f, 1});      // opaque
    panel({120, 120}, {200, 80}, Color{1, 1, 1, 0.5f});             // see-through
    panel({-120, -120}, {120, 120}, Color{0.1f, 0.1f, 0.9f, 1});    // round
    gl->Draw(world.world());  // a green scene
    ground->setColor(Color{0.8f, 0.1f, 0.1f, 1});
    gl->Draw(world.world());  // and now a red one

    auto at = [&](float dx, float dy) { return gl->At(static_cast<int>(centre.x + dx), static_cast<int>(centre.y + dy)); };
    const auto opaque = at(-120, 120), seeThrough = at(120, 120), roundCorner = at(-176, -176);
    EXPECT_GT(opaque.b, opaque.r + 80) << "the opaque panel";
    EXPECT_GT(seeThrough.r, seeThrough.g + 30) << "the red scene through the see-through panel";
    EXPECT_GT(roundCorner.r, roundCorner.g + 80) << "the red scene in the round button's corner";
    EXPECT_GT(at(-120, 170).r, at(-120, 170).g + 80) << "the red scene just above the opaque panel";
}

TEST_F(GlRendererTest, CanvasesDrawInSortingOrderAndFilledImagesShowTheirPart) {
    engine::Canvas* low = ScreenCanvas(1);
    engine::Canvas* high = ScreenCanvas(2);
    const Vector2 centre(width / 2.0f, height / 2.0f);
    // The higher canvas was enabled first: order, not creation, decides.
    Element<engine::Image>(&high->gameObject(), centre + Vector2(0, 100), {120, 120})->color = Color{0, 0.8f, 0, 1};
    // Same centre as the green image but 160 wide instead of 120, so it sticks out by 20 pixels on
    // each side. The sample 70 to the right falls in that strip, between 60 and 80.
    Element<engine::Image>(&low->gameObject(), centre + Vector2(0, 100), {160, 60})->color = Color{0.8f, 0, 0, 1};
    auto* pie = Element<engine::Image>(&low->gameObject(), centre - Vector2(0, 100), {120, 120});
    pie->color = Color{0, 0, 0.9f, 1};
    pie->type = engine::ImageType::Filled;
    pie->fillMethod = engine::FillMethod::Radial360;
    pie->fillOrigin = 2;  // from the top, clockwise: a quarter is the upper right
    pie->setFillAmount(0.25f);
    gl->Draw(world.world());

    const auto overlap = gl->At(static_cast<int>(centre.x), static_cast<int>(centre.y + 100));
    EXPECT_GT(overlap.g, 150);
    EXPECT_LT(overlap.r, 60);
    const auto redOnly = gl->At(static_cast<int>(centre.x + 70), static_cast<int>(centre.y + 100));
    EXPECT_GT(redOnly.r, 150);
    // The pie's centre is 100 below the middle of the screen, so this sample is 30 right of it and
    // 30 above. The next two mirror it; all three are about 42 pixels out, inside the radius of
    // 60, so only the fill decides what they show.
    const auto upperRight = gl->At(static_cast<int>(centre.x + 30), static_cast<int>(centre.y - 70));
    const auto lowerLeft = gl->At(static_cast<int>(centre.x - 30), static_cast<int>(centre.y - 130));
    const auto upperLeft = gl->At(static_cast<int>(centre.x - 30), static_cast<int>(centre.y - 70));
    EXPECT_GT(upperRight.b, 200);
    EXPECT_LT(upperRight.r + upperRight.g, 40);
    EXPECT_NE(lowerLeft.b, upperRight.b) << "outside the fill the sky shows";
    EXPECT_NE(upperLeft.b, upperRight.b);
    // Like the whole image, which is drawn round, the quarter is a quarter of a disc.
    const auto quarterCorner = gl->At(static_cast<int>(centre.x + 55), static_cast<int>(centre.y - 45));
    // The sample is 55 right and 55 up from the pie's centre: inside the 120 pixel square, but
    // about 78 out and so beyond the radius of 60.
    EXPECT_NE(quarterCorner.b, upperRight.b) << "the fill stops at the disc's edge";
}

TEST_F(GlRendererTest, TextIsDrawnInsideItsRectangleAndWraps) {
    engine::Canvas* canvas = ScreenCanvas(0);
    // A full-screen image in its default colour gives a light ground, so dark pixels can only come
    // from the text. It is created first so that the text is drawn over it.
    Element<engine::Image>(&canvas->gameObject(), {width / 2.0f, height / 2.0f}, {float(width), float(height)});
    auto* text = Element<engine::Text>(&canvas->gameObject(), {width / 2.0f, height / 2.0f}, {150, 200});
    text->text = "Umbrella time, every level";
    text->fontSize = 30;
    text->color = Color{0, 0, 0, 1};
    gl->Draw(world.world());

    int inked = 0, outside = 0, top = -1, bottom = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (Light(gl->At(x, y)) > 300) continue;
            // 75 and 100 are half of the 150 by 200 rectangle given to the text.
            const bool inRect = std::abs(x - width / 2) <= 75 && std::abs(y - height / 2) <= 100;
            (inRect ? inked : outside)++;
            // Starting from -1 and height, the span stays negative if no ink is found, and the
            // check below fails.
            if (inRect) top = std::max(top, y), bottom = std::min(bottom, y);
        }
    }
    EXPECT_GT(inked, 300) << "the glyphs have ink";
    EXPECT_EQ(outside, 0) << "nothing spills out of the rectangle";
    // One line at size 30 is much lower than 60 pixels, so this span needs at least two.
    EXPECT_GT(top - bottom, 60) << "the text wraps onto several lines in 150 pixels";
}

TEST_F(GlRendererTest, RichTextRunsKeepTheirColoursAndMarkupIsNotShown) {
    engine::Canvas* canvas = ScreenCanvas(0);
    Element<engine::Image>(&canvas->gameObject(), {width / 2.0f, height / 2.0f}, {float(width), float(height)});
    auto* rich = Element<engine::RichText>(&canvas->gameObject(), {width / 2.0f, height / 2.0f}, {260, 80});
    rich->text = "<b>Go</b> <color=#FF0000>red</color> <u>now</u>";
    rich->fontSize = 40;
    rich->color = Color{0, 0, 0, 1};
    gl->Draw(world.world());
    int red = 0, black = 0;
    // Only the 260 by 80 rectangle of the text is scanned.
    for (int y = height / 2 - 40; y < height / 2 + 40; ++y) {
        for (int x = width / 2 - 130; x < width / 2 + 130; ++x) {
            const auto p = gl->At(x, y);
            if (p.r > 180 && p.g < 90 && p.b < 90) ++red;
            // Black glyphs and the underline fall below 150, while pure red sums to 255 and is not
            // counted here.
            if (Light(p) < 150) ++black;
        }
    }
    EXPECT_GT(red, 60) << "the coloured run";
    EXPECT_GT(black, 150) << "the bold and underlined runs";
    // The same words without tags, in the same element: the new text must be picked up by the next
    // draw, and with no colour run left nothing may be red.
    rich->text = "Go red now";
    gl->Draw(world.world());
    int plainRed = 0;
    for (int y = height / 2 - 40; y < height / 2 + 40; ++y)
        for (int x = width / 2 - 130; x < width / 2 + 130; ++x) {
            const auto p = gl->At(x, y);
            plainRed += p.r > 180 && p.g < 90 && p.b < 90;
        }
    EXPECT_EQ(plainRed, 0);
}

// A picture is drawn the right way up: its first row at the top of the image's rectangle.
TEST_F(GlRendererTest, ASpriteIsDrawnUprightAndTinted) {
    const std::string file = (std::filesystem::temp_directory_path() / "parasol-sprite-test.png").string();
    const unsigned char rows[] = {255, 0, 0, 255, 255, 0, 0, 255,   // top row red
                                  0, 0, 255, 255, 0, 0, 255, 255};  // bottom row blue
    // The last argument is the length of a row in bytes: 2 pixels of 4 bytes each.
    ASSERT_TRUE(stbi_write_png(file.c_str(), 2, 2, 4, rows, 8));
    engine::Canvas* canvas = ScreenCanvas(0);
    auto* image = Element<engine::Image>(&canvas->gameObject(), {width / 2.0f, height / 2.0f}, {100, 100});
    image->sprite = std::make_shared<engine::Sprite>("Sprites/Test", file, 2, 2);
    gl->Draw(world.world());
    // The image reaches 50 pixels up and down from the centre, so 40 lies well inside its top and
    // bottom row, away from the blend between them.
    const auto top = gl->At(width / 2, height / 2 + 40), bottom = gl->At(width / 2, height / 2 - 40);
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 60);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 60);

    // The tint multiplies each channel: red (1, 0, 0) times cyan (0, 1, 1) is 0 in all three.
    image->color = Color{0, 1, 1, 1};  // a cyan tint leaves the red row black
    gl->Draw(world.world());
    EXPECT_LT(Light(gl->At(width / 2, height / 2 + 40)), 60);
    std::filesystem::remove(file);
}

// What the renderer holds in the driver is counted by kind: a sprite's picture with its mipmaps
// as it is first drawn, and the two font atlases at one byte a texel (coverage, drawn as white
// with it as alpha), not four.
TEST_F(GlRendererTest, ItsMemoryIsCountedAndTheFontAtlasesHoldCoverageAlone) {
    const engine::gl::GpuMemory before = gl->renderer->memory();
    EXPECT_LE(before.fontAtlases, 2 * engine::gl::GlTextures::Bytes(2048, 2048, 1));
    EXPECT_GT(before.fontAtlases, 0u);
    EXPECT_GT(before.meshes, 0u);
    EXPECT_EQ(before.total(), before.textures + before.fontAtlases + before.meshes + before.shadowMap);

    const std::string file = (std::filesystem::temp_directory_path() / "parasol-memory-test.png").string();
    const std::vector<unsigned char> pixels(8 * 4 * 4, 200);
    ASSERT_TRUE(stbi_write_png(file.c_str(), 8, 4, 4, pixels.data(), 8 * 4));
    engine::Canvas* canvas = ScreenCanvas(0);
    auto* image = Element<engine::Image>(&canvas->gameObject(), {width / 2.0f, height / 2.0f}, {100, 100});
    image->sprite = std::make_shared<engine::Sprite>("Sprites/Memory", file, 8, 4);
    gl->Draw(world.world());
    // 8 × 4, 4 × 2, 2 × 1, 1 × 1 texels of four bytes
    EXPECT_EQ(gl->renderer->memory().textures - before.textures, (32u + 8u + 2u + 1u) * 4u);
    std::filesystem::remove(file);
}

// A laser's "_MainTex" repeats along the line as often as its texture scale says.
TEST_F(GlRendererTest, LineTexturesTileAlongTheRibbon) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "parasol-line-content";
    std::filesystem::create_directories(root / "Textures");
    const unsigned char stripes[] = {0, 0, 0, 255, 255, 255, 255, 255};  // dark | light
    ASSERT_TRUE(stbi_write_png((root / "Textures/Stripes.png").string().c_str(), 2, 1, 4, stripes, 8));
    // The content root is shared by the whole process, so the old one is kept here and put back
    // after drawing.
    const std::filesystem::path previous = engine::Resources::Root();
    engine::RegisterContentTypes();  // the renderer finds content pictures through the content layer
    engine::Resources::SetRoot(root);

    auto* line = world.Create("Laser")->AddComponent<engine::LineRenderer>();
    line->SetPositions({{-4, 0, 0}, {4, 0, 0}});
    line->startWidth = line->endWidth = 1;
    // Setting the scale creates the material's first texture entry. It has to come before the next
    // line, which writes into textures[0].
    line->material.SetTextureScale("_MainTex", {4, 1});
    line->material.textures[0].texture = "Textures/Stripes";
    // The picture is looked up by name while drawing, so the root and the folder have to stay in
    // place until this call returns.
    gl->Draw(world.world());
    engine::Resources::SetRoot(previous);
    std::filesystem::remove_all(root);

    // Four repeats over 8 m: dark at each repeat's first quarter, light at its third.
    for (int repeat = 0; repeat < 4; ++repeat) {
        // The line is 8 long with 4 repeats, so each takes 2 units: dark for the first, light for
        // the second. Repeat 0 starts at -4 and is sampled in the middle of both halves, at -3.5
        // and -2.5.
        const float x = -4 + 2.0f * repeat;
        EXPECT_LT(Light(Projected({x + 0.5f, 0, 0})), 120) << "repeat " << repeat;
        EXPECT_GT(Light(Projected({x + 1.5f, 0, 0})), 600) << "repeat " << repeat;
    }
    EXPECT_EQ(log.Count("Cannot draw the picture"), 0);
}

TEST_F(GlRendererTest, AMissingSpriteIsLoggedOnceAndDrawnAsAPlaceholder) {
    engine::Canvas* canvas = ScreenCanvas(0);
    auto* image = Element<engine::Image>(&canvas->gameObject(), {width / 2.0f, height / 2.0f}, {100, 100});
    // The sprite carries its size itself, so it can be made for a file that does not exist; the
    // failure comes up only when it is drawn.
    image->sprite = std::make_shared<engine::Sprite>("Sprites/Gone", "/nonexistent/Gone.png", 64, 64);
    gl->Draw(world.world());
    // The second draw meets the same missing file and must not log it again, or a broken picture
    // would fill the log at every frame.
    gl->Draw(world.world());
    EXPECT_EQ(log.Count("Cannot draw the picture /nonexistent/Gone.png", engine::LogLevel::Error), 1);
    const auto placeholder = gl->At(width / 2 - 20, height / 2 - 20);
    // The placeholder is pinkish, strong in red and blue and weak in green, so it stands out from
    // the sky.
    EXPECT_GT(placeholder.r, 200);
    EXPECT_GT(placeholder.b, 120);
    EXPECT_LT(placeholder.g, 140);
}

TEST_F(GlRendererTest, ParticlesLinesAndWorldCanvasesAreDrawnInTheScene) {
    gl->Draw(world.world());
    const auto before = Projected({0, 0, 0});

    engine::GameObject* effect = world.Create("Sparks");
    auto* sparks = effect->AddComponent<engine::ParticleSystem>();
    sparks->startColor = Color{1, 0.9f, 0, 1};
    // Without speed the particles stay where they are emitted, so all of them cover the origin,
    // where the sample is taken.
    sparks->startSpeed = 0;
    sparks->startSize = 1.5f;
    // Emitted directly and with no frame stepped before the draw, so exactly these 20 appear in
    // the statistics.
    sparks->Emit(20);
    auto* line = world.Create("Beam")->AddComponent<engine::LineRenderer>();
    line->SetPositions({{-4, 0, 2}, {4, 0, 2}});
    line->startWidth = line->endWidth = 0.8f;
    line->startColor = line->endColor = Color{0, 1, 1, 1};
    engine::GameObject* sign = world.Create("Sign");
    sign->transform().setPosition({0, 0, -2});
    sign->transform().setLocalScale({0.01f, 0.01f, 0.01f});
    sign->transform().setRotation(cameraObject->transform().rotation());  // facing the camera
    // 200 units at a scale of 0.01 make a board 2 world units wide.
    sign->AddComponent<engine::RectTransform>()->sizeDelta = {200, 200};
    sign->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    // The size given here does not matter, since Stretch then fits the image to the whole board.
    Element<engine::Image>(sign, {0, 0}, {0, 0})->GetComponent<engine::RectTransform>()->Stretch();
    sign->GetComponentInChildren<engine::Image>()->color = Color{1, 0, 1, 1};
    gl->Draw(world.world());

    const auto particles = Projected({0, 0, 0});
    EXPECT_GT(particles.r, 200);
    EXPECT_LT(particles.b, 100) << "yellow sparks over the spot, which was " << Light(before);
    // x = 2 is on the beam but clear of the sparks, which reach only about 0.75 from the origin.
    const auto beam = Projected({2, 0, 2});
    EXPECT_GT(beam.g, 200);
    EXPECT_GT(beam.b, 200);
    EXPECT_LT(beam.r, 90);
    const auto board = Projected({0, 0, -2});
    EXPECT_GT(board.r, 200);
    EXPECT_GT(board.b, 200);
    EXPECT_LT(board.g, 60);
    EXPECT_EQ(gl->renderer->stats().particles, 20);
    EXPECT_EQ(gl->renderer->stats().lines, 1);
}

// A plain square image is drawn round; filling it part of the way keeps that circle.
TEST_F(GlRendererTest, APartlyFilledPlainSquareIsClippedToItsCircle) {
    engine::Canvas* canvas = ScreenCanvas(0);
    const Vector2 centre(width / 2.0f, height / 2.0f);
    auto* dial = Element<engine::Image>(&canvas->gameObject(), centre, {160, 160});
    dial->color = Color{0.9f, 0.1f, 0.1f, 1};
    dial->type = engine::ImageType::Filled;
    dial->fillMethod = engine::FillMethod::Radial360;
    dial->fillOrigin = 2;
    dial->setFillAmount(0.75f);  // all but the upper left quarter
    gl->Draw(world.world());
    auto at = [&](float dx, float dy) { return gl->At(static_cast<int>(centre.x + dx), static_cast<int>(centre.y + dy)); };
    // The radius is 80. (50, -50) is about 71 out and filled; (76, -76) is inside the square but
    // about 107 out; (-50, 50) is inside the circle but in the quarter left empty.
    const auto inside = at(50, -50), corner = at(76, -76), unfilled = at(-50, 50);
    EXPECT_GT(inside.r, 200);
    EXPECT_LT(inside.g, 60);
    // Green tells the two apart: the dial has 0.1 of it, the sky behind it 0.55.
    EXPECT_GT(corner.g, 100) << "the square's corner beyond the circle is not filled";
    EXPECT_GT(unfilled.g, 100);
}

// A sign's board is a world-space canvas scaled down to metres: its text and the text's shadow
// stay together where the layout puts them, however small the canvas's scale.
TEST_F(GlRendererTest, AWorldCanvasDrawsItsTextOnceWhereTheLayoutPutsIt) {
    engine::GameObject* sign = world.Create("Sign");
    sign->transform().setPosition({0, 0, -2});
    sign->transform().setLocalScale({0.01f, 0.01f, 0.01f});
    sign->transform().setRotation(cameraObject->transform().rotation());  // facing the camera
    // 400 units at a scale of 0.01 make a board 4 world units wide, reaching 2 from its centre.
    sign->AddComponent<engine::RectTransform>()->sizeDelta = {400, 400};
    sign->AddComponent<engine::Canvas>()->renderMode = engine::RenderMode::WorldSpace;
    auto* board = Element<engine::Image>(sign, {0, 0}, {0, 0});
    board->GetComponent<engine::RectTransform>()->Stretch();
    board->color = Color{0.94f, 0.92f, 0.84f, 1};
    auto* label = Element<engine::Text>(sign, {0, 0}, {300, 100});
    // With both anchors in the middle, the position (0, 0) given by Element means the centre of
    // the board instead of its corner.
    label->GetComponent<engine::RectTransform>()->anchorMin = label->GetComponent<engine::RectTransform>()->anchorMax =
        Vector2(0.5f, 0.5f);
    label->text = "Wide";
    label->fontSize = 70;
    label->alignment = engine::TextAnchor::MiddleCenter;
    // White glyphs on a nearly white board: white sums to 765, the board's colour to about 688.
    // The limit of 740 below lies between them.
    label->color = Color{1, 1, 1, 1};
    gl->Draw(world.world());

    // The board is tilted towards the camera, so points on it are reached along its own axes, not
    // the world's.
    const Vector3 right = sign->transform().rotation() * Vector3(1, 0, 0);
    const Vector3 up = sign->transform().rotation() * Vector3(0, 1, 0);
    const int boardLight = Light(Projected(Vector3(0, 0, -2) + (right + up) * -1.8f));
    int white = 0, strayShadow = 0;
    // u and v are canvas units from the board's centre; 190 stays just inside its half size of
    // 200, and the factor 0.01 turns them into world units.
    for (int v = -190; v <= 190; v += 3) {
        for (int u = -190; u <= 190; u += 3) {
            const auto p = Projected(Vector3(0, 0, -2) + right * (u * 0.01f) + up * (v * 0.01f));
            // The label reaches 150 to the side and 50 up; the extra 20 leave room for the shadow
            // beside it.
            const bool nearText = std::abs(u) < 170 && std::abs(v) < 70;
            if (Light(p) > 740) white += nearText ? 1 : 0;
            // Anything this much darker than the board counts as shadow, and away from the label
            // none is allowed.
            if (Light(p) < 560 && !nearText) ++strayShadow;
        }
    }
    EXPECT_GT(white, 40) << "the label's glyphs are on the board";
    EXPECT_EQ(strayShadow, 0) << "no copy of the text away from its rectangle (the board is " << boardLight << ")";
}

}  // namespace
