#include "platform/nand/fault_injection.h"
#include "platform/nand/nand.h"
#include "platform/nand/save_folder_lock.h"

#include "platform/nand/banner.h"
#include "support/platform/console_test.h"
#include "support/platform/in_child.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/inotify.h>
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

/// Has this process, a child of the test's, have a mount namespace of its own, whose mounts no other process sees. It
/// becomes root of a user namespace first when it is not root.
bool EnterOwnMountNamespace()
{
    const uid_t user = geteuid();
    const gid_t group = getegid();
    const auto write_to = [](const char* path, const std::string& text) {
        FILE* file = std::fopen(path, "w");
        return file && std::fputs(text.c_str(), file) >= 0 && std::fclose(file) == 0;
    };
    if (user != 0 && (unshare(CLONE_NEWUSER) != 0 || !write_to("/proc/self/setgroups", "deny") ||
                      !write_to("/proc/self/uid_map", "0 " + std::to_string(user) + " 1") ||
                      !write_to("/proc/self/gid_map", "0 " + std::to_string(group) + " 1")))
        return false;
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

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

constexpr uid_t nobody = 65534;

/// Has this process, a child of the test's, be a user other than root, with no group of root's. True when it is one.
bool BecomeOtherThanRoot()
{
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0);
}

bool CanBecomeOtherThanRoot()
{
    return SucceedsInAChild([] { return BecomeOtherThanRoot(); });
}

/// The flash's mark on the file, or nothing when it has none.
std::optional<std::string> GetMark(const std::filesystem::path& path)
{
    char mark[NAME_MAX + 1];
    const ssize_t length = lgetxattr(path.c_str(), console::flash_unfinished_mark, mark, sizeof(mark));
    return length < 0 ? std::nullopt : std::optional(std::string(mark, static_cast<size_t>(length)));
}

bool SetMark(const std::filesystem::path& path, std::string_view mark)
{
    return lsetxattr(path.c_str(), console::flash_unfinished_mark, mark.data(), mark.size(), 0) == 0;
}

constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

/// Gives the open folder the flash's marked copy `name`.
bool MakeMarkedCopyIn(int folder, const std::string& name)
{
    const int file = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const bool marked = file >= 0 && fsetxattr(file, console::flash_unfinished_mark, name.data(), name.size(), 0) == 0;
    close(file);
    return marked;
}

/// Makes in the folder `top` a chain of `levels` folders named "d", each in the one before, through descriptors, as no
/// path reaches its bottom; the folder `marked_level` levels down (1 being the first) gets the marked copy `name`.
bool MakeFolderChain(const std::filesystem::path& top, int levels, int marked_level, const std::string& name)
{
    int folder = open(top.c_str(), folder_flags);
    for (int level = 1; folder >= 0 && level <= levels; ++level) {
        const int inner = mkdirat(folder, "d", 0755) == 0 ? openat(folder, "d", folder_flags) : -1;
        close(folder);
        folder = inner;
        if (level == marked_level && folder >= 0 && !MakeMarkedCopyIn(folder, name))
            break;
    }
    return folder >= 0 && close(folder) == 0;
}

/// Removes the chain that MakeFolderChain made in `top`, bottom first, with any copy `name` in it.
void RemoveFolderChain(const std::filesystem::path& top, const std::string& name)
{
    int folder = open(top.c_str(), folder_flags);
    int levels = 0;
    for (int inner = 0; folder >= 0 && (inner = openat(folder, "d", folder_flags)) >= 0; ++levels) {
        close(folder);
        folder = inner;
    }
    for (; folder >= 0 && levels > 0; --levels) {
        unlinkat(folder, name.c_str(), 0);
        const int outer = openat(folder, "..", folder_flags);
        close(folder);
        folder = outer;
        unlinkat(folder, "d", AT_REMOVEDIR);
    }
    close(folder);
}

class Flash : public ConsoleTest {
protected:
    Flash() { EXPECT_EQ(NANDInit(), NandOk); }

    /// Writes a file under /tmp and moves it home, as a save does.
    static bool Save(const std::string& bytes)
    {
        NANDFileInfo file;
        std::string home;
        const NandResult cleared = NANDDelete("/tmp/save");
        return (cleared == NandOk || cleared == NandNoSuchFile) && NANDCreate("/tmp/save", 0, 0) == NandOk &&
               NANDOpen("/tmp/save", &file, NandAccessWrite) == NandOk &&
               NANDWrite(&file, bytes.data(), bytes.size()) == std::ssize(bytes) && NANDClose(&file) == NandOk &&
               NANDGetHomeDir(&home) == NandOk && NANDMove("/tmp/save", home.c_str()) == NandOk;
    }

