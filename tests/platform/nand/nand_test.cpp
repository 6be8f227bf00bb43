#include "platform/nand/nand.h"

#include "platform/nand/banner.h"
#include "platform/nand/fault_injection.h"
#include "platform/nand/save_folder_lock.h"
#include "support/platform/flash_test.h"
#include "support/platform/in_child.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

using namespace std::string_literals;

namespace {

/// Has this process, a child of the test's, see `folder` read-only, as though on a read-only medium.
bool MakeReadOnly(const std::string& folder)
{
    if (!EnterOwnMountNamespace())
        return false;
    // The flags that the folder's mount has must be kept: a user namespace may not drop them.
    struct statvfs medium = {};
    if (statvfs(folder.c_str(), &medium) != 0)
        return false;
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    flags |= (medium.f_flag & ST_NOSUID) != 0 ? MS_NOSUID : 0;
    flags |= (medium.f_flag & ST_NODEV) != 0 ? MS_NODEV : 0;
    flags |= (medium.f_flag & ST_NOEXEC) != 0 ? MS_NOEXEC : 0;
    return mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
           mount(nullptr, folder.c_str(), nullptr, flags, nullptr) == 0;
}

/// Whether a child of this process can see `folder` read-only. Inside a chroot, whose root is no mount, or where
/// namespaces are refused, it cannot.
bool CanMakeReadOnly(const std::string& folder)
{
    return SucceedsInAChild([&] { return MakeReadOnly(folder); });
}

TEST_F(Flash, StartingSparesWhatTheHostFolderHolds)
{
    WriteFlashFile("tmp/notes", "mine");
    EXPECT_EQ(NANDInit(), NandOk);
    EXPECT_EQ(ReadFlashFile("tmp/notes"), "mine");
}
TEST_F(Flash, OpenNeitherCreatesNorTruncates)
{
    EXPECT_EQ(NANDOpen("a", &file, NandAccessWrite), NandNoSuchFile);
    WriteFlashFile("home/a", "0123456789");
    ASSERT_EQ(NANDOpen("a", &file, NandAccessRead | NandAccessWrite), NandOk);
    EXPECT_EQ(NANDWrite(&file, "ab", 2), 2);
    char rest[32] = {};
    EXPECT_EQ(NANDRead(&file, rest, sizeof(rest)), 8);
    EXPECT_STREQ(rest, "23456789");
    EXPECT_EQ(NANDClose(&file), NandOk);
    EXPECT_EQ(ReadFlashFile("home/a"), "ab23456789");
}

TEST_F(Flash, WritingAloneReplacesTheFileOnceItWrites)
{
    struct Case {
        uint8_t access;
        std::string_view written;
        int failing_write; ///< 1 or 2 fails that write, 0 none.
        std::string_view seen_before_close;
        std::string_view after;
        /// Where the host cannot make the new file beside the old one without a name, it has one while the writes to it
        /// succeed; else the old file is alone until the close.
        long files_before_close;
    };
    const Case cases[] = {
        Case{NandAccessRead, "", 0, "0123456789", "0123456789", 1},
        Case{NandAccessRead | NandAccessWrite, "ab", 0, "ab23456789", "ab23456789", 1},
        Case{NandAccessRead | NandAccessWrite, "ab", 2, "a123456789", "a123456789", 1},
        Case{NandAccessWrite, "", 0, "0123456789", "0123456789", 1},
        Case{NandAccessWrite, "ab", 0, "0123456789", "ab", 2},
        Case{NandAccessWrite, "ab", 1, "0123456789", "0123456789", 1},
        Case{NandAccessWrite, "ab", 2, "0123456789", "0123456789", 1},
    };
    // The longest name that the host takes leaves no room for more letters in the name of the new file.
    for (const bool named : {false, true})
        for (const std::string& name : {"a"s, std::string(NAME_MAX, 'a')})
            for (const auto& [access, written, failing_write, seen_before_close, after, files_before_close] : cases) {
                SCOPED_TRACE(testing::Message() << named << " " << name.size() << " " << int{access} << " " << written
                                                << " " << failing_write);
                PowerCycle();
                ASSERT_EQ(NANDInit(), NandOk);
                if (named)
                    console::NameNewFilesAtOnce();
                std::filesystem::remove_all(FlashPath("home"));
                WriteFlashFile("home/" + name, "0123456789");
                ASSERT_EQ(NANDOpen(name.c_str(), &file, access), NandOk);
                if (failing_write != 0)
                    console::FailFlashCall(failing_write);
                for (int write = 1; write <= std::ssize(written); ++write)
                    EXPECT_EQ(NANDWrite(&file, &written[write - 1], 1), write == failing_write ? NandIoError : 1);

                NANDFileInfo reader;
                char seen[32] = {};
                ASSERT_EQ(NANDOpen(name.c_str(), &reader, NandAccessRead), NandOk);
                EXPECT_EQ(NANDRead(&reader, seen, sizeof(seen)), std::ssize(seen_before_close));
                EXPECT_EQ(std::string_view(seen), seen_before_close);
                EXPECT_EQ(NANDClose(&reader), NandOk);
                long files = 0;
                // A new file with a name bears the mark that names it, so that a kill leaves nothing that the next
                // start cannot tell from a file of the game's.
                for (const auto& entry : std::filesystem::directory_iterator(FlashPath("home"))) {
                    EXPECT_EQ(GetMark(entry.path()).value_or(name), entry.path().filename());
                    ++files;
                }
                EXPECT_EQ(files, named ? files_before_close : 1);

                EXPECT_EQ(NANDClose(&file), NandOk);
                EXPECT_EQ(ReadFlashFile("home/" + name), after);
                EXPECT_EQ(GetMark(FlashPath("home/" + name)), std::nullopt);
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FlashPath("home")), {}), 1);
            }
}

