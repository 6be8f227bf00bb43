/*
 * Writes small NML font files, loads them through nRasterFont and checks the metrics, glyphs,
 * pages and widths that result. The fixture's Load wraps the given tags into font.nml, so a test
 * spells out just what it varies. Bad input is judged by what the font still holds and by what was
 * logged.
 */
#include "engine/resource/raster_font.h"

#include "engine/resource/texture.h"
#include "support/engine/engine_test.h"
#include "support/foundation/log_capture.h"

namespace {

class RasterFontTest : public EngineTest {
protected:
    bool Load(const std::string& common, const std::string& glyphs = "")
    {
        files.Put("font.nml", "<NML=1.0> <Font= <Common= " + common + "> " + glyphs + ">");
        return font.Load("font.nml", "page");
    }

    LogCapture log;
    nRasterFont font{engine};
};

TEST_F(RasterFontTest, ReadsMetricsGlyphsAndPages)
{
    // Page 0 has no file, yet it still gets a texture under its own name, so a missing page
    // doesn't fail the load.
    files.Put("page_01.tga", "texels");
    ASSERT_TRUE(Load("<Height=12> <BaseLine=9.5> <PageCount=2> <Bold=1>",
                     "<Char= <U=1> <V=2> <W=3> <H=4> <OffsetU=5> <OffsetV=6> <Step=7.5> <Page=1> <Id=233> <Kern=1>>"));

    EXPECT_EQ(font.GetHeight(), 12);
    EXPECT_EQ(font.GetBaseLine(), 9.5f);
    EXPECT_EQ(font.GetName(), "font.nml");
    const nGlyphInfos* g = font.GetGlyphInfos(233);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ((std::array{g->u, g->v, g->w, g->h, g->offset_u, g->offset_v, g->step}),
              (std::array<float, 7>{1, 2, 3, 4, 5, 6, 7.5f}));
    EXPECT_EQ(g->page, 1);
    EXPECT_EQ(font.GetPage(0)->name, "page_00.tga");
    EXPECT_EQ(font.GetPage(1)->GetWidth(), 8u);
    EXPECT_EQ(font.GetPage(2), nullptr);
    EXPECT_TRUE(log.Contains("Unexpected tag in font description header ('Bold')."));
    EXPECT_TRUE(log.Contains("No space character in font 'font.nml'."));
    EXPECT_FALSE(log.Contains("Kern"));
}

TEST_F(RasterFontTest, SkipsGlyphsWithABadIdOrPage)
{
    // Four ids are refused: absent, 256, -1 and the float 1.0. Without a PageCount there is one
    // page, so page 1 is out of range, and for id 3 the later Page=0 doesn't make up for the -1.
    ASSERT_TRUE(Load("<Height=1>", "<Char= <Step=1>> <Char= <Id=256>> <Char= <Id=-1>> <Char= <Id=1.0>>"
                                   "<Char= <Id=2> <Page=1>> <Char= <Id=3> <Page=-1> <Page=0>> <Char= <Id=32>>"));
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(font.GetGlyphInfos(code) != nullptr, code == ' ') << code;
    EXPECT_EQ(log.Count("Glyph with no or invalid ID"), 4);
    EXPECT_EQ(log.Count("Invalid glyph page"), 2);
}

TEST_F(RasterFontTest, ABadPageCountMeansOnePage)
{
    for (const char* count : {"-2", "\"two\"", "2.0", "2000000000"}) {
        ASSERT_TRUE(Load(std::string("<PageCount=") + count + ">"));
        EXPECT_NE(font.GetPage(0), nullptr) << count;
        EXPECT_EQ(font.GetPage(1), nullptr) << count;
    }
}

TEST_F(RasterFontTest, MeasuresLines)
{
    ASSERT_TRUE(Load("<Height=1>", "<Char= <Id=97> <Step=10>> <Char= <Id=233> <Step=2.5>> <Char= <Id=10> <Step=99>>"));
    // The lines start at offsets 0, 4 and 8, and the terminator is at 9. '?' has no glyph and adds
    // nothing, so the first line is 10 + 0 + 2.5. The byte \xE9 must be looked up as 233 even
    // where char is signed, and the newline's Step of 99 must not count.
    const char* const text = "a?\xE9\naaa\na";
    const char* next = nullptr;
    EXPECT_EQ(font.ComputeLineWidth(text, &next), 12.5f);
    EXPECT_EQ(next, text + 4);
    EXPECT_EQ(font.ComputeLineWidth(text + 8, &next), 10);
    EXPECT_EQ(next, text + 9);
    // The widest line counts, not the sum: "aaa" is 3 * 10.
    EXPECT_EQ(font.ComputeStringWidth(text), 30);
    EXPECT_EQ(font.ComputeStringWidth("\n"), 0);
}

TEST_F(RasterFontTest, AFailedLoadLeavesNothing)
{
    ASSERT_TRUE(Load("<Height=1>", "<Char= <Id=32>>"));
    // Without a Common header the load fails, and the glyph and page of the load before must go as
    // well.
    files.Put("headless.nml", "<NML=1.0> <Font= <Char= <Id=32>>>");
    EXPECT_FALSE(font.Load("headless.nml", "page"));
    EXPECT_EQ(font.GetGlyphInfos(' '), nullptr);
    EXPECT_EQ(font.GetPage(0), nullptr);
    EXPECT_EQ(renderer.CountLiveData(), 0);

    EXPECT_EQ(renderer.LoadRasterFont("missing.nml", "page"), nullptr);
    EXPECT_NE(renderer.LoadRasterFont("font.nml", "page"), nullptr);
}

TEST_F(RasterFontTest, NeverDeletesATextureOfTheSet)
{
    files.Put("page_00.tga", "texels");
    const ntWeakRef<nTexture> shared = engine.LoadTexture("page_00.tga");
    // The font makes page 0 its own although the engine holds a texture of that path. The missing
    // page_01.tga is redirected to that shared texture, which the font merely refers to.
    MissingTextureHook = [](nString& path) { path = "page_00.tga"; };

    ASSERT_TRUE(Load("<PageCount=2>"));
    EXPECT_NE(font.GetPage(0), shared);
    EXPECT_EQ(font.GetPage(1), shared);
    font.Unload();
    EXPECT_NE(shared, nullptr);

    ASSERT_TRUE(Load("<PageCount=2>"));
    engine.DeleteResources();
    EXPECT_NE(font.GetPage(0), nullptr);
    EXPECT_EQ(font.GetPage(1), nullptr);
}

} // namespace
