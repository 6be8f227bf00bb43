/*
 * Compares colours, finds patches of a colour and loads screenshots, so that tests can judge TV
 * pictures with gMock. IsNearColor is the shared measure: both the LooksLike matcher and FindPatch
 * rest on it. The PrintTo overloads make failed expectations readable.
 */
#include "support/platform/tv_pictures.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>

namespace {

MATCHER_P2(HasColor, expected, tolerance,
           "is within " + testing::PrintToString(tolerance) + " of " + testing::PrintToString(expected))
{
    return IsNearColor(arg, expected, tolerance);
}

} // namespace

void PrintTo(const GXColor& color, std::ostream* out)
{
    *out << "(" << +color.r << ", " << +color.g << ", " << +color.b << ", " << +color.a << ")";
}

bool IsNearColor(GXColor a, GXColor b, int tolerance)
{
    // The largest channel difference decides, and alpha plays no part: (10, 0, 0) and (12, 1, 0)
    // differ by 2, which still passes at tolerance 2.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) <= tolerance;
}

testing::Matcher<GXColor> LooksLike(GXColor expected, int tolerance)
{
    return HasColor(expected, tolerance);
}

GXColor CentreOf(const console::TvPicture& picture)
{
    return picture.At(picture.width / 2, picture.height / 2);
}

Patch FindPatch(const console::TvPicture& picture, GXColor color, int tolerance)
{
    // Left and top start at the far edges so that the first match lowers them. Matches at x 3 to 5
    // end as left 3 and right 6.
    Patch patch{0, picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (IsNearColor(picture.At(x, y), color, tolerance))
                patch = {patch.count + 1, std::min(patch.left, x), std::min(patch.top, y), std::max(patch.right, x + 1),
                         y + 1};
    // Without a match the box would still be inside out, so an all-zero patch is returned instead.
    return patch.count > 0 ? patch : Patch{};
}

testing::Matcher<Patch> Spans(double left, double top, double right, double bottom, double tolerance)
{
    // Takes a pointer to member, so one lambda checks all four edges; the pixel count is not
    // compared.
    const auto edge = [&](const char* name, int Patch::*field, double expected) {
        return testing::Field(name, field,
                              testing::AllOf(testing::Ge(expected - tolerance), testing::Le(expected + tolerance)));
    };
    return testing::AllOf(edge("left", &Patch::left, left), edge("top", &Patch::top, top),
                          edge("right", &Patch::right, right), edge("bottom", &Patch::bottom, bottom));
}

void PrintTo(const Patch& patch, std::ostream* out)
{
    *out << patch.count << " pixels from (" << patch.left << ", " << patch.top << ") to (" << patch.right << ", "
         << patch.bottom << ")";
}

console::TvPicture LoadScreenshot(const std::string& path)
{
    console::TvPicture picture;
    // Asks for four channels whatever the file has, so that each pixel fills one GXColor.
    stbi_uc* bytes = stbi_load(path.c_str(), &picture.width, &picture.height, nullptr, sizeof(GXColor));
    if (!bytes)
        return {};
    const auto* pixels = reinterpret_cast<const GXColor*>(bytes);
    picture.pixels.assign(pixels, pixels + picture.width * picture.height);
    stbi_image_free(bytes);
    return picture;
}
