/*
 * Exercises disc reading in two layers: the function that maps a disc path to a host path beneath
 * a root folder, and the drive that opens files and reads them asynchronously. The path tests
 * compare returned strings, with real symbolic links in a temporary folder. The drive tests start
 * a read, ask for the drive status, and then look at the buffer, because a started read has not
 * yet arrived when the call returns.
 */
#include "platform/dvd/dvd.h"

#include "support/platform/console_test.h"

namespace {

TEST(ConfinePath, KeepsEveryPathInsideItsRoot)
{
    using namespace std::string_view_literals;
    for (const std::string_view path : {"a/b", "/a/b", "//a/./b/", "a/x/../b", "x/../a/b"})
        EXPECT_EQ(console::ConfinePath("/root", path), "/root/a/b") << path;
    // Only the exact names "." and ".." are special; longer names that begin with dots are
    // ordinary.
    EXPECT_EQ(console::ConfinePath("/root", "..a/..."), "/root/..a/...");
    // A path that names nothing below the root is refused. So is one that climbs above it and
    // comes back, such as a/../../root/a, and one with a zero byte, which would cut the name short
    // for the host.
    for (const std::string_view path : {""sv, "/"sv, ".."sv, "/../a"sv, "a/../../root/a"sv, "./../a"sv, "..\0/a"sv})
        EXPECT_EQ(console::ConfinePath("/root", path), std::nullopt) << path;
    EXPECT_EQ(console::ConfinePath("", "/etc/passwd"), std::nullopt);
}

TEST(ConfinePath, FollowsLinksOnlyWhereTheyStayBeneathItsRoot)
{
    namespace fs = std::filesystem;
    const TemporaryFolder folder;
    const std::string root = folder.GetPath() / "root";
    // Here back leads through jump to deep/x/y, up and top lead out of the root, and loop leads to
    // itself.
    fs::create_directories(root + "/deep/x/y");
    fs::create_directory_symlink("deep/x/y", root + "/jump");
    fs::create_directory_symlink("../jump", root + "/deep/back");
    fs::create_directory_symlink("..", root + "/up");
    fs::create_directory_symlink("/", root + "/top");
    fs::create_symlink("loop", root + "/loop");

    using enum console::LastLink;
    struct Case {
        std::string_view path;
        std::optional<std::string> host_path;
        console::LastLink last = Follow;
    };
    // A ".." applies to where a link leads, not to its spelling: jump/../z is deep/x/z, not z.
    // Missing names are accepted, and a path that leaves the root midway is refused even if it
    // ends inside, as up/root/deep does.
    for (const auto& [path, host_path, last] : {
             Case{"jump/z", root + "/deep/x/y/z"},
             Case{"jump/../z", root + "/deep/x/z"},
             Case{"deep/back/../../w", root + "/deep/w"},
             Case{"missing/../jump", root + "/deep/x/y"},
             Case{"up/root/deep", std::nullopt},
             Case{"jump/../../../up", std::nullopt},
             Case{"deep/x/y/../../../..", std::nullopt},
             Case{"top/etc/passwd", std::nullopt},
             Case{"loop", std::nullopt},
             // A link that is the last name is kept, wherever it leads; those before it are followed as ever.
             Case{"jump", root + "/jump", Keep},
             Case{"deep/back", root + "/deep/back", Keep},
             Case{"deep/back/z", root + "/deep/x/y/z", Keep},
             Case{"jump/..", root + "/deep/x", Keep},
             Case{"top", root + "/top", Keep},
             Case{"loop", root + "/loop", Keep},
             Case{"up/root/deep", std::nullopt, Keep},
             Case{"top/etc", std::nullopt, Keep},
         })
        EXPECT_EQ(console::ConfinePath(root, path, last), host_path) << path;
}

// Puts one file of 40 bytes on the disc and opens it before each test. The buffer is aligned to 32
// bytes because reads into other addresses are refused.
class Drive : public ConsoleTest {
protected:
    Drive()
    {
        WriteDiscFile("data/file", content);
        EXPECT_TRUE(DVDOpen("data/file", &file));
    }