TEST_F(Flash, AReplacedFileKeepsItsModeAndItsOwnersWhereTheyMayBeSet)
{
    const auto write_alone = [this](const std::string& bytes) {
        return NANDOpen("save", &file, NandAccessWrite) == NandOk &&
               NANDWrite(&file, bytes.data(), bytes.size()) == std::ssize(bytes) && NANDClose(&file) == NandOk;
    };
    // The last has the new file named at once, until the end of the test.
    const std::pair<const char*, std::function<bool(const std::string&)>> ways[] = {
        {"moved home", Save},
        {"written alone", write_alone},
        {"written alone, named at once",
         [&](const std::string& bytes) {
             console::NameNewFilesAtOnce();
             return write_alone(bytes);
         }},
    };
    const bool root = geteuid() == 0;
    // Only root may give a file to another owner and group; others keep their own.
    const uid_t other_owner = root ? 4321 : geteuid();
    const gid_t other_group = root ? 5432 : getegid();
    const struct {
        mode_t mode;
        uid_t owner;
        gid_t group;
    } olds[] = {
        {0600, geteuid(), getegid()},
        {0640, other_owner, other_group},
        {0751, geteuid(), other_group},
    };
    for (const auto& [way, replace] : ways)
        for (const auto& [mode, owner, group] : olds) {
            SCOPED_TRACE(testing::Message()
                         << way << " " << std::oct << mode << std::dec << " " << owner << ":" << group);
            WriteFlashFile("home/save", "old");
            ASSERT_EQ(chmod(FlashPath("home/save").c_str(), mode), 0);
            ASSERT_EQ(chown(FlashPath("home/save").c_str(), owner, group), 0);
            EXPECT_TRUE(replace("newer"));
            struct stat status = {};
            ASSERT_EQ(stat(FlashPath("home/save").c_str(), &status), 0);
            EXPECT_EQ(ReadFlashFile("home/save"), "newer");
            EXPECT_EQ(status.st_mode & 07777, mode);
            EXPECT_EQ(status.st_uid, owner);
            EXPECT_EQ(status.st_gid, group);
        }

    // A user who is not root may give the file only to a group that they are in: the old owner goes, its group stays.
    if (root) {
        GTEST_FLAG_SET(death_test_style, "fast");
        PowerCycle();
        ASSERT_EQ(NANDInit(), NandOk);
        std::filesystem::permissions(FlashPath().parent_path(), std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        for (const char* folder : {"", "home", "tmp"})
            ASSERT_EQ(lchown(FlashPath(folder).c_str(), nobody, nobody), 0) << folder;
        for (const auto& [way, replace] : ways) {
            SCOPED_TRACE(way);
            WriteFlashFile("home/save", "old");
            ASSERT_EQ(chmod(FlashPath("home/save").c_str(), 0664), 0);
            ASSERT_EQ(chown(FlashPath("home/save").c_str(), 0, other_group), 0);
            const auto replace_in_group = [&] {
                const bool became = setgroups(1, &other_group) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0;
                std::_Exit(became && replace("newer") ? 0 : 1);
            };
            EXPECT_EXIT(replace_in_group(), testing::ExitedWithCode(0), "");
            struct stat status = {};
            ASSERT_EQ(stat(FlashPath("home/save").c_str(), &status), 0);
            EXPECT_EQ(ReadFlashFile("home/save"), "newer");
            EXPECT_EQ(status.st_mode & 07777, 0664u);
            EXPECT_EQ(status.st_uid, nobody);
            EXPECT_EQ(status.st_gid, other_group);
        }
    }

    // A new file gets the mode that the host gives a new file.
    const mode_t mask = umask(0);
    umask(mask);
    std::filesystem::remove(FlashPath("home/save"));
    ASSERT_TRUE(Save("new"));
    struct stat status = {};
    ASSERT_EQ(stat(FlashPath("home/save").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
}

TEST_F(Flash, AWriteCutShortLeavesAFileWrittenAloneAsItWas)
{
    // The child must share this flash, so it is forked and not run afresh.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string old(600, 'o');
    const std::string newer(800, 'n');
    // A write beyond this many bytes fails as on a full medium.
    constexpr rlim_t medium_size = 640;
    // The writes go on after one fails, as a caller that does not look may do, or stop there without a close, as the
    // console does on the flash's error.
    const auto write_then_close = [&](bool stops) {
        if (NANDOpen("a", &file, NandAccessWrite) != NandOk)
            std::_Exit(1);
        bool failed = false;
        for (size_t done = 0; done < newer.size() && !(failed && stops); done += nand_transfer_unit)
            failed |= NANDWrite(&file, newer.data() + done, nand_transfer_unit) != nand_transfer_unit;
        std::_Exit(failed && stops ? 2 : NANDClose(&file) != NandOk ? 3 : failed ? 2 : 0);
    };
    const auto fill_medium = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {medium_size, medium_size};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    struct Cut {
        std::function<void()> begin;
        bool stops;
        std::function<bool(int)> ends;
        const char* message;
        /// Only a kill leaves the new file beside the old one, for the next start to remove, and only where the host
        /// gives it its name at once.
        long files_left;
    };
    const Cut cuts[] = {
        {[] { console::KillAtFlashCall(4); }, false, testing::KilledBySignal(SIGKILL), "", 2},
        {fill_medium, false, testing::ExitedWithCode(2), "cannot write .*: File too large", 1},
        {fill_medium, true, testing::ExitedWithCode(2), "cannot write .*: File too large", 1},
        // The file opens, but no new one can be made beside it.
        {[] {
             const int next = dup(STDERR_FILENO);
             close(next);
             const rlimit limit = {rlim_t(next) + 1, rlim_t(next) + 1};
             setrlimit(RLIMIT_NOFILE, &limit);
         },
         false, testing::ExitedWithCode(2), "cannot make a new file beside .*: Too many open files", 1},
    };
    for (const bool named : {false, true})
        for (const auto& [begin, stops, ends, message, files_left] : cuts) {
            std::filesystem::remove_all(FlashPath("home"));
            WriteFlashFile("home/a", old);
            EXPECT_EXIT((named ? console::NameNewFilesAtOnce() : void(), begin(), write_then_close(stops)), ends,
                        message);
            EXPECT_TRUE(ReadFlashFile("home/a") == old) << message;
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FlashPath("home")), {}), named ? files_left : 1)
                << named << message;
        }
}

