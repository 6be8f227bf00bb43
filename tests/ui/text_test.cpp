/*
 * Checks text decoding, font lookup, measuring, wrapping and painting, largely against a second
 * reading of the same font made directly with FreeType. The fixture formats a string through a
 * shared text state, and the tests compare the widths, line breaks or pixels with what FreeType
 * gives at the same size. Formatting comes first, since the lines and the painting are read after
 * it. The font also keeps the size it was last used at, which one test depends on.
 */
#include "support/ui/ui_test.h"
#include "ui/text/text_renderer.h"
#include "ui/text/utf8.h"

#include <gmock/gmock.h>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

using testing::ElementsAre;

/// The test font, straight from FreeType.
class Oracle {
public:
    explicit Oracle(int size)
    {
        FT_Init_FreeType(&library);
        // FreeType keeps this pointer rather than a copy, so the font's bytes must outlive the
        // face.
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(FontFile().data()), std::ssize(FontFile()), 0,
                           &face);
        FT_Set_Pixel_Sizes(face, 0, size);
    }
    ~Oracle() { FT_Done_FreeType(library); }

    // The result is the face's one glyph slot, which the next call overwrites, and Width calls
    // this too. Finish with Width before holding on to a glyph.
    const FT_GlyphSlotRec& Glyph(char32_t character) const
    {
        FT_Load_Char(face, character, FT_LOAD_RENDER);
        return *face->glyph;
    }

    // Adds advances and kerning in FreeType's 1/64 pixels, and drops the fraction once, at the
    // end.
    int Width(std::u32string_view text, bool kerned = true) const
    {
        FT_Pos width = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            FT_Vector kerning{};
            if (kerned && i > 0)
                FT_Get_Kerning(face, FT_Get_Char_Index(face, text[i - 1]), FT_Get_Char_Index(face, text[i]), 0,
                               &kerning);
            width += kerning.x + Glyph(text[i]).advance.x;
        }
        return static_cast<int>(width / 64);
    }

    int LineHeight() const { return static_cast<int>(face->size->metrics.height / 64); }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// A character that the font is expected to lack, so that FreeType gives glyph 0 for it. Bytes that
// do not decode are compared with it.
constexpr char32_t unmapped = 0xFFFFF;

class Text : public UiTest {
protected:
    Text() { state.font = nScene2D::GetDefaultFont(); }

    nRect<int> Measure(const char* text, int width = 0) { return TextRenderer::Format(text, state, {0, 0, width, 0}); }

    std::vector<std::string> Lines(const char* text, int width)
    {
        Measure(text, width);
        std::vector<std::string> lines;
        for (const SubString& line : TextRenderer::GetLines())
            lines.emplace_back(line.start, line.end);
        return lines;
    }

    /// Paints into a new picture, and returns the box around the ink.
    nRect<int> Paint(const char* text, const nRect<int>& rect = all, const nRect<int>& clip = all)
    {
        picture.AllocAs(all.x1, all.y1, nPixelFormat::ARGB8);
        picture.Fill(nPixel{});
        TextRenderer::Format(text, state, rect);
        TextRenderer::Compose(&picture, text, state, rect, clip);
        return InkBox(picture);
    }

    static constexpr nRect<int> all{0, 0, 200, 100};
    const Oracle oracle{16};
    TextState state;
    nPicture picture;
};

// A failed decode returns 0 and leaves the output alone, which the 7 reveals because no case
// decodes to it. E2 82 AC gives 2 << 12 | 2 << 6 | 0x2C = 0x20AC; without its last byte, the
// string's terminator ends the sequence early.
TEST(Utf8, DecodesWholeSequencesOnly)
{
    constexpr unsigned untouched = 7;
    const std::tuple<const char*, int, unsigned> cases[] = {
        {"z", 1, 'z'},
        {"\xC3\xA9", 2, 0xE9},
        {"\xE2\x82\xAC", 3, 0x20AC},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xC0z", 0, untouched},
        {"\x80\x80", 0, untouched},
        {"\xE2\x82", 0, untouched},
        {"\xF8\x80\x80\x80\x80", 0, untouched},
    };
    for (const auto& [bytes, length, expected] : cases) {
        unsigned code_point = untouched;
        EXPECT_EQ(UTF8toUTF32(reinterpret_cast<const unsigned char*>(bytes), &code_point), length) << bytes;
        EXPECT_EQ(code_point, expected) << bytes;
    }
}

TEST(TextCommand, NeedsEveryValueAndSeparator)
{
    using Type = TextRenderer::Command::Type;
    TextRenderer::Command command;
    // Blanks and a comment, even one holding a parenthesis, are skipped between values. The empty
    // fourth value reads as 0 because its comma is there; without that comma, as in the loop
    // below, the command is malformed.
    EXPECT_STREQ(TextRenderer::CheckCommand("~~COLOR( 1 , 2,/*)*/3,)x)", command), "x)");
    EXPECT_EQ(command.type, Type::Color);
    EXPECT_THAT(command.values, ElementsAre(1, 2, 3, 0));
    EXPECT_STREQ(TextRenderer::CheckCommand("~~size(3)", command), "~~size(3)");
    EXPECT_EQ(command.type, Type::None);

    for (const char* text : {"~~Color(1,2,3)", "~~Size(-1)", "~~Size(+1)", "~~Size(1", "~~Size(1,2)", "~~Size("}) {
        EXPECT_EQ(TextRenderer::CheckCommand(text, command), nullptr) << text;
        EXPECT_EQ(command.type, Type::Malformed) << text;
    }
}

