/*
 * Reads tags into the members of a sample struct through a table of fields, writes them back and
 * compares the text. Values equal to their defaults are left out on writing, so the output shows
 * exactly what reading changed. A captured log proves that known tags pass silently and unknown
 * ones are reported.
 */
#include "foundation/math/vector.h"
#include "foundation/nml/fields.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/nml_text.h"

#include <gtest/gtest.h>

namespace {

enum class Shape : int { None, Sphere, Mesh };

// Several names may share a value. Reading accepts any of them and writing uses the first, so
// Polymesh comes back as Mesh. None has no entry and is not written.
constexpr ntNamedValue<Shape> shape_names[] = {
    {"Sphere", Shape::Sphere},
    {"Mesh", Shape::Mesh},
    {"Polymesh", Shape::Mesh},
};
constexpr nNamedFlag flag_names[] = {{"Ghost", 0x1}, {"Mobile", 0x2}, {"Moving", 0x2}};

// The defaults below must match those passed to WriteUnless in Write. If they differed, an
// untouched member would be written, or a changed one silently dropped.
struct Body {
    /// Reads the first root of `text`, and returns what it then writes.
    std::string Rewrite(const char* text)
    {
        NmlText file(text);
        Read(file, file.Root());
        return Describe(*Write(file));
    }

    void Read(nMetaFile& file, const nMetaTag& tag)
    {
        // Tags are applied in the order of the text, not of this table. Mass and Grams set the
        // same member, so the later tag wins: 2, then 500 / 1000 = 0.5.
        ReadFields(file, tag,
                   {
                       {"Id", name},
                       {"Mass", mass},
                       {"Mask", mask},
                       {"Solid", solid},
                       {"Pivot", pivot},
                       {"Active", Presence(active)},
                       {"Flag", Flags(flags, flag_names)},
                       {"Type", Named(shape, shape_names, "shape")},
                       {"Grams", [&](const nMetaTag& child) { mass = child.GetFloat() / 1000.0f; }},
                       {"Obsolete", IgnoreTag},
                   });
    }

    std::unique_ptr<nMetaTag> Write(nMetaFile& file) const
    {
        // The order of the calls fixes the order of the output, however the tags were ordered when
        // read.
        nMetaWriter out(file, "Body");
        out.WriteUnless("Id", name, nString());
        out.WriteUnless("Mass", mass, 1.0f);
        out.WriteUnless("Mask", mask, 1);
        out.WriteUnless("Solid", solid, true);
        out.WriteUnless("Pivot", pivot, nVector(0.0f, 0.0f, 0.0f));
        out.WritePresence("Active", active);
        out.WriteFlags("Flag", flags, flag_names);
        out.WriteNamed("Type", shape, shape_names);
        return out.Finish();
    }

    nString name;
    float mass = 1.0f;
    std::uint32_t mask = 1;
    bool solid = true;
    nVector pivot{0.0f, 0.0f, 0.0f};
    bool active = false;
    std::uint32_t flags = 0;
    Shape shape = Shape::None;
};

TEST(NmlFields, ReadAndWriteEachKindOfField)
{
    // A value of the wrong type reads as that type's default: -999 for numbers, false for a bool.
    // Active is set by the mere presence of its tag, even with the value 0. Repeated Flag tags add
    // up, and a flag name that is not listed is skipped without a message. The shortcut in the
    // last case is followed first, so the field is chosen by the target's name, Mass, and not by
    // Any.
    const std::pair<const char*, const char*> cases[] = {
        {"<Body=<Obsolete=1>>", "<Body>"},
        {R"(<Body=<Solid=0><Mask=-1><Mass=3><Id="a">>)", R"(<Body=<Id="a"><Mass=3.0><Mask=-1><Solid=0>>)"},
        {R"(<Body=<Id=1><Mass="x"><Mask=2.0><Solid=1.0>>)", "<Body=<Mass=-999.0><Mask=-999><Solid=0>>"},
        {"<Body=<Pivot=<X=1><Y=2><Z=3>>>", "<Body=<Pivot=<X=1.0><Y=2.0><Z=3.0>>>"},
        {"<Body=<Mass=2><Grams=500><Active=0>>", "<Body=<Mass=0.5><Active>>"},
        {"<Body=<Flag=<Moving><Other>><Flag=<Ghost>>>", "<Body=<Flag=<Ghost><Mobile>>>"},
        {R"(<Body=<Type="Polymesh">>)", R"(<Body=<Type="Mesh">>)"},
        {R"(<Body=<Any=@"Shared:Mass;">><Shared=<Mass=4>>)", "<Body=<Mass=4.0>>"},
    };
    LogCapture log;
    // A fresh Body for each case keeps values from leaking into the next one.
    for (const auto& [text, written] : cases)
        EXPECT_EQ(Body().Rewrite(text), written);
    EXPECT_EQ(log.GetText(), "");
}

TEST(NmlFields, UnknownNamesAreReportedOrHandedOn)
{
    LogCapture log;
    // Names are case-sensitive. An unknown shape name leaves the member alone, so the Sphere read
    // before it survives.
    EXPECT_EQ(Body().Rewrite(R"(<Body=<mass=2><Type="Sphere"><Type="sphere">>)"), R"(<Body=<Type="Sphere">>)");
    EXPECT_TRUE(log.Contains("Unknown tag 'mass' in <Body>.\n"));
    EXPECT_TRUE(log.Contains("Unknown shape 'sphere'.\n"));

    log.Clear();
    NmlText file("<Body=<A><B><C>>");
    std::string others;
    // With a handler for the rest, unknown tags go to it and are no longer logged. B is in the
    // table and does not reach it.
    ReadFields(file, file.Root(), {{"B", IgnoreTag}}, [&](const nMetaTag& child) { others += child.name; });
    EXPECT_EQ(others, "AC");
    EXPECT_EQ(log.GetText(), "");
}

} // namespace