TEST_F(Flash, OnlyAMissingFileLooksHarmless)
{
    WriteFlashFile("home/folder/a", "x");
    EXPECT_EQ(NANDDelete("none"), NandNoSuchFile);
    // What is there but is no file, such as a folder or a pipe, opens as no file, and a pipe does not block; so does a
    // file whose length the console cannot address.
    ASSERT_EQ(mkfifo(FlashPath("home/pipe").c_str(), 0666), 0);
    WriteFlashFile("home/huge", "");
    std::filesystem::resize_file(FlashPath("home/huge"), std::uintmax_t{UINT32_MAX} + 1);
    for (const char* other : {"folder", "pipe", "huge"})
        for (const int access :
             std::initializer_list<int>{NandAccessRead, NandAccessWrite, NandAccessRead | NandAccessWrite})
            EXPECT_EQ(NANDOpen(other, &file, uint8_t(access)), NandNoSuchFile) << other << " " << access;
    EXPECT_EQ(NANDCreate("folder/a", 0, 0), NandAccessDenied);
    EXPECT_EQ(NANDCreate("none/a", 0, 0), NandAccessDenied);
    EXPECT_EQ(NANDMove("folder/a", "/none"), NandAccessDenied);
    ASSERT_EQ(NANDOpen("/home/folder/a", &file, NandAccessRead), NandOk);
    EXPECT_EQ(NANDWrite(&file, "y", 1), NandAccessDenied);
    EXPECT_EQ(ReadFlashFile("home/folder/a"), "x");
}