    static constexpr int calls_per_save = 7;
    NANDFileInfo file;
};

TEST_F(Flash, StartingSparesWhatTheHostFolderHolds)
{
    WriteFlashFile("tmp/notes", "mine");
    EXPECT_EQ(NANDInit(), NandOk);
    EXPECT_EQ(ReadFlashFile("tmp/notes"), "mine");
}

TEST_F(Flash, ClaimingRemovesOnlyWhatTheFlashLeftUnfinishedWhateverTheNames)
{
    struct File {
        const char* name;
        const char* mark; ///< The flash's mark on it, or none.
        bool removed;
    };
    const File files[] = {
        {"tmp/.savefile.dat.Ab12Cd", ".savefile.dat.Ab12Cd", true},
        {"home/.savefile.dat.zZ9yY8", ".savefile.dat.zZ9yY8", true},
        {"home/.a.AAAAAA", ".a.AAAAAA", true},
        {".options.nml.Qw3rT7", ".options.nml.Qw3rT7", true},
        {"tmp/kept/.savefile.dat.Ab12Cd", ".savefile.dat.Ab12Cd", true},
        {"notes/deeper/.slot.nml.000000", ".slot.nml.000000", true},
        // A game's and a player's own files, named as the flash names its new files.
        {"tmp/.banner.bin.000000", nullptr, false},
        {"home/.hi.scores", nullptr, false},
        {"home/.progress.backup", nullptr, false},
        {"home/.replay.000001", nullptr, false},
        {"tmp/.cache.abc123", nullptr, false},
        {"home/.thesis.draft1", nullptr, false},
        {"tmp/.bashrc.backup", nullptr, false},
        {".options.nml.Zx9Cv8", nullptr, false},
        // Renamed or copied since the flash marked it.
        {"home/.options.nml.Zx9Cv8", ".options.nml.Qw3rT7", false},
        {"home/.options.nml.Qw3rT7x", ".options.nml.Qw3rT7", false},
        // Names that the flash never gives a new file.
        {"tmp/notes", "notes", false},
        {"tmp/.notes", ".notes", false},
        {"home/savefile.dat", "savefile.dat", false},
        {"home/savefile.dat.Ab12Cd", "savefile.dat.Ab12Cd", false},
        {"home/.savefile.dat.Ab12C", ".savefile.dat.Ab12C", false},
        {"home/.savefile.dat.Ab12Cde", ".savefile.dat.Ab12Cde", false},
        {"home/..Ab12Cd", "..Ab12Cd", false},
        {"home/.save.Ab-2Cd", ".save.Ab-2Cd", false},
    };
    for (const auto& [name, mark, removed] : files) {
        WriteFlashFile(name, "x");
        if (mark && !SetMark(FlashPath(name), mark))
            GTEST_SKIP() << "The host's file system has no user extended attributes.";
    }
    std::filesystem::create_directory(FlashPath("home/.folder.Ab12Cd"));
    SetMark(FlashPath("home/.folder.Ab12Cd"), ".folder.Ab12Cd");
    // Nothing is reached through a link, to a file or to a folder.
    WriteHostFile(ScratchPath("outside"), "not the flash's");
    std::filesystem::create_directory(ScratchPath("elsewhere"));
    WriteHostFile(ScratchPath("elsewhere/.a.Ab12Cd"), "not the flash's");
    SetMark(ScratchPath("elsewhere/.a.Ab12Cd"), ".a.Ab12Cd");
    std::filesystem::create_symlink(ScratchPath("outside"), FlashPath("tmp/.link.Ab12Cd"));
    std::filesystem::create_symlink(ScratchPath("elsewhere"), FlashPath("home/elsewhere"));

    ASSERT_TRUE(console::ClaimFlash());
    for (const auto& [name, mark, removed] : files)
        EXPECT_EQ(std::filesystem::exists(FlashPath(name)), !removed) << name;
    // A mark that no longer names its file goes with the claiming.
    EXPECT_EQ(GetMark(FlashPath("home/.options.nml.Zx9Cv8")), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(FlashPath("home/.folder.Ab12Cd")));
    EXPECT_TRUE(std::filesystem::is_symlink(FlashPath("tmp/.link.Ab12Cd")));
    EXPECT_EQ(ReadHostFile(ScratchPath("outside")), "not the flash's");
    EXPECT_EQ(ReadHostFile(ScratchPath("elsewhere/.a.Ab12Cd")), "not the flash's");
}