TEST_F(Text, FontsGoByTheirBareNames)
{
    files.Put("fonts/big.ttf", FontFile());
    files.Put("junk.ttf", "no font");
    nWindowSystemFont* big = nScene2D::OpenFont("fonts/big.ttf");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(nScene2D::GetFont("big"), big);
    EXPECT_EQ(nScene2D::OpenFont("fonts/big.ttf"), big);
    for (const char* other : {"other", "big.ttf", "fonts/big"})
        EXPECT_EQ(nScene2D::GetFont(other), state.font) << other;
    for (const char* path : {"big", "junk.ttf", "missing.ttf"})
        EXPECT_EQ(nScene2D::OpenFont(path), nullptr) << path;

    nScene2D::CloseFontSystem();
    // With an unusable default the font system does not open, and then even a good file gives no
    // font. The window must still be uploaded once.
    files.Put("default.ttf", "no font");
    EXPECT_FALSE(nScene2D::OpenFontSystem());
    EXPECT_EQ(nScene2D::OpenFont("fonts/big.ttf"), nullptr);

    TestSkin::Apply(scene, files);
    AddWindow({50, 50})->SetBaseWidget(New<nTextWidget>("without a font"));
    Frame();
    EXPECT_EQ(renderer.blits.size(), 1u);
}

TEST_F(Text, MeasuresAsFreeTypeDoes)
{
    const int line = oracle.LineHeight();
    // Makes sure that the font kerns this word, or the next check would pass without kerning.
    ASSERT_LT(oracle.Width(U"AVATAR"), oracle.Width(U"AVATAR", false));
    EXPECT_EQ(Measure("AVATAR é"), (nRect<int>{0, 0, oracle.Width(U"AVATAR é"), line}));
    // A backslash followed by n breaks the line as a real newline does, and the two newlines
    // together make one break, hence three lines.
    EXPECT_EQ(Measure("  a\\nbcd\n\ne"), (nRect<int>{0, 0, oracle.Width(U"bcd"), 3 * line}));
    EXPECT_EQ(Measure("a~~Color(1,2,3,4)b").x1, oracle.Width(U"ab"));
    EXPECT_EQ(Measure("~~Size(x").x1, oracle.Width(U"~~Size(x"));
    EXPECT_EQ(Measure("\xC0").x1, oracle.Width({&unmapped, 1}));
    // The larger size sets the height of the whole second line and carries on into the third, so
    // just the first line is measured at 16.
    EXPECT_EQ(Measure("a\nb~~Size(32)c\nd").y1, line + 2 * Oracle(32).LineHeight());

    state.tracking = 8;
    state.heading = 12;
    // At this size, tracking of 8 adds 2 pixels for each of the three characters, the last
    // included, and heading of 12 adds 3 to each line.
    EXPECT_EQ(Measure("abc\nd"), (nRect<int>{0, 0, oracle.Width(U"abc") + 3 * 2, 2 * (line + 3)}));
}

TEST_F(Text, BoundRectGoesByBytesAtTheLastSize)
{
    Measure("~~Size(40)");
    const Oracle large(40);
    const nRect<int> bound = nScene2D::GetTextBoundRect("A\nVé", state.font);
    // The font is still at size 40 from the call above. The newline adds nothing, and the two
    // bytes of é count as two missing glyphs.
    EXPECT_EQ(bound.x1, large.Width(std::u32string{U'A', U'V', unmapped, unmapped}));
    EXPECT_EQ(nScene2D::GetTextBoundRect("xg", state.font).y1, large.Glyph('g').metrics.height / 64);
}

TEST_F(Text, WrapsAtTheLastBlankThatFits)
{
    const int width = oracle.Width(U"one two six");
    EXPECT_THAT(Lines("one two six ten", width), ElementsAre("one two six ten"));
    state.format = TextFormatParagraph;
    // The width equals that of the first three words, yet "six" moves down: the break goes back to
    // the blank before it.
    EXPECT_THAT(Lines("one two six ten", width), ElementsAre("one two", "six ten"));
    EXPECT_THAT(Lines("mmmmm", oracle.Width(U"mm") + 1), ElementsAre("mm", "mm", "m"));
    // A line takes at least one character however narrow the rectangle is, so wrapping moves on.
    EXPECT_THAT(Lines("ab c", 1), ElementsAre("a", "b", "c"));

    EXPECT_THAT(Lines("one two s~~Size(32)ix", width), ElementsAre("one two", "s~~Size(32)ix"));
    EXPECT_EQ(TextRenderer::GetLines()[1].width / 64, oracle.Width(U"s") + Oracle(32).Width(U"ix"));

    state.format = TextFormatColumn;
    state.column_width = 5;
    // Columns count characters rather than bytes and may split a word: "wo éé" is 5 characters in
    // 7 bytes.
    EXPECT_THAT(Lines("one two éé ten", 1000), ElementsAre("one t", "wo éé", "ten"));
}

