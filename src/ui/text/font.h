#pragma once

#include "foundation/core/linked_list.h"
#include "foundation/core/weak_ref.h"
#include "foundation/io/file_data.h"
#include "ui/coordinates.h"

#include <optional>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

/// A length in sixty-fourths of a pixel.
using Subpixels = std::int64_t;
inline constexpr int subpixel_bits = 6;
inline constexpr Subpixels subpixels_per_pixel = 1 << subpixel_bits;

/// Whole pixels, rounded down and kept within the range of layout.
inline int ToPixels(Subpixels length)
{
    return Bounded(length >> subpixel_bits);
}

/// A glyph at one size.
struct nGlyph {
    Subpixels advance = 0;
    Subpixels height = 0; ///< Of its outline.
    int left = 0;         ///< Pixels from the pen to the bitmap's left edge.
    int top = 0;          ///< Pixels from the baseline up to the bitmap's top edge.
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage; ///< Row by row, from the top. Empty unless it has been rendered.
};

/// A TrueType font, which `nScene2D::OpenFont` opens. It has one current size, shared by all who use it, and keeps the
/// glyphs it has loaded.
class nWindowSystemFont final : public nLinkedListEntryId, public nWeakTarget {
public:
    static constexpr int max_pixel_size = 2048;
    /// The index of the glyph that stands for characters the font lacks.
    static constexpr unsigned missing_glyph = 0;

    /// Null when the file is missing or is no font.
    static std::unique_ptr<nWindowSystemFont> Load(FT_LibraryRec_* library, const char* path);
    ~nWindowSystemFont() override;
    nWindowSystemFont(const nWindowSystemFont&) = delete;
    nWindowSystemFont& operator=(const nWindowSystemFont&) = delete;

    const nString& GetPath() const { return path; }

    /// Clamped to 1..`max_pixel_size`.
    void SetPixelSize(int size);
    Subpixels GetLineHeight() const;
    unsigned GetGlyphIndex(char32_t character) const;
    /// What to add to the advance of `previous` when `next` follows it.
    Subpixels GetKerning(unsigned previous, unsigned next) const;
    /// The glyph's measures alone, which cost the same at any size. Null when it does not load. Valid until the next
    /// call of this or of `GetRenderedGlyph`.
    const nGlyph* GetGlyph(unsigned index) { return FindGlyph(index, false); }
    /// The same with its coverage, which can take megabytes.
    const nGlyph* GetRenderedGlyph(unsigned index) { return FindGlyph(index, true); }

    bool kerning = true;

private:
    nWindowSystemFont() = default;

    const nGlyph* FindGlyph(unsigned index, bool rendered);
    std::optional<nGlyph> LoadGlyph(unsigned index, bool rendered) const;

    nString path;
    nFileData file; ///< The face reads from it for as long as it is open.
    FT_FaceRec_* face = nullptr;
    int pixel_size = 0;
    std::unordered_map<std::uint64_t, std::optional<nGlyph>> glyphs; ///< By size, rendering and index.
    std::size_t glyph_bytes = 0;
};
