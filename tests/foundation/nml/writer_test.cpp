#include "foundation/nml/encoding.h"
#include "foundation/nml/meta_object.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/memory_files.h"
#include "support/foundation/nml_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>

namespace {

using Binary = nMetaTag::Binary;
using Bytes = std::vector<std::uint8_t>;

std::string Encoded(const Bytes& bytes, Binary encoding)
{
    nMetaTag tag("B");
    tag.SetBinary(bytes.data(), static_cast<std::uint32_t>(bytes.size()), encoding);
    return {tag.GetEncodedBinary().begin(), tag.GetEncodedBinary().end()};
}

std::string Saved(std::unique_ptr<nMetaTag> root)
{
    nMetaFile file;
    file.AddRoot(std::move(root));
    return nMetaParser::SaveText(file).value_or("refused");
}

TEST(NmlWriter, WritesEveryForm)
{
    NmlText file("<A=<B=-7><L=<F=0.5><E>><S=\"x\"><C=@\"A:B;\"><U==6:1\n#00  \n><Y==1:1@\nk>><Z>");
    file.Root().AddChild(MakeTag("Skipped", static_cast<const char*>(nullptr)));

    MemoryFiles files;
    EXPECT_TRUE(nMetaParser::Save("out.nml", file));
    EXPECT_EQ(files.Text("out.nml"), "<NML=1.0>\n"
                                     "<A=\n"
                                     "\t<B=-7>\n"
                                     "\t<L=\n"
                                     "\t\t<F=0.500000>\n"
                                     "\t\t<E>\n"
                                     "\t>\n"
                                     "\t<S=\"x\">\n"
                                     "\t<C=@\"A:B;\">\n"
                                     "\t<U==6:1\n#00  \n>\n"
                                     "\t<Y==1:1@\nk>\n"
                                     ">\n"
                                     "<Z>\n");
}

TEST(NmlWriter, KeepsAwkwardValuesReadable)
{
    const std::string header = "<NML=1.0>\n";
    EXPECT_EQ(Saved(MakeTag("F", NAN)), header + "<F=0.000000>\n");
    EXPECT_EQ(Saved(MakeTag("F", -INFINITY)), header + "<F=-340282346638528859811704183484516925440.000000>\n");
    EXPECT_TRUE(std::isfinite(nString::atof("340282346638528859811704183484516925440.000000")));
    EXPECT_EQ(Saved(MakeTag("S", R"(a"b\"c\\"d\n\)")), header + R"(<S="a\"b\"c\\\"d\n\\">)" + '\n');
}

TEST(NmlWriter, NoStringInjectsTagsOrChangesOnASecondSave)
{
    const std::string_view alphabet = "\"\\<>=\n/*a";
    std::mt19937 random(3);
    for (int round = 0; round < 500; ++round) {
        std::string value(random() % 8, ' ');
        for (char& c : value)
            c = alphabet[random() % alphabet.size()];

        const std::string text = Saved(MakeTag("S", value.c_str()));
        nMetaFile file;
        ASSERT_TRUE(nMetaParser::LoadText(text, file)) << text;
        ASSERT_EQ(file.GetRoots().GetCount(), 1);
        ASSERT_EQ(nMetaParser::SaveText(file), text);
    }
}

TEST(NmlWriter, RefusesWhatCouldNotBeReadAndSparesTheOldFile)
{
    MemoryFiles files;
    files.Put("save.nml", "precious");

    NmlText badly_named("<A=<B>>");
    badly_named.GetTag("A:B;")->name = "high-score";
    EXPECT_FALSE(nMetaParser::Save("save.nml", badly_named));

    NmlText deep("<A>");
    nMetaTag* leaf = &deep.Root();
    for (unsigned depth = 1; depth < nMetaParser::max_depth; ++depth)
        leaf = leaf->AddChild(MakeTag("A"));
    EXPECT_TRUE(nMetaParser::SaveText(deep));
    leaf->AddChild(MakeTag("A"));
    EXPECT_FALSE(nMetaParser::Save("save.nml", deep));

    EXPECT_EQ(files.Text("save.nml"), "precious");
}

/// Takes a limited number of bytes, and may fail to close.
struct UnreliableFS final : nIOBaseFS {
    const char* GetName() const override { return "Unreliable"; }
    int GetCaps() const override { return 0; }
    nIOHandle* OpenDirect(const char*, bool, bool, bool) override { return &file; }
    std::uint32_t Read(nIOHandle*, void*, std::uint32_t) override { return 0; }
    std::uint32_t Write(nIOHandle*, const void*, std::uint32_t count) override { return std::min(count, room); }
    bool FileExists(const char*) override { return false; }
    std::uint32_t Size(nIOHandle*) const override { return 0; }
    bool Seek(nIOHandle*, std::int64_t, SeekMode) override { return false; }
    std::uint32_t Tell(nIOHandle*) const override { return 0; }
    bool Close(nIOHandle*) override { return closes; }

    nIOHandle file;
    std::uint32_t room = 0;
    bool closes = true;
};

TEST(NmlWriter, ReportsAShortWriteAndAFailedClose)
{
    UnreliableFS fs;
    const ntScopedValue<nIOBaseFS*> mount(nStream::default_fs, &fs);
    const NmlText file("<A>");

    fs.room = 13;
    EXPECT_FALSE(nMetaParser::Save("save.nml", file));
    fs.room = 14;
    EXPECT_TRUE(nMetaParser::Save("save.nml", file));
    fs.closes = false;
    EXPECT_FALSE(nMetaParser::Save("save.nml", file));
}

TEST(NmlEncoding, MatchesHandMadeText)
{
    EXPECT_EQ(Encoded({'C', 'a', 't', 0xFF}, Binary::UU), "&0V%T_P  \n");
    EXPECT_EQ(Encoded(Bytes(46, 0), Binary::UU), 'M' + std::string(60, ' ') + "\n#    \n");
    EXPECT_EQ(Encoded({214, 224, 227, 19, 0}, Binary::YEnc), "=@=J=M=}*");
    EXPECT_EQ(Encoded(Bytes(128, 0), Binary::YEnc), std::string(64, '*') + '\n' + std::string(64, '*'));

    Bytes escape_at_line_end(65, 0);
    escape_at_line_end[63] = 19;
    EXPECT_EQ(Encoded(escape_at_line_end, Binary::YEnc), std::string(63, '*') + "=}\n*");
    EXPECT_EQ(nAsciiEncoder::yEncode(escape_at_line_end.data(), 65, nullptr, 0, 0), 0u);
}

TEST(NmlEncoding, EveryByteSurvivesAFileAtEveryLength)
{
    for (const Binary encoding : {Binary::UU, Binary::YEnc}) {
        for (std::uint32_t size = 1; size <= 300; ++size) {
            Bytes bytes(size);
            std::iota(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(size));
            nMetaTag tag("B");
            tag.SetBinary(bytes.data(), size, encoding);

            nMetaFile file;
            ASSERT_TRUE(nMetaParser::LoadText(Saved(tag.Clone()), file));
            Bytes decoded(file.GetTag("B;")->GetBinarySize());
            ASSERT_TRUE(file.GetTag("B;")->GetBinaryData(decoded.data(), size));
            ASSERT_EQ(decoded, bytes);
        }
    }
}

TEST(NmlEncoding, AShortDecodeFailsAndZeroesTheRest)
{
    const NmlText file("<U==7:6\n&0V%T_P><Y==4:4@\nklm=>");
    for (const nMetaTag& tag : file.Roots()) {
        LogCapture log;
        Bytes buffer(4, 0xAA);
        EXPECT_FALSE(tag.GetBinaryData(buffer.data(), 4));
        EXPECT_EQ(buffer, (tag.name == "U" ? Bytes{'C', 'a', 't', 0} : Bytes{'A', 'B', 'C', 0}));
        EXPECT_TRUE(log.Contains("input buffer underflow.\n"));

        buffer[2] = 0xAA;
        EXPECT_TRUE(tag.GetBinaryData(buffer.data(), 2));
        EXPECT_EQ(buffer[2], 0xAA);
    }
}

struct Score final : nMetaObject {
    bool FromMetaTag(nMetaFile&, const nMetaTag& tag) override { return (points = tag.GetInt()) >= 0; }
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile&) const override
    {
        return points >= 0 ? MakeTag("Score", points) : nullptr;
    }

    int points = -1;
};

TEST(NmlObject, IsTheFirstRootOfItsFile)
{
    MemoryFiles files;
    Score score;
    EXPECT_FALSE(score.ToMetaFile("score.nml"));
    EXPECT_FALSE(score.FromMetaFile("score.nml"));

    files.Put("score.nml", "<NML=1.0>");
    EXPECT_FALSE(score.FromMetaFile("score.nml"));
    files.Put("score.nml", R"(<NML=1.0><First=@"Best;"><Best=12>)");
    EXPECT_TRUE(score.FromMetaFile("score.nml"));

    EXPECT_TRUE(score.ToMetaFile("score.nml"));
    EXPECT_EQ(files.Text("score.nml"), "<NML=1.0>\n<Score=12>\n");
}

} // namespace
