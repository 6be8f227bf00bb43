#pragma once

#include "picture/pixel_format.h"
#include "support/foundation/memory_files.h"

class nScene2D;

/// The bytes of a TrueType font with kerning.
const std::string& FontFile();

/// Keeps the font system open, with `FontFile` as the default font. It must outlive whatever shows text.
struct TestFonts {
    explicit TestFonts(MemoryFiles& files);
    ~TestFonts();
    TestFonts(const TestFonts&) = delete;
    TestFonts& operator=(const TestFonts&) = delete;
};

/// A skin of flat colours. Its upper pieces are 24 pixels high, and the others 8 thick.
struct TestSkin {
    static constexpr nPixel top{40, 80, 200, 255};
    static constexpr nPixel left{200, 60, 40, 255};
    static constexpr nPixel right{40, 160, 60, 255};
    static constexpr nPixel bottom{220, 180, 40, 255};
    static constexpr nPixel corner{130, 60, 170, 255};
    static constexpr nPixel fill{0x20, 0x30, 0x40, 0xFF};
    static constexpr int title_bar_height = 24;
    static constexpr int thickness = 8;

    /// Puts the pictures into "skin/", and sets them. Titles are white and 16 pixels high.
    static bool Apply(nScene2D& scene, MemoryFiles& files);
};
