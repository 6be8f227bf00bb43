#include "platform/nand/start_cleanup.h"

#include "platform/nand/save_folder_lock.h"
#include "support/platform/flash_test.h"
#include "support/platform/in_child.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>

using namespace std::string_literals;

namespace {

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

} // namespace
