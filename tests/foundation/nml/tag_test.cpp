/*
 * Covers single tags and then path lookup. The first tests check typed values, the ownership of
 * children, and cloning, using trees that are described as text for comparison. The path tests
 * resolve names through shortcuts, including dead and circular ones, and check what is logged.
 * Following a shortcut needs the file that holds its target, so several checks contrast a lookup
 * or walk with and without one.
 */
#include "support/foundation/log_capture.h"
#include "support/foundation/nml_text.h"

#include <gtest/gtest.h>

namespace {

using Type = nMetaTag::Type;

// Turns a failed lookup into the text "null", so that found and missing tags can share one table.
std::string NameOf(const nMetaTag* tag)
{
    return tag ? std::string(tag->name) : "null";
}

TEST(NmlTag, ValuesOfAnotherTypeReadAsDefaults)
{
    // An integer converts to float and bool, but a real number does not convert to an integer or a
    // bool. The string "7" is not parsed as a number. Mismatches give -999, false or null.
    const nMetaTag integer("I", 7), real("F", 2.5f), string("S", "7");
    EXPECT_EQ(integer.GetFloat(), 7.0f);
    EXPECT_TRUE(integer.GetBool());
    EXPECT_EQ(integer.GetString(), nullptr);
    EXPECT_EQ(real.GetInt(), -999);
    EXPECT_FALSE(real.GetBool());
    EXPECT_EQ(string.GetFloat(), -999.0f);
    EXPECT_EQ(string.GetShortcut(), nullptr);
}

TEST(NmlTag, SettersReplaceTheValue)
{
    nMetaTag tag("T", "one two");
    // The new value points into the old one, so SetString has to copy it before releasing the old
    // text.
    tag.SetString(tag.GetString() + 4);
    EXPECT_STREQ(tag.GetString(), "two");
    tag.SetString("");
    EXPECT_STREQ(tag.GetString(), "");

    LogCapture log;
    char byte = 0;
    // A size of zero leaves the tag without a value, and even the previous string is gone.
    tag.SetBinary(&byte, 0, nMetaTag::Binary::UU);
    EXPECT_EQ(tag.GetType(), Type::None);
    EXPECT_FALSE(tag.GetBinaryData(&byte, 1));
    EXPECT_TRUE(log.Contains("NULL size ASCII encoded binary tag 'T'.\n"));
}

TEST(NmlTag, TakesChildrenOnlyWhenEmptyOrAList)
{
    nMetaTag parent("P"), valued("V", 1);
    auto child = MakeTag("B");
    // A refused child stays with the caller: ownership moves on success alone, which is why the
    // same pointer can be used again below.
    EXPECT_EQ(valued.AddChild(std::move(child)), nullptr);
    // The second argument must be a child of the parent. It is not, so nothing is added and the
    // parent stays Empty.
    EXPECT_EQ(parent.AddChild(std::move(child), &valued), nullptr);
    EXPECT_EQ(parent.GetType(), Type::Empty);

    nMetaTag* const middle = parent.AddChild(std::move(child));
    parent.AddChild(MakeTag("A", 3));
    // The flag chooses the side: true inserts before the given child, false after it.
    parent.AddChild(MakeTag("A", 1), middle, true);
    parent.AddChild(MakeTag("C"), middle, false);
    EXPECT_EQ(Describe(parent), "<P=<A=1><B><C><A=3>>");

    EXPECT_EQ(parent.DeleteChildren("A"), 2);
    EXPECT_EQ(Describe(parent), "<P=<B><C>>");
    const ntWeakRef<nMetaTag> kept = middle;
    EXPECT_EQ(parent.DeleteChildren(), 2);
    // Deleting the children must also clear weak references to them.
    EXPECT_EQ(kept.Get(), nullptr);
}

TEST(NmlTag, ClonesAllButTheChildrenOfAValue)
{
    const NmlText file(R"(<A=<I=1><L=<F=0.5><S="s"><C=@"A;">><Was=<List>>>)");
    // Was held a list until now. Once it has a value, its former child must not turn up in the
    // clone.
    file.GetTag("A:Was;")->SetInt(2);
    const auto clone = file.Root().Clone(true);
    EXPECT_EQ(Describe(*clone), R"(<A=<I=1><L=<F=0.5><S="s"><C=@"A;">><Was=2>>)");
    EXPECT_TRUE(clone->GetTag("Was;")->GetChildren().IsEmpty());
    // A shallow clone keeps the list type but none of the children.
    EXPECT_EQ(Describe(*file.Root().Clone(false)), "<A=>");
}

TEST(NmlTag, AVeryDeepTreeIsClonedAndDestroyedWithoutRecursion)
{
    // Deep enough that using a stack frame per level would risk overflowing the stack. Both trees
    // are also destroyed at the end of the test.
    constexpr int depth = 200'000;
    nMetaTag root("R");
    nMetaTag* leaf = &root;
    for (int i = 0; i < depth; ++i)
        leaf = leaf->AddChild(MakeTag("A"));

    const auto clone = root.Clone();
    int levels = 0;
    for (const nMetaTag* tag = clone->GetTag("A;"); tag; tag = tag->GetTag("A;"))
        ++levels;
    EXPECT_EQ(levels, depth);
}

TEST(NmlPath, FindsTagsThroughShortcuts)
{
    const NmlText file(R"(<A=<B=<C=1>><V=2><V=3><Up=@"Next;">><S=@"A:B;"><Next=@"S;"><Dead=@"X;">)"
                       R"(<Ping=@"Pong;"><Pong=@"Ping:A;"><Root=@"A;"><Twice=@"Root:Up:C;">)");
    // Empty parts of a path are skipped, and text after ';' is ignored. Twice shows a whole chain:
    // Root leads to A, Up to Next, then S, then A:B, whose child C is found. Ping and Pong lead to
    // each other and give null.
    const std::pair<const char*, const char*> cases[] = {
        {"A:B:C;", "C"}, {"A:B:C", "C"},   {":A::B;X", "B"}, {"A:;", "A"},       {"A:", "null"},
        {"", "null"},    {";", "null"},    {"a;", "null"},   {"A:V:X;", "null"}, {"S;", "B"},
        {"S:C;", "C"},   {"A:Up:C;", "C"}, {"Twice;", "C"},  {"Dead;", "null"},  {"Ping;", "null"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(NameOf(file.GetTag(path)), name) << path;

    // Of two tags with the same name the first is taken. The typed lookup does not go on to search
    // for a matching type.
    EXPECT_EQ(file.GetTypedTag("A:V;", Type::Int)->GetInt(), 2);
    EXPECT_EQ(file.GetTypedTag("A:V;", Type::Float), nullptr);
    // A lookup that starts from a tag has no file, so the shortcut itself is returned, not its
    // target.
    EXPECT_EQ(NameOf(file.Root().GetTag("Up;")), "Up");
    // The B that Up leads to has no V, so the V found here is a child of A itself.
    EXPECT_EQ(NameOf(file.Root().GetTag("Up:V;")), "V");
}

TEST(NmlPath, ExplainsOnlyWhenAskedExceptForADeadShortcut)
{
    const NmlText file(R"(<A=<V=2>><Dead=@"X;">)");
    const std::pair<const char*, const char*> cases[] = {
        {"A:V", "incomplete path 'A:V' (missing ';').\n"},
        {"A:", "unexpected end of path'A:'.\n"},
        {"A:V:X;", "'A:V:X;' is deeper than lowest tree node.\n"},
        {"A:X;", "\n!! Error 'X' in 'A:X;' not found.\n"},
    };
    for (const auto& [path, message] : cases) {
        // A new capture for each path keeps the messages of one case out of the next.
        LogCapture log;
        file.GetTag(path, false);
        EXPECT_EQ(log.GetText(), "");
        file.GetTag(path, true);
        EXPECT_TRUE(log.Contains(message)) << log.GetText();
    }

    LogCapture log;
    file.GetTag("Dead;", false);
    // A dead shortcut is reported even though no explanation was asked for, and just once.
    EXPECT_EQ(log.Count("failed runtime NML shortcut resolution 'X;'.\n"), 1);
}

// Each path passes through the one before it twice: followed afresh every time, that would be 2^100 steps.
TEST(NmlPath, FollowsEachShortcutOnce)
{
    // S0 points back to L, and so in turn does every later shortcut. Each result must be
    // remembered to keep the work in proportion to their number.
    NmlText file(R"(<L=<S0=@"L;">>)");
    for (int i = 1; i <= 100; ++i) {
        nMetaTag* shortcut = file.Root().AddChild(MakeTag(nString::Format("S%d", i).c_str()));
        shortcut->SetShortcut(nString::Format("L:S%d:S%d;", i - 1, i - 1));
    }
    EXPECT_EQ(NameOf(file.GetTag("L:S100;")), "L");
}

TEST(NmlPath, ADeadShortcutEndsAWalk)
{
    const NmlText file(R"(<L=<First=@"T;"><Dead=@"X;"><Last>><T>)");
    // Given a file, the walk yields the targets of shortcuts; given null, it yields the shortcuts
    // themselves.
    const auto names = [&](const nMetaFile* shortcut_file) {
        std::string text;
        for (const nMetaTag& child : file.Root().Children(shortcut_file))
            text += child.name;
        return text;
    };
    // The walk stops at Dead, so Last is not reached.
    EXPECT_EQ(names(&file), "T");
    EXPECT_EQ(names(nullptr), "FirstDeadLast");

    nMetaPool pool;
    EXPECT_EQ(NameOf(file.Root().Pool(pool, &file)), "T");
    // The position is kept in the pool between calls. Null here means an unresolved shortcut, not
    // the end: the entry names it, and the next call goes on to Last.
    EXPECT_EQ(NameOf(file.Root().Pool(pool, &file)), "null");
    EXPECT_EQ(NameOf(pool.entry), "Dead");
    EXPECT_EQ(NameOf(file.Root().Pool(pool, &file)), "Last");
}

} // namespace
