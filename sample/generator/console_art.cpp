/*
 * Paints the start screens, the save's banner and icon, and a raster font page with its metrics,
 * and stores them in the assets by path. The pictures are composed in memory with the painting
 * helpers and then encoded as TPL. Lettering uses the default font, so the font system must be
 * open before AddConsoleArt is called.
 */
#include "assets.h"
#include "foundation/nml/fields.h"
#include "foundation/nml/parser.h"
#include "painting.h"
#include "palette.h"
#include "ui/scene2d.h"
#include "ui/text/font.h"

#include <cmath>

namespace {

// The texts of one start screen. The language becomes part of the file name, and the other three
// are drawn.
struct Notice {
    const char* language;
    const char* heading;
    const char* advice;
    const char* prompt;
};

constexpr Notice notices[] = {
    {"English", "Before you play",
     "Leave some room around you, hold the controller firmly, and take a break now and then.",
     "Press Space or button A to continue"},
    {"French", "Avant de jouer",
     "Gardez de la place autour de vous, tenez bien la manette et faites une pause de temps en temps.",
     "Espace ou bouton A pour continuer"},
    {"German", "Vor dem Spielen", "Sorge für genug Platz, halte den Controller gut fest und mach ab und zu eine Pause.",
     "Weiter mit der Leertaste oder Knopf A"},
    {"Italian", "Prima di giocare",
     "Lascia spazio intorno a te, tieni saldamente il controller e fai una pausa ogni tanto.",
     "Premi Spazio o il pulsante A per continuare"},
    {"Spanish", "Antes de jugar", "Deja espacio a tu alrededor, sujeta bien el mando y descansa de vez en cuando.",
     "Pulsa Espacio o el botón A para continuar"},
    {"Dutch", "Voordat je speelt", "Zorg voor genoeg ruimte, houd de controller stevig vast en neem af en toe pauze.",
     "Druk op spatie of knop A om verder te gaan"},
};

/// The console fades these pictures in from white, and shows white beside them on a wide screen.
void AddStartScreens(Assets& assets)
{
    constexpr int width = 608;
    constexpr int height = 456;
    constexpr int margin = 74;
    nPicture card = Paint(width, height, [](float x, float y) {
        // The box takes half sizes: centred on (304, 222), the card covers x from 42 to 566 and y
        // from 88 to 356. The tint runs over the height of the whole screen.
        const nColor tint = Mix(Rgb(0xE3F2FD), Rgb(0xFFF0E4), y / height);
        return Over(nColor::White, Fill(RoundedBox(x - width / 2.0f, y - 222, 262, 134, 28), tint));
    });
    // Centred, and from y 42 to 138, so that it straddles the card's top edge at 88.
    Stamp(card, PaintMarble(96, 0.4f), width / 2 - 48, 42);

    for (const Notice& notice : notices) {
        // Each language letters its own copy, so the shared background is painted once and stays
        // free of text.
        nPicture picture = card;
        Letter(picture, notice.heading, 34, palette::ink.low, {0, 160, width, height});
        Letter(picture, notice.advice, 20, palette::ink.high, {margin, 228, width - margin, height});
        Letter(picture, notice.prompt, 18, palette::coral.low, {0, 386, width, height});
        assets[std::string("res/straps/strapA_") + notice.language + ".tpl"] = TplFile({AsTplImage(picture)});
    }
}

/// The console fixes their sizes and format. The icon's frames make the marble spin.
void AddSavePictures(Assets& assets)
{
    nPicture banner = Paint(192, 64, [](float, float y) { return Mix(palette::blue.high, Rgb(0xFFE6D2), y / 64); });
    Stamp(banner, PaintLogo(184), 4, 10);
    assets["res/saveBanner/saveBanner.tpl"] = TplFile({AsTplImage(banner, GX_TF_RGB5A3)});

    constexpr int frame_count = 4;
    // The four frames cover a third of a turn, 30 degrees apiece. They loop without a jump only if
    // the marble looks the same every 120 degrees.
    constexpr float turn_per_frame = 2 * nMath::pi / 3 / frame_count;
    std::vector<TplImage> frames(frame_count);
    for (int frame = 0; frame < frame_count; ++frame)
        frames[frame] = AsTplImage(PaintMarble(48, static_cast<float>(frame) * turn_per_frame), GX_TF_RGB5A3);
    assets["res/saveBanner/saveIcon.tpl"] = TplFile(frames);
}

/// Printable ASCII on a grid, under the name that the profiler looks for. All measures are fractions of the page.
void AddRasterFont(Assets& assets)
{
    constexpr int page_size = 512;
    constexpr int cell = 48;
    // Ten columns. The 95 characters then need ten rows, or 480 of the 512 pixels; a larger cell
    // could push the last rows off the page.
    constexpr int columns = page_size / cell;
    constexpr int text_size = 32;
    constexpr int padding = 3;
    const auto fraction = [](auto pixels) { return static_cast<float>(pixels) / page_size; };

    nMetaFile description;
    nMetaWriter root(description, "Font");
    nMetaWriter common = root.List("Common");
    common.Write("Height", fraction(cell));
    common.Write("BaseLine", fraction(text_size));

    // Transparent but white, so that the soft edges of the glyphs do not pick up a dark tint.
    nPicture page = Paint(page_size, page_size, [](float, float) { return nColor(1, 1, 1, 0); });
    nWindowSystemFont& font = *nScene2D::GetFont("default");
    for (char character = ' '; character <= '~'; ++character) {
        // For 'A', 33 places after the space, column and row are both 3, so its cell starts at
        // (144, 144).
        const int x = (character - ' ') % columns * cell;
        const int y = (character - ' ') / columns * cell;
        const char text[] = {character, '\0'};
        Letter(page, text, text_size, nColor::White, {x + padding, y + padding, x + cell, y + cell}, TextAlignLeft);

        nMetaWriter glyph = root.List("Char");
        // Converted to a number, so that the character's code is written and not the character.
        glyph.Write("Id", int{character});
        glyph.Write("U", fraction(x));
        glyph.Write("V", fraction(y));
        glyph.Write("W", fraction(cell));
        glyph.Write("H", fraction(cell));
        glyph.Write("Step", fraction(font.GetGlyph(font.GetGlyphIndex(character))->advance / subpixels_per_pixel));
    }
    // The root is finished only here, after the last glyph was listed under it.
    description.AddRoot(root.Finish());
    // A description that cannot be saved becomes an empty file; no error is raised.
    assets["fonts/arial.nml"] = nMetaParser::SaveText(description).value_or("");
    assets["fonts/arial_00.tga"] = TplFile({AsTplImage(page)});
}

} // namespace

void AddConsoleArt(Assets& assets)
{
    AddStartScreens(assets);
    AddSavePictures(assets);
    AddRasterFont(assets);
}
