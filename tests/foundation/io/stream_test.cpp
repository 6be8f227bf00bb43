/*
 * Tests nStream on top of the file systems it chooses from: memory, disc, archives and the cache.
 * One test reads the same random bytes through four of them and compares each result with a plain
 * string. The others check byte order, the order in which file systems are asked for a name,
 * search paths, and what becomes of handles whose file is gone. Most plain names reach the
 * in-memory default of the fixture; the lists of queued file systems and search paths are static
 * and shared by all streams.
 */
#include "foundation/io/stream.h"

#include "foundation/io/archive_fs.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/memory_files.h"
#include "support/platform/console_test.h"

#include <random>

using SeekMode = nStream::SeekMode;

namespace {

class Streams : public ConsoleTest {
protected:
    ~Streams() override
    {
        // Both lists would carry over into the next test, and the queue holds addresses of file
        // systems that live inside a single test.
        nIOBaseFS::path_list.Clear();
        nStream::fs_queue.Clear();
    }

    // A missing file and an empty one both give an empty string.
    static std::string Load(const char* uri) { return std::string(nStream::FileLoad(uri).Text()); }

    MemoryFiles files;
    nStream stream;
};

TEST_F(Streams, EveryFileSystemReadsAndSeeksLikeAnArrayOfBytes)
{
    // The fixed seed makes each run use the same content, seek modes and alignments, so a failure
    // can be repeated.
    std::mt19937 random(1);
    // An odd size, so the end of the file falls on no transfer unit or buffer boundary.
    std::string content(10'001, '\0');
    for (char& byte : content)
        byte = static_cast<char>(random());
    files.Put("file", content);
    WriteDiscFile("file", content);

    nArchive writer;
    ASSERT_TRUE(writer.CreateNew("packed"));
    ASSERT_TRUE(writer.MemoryBlockWrite("raw", content.data(), content.size(), nArchive::store_raw));
    ASSERT_TRUE(writer.MemoryBlockWrite("zlib", content.data(), content.size(), 6));
    ASSERT_TRUE(writer.Close());
    // Placed on the disc so that reads from the archive pass through the disc file system as well.
    WriteDiscFile("packed", files.Text("packed"));
    nIOArchiveFS archive;
    ASSERT_TRUE(archive.Connect("disc:packed", nullptr));
    nStream::fs_queue.Add(&archive);

    // The file systems disagree on two points. Offsets from the end count backwards as positive
    // numbers in memory and on the disc, but as negative ones in an archive. Only the disc accepts
    // a position outside the file, where it then reads nothing.
    const struct {
        const char* uri;
        int sign_from_end;
        bool seeks_outside;
    } cases[] = {{"file", 1, false}, {"disc:file", 1, true}, {"raw", -1, false}, {"zlib", -1, false}};
    const std::int64_t size = std::ssize(content);
    for (const auto& [uri, sign_from_end, seeks_outside] : cases) {
        SCOPED_TRACE(uri);
        ASSERT_TRUE(stream.OpenRead(uri));
        EXPECT_EQ(stream.Size(), size);
        for (const std::int64_t target : {0, 1, 6, 64, 4095, 9970, 10'000, 10'001}) {
            for (const std::uint32_t count : {0, 1, 10, 32, 64, 4096, 5000, 10'500}) {
                // Three ways to the same target, in the order of SeekMode: from the start, from
                // the current position and from the end. For target 9970 the last is 31 or -31.
                const std::int64_t offsets[] = {target, target - stream.Tell(), (size - target) * sign_from_end};
                const auto mode = random() % 3;
                ASSERT_TRUE(stream.Seek(offsets[mode], static_cast<SeekMode>(mode)));

                alignas(32) char buffer[10'600];
                std::fill_n(buffer, sizeof(buffer), '#');
                // An odd address rules out direct transfers into the buffer, so both ways of
                // reading get used.
                char* const to = buffer + random() % 2;
                const std::string expected = content.substr(target, count);
                ASSERT_EQ(stream.Read(to, count), expected.size());
                // The 32 characters behind the data must still be '#', which reveals a read that
                // writes past its count.
                ASSERT_TRUE(std::string(to, expected.size() + 32) == expected + std::string(32, '#'))
                    << target << "+" << count;
                ASSERT_EQ(stream.Tell(), target + expected.size());
            }
        }
        for (const std::int64_t outside : {std::int64_t{-1}, size + 1, std::int64_t{1} << 32}) {
            // The result is false although the position does change: after a refused seek the next
            // byte read is the first of the file.
            EXPECT_FALSE(stream.Rewind());
            EXPECT_EQ(stream.Seek(outside), seeks_outside);
            char byte = 0;
            EXPECT_EQ(stream.Read(&byte, 1), seeks_outside ? 0u : 1u);
            EXPECT_EQ(byte, seeks_outside ? 0 : content[0]);
        }
    }
}

TEST_F(Streams, NumbersFollowTheStreamsByteOrder)
{
    nStream big(nEndian::Big);
    ASSERT_TRUE(big.OpenWrite("numbers"));
    EXPECT_EQ(big.WriteU4(0x01020304) + big.WriteS4(-2) + big.WriteU1(0x80), 9u);
    EXPECT_EQ(files.Text("numbers"), "\x01\x02\x03\x04\xFF\xFF\xFF\xFE\x80");

    ASSERT_TRUE(big.OpenRead("numbers"));
    EXPECT_EQ(big.ReadU4(), 0x01020304u);
    EXPECT_EQ(big.ReadS4(), -2);
    EXPECT_EQ(big.ReadS1(), -128);
    ASSERT_TRUE(stream.OpenRead("numbers"));
    EXPECT_EQ(stream.ReadU2(), 0x0201);
    // The stream stands behind two bytes, so it takes 03 04 FF FF, lowest byte first. A number
    // that does not fit into the rest gives zero and no partial value.
    EXPECT_EQ(stream.ReadU4(), 0xFFFF0403u);
    EXPECT_EQ(stream.ReadU4(), 0u) << "only three bytes are left";
}

TEST_F(Streams, PrefixCacheDefaultAndQueueAnswerInThatOrder)
{
    nIOMemoryFS fallback;
    // The third name contains a prefix on purpose: "disc:" ties a lookup to the disc, so this copy
    // in the queue must not be found.
    for (const char* name : {"a", "queued", "disc:queued"}) {
        ASSERT_TRUE(stream.OpenOn(fallback, name, false, true));
        stream.Write("queue", 5);
    }
    nStream::fs_queue.Add(&fallback);
    WriteDiscFile("a", "disc");
    files.Put("a", "default");
    files.Put("disk:a", "no prefix");

    EXPECT_EQ(Load("a"), "default");
    EXPECT_EQ(Load("disc:a"), "disc");
    // An unknown prefix is just part of the name and goes to the default file system.
    EXPECT_EQ(Load("disk:a"), "no prefix");
    EXPECT_EQ(Load("queued"), "queue");
    EXPECT_TRUE(nStream::TestFileExists("queued"));
    EXPECT_FALSE(nStream::TestFileExists("disc:queued"));
    EXPECT_FALSE(stream.OpenRead("disc:queued"));
    EXPECT_FALSE(stream.OpenRead(nullptr));

    EXPECT_TRUE(nStream::Cache("a"));
    files.Put("a", "changed");
    // Already cached, so the changed content is not taken in and "a" still loads as "default".
    EXPECT_FALSE(nStream::Cache("a"));
    ASSERT_TRUE(stream.Open("a", true, true, false));
    EXPECT_EQ(stream.Write("X", 1), 0u) << "a cached file is read-only";
    EXPECT_EQ(Load("a"), "default");
    // Opening for writing alone goes past the cache to the real file and empties it.
    ASSERT_TRUE(stream.OpenWrite("a"));
    EXPECT_EQ(files.Text("a"), "");

    // Null selects the disc as the default file system.
    nStream::SetDefaultFilesystem(nullptr);
    EXPECT_STREQ(nStream::GetDefaultFilesystem()->GetName(), "WiiDVD");
}

TEST_F(Streams, ReadsCleanThePathAndTryTheSearchPaths)
{
    files.Put("two/sub/a", "found");
    EXPECT_EQ(Load("two\\\\sub//a"), "found");
    EXPECT_EQ(Load("sub/a"), "");

    // A search path works with or without a slash at its end, and one that leads nowhere is passed
    // over.
    nIOBaseFS::path_list.Add("one");
    nIOBaseFS::path_list.Add("two/");
    EXPECT_EQ(Load("sub/a"), "found");
    nString path = "sub\\a";
    // Rewrites the path to where the file was found. StripSearchPath() reverses that and returns
    // false once no search path is left in front.
    EXPECT_TRUE(nStream::LocateFile(path));
    EXPECT_EQ(path.View(), "two/sub/a");
    EXPECT_TRUE(nIOBaseFS::StripSearchPath(path));
    EXPECT_EQ(path.View(), "sub/a");
    EXPECT_FALSE(nIOBaseFS::StripSearchPath(path));
}

TEST_F(Streams, LoadedFilesAreTerminatedAndEmptyOnesHaveNoBuffer)
{
    files.Put("digits", "123");
    files.Put("empty", "");
    const nFileData digits = nStream::FileLoad("digits");
    EXPECT_EQ(digits.size(), 3u);
    // The terminator lies behind the three counted bytes, so the data can be used as a C string.
    EXPECT_STREQ(digits.data(), "123");
    // An empty file cannot be told from a missing one by its data, and it cannot be cached either.
    EXPECT_EQ(nStream::FileLoad("empty").data(), nullptr);
    EXPECT_EQ(nStream::FileLoad("missing").data(), nullptr);
    EXPECT_FALSE(nStream::Cache("empty"));
}

TEST_F(Streams, StreamOutlivesItsHandleWithoutTouchingANewOne)
{
    const LogCapture log;
    files.Put("a", "old");
    ASSERT_TRUE(stream.OpenRead("a"));
    // Ends the first stream's handle without its knowledge. The new handle may take its place, so
    // the old stream must not read from or close it.
    files.fs.DropContent();
    files.Put("a", "new");
    nStream other;
    ASSERT_TRUE(other.OpenRead("a"));

    EXPECT_EQ(stream.ReadU1(), 0);
    EXPECT_FALSE(stream.Close());
    EXPECT_TRUE(log.Contains("File system failed to close handle."));
    // Still the first byte, so the old stream has not moved the position of the new one.
    EXPECT_EQ(other.ReadU1(), 'n');
}

TEST_F(Streams, NoFileSystemClosesAnothersHandle)
{
    files.Put("a", "a");
    nIOHandle* handle = files.fs.Open("a");
    nIOArchiveFS archive;
    // Makes the disc the default, so none of the file systems in the list below is the one that
    // opened the handle.
    nStream::SetDefaultFilesystem(nullptr);
    for (nIOBaseFS* other : std::initializer_list<nIOBaseFS*>{
             nStream::GetDefaultFilesystem(), nStream::GetSaveFilesystem(), &nStream::memory_cache, &archive})
        EXPECT_FALSE(other->Close(handle)) << other->GetName();
    EXPECT_TRUE(files.fs.Close(handle));
    EXPECT_FALSE(files.fs.Close(handle));
}

TEST_F(Streams, MemoryFilesGrowAppendAndHaveOneWriter)
{
    std::string expected = "start";
    files.Put("a", expected);
    ASSERT_TRUE(stream.Open("a", false, true, true));
    // A second writer is refused as long as the first one is open.
    EXPECT_EQ(files.fs.Open("a", false, true), nullptr);
    // Appends 34890 characters in small pieces, which forces the buffer to grow again and again
    // behind the original "start".
    for (int i = 0; i < 9000; ++i) {
        const std::string piece = std::to_string(i);
        ASSERT_EQ(stream.Write(piece.data(), piece.size()), piece.size());
        expected += piece;
    }
    ASSERT_TRUE(stream.Seek(1));
    // After a seek, writing replaces bytes in place and leaves the length as it is.
    stream.WriteU1('m');
    expected[1] = 'm';
    EXPECT_TRUE(files.Text("a") == expected);

    files.Put("b", std::string(1000, 'b'));
    nIOMemoryFS imports;
    EXPECT_TRUE(imports.ImportFile("b"));
    // The footprint exceeds the 1000 bytes of content because it includes what the file system
    // keeps for the file.
    EXPECT_EQ(imports.MemoryFootprint(), 1036u);
}

} // namespace
