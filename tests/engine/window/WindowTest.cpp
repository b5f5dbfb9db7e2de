#include "engine/window/Window.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/GlTestWindow.h"

using engine::Input;
using engine::Vector2;
using testing_support::GlTestWindow;

namespace {

class WindowTest : public testing_support::UiTest {
protected:
    void SetUp() override {
        std::string reason;
        gl = GlTestWindow::Get(reason);
        if (!gl) GTEST_SKIP() << "no window: " << reason;
    }
    GlTestWindow* gl = nullptr;
};

// The interface is laid out for the 1080 × 1920 reference; a bigger window scales it, and a
// click at the same place of the window still reaches the same button.
TEST_F(WindowTest, AResizeKeepsTheInterfaceInPlaceAndClicksOnTheButtonUnderThePointer) {
    canvas->gameObject().AddComponent<engine::CanvasScaler>();
    engine::GameObject* object = world.world().CreateGameObject("bPlay", &canvas->gameObject());
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchoredRect({0.5f, 0.2f}, {0, 0}, {600, 180});
    object->AddComponent<engine::Image>();
    int clicks = 0;
    object->AddComponent<engine::Button>()->onClick.Add([&clicks] { ++clicks; });

    for (Vector2 size : {Vector2(270, 480), Vector2(405, 720), Vector2(480, 640)}) {
        gl->window->SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        gl->Draw(world.world());
        world.StepFrame();
        const engine::Rect placed = rect->screenRect();
        EXPECT_NEAR(placed.center().x / engine::Screen::width(), 0.5f, 0.01f) << size.x;
        EXPECT_NEAR(placed.center().y / engine::Screen::height(), 0.2f, 0.01f) << size.y;
        // A click a third of the way up the button, in window coordinates (top left origin).
        const Vector2 at = gl->window->WindowToScreen(size.x * 0.5, size.y * (1 - 0.2) + placed.height / 6);
        EXPECT_TRUE(placed.Contains(at));
        Tap(at);
        gl->Draw(world.world());
        const auto drawn = gl->At(static_cast<int>(at.x), static_cast<int>(at.y));
        EXPECT_GT(drawn.r + drawn.g + drawn.b, 600) << "the white button is drawn under the pointer";
    }
    EXPECT_EQ(clicks, 3);
    gl->window->SetSize(GlTestWindow::kWidth, GlTestWindow::kHeight);
}

}  // namespace