TEST_F(Flash, AFailureOfTheHostNamesItsPathAndCause)
{
    WriteFlashFile("home/folder/a", "x");
    ASSERT_EQ(mkfifo(FlashPath("home/pipe").c_str(), 0666), 0);
    const std::string home = FlashPath("home").string();
    const std::pair<std::function<int32_t()>, std::string> cases[] = {
        {[] { return NANDDelete("none"); }, ""},
        {[&] { return NANDOpen("folder", &file, NandAccessRead); }, "open " + home + "/folder: Is a directory"},
        {[&] { return NANDOpen("pipe", &file, NandAccessRead); }, "open " + home + "/pipe: not a regular file"},
        {[] { return NANDCreate("folder/a", 0, 0); }, "create " + home + "/folder/a: File exists"},
        {[] { return NANDCreate("none/a", 0, 0); }, "create " + home + "/none/a: No such file or directory"},
        {[] { return NANDDelete("folder"); }, "delete " + home + "/folder: Is a directory"},
        {[] { return NANDMove("folder/a", "/none"); },
         "move a file into " + FlashPath("none").string() + ": No such file or directory"},
        {[&] { return NANDOpen("folder/a", &file, NandAccessRead) == NandOk ? NANDWrite(&file, "y", 1) : 0; },
         "write " + home + "/folder/a: Bad file descriptor"},
        {[] { return console::FailFlashCall(1, NandDamaged), NANDDelete("folder/a"); }, ""},
    };
    for (const auto& [call, message] : cases) {
        testing::internal::CaptureStderr();
        EXPECT_LT(call(), 0) << message;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), message.empty() ? "" : "kestrova: cannot " + message + "\n");
    }

    WriteHostFile(ScratchPath("file"), "a file, where a folder should be");
    console::Config config;
    config.flash_root = ScratchPath("file");
    PowerCycle(config);
    testing::internal::CaptureStderr();
    EXPECT_EQ(NANDInit(), NandAccessDenied);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kestrova: cannot make the folder " + ScratchPath("file/home").string() + ": Not a directory\n");
}

// On a read-only medium, every change fails for the same reason, which is not the file it was to change.
TEST_F(Flash, EveryChangeOnAReadOnlyMediumSaysThatTheSaveFolderIsReadOnly)
{
    if (!CanMakeReadOnly(console::GetConfig().flash_root))
        GTEST_SKIP()
            << "this host lets no process see a folder read-only: no mount namespace, or a root that is no mount";
    GTEST_FLAG_SET(death_test_style, "fast");
    WriteFlashFile("tmp/old", "x");
    const auto change_read_only_flash = [this] {
        NANDFileInfo save;
        std::filesystem::remove_all(FlashPath("home"));
        const bool denied = MakeReadOnly(console::GetConfig().flash_root) && NANDInit() == NandAccessDenied &&
                            NANDDelete("/tmp/savefile.dat") == NandAccessDenied &&
                            NANDCreate("/tmp/savefile.dat", 0, 0) == NandAccessDenied &&
                            NANDOpen("/tmp/old", &save, NandAccessWrite) == NandAccessDenied;
        std::_Exit(denied ? 0 : 1);
    };
    EXPECT_EXIT(change_read_only_flash(), testing::ExitedWithCode(0),
                "^(kestrova: the save folder " + FlashPath().string() + " is read-only\n){4}$");
}

