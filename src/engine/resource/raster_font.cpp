/*
 * Loads a bitmap font from an NML description and its page textures, then answers glyph and width
 * queries. Load reads the header before the glyphs because the page count bounds each glyph's page
 * number, and fetches the textures last. Lookups index the glyphs table by byte value, with the
 * present flag telling whether a character exists. Two lists track the textures: pages refers
 * weakly to each page in order, while owned_pages holds those the font itself must delete.
 */
#include "engine/resource/raster_font.h"

#include "engine/engine.h"
#include "engine/resource/texture.h"
#include "foundation/nml/fields.h"
#include "foundation/nml/parser.h"
#include "foundation/system/log.h"

#include <algorithm>

namespace {

void ReportHeaderTag(const nMetaTag& tag)
{
    LOG_WARNING << "Unexpected tag in font description header ('" << tag.name << "').";
}

} // namespace

nRasterFont::nRasterFont(nEngine& owner) : engine(owner) {}

nRasterFont::~nRasterFont() = default;

bool nRasterFont::Load(const char* description_path, const char* page_stem)
{
    // The old glyphs and pages go first, so both early returns below leave none behind.
    Unload();
    nMetaFile file;
    if (!nMetaParser::Load(description_path, file)) {
        LOG_ERROR << "Failed to load raster font description file '" << description_path << "'.";
        return false;
    }
    const nMetaTag* common = file.GetTag("Font:Common;");
    if (!common) {
        LOG_ERROR << "Missing base tag in font description ('" << description_path << "').";
        return false;
    }

    const int page_count = ReadHeader(file, *common);
    // "Font:Common;" was found above, so its parent "Font;" exists and needs no null check.
    for (const nMetaTag& child : file.GetTag("Font;")->Children(&file))
        if (child.name == "Char")
            ReadGlyph(file, child, page_count);
    if (!GetGlyphInfos(' '))
        LOG_WARNING << "No space character in font '" << description_path << "'.";

    LoadPages(page_stem ? page_stem : "", page_count);
    name = description_path;
    return true;
}

// A count outside 0 to 256 falls back to 1: 256 is kept, while 257 and -1 both give 1.
int nRasterFont::ReadHeader(nMetaFile& file, const nMetaTag& common)
{
    int page_count = 1;
    ReadFields(file, common, {{"Height", height}, {"BaseLine", base_line}, {"PageCount", page_count}}, ReportHeaderTag);

    // No font needs more pages than it has glyphs.
    return page_count >= 0 && page_count <= glyph_count ? page_count : 1;
}

void nRasterFont::ReadGlyph(nMetaFile& file, const nMetaTag& tag, int page_count)
{
    const nMetaTag* id_tag = tag.GetTag("Id;", &file);
    // A missing Id becomes -1 and fails the same range check that keeps the index inside the 256
    // entries of the table.
    const int id = id_tag ? id_tag->GetInt() : -1;
    if (id < 0 || id >= glyph_count) {
        LOG_WARNING << "Glyph with no or invalid ID in font '" << file.name << "', skipping.";
        return;
    }

    nGlyphInfos& glyph = glyphs[id];
    glyph.present = true;
    glyph.page = 0;
    // Runs when a Page tag is met and can revoke the present flag set above. With a page_count of
    // 2, pages 0 and 1 pass and page 2 drops the glyph. A glyph without the tag stays on page 0.
    const auto read_page = [&](const nMetaTag& child) {
        glyph.page = child.GetInt();
        if (glyph.page < 0 || glyph.page >= page_count)
            glyph.present = false;
    };
    ReadFields(file, tag,
               {
                   {"U", glyph.u},
                   {"V", glyph.v},
                   {"W", glyph.w},
                   {"H", glyph.h},
                   {"OffsetU", glyph.offset_u},
                   {"OffsetV", glyph.offset_v},
                   {"Step", glyph.step},
                   {"Page", read_page},
               },
               IgnoreTag);
    if (!glyph.present)
        LOG_WARNING << "Invalid glyph page in font '" << file.name << "' (Glyph #" << id << "), skipping.";
}

void nRasterFont::LoadPages(const char* page_stem, int page_count)
{
    for (int page = 0; page < page_count; ++page) {
        const nString path = nString::Format("%s_%02d.tga", page_stem, page);
        nTexture* texture = engine.LoadTexture(path.c_str(), /*share=*/false, /*keep_in_set=*/false);
        // One entry is added per page, in order, so a glyph's page number is also its index here.
        pages.emplace_back(texture);
        // The host may have redirected a missing page to a texture of the current set, which stays the set's.
        if (!texture->GetResourceSet())
            owned_pages.emplace_back(texture);
    }
}

void nRasterFont::Unload()
{
    pages.clear();
    // Deletes the textures that only the font holds. A page that belongs to a resource set just
    // loses its weak reference.
    owned_pages.clear();
    glyphs.fill({});
}

const nGlyphInfos* nRasterFont::GetGlyphInfos(unsigned char character) const
{
    return glyphs[character].present ? &glyphs[character] : nullptr;
}

nTexture* nRasterFont::GetPage(unsigned index) const
{
    return index < pages.size() ? pages[index].Get() : nullptr;
}

float nRasterFont::ComputeLineWidth(const char* text, const char** next) const
{
    float width = 0.0f;
    for (; *text != '\0' && *text != '\n'; ++text)
        if (const nGlyphInfos* glyph = GetGlyphInfos(static_cast<unsigned char>(*text)))
            width += glyph->step;

    // Steps over the newline but stays on the terminator, which is what ends the loop in
    // ComputeStringWidth.
    if (next)
        *next = *text == '\n' ? text + 1 : text;
    return width;
}

float nRasterFont::ComputeStringWidth(const char* text) const
{
    float width = 0.0f;
    // Each call moves text on by at least one character, even on an empty line. If every step is
    // 8, "ab\nc" gives 16, then 8, so the result is 16.
    while (*text != '\0')
        width = std::max(width, ComputeLineWidth(text, &text));
    return width;
}