// A folder below the flash that is another file system, such as a medium that the player mounted there, or another
// mount of the flash's own, such as a folder elsewhere bound there, is passed by unopened, so that a stalled one cannot
// hold the start: what is on it stays as it is, marks too, and nothing there is opened.
TEST_F(Flash, ClaimingPassesByAFolderOfAnotherFileSystemOrMount)
{
    constexpr int not_permitted = 77;
    struct Mounted {
        const char* folder;
        std::string bound; ///< The folder of the flash's file system bound there, or none for a tmpfs.
    };
    std::filesystem::create_directory(ScratchPath("elsewhere"));
    const Mounted cases[] = {{"home/usb", ""}, {"home/x", ScratchPath("elsewhere")}};
    for (const auto& [folder, bound] : cases) {
        WriteFlashFile("home/.a.Ab12Cd", "x");
        if (!SetMark(FlashPath("home/.a.Ab12Cd"), ".a.Ab12Cd"))
            GTEST_SKIP() << "The host's file system has no user extended attributes.";
        const std::filesystem::path mounted = FlashPath(folder);
        std::filesystem::create_directory(mounted);
        const pid_t child = fork();
        if (child == 0) {
            if (!EnterOwnMountNamespace() ||
                (!bound.empty() ? mount(bound.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr)
                                : mount("flash-test", mounted.c_str(), "tmpfs", 0, nullptr)) != 0)
                std::_Exit(not_permitted);
            WriteHostFile(mounted / ".b.Ab12Cd", "x");
            WriteHostFile(mounted / "deeper/.c.Ab12Cd", "x");
            // A tmpfs of an older host has no user extended attributes; then only the opening is looked for.
            const bool marked =
                SetMark(mounted / ".b.Ab12Cd", ".b.Ab12Cd") && SetMark(mounted / "deeper/.c.Ab12Cd", ".other.Ab12Cd");
            const int opened = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (opened < 0 || inotify_add_watch(opened, mounted.c_str(), IN_OPEN) < 0)
                std::_Exit(not_permitted);
            // Each fault is a bit of the status.
            const bool claimed = console::ClaimFlash();
            alignas(inotify_event) char event[sizeof(inotify_event) + NAME_MAX + 1];
            std::_Exit((claimed ? 0 : 1) | (!marked || GetMark(mounted / ".b.Ab12Cd") == ".b.Ab12Cd" ? 0 : 2) |
                       (!marked || GetMark(mounted / "deeper/.c.Ab12Cd") == ".other.Ab12Cd" ? 0 : 4) |
                       (std::filesystem::exists(FlashPath("home/.a.Ab12Cd")) ? 8 : 0) |
                       (read(opened, event, sizeof(event)) > 0 ? 16 : 0));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == not_permitted)
            GTEST_SKIP() << "This process may not mount a file system of its own.";
        EXPECT_EQ(WEXITSTATUS(status), 0) << folder;
    }
}