TEST_F(Flash, NoPathLeavesIt)
{
    WriteDiscFile("victim", "x");
    for (const std::string& path : {"/../disc/victim"s, "../../disc/victim"s, DiscPath("victim").string()}) {
        EXPECT_EQ(NANDOpen(path.c_str(), &file, NandAccessRead), NandNoSuchFile) << path;
        EXPECT_EQ(NANDDelete(path.c_str()), NandNoSuchFile) << path;
        EXPECT_EQ(NANDMove(path.c_str(), "/home"), NandNoSuchFile) << path;
        EXPECT_EQ(NANDCreate((path + "2").c_str(), 0, 0), NandAccessDenied) << path;
    }
    WriteFlashFile("home/victim", "y");
    EXPECT_EQ(NANDMove("victim", "/../disc"), NandAccessDenied);
    EXPECT_EQ(ReadDiscFile("victim"), "x");
}

TEST_F(Flash, FailingAnyCallOfASaveKeepsTheOldOne)
{
    ASSERT_TRUE(Save("old"));
    for (int n = 1; n <= calls_per_save; ++n) {
        console::FailFlashCall(n);
        EXPECT_FALSE(Save("newer")) << n;
        EXPECT_EQ(ReadFlashFile("home/save"), "old") << n;
        PowerCycle();
        ASSERT_EQ(NANDInit(), NandOk);
    }
    EXPECT_TRUE(Save("newer"));
    EXPECT_EQ(ReadFlashFile("home/save"), "newer");
    EXPECT_EQ(console::GetFlashCallCount(), 1 + calls_per_save);
}

TEST_F(Flash, KillTearsTheWriteButNotTheSave)
{
    ASSERT_TRUE(Save("old"));
    const std::string newer = "abcdef";
    constexpr int write_call = 4;
    constexpr int close_call = 5;
    for (const bool named : {false, true})
        for (const int kill_call : {write_call, close_call}) {
            SCOPED_TRACE(testing::Message() << named << " " << kill_call);
            EXPECT_EXIT(
                (named ? console::NameNewFilesAtOnce() : void(), console::KillAtFlashCall(kill_call), Save(newer)),
                testing::KilledBySignal(SIGKILL), "");
            // The torn write went to the new file beside the one it was to replace, which has no name until the close
            // where the host allows it.
            std::multiset<std::string> torn;
            for (const auto& entry : std::filesystem::directory_iterator(FlashPath("tmp")))
                torn.insert(ReadHostFile(entry.path()));
            std::multiset<std::string> expected = {""};
            if (kill_call == close_call)
                expected.insert(newer);
            else if (named)
                expected.insert(newer.substr(0, newer.size() / 2));
            EXPECT_EQ(torn, expected);
            EXPECT_EQ(ReadFlashFile("home/save"), "old");
            // The next start removes the torn new file, but not the file that the save was writing.
            ASSERT_TRUE(console::ClaimFlash());
            std::set<std::string> left;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(FlashPath()))
                left.insert(std::filesystem::relative(entry.path(), FlashPath()));
            EXPECT_EQ(left, (std::set<std::string>{"home", "home/save", "tmp", "tmp/save"}));
        }
}

TEST_F(Flash, CheckReportsWhatIsLacking)
{
    const auto check = [](uint32_t blocks, uint32_t files) {
        uint32_t answer = 99;
        EXPECT_EQ(NANDCheck(blocks, files, &answer), NandOk);
        return answer;
    };
    EXPECT_EQ(check(1, 1), 0u);
    if (std::filesystem::space(FlashPath()).available / nand_block_size < UINT32_MAX) {
        EXPECT_EQ(check(UINT32_MAX, 1), 0b0101u);
    }
    console::LimitFlash(3, 1);
    EXPECT_EQ(check(3, 1), 0u);
    EXPECT_EQ(check(4, 1), 0b0101u);
    EXPECT_EQ(check(3, 2), 0b1010u);
}

TEST(Banner, HeaderIsBigEndianWithTerminatedLines)
{
    std::vector<uint8_t> banner(NANDBannerSize(8), 0xEE);
    NANDInitBanner(banner, 0x10, std::u16string(40, u'\x1E9'), u"");

    std::string expected = "WIBN\0\0\0\x10"s + std::string(24, '\0');
    for (int i = 0; i < 31; ++i)
        expected += "\x01\xE9";
    expected += "\0\0\0 "s;
    expected.resize(61600);
    EXPECT_TRUE(std::string(banner.begin(), banner.end()) == expected);
}

} // namespace
