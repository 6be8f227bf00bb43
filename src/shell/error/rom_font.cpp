/*
 * Wraps text and draws it glyph by glyph as textured quads from the font built into the console.
 * `InitROMFont` fills the shared font header that measuring and drawing read, so it comes first,
 * and `SetupRenderStates` comes before drawing. `DrawTextYCentered` passes its text through
 * `addNewLines`, counts the lines to find the height, and gives the result to `RFPutsEx`, which
 * binds sheets and emits quads.
 */
#include "shell/error/rom_font.h"

#include "platform/gx/gx.h"
#include "platform/os/font.h"
#include "shell/screen.h"

#include <algorithm>
#include <utility>

namespace WIIRomFont {
namespace {

// Glyphs are placed in sixteenths of a unit.
constexpr int fraction_bits = 4;
// Sixteen steps make a unit, so a signed 16-bit coordinate reaches from -2048 to just under 2048
// units.
constexpr int steps_per_unit = 1 << fraction_bits;

/// Added to each glyph's width.
constexpr int font_space = -steps_per_unit;

constexpr std::size_t max_wrapped_length = 511;
constexpr int text_width_percent = 85;

OSFontHeader font;

// Measured in steps: a glyph 10 texels wide gives 10 * 16 - 16 = 144, or 9 units. Wrapping and
// drawing both use it, which keeps their line breaks in agreement.
int Advance(char character)
{
    return OSGetFontTexture(character).width * steps_per_unit + font_space;
}

/// Texture coordinates are then in texels.
void BindSheet(const void* sheet)
{
    GXTexObj texture;
    GXInitTexObj(&texture, sheet, font.sheet_width, font.sheet_height, font.sheet_format, GX_CLAMP, GX_CLAMP, false);
    GXLoadTexObj(&texture, GX_TEXMAP0);

    Mtx texel_scale;
    PSMTXScale(texel_scale, 1 / static_cast<float>(font.sheet_width), 1 / static_cast<float>(font.sheet_height), 1);
    GXLoadTexMtxImm(texel_scale, GX_TEXMTX0, GX_MTX2x4);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0);
}

/// The position is that of the baseline, in steps; (s, t) is the top left of the glyph's cell.
void DrawROMFontChar(int x, int y, int z, int s, int t)
{
    const int top = y - font.ascent * steps_per_unit;
    const int bottom = y + font.descent * steps_per_unit;
    const int right = x + font.cell_width * steps_per_unit;
    // Far off the screen, 16 bits would wrap around onto it.
    if (!std::in_range<std::int16_t>(top) || !std::in_range<std::int16_t>(bottom))
        return;

    const auto corner = [z](int corner_x, int corner_y, int corner_s, int corner_t) {
        GXPosition3s16(static_cast<std::int16_t>(corner_x), static_cast<std::int16_t>(corner_y),
                       static_cast<std::int16_t>(z));
        GXTexCoord2s16(static_cast<std::int16_t>(corner_s), static_cast<std::int16_t>(corner_t));
    };
    // The count promises four vertices to the graphics processor, so exactly four corners must
    // follow.
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    corner(x, top, s, t);
    corner(right, top, s + font.cell_width, t);
    corner(right, bottom, s + font.cell_width, t + font.cell_height);
    corner(x, bottom, s, t + font.cell_height);
    GXEnd();
}

} // namespace

void InitROMFont()
{
    font = OSInitFont();
}

void SetupRenderStates()
{
    Mtx44 projection;
    C_MTXOrtho(projection, 0, Wii::screen_height, 0, static_cast<float>(Wii::GetScreenWidth()), 0, Wii::screen_depth);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    Wii::LoadIdentity(GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);

    // Without a depth test, what is drawn later covers what was drawn before.
    GXSetZMode(false, GX_ALWAYS, false);
    GXSetAlphaCompare(GX_ALWAYS, 0);
    Wii::SetupTintedPicture();
    GXSetChanMatColor(GX_COLOR0A0, Wii::white);
}

void DrawTextYCentered(std::string_view text)
{
    const int wrap_width = Wii::GetScreenWidth() * text_width_percent / 100;
    const std::string wrapped = addNewLines(text, wrap_width);
    // The last line has no break after it, hence the 1; an empty text counts as one line too.
    const int lines = 1 + static_cast<int>(std::count(wrapped.begin(), wrapped.end(), '\n'));
    const int top = Wii::screen_height / 2 - lines * font.leading / 2;
    RFPutsEx((Wii::GetScreenWidth() - wrap_width) / 2, top, 0, wrapped, wrap_width);
}

std::string addNewLines(std::string_view text, int wrap_width)
{
    std::string wrapped;
    int line_width = 0;
    std::size_t after_space = 0; // The characters since the line's last space, that included; 0 without one.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char character = text[i];
        wrapped += character;
        // Stays 0 until the line has a space, then grows with each character after it.
        after_space = character == ' ' ? 1 : after_space + (after_space > 0);
        line_width += Advance(character);

        if (character == '\n') {
            line_width = 0;
            after_space = 0;
        } else if (line_width > wrap_width * steps_per_unit && after_space > 0) {
            // Back to the space, which becomes the break; what followed it is read again.
            i -= after_space - 1;
            // If "ab cde" overflows at the d, `after_space` is 3: `i` goes back to the space, "ab
            // cd" shrinks to "ab", and reading resumes at the c. The space itself is not read
            // again, so the loop always advances.
            wrapped.resize(wrapped.size() - std::exchange(after_space, 0));
            wrapped += '\n';
            line_width = 0;
        } else if (line_width > wrap_width * steps_per_unit) {
            // With no space to go back to, the break goes before the character that overflowed,
            // which then starts the new line.
            wrapped.insert(wrapped.end() - 1, '\n');
            line_width = Advance(character);
        }
    }
    return wrapped.substr(0, max_wrapped_length);
}

int RFPutsEx(int x, int y, int z, std::string_view text, int wrap_width)
{
    Wii::SetupPictureVertices(fraction_bits, GX_S16);
    const void* bound_sheet = nullptr;
    int line_width = 0;
    for (const char character : text) {
        if (character == '\n' || line_width + Advance(character) > wrap_width * steps_per_unit) {
            line_width = 0;
            y += font.leading;
        }
        if (character == '\n')
            continue;

        const OSFontGlyph glyph = OSGetFontTexture(character);
        // Neighbouring glyphs often share a sheet, so the texture is loaded only when the sheet
        // changes.
        if (std::exchange(bound_sheet, glyph.sheet) != glyph.sheet)
            BindSheet(glyph.sheet);
        DrawROMFontChar(x * steps_per_unit + line_width, y * steps_per_unit, z * steps_per_unit, glyph.x, glyph.y);
        line_width += Advance(character);
    }
    // Rounds up to whole units; empty text gives 0.
    return (line_width + steps_per_unit - 1) / steps_per_unit;
}

} // namespace WIIRomFont
