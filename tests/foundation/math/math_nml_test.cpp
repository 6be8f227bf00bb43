/*
 * Checks how the math types and nCurve are read from and written to NML tags. Parse loads text
 * into the fixture's file and returns its first tag, which the FromMetaTag calls then read. Text
 * goes the other way, saving a tag through a temporary nMetaFile and trimming the result to one
 * compact string. The curve tests share the fixture's curve, and the captured log shows which
 * faulty tags were reported.
 */
#include "foundation/math/color.h"
#include "foundation/math/curve.h"
#include "foundation/nml/fields.h"
#include "foundation/nml/parser.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/math_checks.h"

namespace {

class MathNml : public testing::Test {
protected:
    /// The first tag of `text`.
    const nMetaTag& Parse(const std::string& text)
    {
        EXPECT_TRUE(nMetaParser::LoadText("<NML=1.0>" + text, file));
        return *file.Roots().begin();
    }

    /// The text of `tag`, without white space or the ".000000" of whole numbers.
    static std::string Text(std::unique_ptr<nMetaTag> tag)
    {
        nMetaFile out;
        out.AddRoot(std::move(tag));
        std::string text = nMetaParser::SaveText(out).value_or("");
        // The first line, which holds the header, is dropped; a failed save has already become an
        // empty string.
        text.erase(0, text.find('\n'));
        std::erase_if(text, [](char c) { return c == '\n' || c == '\t'; });
        // Each pass removes one ".000000" and keeps the bracket after it, so "1.000000>" becomes
        // "1>". Decimals followed by a colon or a quote stay.
        for (size_t at = 0; (at = text.find(".000000>")) != std::string::npos;)
            text.replace(at, text.find('>', at) - at, "");
        return text;
    }

    bool ReadKnots(const std::string& list) { return curve.FromMetaTag(file, Parse("<Curve=<Knot=" + list + ">>")); }

    nMetaFile file;
    nCurve curve;
    LogCapture log;
};

} // namespace

TEST_F(MathNml, WritesComponentsAndRows)
{
    const nVector v(1, 2, 3, 4);
    // W is left out unless the last argument asks for it.
    EXPECT_EQ(Text(v.AsMetaTag(file)), "<Vector=<X=1><Y=2><Z=3>>");
    EXPECT_EQ(Text(nColor(v).AsMetaTag(file, "Tint", true)), "<Tint=<X=1><Y=2><Z=3><W=4>>");
    EXPECT_EQ(Text(nVector2(1, 2).AsMetaTag(file)), "<Vector2=<X=1><Y=2>>");
    EXPECT_EQ(Text(nQuaternion(1, 2, 3, 4).AsMetaTag(file)), "<Quaternion=<X=1><Y=2><Z=3><W=4>>");
    EXPECT_EQ(Text(nMatrix3(1, 2, 3, 4, 5, 6, 7, 8, 9).AsMetaTag(file)),
              "<Mtx3=<R0=<X=1><Y=2><Z=3>><R1=<X=4><Y=5><Z=6>><R2=<X=7><Y=8><Z=9>>>");
    EXPECT_EQ(Text(nMatrix4::TranslationMatrix({7, 8, 9}).AsMetaTag(file)),
              "<Mtx4=<R0=<X=1><Y=0><Z=0><W=0>><R1=<X=0><Y=1><Z=0><W=0>><R2=<X=0><Y=0><Z=1><W=0>>"
              "<R3=<X=7><Y=8><Z=9><W=1>>>");
}

TEST_F(MathNml, ReadsComponentsByPosition)
{
    nVector v(0, 0, 0, 7);
    EXPECT_TRUE(v.FromMetaTag(Parse(R"(<V=<Z=1><Y=2.5><X="three">>)")));
    // Tag names are ignored: the first tag, though called Z, fills x. Text in place of a number
    // gives -999, and w keeps its 7.
    EXPECT_TRUE(Near(v, {1, 2.5f, -999, 7}));
    // Two tags are too few, yet x and y are already overwritten when the read fails.
    EXPECT_FALSE(v.FromMetaTag(Parse("<V=<X=4><Y=5>>")));
    EXPECT_TRUE(Near(v, {4, 5, -999, 7}));

    nQuaternion q;
    EXPECT_FALSE(q.FromMetaTag(file, Parse("<Q=<X=1><Y=2><Z=3>>")));
    EXPECT_EQ(q, nQuaternion(1, 2, 3, 1));
}

TEST_F(MathNml, OnlyPairsAndRowsFollowShortcuts)
{
    const nMetaTag& tag = Parse(R"(<V=<X=@"Five;"><Y=2><Z=3>> <Five=5>)");
    nVector v;
    nVector2 pair;
    EXPECT_TRUE(v.FromMetaTag(tag) && pair.FromMetaTag(file, tag));
    // nVector does not resolve the shortcut and stores -999, while nVector2 follows it to 5.
    EXPECT_EQ(v.x, -999);
    EXPECT_EQ(pair, nVector2(5, 2));

    nMatrix3 matrix = nMatrix3::ScaleMatrix({9, 9, 9});
    EXPECT_FALSE(matrix.FromMetaTag(file, Parse(R"(<M=<R0=@"Row;"><R1=<X=4>>> <Row=<X=1><Y=2><Z=3>>)")));
    // A row that is present but short is completed from the identity, so R1 becomes 4, 1, 0 and
    // loses its 9. The absent R2 keeps its old values.
    EXPECT_EQ(matrix, nMatrix3(1, 2, 3, 4, 1, 0, 0, 0, 9));
}

