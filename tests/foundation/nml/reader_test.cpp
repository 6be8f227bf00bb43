/*
 * Feeds text held in memory through the parser and compares the resulting tree, the return value
 * and the log. The fixture's Load replaces the main file and clears the log, so each check sees
 * the messages of a single load. Later tests cover includes: what a failed one leaves behind, and
 * the limits on depth, text and tags that keep small files from growing without bound. The last
 * two call the tag parser and the scanner directly, without a file.
 */
#include "foundation/nml/scanner.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/memory_files.h"
#include "support/foundation/nml_text.h"

#include <gtest/gtest.h>

namespace {

class NmlReader : public testing::Test {
protected:
    // The same nMetaFile is reused, so a load must also discard the roots of the one before.
    bool Load(const std::string& text)
    {
        log.Clear();
        files.Put("main.nml", text);
        return nMetaParser::Load("main.nml", file);
    }

    // The header shares the first line with the tags, which keeps the line numbers in messages
    // equal to those of the tags.
    bool LoadTags(const std::string& tags) { return Load("<NML=1.0>" + tags); }

    MemoryFiles files;
    LogCapture log;
    nMetaFile file;
};

// Nested(2, "x") gives "<A=<A=x>>".
std::string Nested(unsigned depth, const std::string& inside = "")
{
    std::string text;
    for (unsigned i = 0; i < depth; ++i)
        text += "<A=";
    return text + inside + std::string(depth, '>');
}

TEST_F(NmlReader, ReadsEveryForm)
{
    // A new '<' ends a tag that was left open before its value. Comment marks inside a string are
    // plain text, and a comment left open at the end is no error. Binary data is skipped by its
    // encoded size, so in "==2:2@" the first two '>' are data and the third closes the tag. The
    // #append case joins "ab", "cd", "e" and "!", ignoring spaces and comments between arguments.
    const std::pair<const char*, const char*> cases[] = {
        {"\n // nothing", ""},
        {"<A><B=><C=\n><>", "<A><B><C><>"},
        {"<A<B>", "<A><B>"},
        {"<A=5><B=-0.5><C=.5><D=3f><E=->", "<A=5><B=-0.5><C=0.5><D=3.0><E=0>"},
        {"<A=1e5><B=1.5e12>", "<A=1><B=150.0>"},
        {R"(<A="x\"y\\" ><B=""><C="// <>">)", R"(<A="x\"y\\"><B=""><C="// <>">)"},
        {R"(<S=@"A:B;">)", R"(<S=@"A:B;">)"},
        {"<A/*1*/=//2\r<B /**/ = /*>*/ 1>/*/*/>/* open", "<A=<B=1>>"},
        {"<\xE9.x_!=1>", "<\xE9.x_!=1>"},
        {"<U==6:1\n#00  \n><Y==2:2@\n>>>", "<U==1><Y==2>"},
        {R"(<A="cd"><L=<B="e"><C=#append("ab", <A;>,<L:B;> ,"!") >>)", R"(<A="cd"><L=<B="e"><C="abcde!">>)"},
    };
    for (const auto& [text, tree] : cases) {
        EXPECT_TRUE(LoadTags(text)) << text;
        EXPECT_EQ(Describe(file), tree);
        EXPECT_EQ(log.GetText(), "");
    }
}

TEST_F(NmlReader, SaysWhatIsWrong)
{
    // A size of 4294967297 would wrap to 1 in 32 bits and then match the data, so it must still
    // fail. A decoded size above the encoded one is refused. An #append argument has to be defined
    // before its use: the tag "late" comes too late. Line counting treats CR LF as one ending: in
    // the sixth-line case two CRs, one LF inside a string and two more LFs precede the error.
    const std::pair<const char*, const char*> cases[] = {
        {"<A", "In file 'main.nml', line 1: Mangled definition, metatag 'A'.\n"},
        {"<A=<B>", "Mangled definition, metatag 'A'."},
        {"<A=5 >", "Unexpected trailing expression following value, metatag 'A'."},
        {"<A=1.5e-3>", "trailing expression following value"},
        {"<A=<B>1>", "Incoherent type in tag 'A' declaration."},
        {"<A=x>", "Unexpected 'x' in assignation, metatag 'A'."},
        {R"(<A="x\">)", "Mangled string declaration"},
        {R"(<A="x" )", "Unexpected EOF after string declaration"},
        {R"(<A="x"y>)", "trailing expression following string object"},
        {R"(<A=@ "x">)", "Expected string as shortcut adress"},
        {R"(<A=@"x)", "Mangled shortcut declaration"},
        {R"(<A=@"x")", "Unexpected EOF after shortcut declaration"},
        {R"(<A=@"x" >)", "trailing expression following shortcut object"},
        {"<A==x", "Expected encoded size in binary tag 'A' declaration."},
        {"<A==1 ", "Expected size delimiter"},
        {"<A==1:@", "Expected binary size in"},
        {"<A==1:1\r\nx>", "Expected EOL following binary size"},
        {"<A==1:1\nxy>", "Expected closing tag in tag 'A'."},
        {"<A==4294967297:1\nx>", "Expected closing tag"},
        {"<A==1:2000000000\nx>", "Expected binary size within encoded size"},
        {"<A=#define>", "Unknown preprocessor directive"},
        {"<A=#append>", "Mangled preprocessor directive"},
        {R"(<A=<B>#append("x")>)", "Incoherent type"},
        {R"(<A=#append("x" )>)", "Unexpected character in preprocessor directive"},
        {R"(<A=#append("x")<B>>)", "trailing expression following string object"},
        {"<A=#append(<B;)", "Mangled tag declaration in preprocessor directive"},
        {R"(<A=#append(<B;>)><B="late">)", "Preprocessor argument tag 'B;' not found, metatag 'A'."},
        {"<B=1><A=#append(<B;>)>", "#append only support string, metatag 'B'."},
        {"<A=#include(file)>", "Mangled preprocessor directive, metatag 'A'."},
        {"<A=#include>", "Mangled preprocessor directive, metatag 'A'."},
        {"<A>junk", "In file 'main.nml', line 1: Unexpected 'j' outside of a tag.\n"},
        {"<A=<B=1>>>", "In file 'main.nml', line 1: Unexpected '>' outside of a tag.\n"},
        // Lines end in LF, CR LF or CR, also inside comments and strings; the tags around a failure add nothing.
        {"\n<A=\n\t<B=\n\t\t<Y=4 >>>", "In file 'main.nml', line 4: Unexpected trailing expression following value"},
        {"<A=1>\r\n\r\n>", "In file 'main.nml', line 3: Unexpected '>' outside of a tag.\n"},
        {"/*\r\r*/<A=\"\n\">\n// \n<B=<C=x>>", "In file 'main.nml', line 6: Unexpected 'x' in assignation"},
        {"<A=<B=\n", "In file 'main.nml', line 2: Mangled definition, metatag 'B'.\n"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_FALSE(LoadTags(text)) << text;
        EXPECT_TRUE(log.Contains(message)) << text << " gave " << log.GetText();
        // A failure deep inside is reported where it occurs; the enclosing tags must not add
        // messages of their own.
        EXPECT_EQ(log.Count("[!] "), 1) << text << " gave " << log.GetText();
    }
}

TEST_F(NmlReader, ChecksTheHeader)
{
    // A newer or unrecognised version draws a message but still loads. A wrong header name fails,
    // and the name is case-sensitive. An empty file is treated like one that cannot be opened.
    const struct {
        const char* text;
        bool loads;
        const char* message;
    } cases[] = {
        {"<NML=2>", true, "Newer version NML header found (2>1 in file 'main.nml').\n"},
        {"<NML=1.5>", true, "Newer version NML header found (1.5>1) in file 'main.nml'.\n"},
        {"<NML>", true, "Unknown NML header version identification method"},
        {"<nml=1.0>", false, "Unknown NML variant in file 'main.nml'."},
        {"NML", false, "Invalid NML file 'main.nml'."},
        {"", false, "Could not access file 'main.nml'."},
    };
    for (const auto& expected : cases) {
        EXPECT_EQ(Load(expected.text), expected.loads) << expected.text;
        EXPECT_TRUE(log.Contains(expected.message)) << log.GetText();
    }
}

TEST_F(NmlReader, KeepsWhatItReadBeforeAFailure)
{
    // Parsing stops at '?'. The tags before it stay in the tree, along with D, which has a name
    // but no value yet.
    EXPECT_FALSE(LoadTags("<A=1><B=<C><D=?>>"));
    EXPECT_EQ(Describe(file), "<A=1><B=<C><D?>>");
    // The overload that returns a file gives nothing at all after the same failure.
    EXPECT_EQ(nMetaParser::Load("main.nml"), nullptr);

    // A null name fails before the file is touched, so the two roots from the previous load are
    // still there.
    EXPECT_FALSE(nMetaParser::Load(nullptr, file));
    EXPECT_EQ(file.GetRoots().GetCount(), 2);

    files.Put("main.nml", "<NML=1><E>");
    // The name passed in belongs to the file being loaded into, so Load must not overwrite or
    // clear it while it still needs the path.
    EXPECT_TRUE(nMetaParser::Load(file.name.c_str(), file));
    EXPECT_EQ(Describe(file), "<E>");
}

TEST_F(NmlReader, IncludesRootsInPlaceAndOutlivesAFailedInclude)
{
    // Dir is defined in the including file, not here. Lookups from an included file therefore
    // reach the includer's tags, and the result is "d/q".
    files.Put("part.nml", R"(<NML=1.0><P><Q=#append(<Dir;>,"/q")>)");
    files.Put("broken.nml", "<NML=1.0><P><Q=");
    // Of two arguments the last names the file. A failed include does not fail the load: Y is
    // still read after the missing file. Nothing of a broken file is kept, so C stays empty
    // although P was complete.
    EXPECT_TRUE(LoadTags(R"(<Dir="d"><A=<X>#include ( "ignored", "part.nml" )<Y>#include("part.nml")>)"
                         R"(<B=<X>#include("missing.nml")<Y>><C=#include("broken.nml")>)"));
    EXPECT_EQ(Describe(file), R"(<Dir="d"><A=<X><P><Q="d/q"><Y><P><Q="d/q">><B=<X><Y>><C>)");
    EXPECT_TRUE(log.Contains("Failed to include external NML file 'missing.nml' from file 'main.nml'.\n"));
}

TEST_F(NmlReader, AnIncludeCycleIsAFailedInclude)
{
    files.Put("other.nml", R"(<NML=1.0><B=#include("main.nml")>)");
    // The first include names the file being loaded. The second succeeds, but its own include
    // leads back to main.nml. Both loops are cut as failed includes, and B remains, empty.
    EXPECT_TRUE(LoadTags(R"(<A=#include("main.nml")#include("other.nml")>)"));
    EXPECT_EQ(Describe(file), "<A=<B>>");
    EXPECT_EQ(log.Count("Failed to include"), 2);
}

TEST_F(NmlReader, LimitsNestingAcrossIncludes)
{
    // The limit is inclusive: exactly max_depth levels pass, one more fails.
    EXPECT_TRUE(LoadTags(Nested(nMetaParser::max_depth)));
    EXPECT_FALSE(LoadTags(Nested(nMetaParser::max_depth + 1)));

    files.Put("part.nml", "<NML=1.0>" + Nested(2));
    // The included file brings two levels of its own, counted on top of those around the
    // directive. At max_depth - 2 they just fit; one level deeper the include fails, while the
    // main file still loads.
    for (const unsigned depth : {nMetaParser::max_depth - 2, nMetaParser::max_depth - 1}) {
        EXPECT_TRUE(LoadTags(Nested(depth, R"(#include("part.nml"))")));
        EXPECT_EQ(log.Contains("Failed to include"), depth + 2 > nMetaParser::max_depth);
    }
}

TEST_F(NmlReader, AStringCannotDoubleWithoutEnd)
{
    // Each string is twice as long as the one before, so S26 would have 2^26 characters and S64
    // 2^64. The length has to be checked before the text is built.
    std::string text = R"(<S0="x">)";
    for (int i = 0; i < 64; ++i)
        text += nString::Format("<S%d=#append(<S%d;>,<S%d;>)>", i + 1, i, i);
    EXPECT_FALSE(LoadTags(text));
    EXPECT_TRUE(log.Contains("expand to too much text, metatag 'S26'."));
}

TEST_F(NmlReader, IncludesCannotMultiplyWithoutEnd)
{
    // The last of these files is missing, and would be asked for 2 to the 40th times.
    for (int i = 0; i < 40; ++i)
        files.Put(std::to_string(i).c_str(),
                  nString::Format(R"(<NML=1><A=#include("%d")#include("%d")>)", i + 1, i + 1).c_str());
    // Hitting the limit fails the includes but not the load, so B after them is still read.
    EXPECT_TRUE(LoadTags(R"(<A=#include("0")><B>)"));
    EXPECT_NE(file.GetTag("B;"), nullptr);

    // A third of the limit plus the short prefix: two inclusions fit, the third passes the limit.
    // The comment adds size without adding tags.
    const std::string large = "<NML=1><P>//" + std::string(nMetaParser::max_expansion / 3, ' ');
    files.Put("large.nml", large);
    EXPECT_TRUE(LoadTags(R"(<A=#include("large.nml")#include("large.nml")#include("large.nml")>)"));
    EXPECT_EQ(Describe(file), "<A=<P><P>>");
    EXPECT_EQ(log.Count("Failed to include"), 1);
    EXPECT_TRUE(
        log.Contains("Included file 'large.nml' holds " + std::to_string(large.size()) + " byte(s), more than the "))
        << log.GetText();
}

TEST_F(NmlReader, IncludesBringInOnlySoManyTags)
{
    // A small file whose many inclusions would fill the memory.
    constexpr std::size_t part_tags = 1024;
    // "<>" is the shortest tag, giving the most tags for the least text. A limit on text alone
    // would let too many through.
    std::string part = "<NML=1>";
    for (std::size_t i = 0; i < part_tags; ++i)
        part += "<>";
    files.Put("part.nml", part);

    const std::size_t fitting = nMetaParser::max_expanded_tags / part_tags;
    // The last count that fits and the first that does not. Unlike a missing file, too many tags
    // fail the whole load.
    for (const std::size_t includes : {fitting, fitting + 1}) {
        std::string includer = "<A=";
        for (std::size_t i = 0; i < includes; ++i)
            includer += R"(#include("part.nml"))";
        const bool fits = includes == fitting;
        EXPECT_EQ(LoadTags(includer + ">"), fits) << includes;
        EXPECT_EQ(log.Contains("[!] "), !fits);
        EXPECT_EQ(log.Contains("In file 'part.nml', line 1: Included files hold too many tags.\n"), !fits);
        EXPECT_EQ(log.Contains("Failed to include external NML file 'part.nml' from file 'main.nml'.\n"), !fits);
    }
    // The failed load still keeps its root A, as for other errors.
    EXPECT_EQ(file.GetRoots().GetCount(), 1);

    // A hundred inclusions of a file that includes it a hundred times.
    std::string hundred = "<NML=1><H=";
    for (int i = 0; i < 100; ++i)
        hundred += R"(#include("part.nml"))";
    files.Put("hundred.nml", hundred + ">");
    std::string includer = "<A=";
    for (int i = 0; i < 100; ++i)
        includer += R"(#include("hundred.nml"))";
    // Without the limit this would create 100 * 100 * 1024 = 10,240,000 tags. A single message
    // shows that parsing stops at once and does not retry with the remaining includes.
    EXPECT_FALSE(LoadTags(includer + ">"));
    EXPECT_EQ(log.Count("Included files hold too many tags."), 1);
}

// Each prefix lies in a buffer of exactly its size, so that a sanitizer sees any read past the end.
TEST_F(NmlReader, NoPrefixOfATagParses)
{
    // One tag that contains comments, a number, an escaped quote, a shortcut, raw binary data, an
    // #append and an #include. The included file is absent, which does not stop the complete text
    // from parsing.
    const std::string_view text = "<R=/*c*/<A=-1.5e1>//c\n<B=\"x\\\"\"><C=@\"R:A;\"><D==2:1@\n=@><I=12>"
                                  "<E=#append(\"a\",<K;>)>#include(\"none\")>";
    // Supplies K, without which the #append would fail even for the full text.
    const NmlText context(R"(<K="k">)");
    for (std::size_t length = 1; length <= text.size(); ++length) {
        const std::vector<char> prefix(text.begin(), text.begin() + length);
        const char* const end = prefix.data() + length;
        const char* next = nullptr;
        nMetaTag tag;
        // Just the full length may succeed. On failure the output pointer must stay null, and on
        // success it points past the last character.
        EXPECT_EQ(nMetaParser::ParseTag(&tag, context, prefix.data(), end, &next), length == text.size()) << length;
        EXPECT_EQ(next, length == text.size() ? end : nullptr);
    }
}

TEST(NmlScanner, FindsTokensAndCharacters)
{
    const std::string_view text = "a-b /* , */ (c, (d), e), (f";
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // The flag decides whether '-' belongs to a token. Without it the scan stops at index 1; with
    // it "a-b" is one token, and the comment after it is skipped up to the parenthesis.
    EXPECT_EQ(NextEntry(begin, end, false) - begin, 1);
    EXPECT_EQ(NextEntry(begin, end, true) - begin, 12);
    // Nested parentheses are skipped as a whole: 22 is where the outer one closes, not the inner
    // one at 18.
    EXPECT_EQ(Find(begin, end, ')') - begin, 22);
    // The comma at 7 is in a comment, and those at 14 and 19 are within parentheses.
    EXPECT_EQ(Find(begin, end, ',') - begin, 23);
    // The 'f' follows a parenthesis that is never closed, so it counts as nested and is not found.
    EXPECT_EQ(Find(begin, end, 'f'), nullptr);
}

} // namespace
