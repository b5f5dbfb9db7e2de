// Puts two pictures of the same size side by side, each at half size, with a white gap between:
//   side-by-side LEFT.png RIGHT.png OUT.png
// The docs' before-and-after pictures are made with it (scripts/level-pictures).
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Pixels = std::unique_ptr<unsigned char, void (*)(void*)>;

constexpr int kGap = 8;

// The mean of each 2 x 2 block of `from` (width × height, RGB) into `to` at column `left`.
void Halve(const unsigned char* from, int width, int height, std::vector<unsigned char>& to, int outWidth, int left) {
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x)
            for (int c = 0; c < 3; ++c) {
                const auto at = [&](int dx, int dy) { return from[((2 * y + dy) * width + 2 * x + dx) * 3 + c]; };
                to[(static_cast<size_t>(y) * outWidth + left + x) * 3 + c] =
                    static_cast<unsigned char>((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
            }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: side-by-side LEFT.png RIGHT.png OUT.png\n");
        return 2;
    }
    int width[2] = {}, height[2] = {}, channels = 0;
    Pixels left(stbi_load(argv[1], &width[0], &height[0], &channels, 3), stbi_image_free);
    Pixels right(stbi_load(argv[2], &width[1], &height[1], &channels, 3), stbi_image_free);
    if (!left || !right) {
        std::fprintf(stderr, "side-by-side: cannot read %s\n", left ? argv[2] : argv[1]);
        return 1;
    }
    if (width[0] != width[1] || height[0] != height[1]) {
        std::fprintf(stderr, "side-by-side: %s is %d x %d, %s %d x %d\n", argv[1], width[0], height[0], argv[2], width[1], height[1]);
        return 1;
    }
    const int half = width[0] / 2, outWidth = 2 * half + kGap, outHeight = height[0] / 2;
    std::vector<unsigned char> out(static_cast<size_t>(outWidth) * outHeight * 3, 255);
    Halve(left.get(), width[0], height[0], out, outWidth, 0);
    Halve(right.get(), width[1], height[1], out, outWidth, half + kGap);
    if (!stbi_write_png(argv[3], outWidth, outHeight, 3, out.data(), outWidth * 3)) {
        std::fprintf(stderr, "side-by-side: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
