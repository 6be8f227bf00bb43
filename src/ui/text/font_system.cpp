// The fonts that all 2D scenes share.

#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "ui/scene2d.h"
#include "ui/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

constexpr const char* default_font_path = "default.ttf";

FT_Library library = nullptr; ///< Null while the system is closed.
nLinkedListId font_list;
std::unique_ptr<nWindowSystemFont> default_font; ///< Not in the list.

} // namespace

bool nScene2D::OpenFontSystem()
{
    if (library)
        return true;
    if (FT_Init_FreeType(&library) != 0) {
        library = nullptr;
        return false;
    }

    // OpenFont needs the library, so FreeType starts first. When the default font fails,
    // CloseFontSystem makes the library null again, and a later call tries afresh instead of
    // returning true at the top.
    nWindowSystemFont* font = OpenFont(default_font_path);
    if (!font) {
        CloseFontSystem();
        return false;
    }
    // OpenFont has put the font in the list. Taking it out leaves default_font as its one owner,
    // so that DeleteAll does not delete it as well.
    font_list.Extract(font);
    default_font.reset(font);
    return true;
}

void nScene2D::CloseFontSystem()
{
    // The fonts were loaded with the library and must go before it, since FT_Done_FreeType also
    // destroys the faces that are still open. The exchange leaves null behind, so a second call
    // does not end the library twice.
    font_list.DeleteAll();
    default_font.reset();
    if (library)
        FT_Done_FreeType(std::exchange(library, nullptr));
}

nWindowSystemFont* nScene2D::OpenFont(const char* path)
{
    if (!library || !path || font_list.Find(path))
        return nullptr;
    for (nWindowSystemFont* font : font_list.Each<nWindowSystemFont>())
        if (font->GetPath() == path)
            return font;

    const nSystemScope area(Area::Scene2D);
    auto font = nWindowSystemFont::Load(library, path);
    if (!font)
        return nullptr;
    LOG_INFO << "Font '" << path << "' loaded as '" << font->name << "'.";
    return font_list.Add(std::move(font));
}

nWindowSystemFont* nScene2D::GetFont(const char* name)
{
    // An unknown name gives the default font, so the result is null only while there is no default
    // font.
    nLinkedListEntryId* font = font_list.Find(name);
    return font ? static_cast<nWindowSystemFont*>(font) : GetDefaultFont();
}

nWindowSystemFont* nScene2D::GetDefaultFont()
{
    return default_font.get();
}

nRect<int> nScene2D::GetTextBoundRect(const char* text, nWindowSystemFont* font)
{
    if (!text || !font)
        return {};

    constexpr unsigned char last_ascii = 0x7F;
    Subpixels width = 0;
    Subpixels height = 0;
    unsigned previous = nWindowSystemFont::missing_glyph;
    // Bytes are measured one by one without decoding: a character of two UTF-8 bytes counts as two
    // missing glyphs. Line feeds are skipped, so the whole text is measured as a single line.
    for (const unsigned char byte : std::string_view(text)) {
        if (byte == '\n')
            continue;
        const unsigned index = byte <= last_ascii ? font->GetGlyphIndex(byte) : nWindowSystemFont::missing_glyph;
        width += font->GetKerning(std::exchange(previous, index), index);
        if (const nGlyph* glyph = font->GetGlyph(index)) {
            width += glyph->advance;
            height = std::max(height, glyph->height);
        }
    }
    return {0, 0, ToPixels(width), ToPixels(height)};
}
