#pragma once

#include "foundation/core/nstring.h"
#include "foundation/core/weak_ref.h"

#include <array>
#include <memory>
#include <vector>

class nEngine;
class nMetaFile;
class nMetaTag;
class nTexture;

/// Where a character is on its page and how it is placed, in the units of the font's description.
struct nGlyphInfos {
    bool present = false;
    float u = 0.0f;
    float v = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float offset_u = 0.0f; ///< From the pen to the glyph's top left corner.
    float offset_v = 0.0f;
    float step = 0.0f; ///< How far the pen moves on.
    int page = 0;
};

/// A bitmap font for `nRenderer::Write`, with a glyph for each byte value.
class nRasterFont : public nWeakTarget {
public:
    explicit nRasterFont(nEngine& owner);
    ~nRasterFont();

    /// Replaces the font with the one that an NML file describes. Its pages are the textures STEM_00.tga, STEM_01.tga
    /// and so on, which the font owns. A failure leaves the font empty; a missing page is no failure.
    bool Load(const char* description_path, const char* page_stem);
    /// Drops the pages and the glyphs.
    void Unload();

    /// Null when the font lacks the character.
    const nGlyphInfos* GetGlyphInfos(unsigned char character) const;
    /// Null when there is no such page.
    nTexture* GetPage(unsigned index) const;
    /// From one line to the next.
    float GetHeight() const { return height; }
    float GetBaseLine() const { return base_line; }
    /// The path of the description.
    const nString& GetName() const { return name; }

    /// The width of the first line of `text`. `next` receives the start of the following line, or the terminator.
    float ComputeLineWidth(const char* text, const char** next = nullptr) const;
    /// The width of the widest line.
    float ComputeStringWidth(const char* text) const;

private:
    static constexpr int glyph_count = 256;

    /// Returns the number of pages.
    int ReadHeader(nMetaFile& file, const nMetaTag& common);
    void ReadGlyph(nMetaFile& file, const nMetaTag& tag, int page_count);
    void LoadPages(const char* page_stem, int page_count);

    nEngine& engine;
    std::vector<ntWeakRef<nTexture>> pages;
    std::vector<std::unique_ptr<nTexture>> owned_pages;
    std::array<nGlyphInfos, glyph_count> glyphs;
    float base_line = 0.0f;
    float height = 0.0f;
    nString name;
};
