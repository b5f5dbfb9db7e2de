#include "engine/ui/Image.h"

#include <gtest/gtest.h>

using engine::FillMethod;
using engine::Image;
using engine::ImageType;

namespace {

TEST(ImageTest, FillAmountIsClampedToZeroOne) {
    Image image;
    image.setFillAmount(1.7f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    image.setFillAmount(-0.3f);
    EXPECT_EQ(image.fillAmount(), 0.0f);
}

TEST(ImageTest, RadialFillFromTheBottomGrowsClockwise) {
    Image image;
    image.type = ImageType::Filled;
    image.fillMethod = FillMethod::Radial360;
    image.fillOrigin = 0;
    image.setFillAmount(0.3f);  // a little more than a quarter turn: bottom to past the left
    EXPECT_TRUE(image.IsFilledAt({0.45f, 0.0f}));   // just clockwise of bottom
    EXPECT_TRUE(image.IsFilledAt({0.0f, 0.5f}));    // left, a quarter turn
    EXPECT_FALSE(image.IsFilledAt({0.5f, 1.0f}));   // top, half a turn
    EXPECT_FALSE(image.IsFilledAt({0.55f, 0.0f}));  // just anticlockwise of bottom: the end
    image.fillClockwise = false;
    EXPECT_TRUE(image.IsFilledAt({1.0f, 0.5f}));
    EXPECT_FALSE(image.IsFilledAt({0.0f, 0.5f}));
    image.setFillAmount(0);
    EXPECT_FALSE(image.IsFilledAt({1.0f, 0.5f}));
    image.type = ImageType::Simple;  // fill amounts only matter to filled images
    EXPECT_TRUE(image.IsFilledAt({1.0f, 0.5f}));
}

}  // namespace
