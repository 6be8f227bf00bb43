/*
 * Supplies fonts and a window skin through files in memory, so that UI tests need no game data.
 */
#include "support/ui/ui_files.h"

#include "support/picture/picture_files.h"
#include "support/platform/test_console.h"
#include "ui/scene2d.h"

#include <cstdlib>

const std::string& FontFile()
{
    // Read from the host once, on first use; later calls share the same string.
    static const std::string bytes = ReadHostFile(KESTROVA_FONT);
    return bytes;
}

TestFonts::TestFonts(MemoryFiles& files)
{
    files.Put("default.ttf", FontFile());
    // A failure ends the whole process, not just one test.
    if (!nScene2D::OpenFontSystem())
        std::abort();
}

TestFonts::~TestFonts()
{
    nScene2D::CloseFontSystem();
}

bool TestSkin::Apply(nScene2D& scene, MemoryFiles& files)
{
    // The edge pictures' length along their edge: the top is 5 by 24, the left 8 by 5.
    constexpr int tile = 5;
    files.Put("skin/top.tga", FlatTga(tile, title_bar_height, top));
    files.Put("skin/left.tga", FlatTga(thickness, tile, left));
    files.Put("skin/right.tga", FlatTga(thickness, tile, right));
    files.Put("skin/bottom.tga", FlatTga(tile, thickness, bottom));
    files.Put("skin/upper.tga", FlatTga(thickness, title_bar_height, corner));
    files.Put("skin/lower.tga", FlatTga(thickness, thickness, corner));
    // Left and right corners share a picture. The colour 0x203040FF is `fill` as RGBA.
    return scene.SetSkin("skin/top.tga", "skin/left.tga", "skin/right.tga", "skin/bottom.tga", "skin/upper.tga",
                         "skin/upper.tga", "skin/lower.tga", "skin/lower.tga", 0x203040FF, 0xFFFFFFFF, 2,
                         title_bar_height, 16, "Default");
}
