/*
 * Tests the archive format from both sides: nArchive must write exactly the bytes composed by hand
 * here, and nIOArchiveFS must read them back. The fixture keeps the files in memory and connects
 * an archive in one of two ways, by scanning its entries or through a separate index in NML text.
 * Most tests spoil the bytes or the index and then load the same two files, "ab" stored raw and
 * "d/z" stored with zlib. Damage has to make a file fail to open and must not yield wrong content.
 */
#include "foundation/io/archive.h"

#include "foundation/io/archive_fs.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/memory_files.h"
#include "support/platform/console_test.h"

using namespace std::string_literals;

namespace {

/// "hello" as one stored block, which is also what level 0 gives.
const std::string zlib_hello = "\x78\x01\x01\x05\x00\xFA\xFFhello\x06\x2C\x02\x15"s;

// clang-format off
const std::string aligned_archive =
    "DRAN" "\4\0\0\0" "\x10\0\0\0"
    "\2\0\0\0" "ab\0\0" "\0\0\0\0" "\3\0\0\0" "xyz\0"                      // data at 28
    "\3\0\0\0" "d/z\0" "\1\0\0\0" "\5\0\0\0" "\x10\0\0\0"s + zlib_hello + // data at 52
    std::string(4 + 8, '\xFF');

// The older layout has no alignment fields and no padding. The entry "q" behind the end marker
// must stay invisible to a scan.
const std::string old_archive =
    "CRAN"
    "\2\0\0\0" "ab" "\0" "\3\0\0\0" "xyz"
    "\3\0\0\0" "d/z" "\1" "\5\0\0\0" "\x10\0\0\0"s + zlib_hello +
    "\xFF\xFF\xFF\xFF" "\1\0\0\0" "q" "\0" "\0\0\0\0"s;                    // behind the end marker
// clang-format on

std::string Entry(const char* name, const char* method, int offset, int length, int stored_length)
{
    // The stored length comes before the real one in the text, the reverse of the parameter order.
    return nString::Format(R"(<Entry=<ID="%s"><CompLen=%d><Len=%d><Method="%s"><Offset=%d>>)", name, stored_length,
                           length, method, offset)
        .c_str();
}

// The offsets are those of the data in aligned_archive. They do not suit old_archive, whose fields
// are packed.
const std::string sound_entries = Entry("ab", "Raw", 28, 3, 3) + Entry("d/z", "Zlib", 52, 5, 16);

class Archives : public ConsoleTest {
protected:
    /// Without entries the archive is scanned.
    bool Connect(const std::string& bytes, const std::string& entries = {})
    {
        // Lets go of the previous archive before its file is replaced, so one test can connect
        // many times.
        archive.Connect(nullptr, nullptr);
        files.Put("a.nac", bytes);
        files.Put("a.idx", "<NML=1.0><Index=" + entries + ">");
        return archive.Connect("a.nac", entries.empty() ? nullptr : "a.idx", false, nullptr, true);
    }

    // Returns nullopt when the file does not open and an empty string when it opens without
    // content, which the tests tell apart.
    std::optional<std::string> Load(const char* name)
    {
        nStream file;
        if (!file.OpenOn(archive, name))
            return std::nullopt;
        std::string content(file.Size(), '\0');
        // A short read shortens the result, so it cannot pass for the full content.
        content.resize(file.Read(content.data(), content.size()));
        return content;
    }

    void ExpectBothFiles()
    {
        EXPECT_EQ(Load("ab"), "xyz");
        EXPECT_EQ(Load("d/z"), "hello");
    }

    static bool WriteBothFiles(nArchive& writer)
    {
        // Level 0 makes zlib store the data uncompressed, which is why the outcome can be compared
        // with zlib_hello byte by byte.
        return writer.MemoryBlockWrite("ab", "xyz", 3, nArchive::store_raw) &&
               writer.MemoryBlockWrite("d/z", "hello", 5, 0);
    }

