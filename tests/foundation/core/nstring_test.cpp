/*
 * Fixes the behaviour of nString where it differs from common string classes, together with its
 * static helpers for raw C strings. The cases cover null against empty text, arguments that
 * overlap the string itself, hashing, ordering, path editing and number parsing. Many expected
 * values look odd but are the contract, so a change that makes one of them more conventional
 * breaks it.
 */
#include "foundation/core/nstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

TEST(String, AnEmptyStringEqualsOnlyAnotherString)
{
    const nString bufferless;
    const nString blank = "";
    EXPECT_EQ(bufferless.c_str(), nullptr);
    EXPECT_STREQ(bufferless.View().data(), "");
    EXPECT_STREQ(blank.c_str(), "");
    // Copying a blank string yields one without a buffer, so c_str() may be null even if the
    // source had a pointer.
    EXPECT_EQ(nString(blank).c_str(), nullptr);

    EXPECT_TRUE(blank.IsEmpty());
    EXPECT_TRUE(bufferless == blank);
    // Compared with a char pointer, an empty string is unequal even to "".
    EXPECT_TRUE(blank != "");
    EXPECT_TRUE(nString("a") != static_cast<const char*>(nullptr));
}

TEST(String, ArgumentsMayPointIntoTheString)
{
    nString text = "one two three";
    // Steps: "two three", "wo th", "wo thwo th", then "th" from index 8 and the number make 15
    // characters. Freeing or overwriting the old buffer before reading the argument would spoil
    // them.
    text = text.c_str() + 4;
    text.Set(text.c_str() + 1, text.c_str() + 6);
    text += text;
    text += text.c_str() + 8;
    text += -12;
    EXPECT_STREQ(text.c_str(), "wo thwo thth-12");
    EXPECT_EQ(text.Len(), 15);
}

TEST(String, TextEndsAtItsFirstNul)
{
    const char bytes[] = "ab\0cd";
    nString text;
    text.Set(bytes, bytes + 5);
    EXPECT_EQ(text.Len(), 2);
    // A range that ends before it starts clears the string.
    text.Set(bytes + 2, bytes);
    EXPECT_EQ(text.c_str(), nullptr);
}

TEST(String, HashesSignedBytesAndForgetsTheHashOnChange)
{
    EXPECT_EQ(nString::strhash("Scene"), 0x09944703);
    EXPECT_EQ(nString("\xE9t\xE9").Hash(), 0xFFFF95AFu);
    EXPECT_EQ(nString::strhash(nullptr), 1);

    nString path = "a\\b";
    // Comparing first gives both strings the chance to remember a hash, which the edits below must
    // then discard.
    EXPECT_FALSE(path == nString("a/b"));
    path.FileCleanName();
    EXPECT_TRUE(path == nString("a/b"));
    path += "c";
    EXPECT_TRUE(path == nString("a/bc"));

    // These two texts collide, so equal hashes alone must not count as equal strings.
    ASSERT_EQ(nString("b").Hash(), nString("c").Hash());
    EXPECT_FALSE(nString("b") == nString("c"));
}

TEST(String, ComparesInReverseAndBySignedBytes)
{
    // The result is 1 when the first text sorts earlier. As a signed byte \xE9 is negative and
    // therefore sorts before 'a'.
    EXPECT_EQ(nString::Compare("abc", "abd"), 1);
    EXPECT_EQ(nString::Compare("abd", "abc"), -1);
    EXPECT_EQ(nString::Compare("ab", "abc"), 1);
    EXPECT_EQ(nString::Compare("\xE9", "a"), 1);
    EXPECT_EQ(nString::Compare(nString(), ""), 0);

    // Only the length of the first text is compared, which makes this a prefix test.
    EXPECT_EQ(nString::strccmp("disc:", "disc:file"), 0);
    EXPECT_EQ(nString::strccmp("disc:", "disk"), 1);
    EXPECT_EQ(nString::strccmp(nullptr, "a"), 0);
}

TEST(String, FormatsTrimsAndSearches)
{
    EXPECT_EQ(nString::Format("%s!", std::string(2000, 'x').c_str()).View(), std::string(1023, 'x'));
    EXPECT_STREQ(nString(" a b ").TrimChar(' ').c_str(), "ab");

    const char* const text = "key=value";
    EXPECT_EQ(nString::strfindchar(text, '='), text + 3);
    EXPECT_EQ(nString::strfindchar(text, '=', text + 2), text + 2);
    // Without a match the end is returned, here the terminator at index 9, and not null.
    EXPECT_EQ(nString::strfindchar(text, '?'), text + 9);
}

TEST(String, EditsPaths)
{
    // The extension starts at the last dot of the whole path, even one in a folder name:
    // "dir.old/file" becomes "dir.nmd".
    const struct {
        const char *path, *clean, *swapped, *bare;
    } cases[] = {
        {"a/b.tga", "a/b.tga", "a/b.nmd", "b"},
        {"dir.old/file", "dir.old/file", "dir.nmd", "file"},
        {"a\\\\b//c.d.e", "a/b/c.d.e", "a\\\\b//c.d.nmd", "c.d"},
        {nullptr, "", ".nmd", ""},
    };
    for (const auto& expected : cases) {
        nString swapped = expected.path;
        nString bare = expected.path;
        swapped.FileSwapExtension(".nmd");
        bare.FileCutPathAndExtension();
        EXPECT_EQ(nString(expected.path).CleanPath().View(), expected.clean);
        EXPECT_EQ(swapped.View(), expected.swapped);
        EXPECT_EQ(bare.View(), expected.bare);
    }

    char buffer[] = "a/b\\name.x";
    nString::rmpath(buffer);
    EXPECT_STREQ(buffer, "name.x");
}

TEST(String, ReadsIntegers)
{
    // A plus sign or leading space ends the number at once, and large values wrap: 2^32 + 1 gives
    // 1.
    const std::pair<const char*, int> cases[] = {
        {"12x", 12}, {"+3", 0}, {" 3", 0}, {"-", 0}, {"-2147483648", INT_MIN}, {"4294967297", 1},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(nString::atoi(text), expected) << text;
}

TEST(String, ReadsFloatsInSinglePrecision)
{
    // The character after 'e' is taken as the sign whatever it is, so "1e52" has the exponent 2
    // and "1e5" has none.
    const std::pair<const char*, float> cases[] = {
        {"1.5e+2", 150.0f}, {"2e-1", 0.2f},      {"1e5", 1.0f},
        {"1e52", 100.0f},   {"1.5e", 1.0f},      {"1.5e+", 1.0f},
        {"3,5", 3.0f},      {"-.25f", -0.25f},   {"1.7", 1.0f + 7.0f / 10.0f},
        {"0e+99", 0.0f},    {"1e-999999", 0.0f}, {"1e+99999999999", INFINITY},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(nString::atof(text), expected) << text;

    const char* const text = "3,57";
    EXPECT_EQ(nString::atof(text, text + 3, true), 3.5f);
    EXPECT_TRUE(std::signbit(nString::atof("-")));
    // Sixty digits need a scale of 10^60, beyond the range of a float, yet the result must stay
    // close to 1.
    EXPECT_NEAR(nString::atof(("0." + std::string(60, '9')).c_str()), 1.0f, 1e-5f);
}

} // namespace