TEST_F(Text, PaintsGlyphsOnTheBaselineWithoutKerning)
{
    state.r = 10;
    state.g = 20;
    state.b = 30;
    state.a = 200;
    for (const char* round : {"rendered", "kept"}) {
        // The A is painted with no alpha, so it moves the pen without leaving ink beside the V.
        Paint("~~Color(0,0,0,0)A~~Color(10,20,30,200)V", {30, 40, 200, 100});
        const int pen = 30 + oracle.Width(U"A");
        const int baseline = 40 + oracle.LineHeight() - oracle.LineHeight() / 4;
        const FT_GlyphSlotRec& glyph = oracle.Glyph('V');
        for (unsigned y = 0; y < glyph.bitmap.rows; ++y) {
            for (unsigned x = 0; x < glyph.bitmap.width; ++x) {
                // Full coverage gives 200 * 255 >> 8 = 199. Where the result is 0, the pixel must
                // stay untouched, colour included.
                const std::uint8_t alpha = 200 * glyph.bitmap.buffer[y * glyph.bitmap.pitch + x] >> 8;
                ASSERT_EQ(picture.GetPixel(pen + glyph.bitmap_left + x, baseline - glyph.bitmap_top + y),
                          (alpha ? nPixel{10, 20, 30, alpha} : nPixel{}))
                    << round;
            }
        }
    }
}

TEST_F(Text, ACommandAtTheEndOfALineHoldsForTheNext)
{
    // 999 has to be limited to 255; its low byte would be 231, which the search for 255 would
    // miss.
    Paint("H~~Color(999,0,0,255)\nH");
    EXPECT_GE(BoxAround(picture, [](nPixel pixel) { return pixel.r == 255; }).y0, oracle.LineHeight());
    EXPECT_LT(InkBox(picture).y0, oracle.LineHeight());
}

TEST_F(Text, AlignsEachLineInTheRectangle)
{
    const nRect<int> left = Paint("H H");
    const int slack = all.x1 - oracle.Width(U"H H");
    state.align = TextAlignRight;
    EXPECT_EQ(Paint("H H"), left.Offset(slack, 0));
    state.align = TextAlignCenter;
    EXPECT_EQ(Paint("H H"), left.Offset(slack / 2, 0));
    state.align = TextAlignJustify;
    EXPECT_EQ(Paint("H H"), left);
    // Justifying gives all the slack to the one blank, but leaves the last line of the text as it
    // is.
    EXPECT_EQ(Paint("H H\nH").x1, left.x1 + slack);
    EXPECT_EQ(Paint("H\nH H").x1, left.x1);
}

TEST_F(Text, HostileInputStaysWithinTheClip)
{
    constexpr nRect<int> clip{20, 10, 60, 30};
    constexpr int most = std::numeric_limits<int>::max();
    const std::string many(2000, 'W');
    state.format = TextFormatParagraph;
    state.align = TextAlignJustify;
    for (const char* text : {many.c_str(), "\xFF\xE2\x82 ~~Color(1,( \xF0", "~~Size(999999999)W W ~~Size(0)W"}) {
        // One column, then a rectangle partly outside the picture, then one whose width of 2 *
        // most overflows an int.
        for (const nRect<int> rect : {nRect<int>{15, 0, 16, 9}, {-5, 5, 500, 500}, {-most, -most, most, most}}) {
            for (const int spacing : {0, most, -most}) {
                state.tracking = state.heading = spacing;
                const nRect<int> ink = Paint(text, rect, clip);
                EXPECT_TRUE(ink.IsEmpty() || ink.Intersection(clip) == ink) << text;
            }
        }
    }

    // Rendering a huge glyph is slow, so measuring a text must not.
    Measure("~~Size(99999)W");
    const unsigned index = state.font->GetGlyphIndex('W');
    const nGlyph measured = *state.font->GetGlyph(index);
    EXPECT_TRUE(measured.coverage.empty());
    EXPECT_EQ(std::ssize(state.font->GetRenderedGlyph(index)->coverage), measured.columns * measured.rows);

    state.tracking = state.heading = 0;
    EXPECT_EQ(Measure(many.c_str(), 1).y1, 2000 * oracle.LineHeight());
    // Rectangle and clip both reach past the picture, whose own edge must then stop the ink.
    EXPECT_EQ(Paint(many.c_str(), {-5, -8, 500, 500}, {-most, -most, most, most}).x1, all.x1);
    picture.AllocAs(8, 8, nPixelFormat::RGB8);
    EXPECT_EQ(TextRenderer::Compose(&picture, many.c_str(), state, all, all), nRect<int>{});
}

} // namespace
