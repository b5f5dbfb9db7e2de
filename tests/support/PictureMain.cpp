// Reads a screenshot (PNG) and prints what the browser and dashboard tests check:
//   picture FILE [X,Y | X0,Y0,X1,Y1@X,Y | #RRGGBB] ...
// `colours N` (distinct colours); for each X,Y given as fractions from the top left, `at X,Y R G B`
// (the mean of the 5 x 5 pixels there); for each X0,Y0,X1,Y1@X,Y, `differs BOX PERCENT`, the share
// of the box's pixels far from the colour at X,Y (something standing on the ground there); and for
// each #RRGGBB, `count RRGGBB N`, the pixels of exactly that colour. Decoding a tall page's picture
// in a script took seconds; this takes milliseconds.
#include <stb_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
    const unsigned char* At(int x, int y) const { return rgb.get() + (static_cast<size_t>(y) * width + x) * 3; }
    /// The pixel at fractions of the picture from its top left.
    int X(double fraction) const { return static_cast<int>(fraction * (width - 1)); }
    int Y(double fraction) const { return static_cast<int>(fraction * (height - 1)); }
};

/// COUNT fractions from 0 to 1 separated by commas.
bool ReadFractions(const std::string& text, double* values, int count) {
    const char* at = text.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        values[i] = std::strtod(at, &end);
        if (end == at || !(values[i] >= 0 && values[i] <= 1) || (i + 1 < count ? *end != ',' : *end != '\0')) return false;
        at = end + 1;
    }
    return true;
}

/// An #RRGGBB argument: a colour whose pixels are counted exactly.
bool ReadColour(const std::string& text, uint32_t& colour) {
    if (text.size() != 7 || text[0] != '#' || text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return false;
    colour = static_cast<uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 16));
    return true;
}

struct Counted {
    uint32_t colour;
    long pixels = 0;
};

/// One pass over the picture: how many distinct colours it has, and the pixels of each counted one.
size_t CountColours(const Picture& picture, std::vector<Counted>& counted) {
    std::vector<uint64_t> seen((1u << 24) / 64);  // a bit for each colour
    size_t colours = 0;
    const unsigned char* p = picture.At(0, 0);
    for (size_t i = 0, pixels = static_cast<size_t>(picture.width) * picture.height; i < pixels; ++i, p += 3) {
        const uint32_t colour = static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
        for (Counted& wanted : counted) wanted.pixels += wanted.colour == colour ? 1 : 0;
        const uint64_t bit = uint64_t{1} << (colour % 64);
        colours += (seen[colour / 64] & bit) ? 0 : 1;
        seen[colour / 64] |= bit;
    }
    return colours;
}

void MeanAt(const Picture& picture, const std::string& point, const double* at) {
    const int cx = picture.X(at[0]), cy = picture.Y(at[1]);
    long sum[3] = {0, 0, 0}, samples = 0;
    for (int y = std::max(cy - 2, 0); y < std::min(cy + 3, picture.height); ++y)
        for (int x = std::max(cx - 2, 0); x < std::min(cx + 3, picture.width); ++x, ++samples)
            for (int c = 0; c < 3; ++c) sum[c] += picture.At(x, y)[c];
    std::printf("at %s %ld %ld %ld\n", point.c_str(), sum[0] / samples, sum[1] / samples, sum[2] / samples);
}

void Differs(const Picture& picture, const std::string& box, const double* corners, const double* reference) {
    const unsigned char* base = picture.At(picture.X(reference[0]), picture.Y(reference[1]));
    long far = 0, all = 0;
    for (int y = picture.Y(corners[1]); y <= picture.Y(corners[3]); ++y)
        for (int x = picture.X(corners[0]); x <= picture.X(corners[2]); ++x, ++all) {
            const unsigned char* p = picture.At(x, y);
            far += std::abs(p[0] - base[0]) + std::abs(p[1] - base[1]) + std::abs(p[2] - base[2]) > 120 ? 1 : 0;
        }
    std::printf("differs %s %ld\n", box.c_str(), all ? 100 * far / all : 0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: picture FILE [X,Y | X0,Y0,X1,Y1@X,Y | #RRGGBB] ...\n");
        return 2;
    }
    Picture picture;
    int channels = 0;
    picture.rgb.reset(stbi_load(argv[1], &picture.width, &picture.height, &channels, 3));
    if (!picture.rgb) {
        std::fprintf(stderr, "%s: not a picture that can be read (%s)\n", argv[1], stbi_failure_reason());
        return 1;
    }
    // The colours to count, read first: the distinct colours are printed before everything else.
    std::vector<Counted> counted;
    uint32_t colour = 0;
    for (int i = 2; i < argc; ++i)
        if (ReadColour(argv[i], colour)) counted.push_back({colour});
    std::printf("colours %zu\n", CountColours(picture, counted));
    size_t next = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        double values[6];
        const size_t atSign = arg.find('@');
        if (ReadColour(arg, colour)) {
            std::printf("count %s %ld\n", arg.substr(1).c_str(), counted[next++].pixels);
            continue;
        }
        if (atSign != std::string::npos && ReadFractions(arg.substr(0, atSign), values, 4) &&
            ReadFractions(arg.substr(atSign + 1), values + 4, 2)) {
            Differs(picture, arg.substr(0, atSign), values, values + 4);
            continue;
        }
        if (ReadFractions(arg, values, 2)) {
            MeanAt(picture, arg, values);
            continue;
        }
        std::fprintf(stderr, "picture: \"%s\" is not X,Y, X0,Y0,X1,Y1@X,Y (fractions from 0 to 1) or #RRGGBB\n", arg.c_str());
        return 2;
    }
    return 0;
}