    bool Start(uint32_t length, uint32_t offset) { return DVDReadAsyncPrio(&file, buffer, length, offset, 2); }

    const std::string content = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    DVDFileInfo file;
    alignas(32) char buffer[128] = {};
};

TEST_F(Drive, OpensOnlyFilesOfTheDisc)
{
    WriteHostFile(ScratchPath("secret"), "x");
    // Builds a relative path that climbs from the disc folder to a file that exists, so the
    // refusal cannot come from the file being absent.
    const std::string escape = std::filesystem::relative(ScratchPath("secret"), DiscPath());
    DVDFileInfo other;
    EXPECT_TRUE(DVDOpen("/data/file", &other));
    EXPECT_EQ(other.length, 40u);
    for (const std::string& path : {escape, ScratchPath("secret").string(), std::string("data"), std::string("none")})
        EXPECT_FALSE(DVDOpen(path.c_str(), &other)) << path;
}

TEST_F(Drive, ReadsWholeUnitsAndPadsTheLast)
{
    std::fill_n(buffer, sizeof(buffer), '#');
    ASSERT_TRUE(Start(64, 4));
    EXPECT_EQ(DVDGetDriveStatus(), DriveStatus::Ready);
    // From offset 4 there are 36 bytes left, and the other 28 of the 64 are filled with zeros. The
    // byte after them keeps its mark.
    EXPECT_EQ(std::string(buffer, 65), content.substr(4) + std::string(28, '\0') + "#");

    // The offset must be a multiple of 4 and the length a multiple of 32. A read may pass the end
    // only to fill its last unit of 32: from offset 8 exactly 32 bytes remain, so 64 is too long.
    EXPECT_FALSE(Start(32, 2));
    EXPECT_FALSE(Start(16, 0));
    EXPECT_FALSE(Start(64, 8));
    EXPECT_FALSE(DVDReadAsyncPrio(&file, buffer + 4, 32, 0, 2));
}

TEST_F(Drive, ReadWaitsForTheDisc)
{
    // The second read finds the drive empty and stays pending, with the first read's data
    // untouched in the buffer. Inserting the disc lets the same read finish, and it is not counted
    // twice.
    console::EjectDiscAtRead(2);
    ASSERT_TRUE(Start(32, 0));
    EXPECT_EQ(DVDGetDriveStatus(), DriveStatus::Ready);
    ASSERT_TRUE(Start(32, 8));
    EXPECT_EQ(DVDGetDriveStatus(), DriveStatus::NoDisc);
    EXPECT_EQ(buffer[0], '0');
    console::InsertDisc();
    EXPECT_EQ(DVDGetDriveStatus(), DriveStatus::Ready);
    EXPECT_EQ(buffer[0], '8');
    EXPECT_EQ(console::GetDiscReadCount(), 2);
}

TEST_F(Drive, CancelledAndClosedReadsNeverArrive)
{
    ASSERT_TRUE(Start(32, 0));
    DVDCancelAllAsync();
    // Asking for the status gives a read the chance to arrive, so the zero at the end shows that
    // neither one did.
    EXPECT_EQ(DVDGetDriveStatus(), DriveStatus::Ready);
    ASSERT_TRUE(Start(32, 0));
    EXPECT_TRUE(DVDClose(&file));
    EXPECT_EQ(DVDGetDriveStatus(), DriveStatus::Ready);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(Drive, LostDataIsFatalUntilPowerOff)
{
    // The file shrinks after it was opened, so the drive still expects 40 bytes. Asking again does
    // not clear the error.
    std::filesystem::resize_file(DiscPath("data/file"), 10);
    ASSERT_TRUE(Start(32, 0));
    EXPECT_EQ(DVDGetDriveStatus(), DriveStatus::Fatal);
    EXPECT_EQ(DVDGetDriveStatus(), DriveStatus::Fatal);
    PowerCycle();
    EXPECT_EQ(DVDGetDriveStatus(), DriveStatus::Ready);
}

} // namespace