// A folder that the start cannot open, here for want of descriptors deep down, is passed by, and the walk goes on with
// the others, in whatever order the host lists them: each folder holds such a chain beside its copy.
TEST_F(Flash, ClaimingPassesByWhatItCannotOpenAndGoesOn)
{
    constexpr int siblings = 12;
    constexpr int depth = 16;
    std::string deep = "deep";
    for (int level = 0; level < depth; ++level)
        deep += "/d";
    std::vector<std::string> copies;
    for (int sibling = 0; sibling < siblings; ++sibling) {
        const std::string name = ".s" + std::to_string(sibling) + ".Ab12Cd";
        const std::string folder = "home/folder" + std::to_string(sibling);
        std::filesystem::create_directories(FlashPath(folder + "/" + deep));
        copies.push_back(folder + "/" + name);
        WriteFlashFile(copies.back(), "x");
        if (!SetMark(FlashPath(copies.back()), name))
            GTEST_SKIP() << "The host's file system has no user extended attributes.";
    }
    const pid_t child = fork();
    if (child == 0) {
        // Room for the lock, the walk down to the folders of `home` and a few more levels, not for `deep` whole.
        constexpr int spare_descriptors = 6;
        const auto open_now = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
        const rlimit limit = {rlim_t(open_now + spare_descriptors), rlim_t(open_now + spare_descriptors)};
        setrlimit(RLIMIT_NOFILE, &limit);
        const bool claimed = console::ClaimFlash();
        const bool all_removed = std::none_of(copies.begin(), copies.end(), [this](const std::string& copy) {
            return std::filesystem::exists(FlashPath(copy));
        });
        std::_Exit(claimed && all_removed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A chain of folders deeper than any path of the flash reaches, such as a program that ran away left, stops no walk,
// even on a small stack where the descriptors would suffice for every level: what the flash left goes, within reach in
// the chain and beside it.
TEST_F(Flash, ClaimingGoesOnPastFoldersDeeperThanAnyPath)
{
    constexpr int not_permitted = 77;
    constexpr int levels = PATH_MAX;
    // Deep, yet its path stays within PATH_MAX.
    constexpr int marked_level = 1000;
    WriteFlashFile("home/.a.Ab12Cd", "x");
    if (!SetMark(FlashPath("home/.a.Ab12Cd"), ".a.Ab12Cd"))
        GTEST_SKIP() << "The host's file system has no user extended attributes.";
    ASSERT_TRUE(MakeFolderChain(FlashPath("home"), levels, marked_level, ".b.Ab12Cd"));
    const pid_t child = fork();
    if (child == 0) {
        constexpr rlim_t spare_descriptors = 64;
        rlimit limit = {};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_max = std::max(limit.rlim_max, rlim_t(levels) + spare_descriptors);
        limit.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = limit.rlim_max;
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        if (limit.rlim_cur < rlim_t(levels))
            std::_Exit(not_permitted);
        // A small stack, such as a thread may have: the walk needs none of it for each level.
        constexpr rlim_t small_stack = rlim_t(512) << 10;
        getrlimit(RLIMIT_STACK, &limit);
        limit.rlim_cur = std::min(limit.rlim_cur, small_stack);
        setrlimit(RLIMIT_STACK, &limit);
        const bool claimed = console::ClaimFlash();
        std::string marked = "home";
        for (int level = 0; level < marked_level; ++level)
            marked += "/d";
        std::_Exit((claimed ? 0 : 1) | (std::filesystem::exists(FlashPath("home/.a.Ab12Cd")) ? 2 : 0) |
                   (std::filesystem::exists(FlashPath(marked + "/.b.Ab12Cd")) ? 4 : 0));
    }
    int status = 0;
    const pid_t ended = waitpid(child, &status, 0);
    RemoveFolderChain(FlashPath("home"), ".b.Ab12Cd");
    ASSERT_EQ(ended, child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == not_permitted)
        GTEST_SKIP() << "This process may not open a descriptor for each level.";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(Flash, AFlashThatAnotherProgramHoldsIsNeitherClaimedNorTouchedUntilItLetsGo)
{
    const auto lock_from_outside = [this] {
        const int folder = open(FlashPath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (flock(folder, LOCK_EX | LOCK_NB) == 0)
            return folder;
        close(folder);
        return -1;
    };
    WriteFlashFile("tmp/.savefile.dat.Ab12Cd", "under way");
    const int other = lock_from_outside();
    ASSERT_GE(other, 0);
    EXPECT_FALSE(console::ClaimFlash());
    EXPECT_EQ(ReadFlashFile("tmp/.savefile.dat.Ab12Cd"), "under way");

    close(other);
    EXPECT_TRUE(console::ClaimFlash());
    EXPECT_TRUE(console::ClaimFlash());
    EXPECT_EQ(lock_from_outside(), -1);
    PowerCycle();
    const int after_power_off = lock_from_outside();
    EXPECT_GE(after_power_off, 0);
    close(after_power_off);
}

// A restart leaves the root open and locked for the program that it runs again, and names the descriptor and its folder
// in the environment. Only a descriptor of the root that holds its lock is taken, and it is close-on-exec again; one
// that the word names with its folder, as a restart leaves it, but of a folder that is no longer the root, is let go
// without a lock taken on it. Any other word is said and ignored.
TEST_F(Flash, ClaimingTakesTheLockThatARestartHandedOnAndNoOtherDescriptor)
{
    const auto open_root = [this] { return open(FlashPath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); };
    // The word that a restart leaves for the descriptor: its number, then the device and number of its folder.
    const auto handed_on_word = [](int descriptor, int folder_of) {
        struct stat folder = {};
        fstat(folder_of, &folder);
        return std::to_string(descriptor) + " " + std::to_string(folder.st_dev) + " " + std::to_string(folder.st_ino);
    };
    const auto ignoring = [](const std::string& word) {
        return "kestrova: ignoring KESTROVA_SAVE_FOLDER_LOCK=" + word + ", which is not for this run\n";
    };
    const auto claim_with = [](const std::string& word) {
        setenv("KESTROVA_SAVE_FOLDER_LOCK", word.c_str(), 1);
        testing::internal::CaptureStderr();
        const bool claimed = console::ClaimFlash();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::getenv("KESTROVA_SAVE_FOLDER_LOCK"), nullptr) << word;
        return std::pair(claimed, said);
    };
    const int handed_on = open_root();
    ASSERT_EQ(flock(handed_on, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(fcntl(handed_on, F_SETFD, 0), 0);
    EXPECT_EQ(claim_with(handed_on_word(handed_on, handed_on)), std::pair(true, ""s));
    EXPECT_EQ(fcntl(handed_on, F_GETFD), FD_CLOEXEC);
    const int other = open_root();
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    PowerCycle();

    // The save folder of the run before the restart, which has since moved away: its lock goes, and the root is
    // claimed.
    std::filesystem::create_directory(ScratchPath("moved"));
    const int moved = open(ScratchPath("moved").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(moved, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(claim_with(handed_on_word(moved, moved)), std::pair(true, ignoring(handed_on_word(moved, moved))));
    const int moved_again = open(ScratchPath("moved").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_EQ(flock(moved_again, LOCK_EX | LOCK_NB), 0);
    close(moved_again);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    PowerCycle();

    // Nobody holds the root, and the program that started this one passes a descriptor of its own: of the root, or of
    // another folder. It keeps a copy, so a lock taken through the descriptor would outlive this program.
    std::filesystem::create_directory(ScratchPath("other"));
    for (const std::filesystem::path& folder : {FlashPath(), ScratchPath("other")}) {
        const int kept = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        // Far past what the claim opens, so that the number is not given again if the claim lets it go.
        constexpr int far_descriptor = 100;
        const int passed = fcntl(kept, F_DUPFD, far_descriptor);
        const std::string word = handed_on_word(passed, passed);
        EXPECT_EQ(claim_with(word), std::pair(true, ignoring(word))) << folder;
        PowerCycle();
        const int fresh = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_EQ(flock(fresh, LOCK_EX | LOCK_NB), 0) << folder << " is still locked";
        for (const int descriptor : {fresh, kept, passed})
            close(descriptor);
    }

    // Now another program holds the root. What the word names is not this program's, and is left as it is.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    const int unlocked = open(FlashPath().c_str(), O_RDONLY | O_DIRECTORY);
    const int elsewhere = open(ScratchPath().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(elsewhere, LOCK_EX | LOCK_NB), 0);
    WriteHostFile(ScratchPath("a_file"), "");
    const int a_file = open(ScratchPath("a_file").c_str(), O_RDONLY);
    for (const std::string& word :
         {std::to_string(unlocked), std::to_string(elsewhere), "2"s, "1000"s, "-1"s, ""s, "x"s,
          std::to_string(unlocked) + " ", "99999999999"s, handed_on_word(unlocked, unlocked),
          handed_on_word(elsewhere, unlocked), handed_on_word(unlocked, elsewhere) + " ", "2 0 0"s,
          handed_on_word(a_file, a_file)})
        EXPECT_EQ(claim_with(word), std::pair(false, ignoring(word)));
    EXPECT_EQ(fcntl(unlocked, F_GETFD), 0);
    EXPECT_EQ(fcntl(elsewhere, F_GETFD), 0);
    EXPECT_EQ(fcntl(a_file, F_GETFD), 0);
    for (const int descriptor : {other, unlocked, elsewhere, a_file})
        close(descriptor);
}

// For a user who cannot read the root, the host cannot lock it: the program goes on as one may, and says so.
TEST_F(Flash, ARootThatCannotBeLockedIsSaidAndClaimedAllTheSame)
{
    if (!CanBecomeOtherThanRoot())
        GTEST_SKIP() << "this root cannot become another user, and reads every folder";
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string root = FlashPath().string();
    const auto claim_unreadable = [&] {
        namespace fs = std::filesystem;
        std::error_code error;
        if (geteuid() == 0) {
            // The other user reaches the root, and owns it.
            fs::permissions(FlashPath().parent_path(), fs::perms::others_exec, fs::perm_options::add, error);
            if (error || chown(root.c_str(), nobody, nobody) != 0)
                std::_Exit(2);
        }
        fs::permissions(root, fs::perms::owner_write | fs::perms::owner_exec, error);
        std::_Exit(!error && BecomeOtherThanRoot() && console::ClaimFlash() ? 0 : 1);
    };
    EXPECT_EXIT(claim_unreadable(), testing::ExitedWithCode(0),
                "^kestrova: the save folder " + root +
                    " cannot be locked \\(Permission denied\\), so another program could use it too\n$");
    std::filesystem::permissions(root, std::filesystem::perms::owner_all);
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