TEST_F(MathNml, ValuesAreFields)
{
    nColor tint;
    nMatrix4WithInverse pose;
    // The empty R1 and R2 stand for identity rows, which makes the pose a scale of 2 along x
    // followed by a move to 4, 5, 6.
    const nMetaTag& tag = Parse("<Item= <Tint=<X=1><Y=0.5><Z=0><W=0.25>>"
                                "<Pose=<R0=<X=2><Y=0><Z=0>><R1><R2><R3=<X=4><Y=5><Z=6>>> >");
    ReadFields(file, tag, {{"Tint", tint}, {"Pose", pose}});
    EXPECT_EQ(tint, nColor(1, 0.5f, 0, 0.25f));
    EXPECT_EQ(pose.Get(), nMatrix4::TranslationMatrix({4, 5, 6}) * nMatrix4::ScaleMatrix({2, 1, 1}));
    EXPECT_TRUE(Near(pose.Get() * pose.GetInverse(), nMatrix4()));

    nMetaWriter out(file, "Item");
    // A difference of 0.0000005 counts as equal to the default, so Scale is not written.
    out.WriteUnless("Scale", nVector(1.0000005f, 1, 1), {1, 1, 1});
    out.WriteUnless("Tint", nColor::Red, nColor::White);
    EXPECT_EQ(Text(out.Finish()), "<Item=<Tint=<X=1><Y=0><Z=0>>>");
}

TEST_F(MathNml, CurvesKeepTheirText)
{
    // Knot holds time and value. KnotEx holds time, type code, value, the three shape settings and
    // the four handle numbers, with a colon at the end. The text has to match the writer's own
    // decimals for the comparison after the round trip.
    const std::string text = R"(<Curve=<Knot=<Count=2><Knot="0.500:-1.250000">)"
                             R"(<KnotEx="2.000:5:3.000000:1.000:2.000:3.000:4.000:5.000:6.000:7.000:">>)"
                             R"(<PostBehavior="Oscillate">>)";
    ASSERT_TRUE(curve.FromMetaTag(file, Parse(text)));
    const nCurvePoint& knot = curve.GetPoints()[1];
    const float fields[] = {knot.tension,  knot.continuity, knot.bias,     knot.in_time,
                            knot.in_value, knot.out_time,   knot.out_value};
    EXPECT_TRUE(Near(fields, std::array<float, 7>{1, 2, 3, 4, 5, 6, 7}, 0));
    EXPECT_EQ(curve.post_behavior, nCurve::Behavior::Oscillate);
    EXPECT_EQ(Text(curve.AsMetaTag(file)), text);
}

TEST_F(MathNml, KnotsMayBeShort)
{
    ASSERT_TRUE(ReadKnots(R"(<Count=3><Knot="1"><KnotEx="1.5:3:2"><KnotEx="2">)"));
    const auto knots = curve.GetPoints();
    EXPECT_EQ(knots[0].value, 0);
    // In a KnotEx the numbers left out become -1, whereas the plain Knot above gets a value of 0.
    EXPECT_EQ(std::tuple(knots[1].time, knots[1].value, knots[1].tension, knots[1].out_value),
              std::tuple(1.5f, 2.0f, -1.0f, -1.0f));
    EXPECT_EQ(knots[2].type, nCurvePoint::Type::None);
    EXPECT_EQ(knots[2].value, -1);
}

TEST_F(MathNml, KnotCodesMapToTypes)
{
    // The pairs give the code in the text and the resulting enum value, which differ: code 2
    // becomes 4 and code 4 becomes 3. Codes outside 1 to 6 become 0.
    for (const auto& [code, type] : {std::pair(-1, 0), {1, 1}, {2, 4}, {3, 5}, {4, 3}, {5, 2}, {6, 6}, {7, 0}}) {
        ASSERT_TRUE(ReadKnots("<Count=1><KnotEx=\"0:" + std::to_string(code) + "\">"));
        EXPECT_EQ(int(curve.GetPoints()[0].type), type);
    }
}

TEST_F(MathNml, FaultyKnotListsLeaveTheCurveEmpty)
{
    for (const std::string header : {"", "<Count=3>", "<Count=-1>", "<Count=2.0>", "<Count=2000000000>"}) {
        // A knot is allocated before each read, so an empty curve afterwards proves that the
        // failure cleared it.
        curve.AllocatePoint(1);
        EXPECT_FALSE(ReadKnots(header + R"(<Knot="0:0"><Knot="1:1">)")) << header;
        EXPECT_TRUE(curve.GetPoints().empty()) << header;
    }
    EXPECT_FALSE(curve.FromMetaTag(file, Parse("<Spline>")));
}

TEST_F(MathNml, StrayCurveTagsAreLoggedAndSkipped)
{
    ASSERT_TRUE(curve.FromMetaTag(file, Parse(R"(<Curve=<Knot=<Count=1><Knot=3><KnotEx><Bow><Knot="4:5"><Knot="6:7">>)"
                                              R"(<PreBehavior="Bounce"><Colour>>)")));
    // The length is the time of the one accepted knot. The invalid tags before it did not use up
    // the count of 1, and the knot after it was dropped.
    EXPECT_EQ(curve.GetLength(), 4);
    EXPECT_EQ(curve.pre_behavior, nCurve::Behavior::Constant);
    for (const char* message : {"Invalid knot tag", "Invalid extended knot tag", "Unsupported knot tag 'Bow'.",
                                "Too many knot in <Curve>, 1 expected.", "Unknown pre-behavior 'Bounce'.",
                                "Unknown tag 'Colour' in <Curve>."})
        EXPECT_EQ(log.Count(message), 1) << message;
}