    LogCapture log;
    MemoryFiles files;
    nIOArchiveFS archive;
};

TEST_F(Archives, HandMadeBytesReadByScanAndByIndex)
{
    ASSERT_TRUE(Connect(aligned_archive));
    ExpectBothFiles();
    ASSERT_TRUE(Connect(old_archive));
    ExpectBothFiles();
    EXPECT_FALSE(archive.FileExists("q"));
    ASSERT_TRUE(Connect(aligned_archive, sound_entries));
    ExpectBothFiles();

    // Names are case-sensitive. Backslashes are cleaned by the stream when it opens a file, while
    // OpenDirect takes the name as it is.
    EXPECT_EQ(Load("AB"), std::nullopt);
    EXPECT_EQ(archive.OpenDirect("d\\z", true, false, false), nullptr);
    EXPECT_EQ(Load("d\\z"), "hello");
}

TEST_F(Archives, WriterGivesTheHandMadeBytes)
{
    nArchive writer;
    writer.verbose = true;
    writer.field_alignment = 4;
    writer.end_alignment = 16;
    ASSERT_TRUE(writer.CreateNew("out"));
    ASSERT_TRUE(WriteBothFiles(writer));
    // A name already used, an empty one and one of 512 characters are refused without leaving a
    // trace in the output. The longest accepted name has 511.
    for (const std::string& refused : {"ab"s, ""s, std::string(512, 'n')})
        EXPECT_FALSE(writer.MemoryBlockWrite(refused.c_str(), "x", 1, 6));
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(files.Text("out"), aligned_archive);

    ASSERT_TRUE(writer.CreateNew("out"));
    ASSERT_TRUE(writer.Close());
    // The header and end marker fill 16 bytes, already a multiple of the end alignment, yet a
    // whole further unit is added. With files the end at 72 is padded to 80.
    EXPECT_EQ(files.Text("out"), aligned_archive.substr(0, 12) + std::string(4 + 16, '\xFF'));
}

TEST_F(Archives, AnyAlignmentScansWhateverWasOpenBefore)
{
    const std::string longest_name(511, 'n');
    // The same reader connects to each archive in turn, so an alignment kept from the one before
    // would misplace the fields. Zero and three show that the value need not be a power of two.
    for (const int alignment : {128, 0, 32, 3, 8, 1}) {
        SCOPED_TRACE(alignment);
        nArchive writer;
        writer.verbose = true;
        writer.field_alignment = alignment;
        ASSERT_TRUE(writer.CreateNew("out"));
        ASSERT_TRUE(writer.MemoryBlockWrite(longest_name.c_str(), "", 0, 6) && WriteBothFiles(writer) &&
                    writer.Close());
        ASSERT_TRUE(Connect(files.Text("out")));
        ExpectBothFiles();
        EXPECT_EQ(Load(longest_name.c_str()), "");
    }
}

TEST_F(Archives, DamagedEntriesDoNotOpen)
{
    // Flips one bit in each byte of the compressed block, covering its header, its content and the
    // checksum at its end.
    for (std::size_t at = 52; at < 52 + zlib_hello.size(); ++at) {
        std::string damaged = aligned_archive;
        damaged[at] ^= 1;
        ASSERT_TRUE(Connect(damaged, sound_entries));
        EXPECT_EQ(Load("d/z"), std::nullopt) << at;
    }
    // The block unpacks to five bytes, so an index claiming four or six contradicts it.
    for (const int wrong_length : {4, 6}) {
        ASSERT_TRUE(Connect(aligned_archive, Entry("d/z", "Zlib", 52, wrong_length, 16)));
        EXPECT_EQ(Load("d/z"), std::nullopt);
    }
    // Cuts the archive at each possible length. Four bytes are enough to connect, "ab" needs its
    // data up to 31 and "d/z" up to 68, whether scanned or indexed.
    for (std::size_t size = 0; size <= aligned_archive.size(); ++size) {
        for (const std::string& entries : {sound_entries, ""s}) {
            EXPECT_EQ(Connect(aligned_archive.substr(0, size), entries), size >= 4);
            EXPECT_EQ(Load("ab").value_or("-"), size >= 31 ? "xyz" : "-") << size;
            EXPECT_EQ(Load("d/z").value_or("-"), size >= 68 ? "hello" : "-") << size;
        }
    }
}

TEST_F(Archives, IndexSkipsWhatItCannotTrust)
{
    std::string odd_alignments = aligned_archive;
    // Nonsensical alignments in the header do no harm here, because the index gives each offset
    // directly.
    odd_alignments.replace(4, 8, "\xFF\xFF\xFF\x7F\xFE\xFF\xFF\xFF");
    const std::string bad_entries = R"(<Other><Entry=<ID="bad"><CompLen=3><Len=3><Method="Raw">>)" +
                                    Entry("bad", "Lzma", 28, 3, 3) + Entry("bad", "Raw", -1, 3, 3) +
                                    Entry("bad", "Raw", 28, 99, 3) + Entry("bad", "Zlib", 52, -1, 16);
    // The last entry repeats the name "ab" with another range. The earlier one wins, as the file
    // still reads "xyz".
    ASSERT_TRUE(Connect(odd_alignments, bad_entries + sound_entries + Entry("ab", "Raw", 0, 4, 4)));
    ExpectBothFiles();
    EXPECT_FALSE(archive.FileExists("bad"));
    EXPECT_TRUE(log.Contains("Unexpected tag <Other> in <Index>."));
    EXPECT_EQ(log.Count("Incomplete index entry."), 1);
    EXPECT_EQ(archive.GetIndex().GetUnfitCount(), 3u) << "the entries that do not fit the archive";

    EXPECT_FALSE(archive.Connect("a.nac", "missing.idx"));
    // A failed connection also drops the previous index, so neither its names nor its count of
    // unfit entries remain.
    EXPECT_FALSE(Connect(aligned_archive, "<Entry="));
    EXPECT_EQ(archive.GetIndex().GetUnfitCount(), 0u);
    EXPECT_FALSE(archive.FileExists("ab"));
}

TEST_F(Archives, IndexKeepsOffsetsBeyondTwoGigabytes)
{
    nArchiveIndex index;
    // This offset would turn negative in a signed 32-bit number, on saving as well as on loading.
    index.Add({.name = "far", .offset = 0xF0000000, .length = 7, .compressed_length = 7});
    ASSERT_TRUE(index.Save("far.idx"));
    ASSERT_TRUE(index.Load("far.idx"));
    ASSERT_NE(index.FindEntry("far"), nullptr);
    EXPECT_EQ(index.FindEntry("far")->offset, 0xF0000000u);
}

TEST_F(Archives, EachWriteHandleMakesOneEntry)
{
    const std::string content(1000, 'c');
    nStream sink;
    ASSERT_TRUE(sink.OpenWrite("out"));
    // The sink belongs to the caller: connecting to something else later leaves it open.
    ASSERT_TRUE(archive.Connect(nullptr, nullptr, true, &sink));
    nStream file;
    ASSERT_TRUE(file.OpenOn(archive, "new", false, true));
    EXPECT_EQ(file.ReadU1(), 0);
    EXPECT_FALSE(file.Seek(0));
    // The first write makes the complete entry, so its whole content must come in one call; the
    // second is refused.
    EXPECT_EQ(file.Write(content.data(), content.size()), content.size());
    EXPECT_EQ(file.Write("more", 4), 0u);
    EXPECT_EQ(file.ReadU1(), 0);
    EXPECT_EQ(Load("new"), std::nullopt);

    ASSERT_TRUE(archive.Connect("out", nullptr));
    EXPECT_TRUE(sink.IsOpen());
    // Reconnecting has ended the old handle, and closing it reports failure although the entry is
    // complete.
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(Load("new"), content);
    EXPECT_FALSE(file.OpenOn(archive, "other", false, true));
}

TEST_F(Archives, LostWritesAreReported)
{
    nArchive writer;
    WriteDiscFile("read_only", "x");
    EXPECT_FALSE(writer.CreateNew("disc:read_only"));

    ASSERT_TRUE(writer.CreateNew("out"));
    // Takes the output away from under the writer. Entries that did not reach it must be missing
    // from the index, and Close has to report the loss too.
    files.fs.CloseAllHandles();
    EXPECT_FALSE(WriteBothFiles(writer));
    EXPECT_EQ(writer.GetIndex().FindEntry("ab"), nullptr);
    EXPECT_FALSE(writer.Close());
}

} // namespace
