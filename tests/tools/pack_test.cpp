#include "pack/pack.h"

#include "foundation/core/scope.h"
#include "foundation/io/archive_fs.h"
#include "pack/command_line.h"
#include "platform/dvd/dvd.h"
#include "support/platform/console_test.h"
#include "support/platform/in_child.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Optional;

namespace {

using Files = std::map<std::string, std::string>;

const Files game = {
    {"main.nut", std::string(5000, 'x')},
    {"empty", ""},
    {"music/thème one.ogg", "OggS" + std::string(100, '\0')},
    {"scenes/a/b <1>.nms", "<NML=1.0>"},
};

Files ReadFolder(const fs::path& folder)
{
    Files files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files[entry.path().filename()] = entry.is_directory() ? "folder" : ReadHostFile(entry.path());
    return files;
}

/// Letters that zlib shrinks by about half, so that packing them takes a while.
std::string MakeNoise(std::size_t size, unsigned seed)
{
    std::minstd_rand random(seed);
    std::string noise(size, ' ');
    for (char& c : noise)
        c = static_cast<char>('a' + random() % 16);
    return noise;
}

/// The hidden files and folders that packers left in `disc` and beside it.
long CountLeftovers(const fs::path& disc)
{
    long count = 0;
    for (const fs::path& folder : {disc, disc.parent_path()})
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            count += entry.path().filename().string().starts_with(".kestrova");
    return count;
}

std::set<std::string> ListNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

/// What the disc plays when the program connects it as it does at its start, or nothing where the program refuses it.
/// Every refusal names kestrova.nac or kestrova.idx.
std::optional<Files> Play()
{
    for (const char* file : {"kestrova.nac", "kestrova.idx"})
        if (console::FindDiscFileFault(file))
            return std::nullopt;
    nIOArchiveFS archive;
    if (!archive.Connect("kestrova.nac", "kestrova.idx") || archive.GetIndex().GetUnfitCount() != 0)
        return std::nullopt;
    const ntScopedValue<nIOBaseFS*> mount(nStream::default_fs, &archive);
    Files files;
    for (const nArchiveEntry& entry : archive.GetIndex().GetEntries())
        files[entry.name.c_str()] = nStream::FileLoad(entry.name.c_str()).Text();
    return files;
}

/// A user who is not root, for the packers that a test run by root starts.
constexpr uid_t someone = 4343;
/// For `chown`, which then leaves the group as it is.
constexpr gid_t same_group = static_cast<gid_t>(-1);

/// Has this child of the test's be `someone` where the test is root, and leaves it as it is otherwise.
bool BecomeSomeone()
{
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(someone) == 0 && setuid(someone) == 0);
}

/// Runs `action` in a child of its own, ending with what it returns.
pid_t Fork(const std::function<int()>& action)
{
    const pid_t child = fork();
    if (child == 0)
        std::_Exit(action());
    return child;
}

/// The exit status of a child, or minus the signal that ended it.
int Await(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return INT_MIN;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

/// A call that a child starts: its number and its arguments.
using Call = decltype(__ptrace_syscall_info{}.entry);

bool ChangesFolder(const Call& started)
{
    const auto call = static_cast<long>(started.nr);
    static const long calls[] = {
#ifdef SYS_mkdir
        SYS_mkdir,
#endif
#ifdef SYS_rename
        SYS_rename,
#endif
#ifdef SYS_renameat
        SYS_renameat,
#endif
#ifdef SYS_rmdir
        SYS_rmdir,
#endif
#ifdef SYS_unlink
        SYS_unlink,
#endif
        SYS_mkdirat,  SYS_renameat2, SYS_unlinkat,
    };
    return std::find(std::begin(calls), std::end(calls), call) != std::end(calls);
}

/// A child of the test's that runs `action` and stops at the calls that the test picks, so that the test can kill it
/// there, as a power cut would, or hold it up while something else runs.
class Traced {
public:
    explicit Traced(const std::function<int()>& action) : child(fork())
    {
        if (child == 0) {
            ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            raise(SIGSTOP);
            std::_Exit(action());
        }
        int status = 0;
        waitpid(child, &status, 0);
        ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    }
    Traced(const Traced&) = delete;
    Traced& operator=(const Traced&) = delete;
    ~Traced() { Finish(); }

    /// Runs the child until it starts its `n`th call that `picks` takes, and holds it there. False when it ended first.
    bool StopAt(int n, const std::function<bool(const Call&)>& picks)
    {
        constexpr int syscall_stop = SIGTRAP | 0x80;
        int passed_signal = 0;
        for (int calls = 0; status == INT_MIN;) {
            ptrace(PTRACE_SYSCALL, child, nullptr, passed_signal);
            int stop = 0;
            if (waitpid(child, &stop, 0) != child || !WIFSTOPPED(stop)) {
                status = WIFEXITED(stop) ? WEXITSTATUS(stop) : -WTERMSIG(stop);
                return false;
            }
            passed_signal = WSTOPSIG(stop) == syscall_stop ? 0 : WSTOPSIG(stop);
            __ptrace_syscall_info call{};
            if (passed_signal == 0 && ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof(call), &call) > 0 &&
                call.op == PTRACE_SYSCALL_INFO_ENTRY && picks(call.entry) && ++calls == n)
                return true;
        }
        return false;
    }

    /// Lets the child go on by itself, without waiting for it.
    void Release()
    {
        if (status == INT_MIN && !released)
            released = ptrace(PTRACE_DETACH, child, nullptr, 0) == 0;
    }

    /// Waits until the let-go child has ended or sleeps in a call of this number, as one that waits for a lock does.
    /// False when it does neither in time.
    bool AwaitEndOrSleepIn(long call)
    {
        constexpr auto pause = std::chrono::milliseconds(1);
        constexpr int patience = 20'000; ///< Pauses before giving up; a pack takes far less.
        for (int tries = 0; tries < patience; ++tries, std::this_thread::sleep_for(pause)) {
            if (status != INT_MIN)
                return true;
            int ended = 0;
            if (waitpid(child, &ended, WNOHANG) == child) {
                status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -WTERMSIG(ended);
                return true;
            }
            // The number of the call that the child sleeps in, or "running".
            long sleeping_in = -1;
            if (std::ifstream("/proc/" + std::to_string(child) + "/syscall") >> sleeping_in && sleeping_in == call)
                return true;
        }
        return false;
    }

    /// Lets the child go on, or kills it where it stands, and gives its exit status, or minus the signal that ended it.
    int Finish(bool kill_it = false)
    {
        if (status != INT_MIN)
            return status;
        if (kill_it)
            kill(child, SIGKILL);
        else
            Release();
        return status = Await(child);
    }

private:
    pid_t child;
    int status = INT_MIN;
    bool released = false;
};

bool AnyCall(const Call& /*started*/)
{
    return true;
}

bool Renames(const Call& started)
{
    const auto call = static_cast<long>(started.nr);
#ifdef SYS_rename
    if (call == SYS_rename)
        return true;
#endif
    return call == SYS_renameat || call == SYS_renameat2;
}

/// The call where a packer waits for its turn: a lock that is waited for, not one that is only tried.
bool WaitsForALock(const Call& started)
{
    return started.nr == SYS_flock && (started.args[1] & LOCK_NB) == 0;
}

struct PackerRun {
    int status = 0;
    std::string output;
    std::string errors;
};

PackerRun RunPackerOn(std::vector<std::string> arguments)
{
    char* output = nullptr;
    char* errors = nullptr;
    std::size_t output_size = 0;
    std::size_t errors_size = 0;
    std::FILE* const output_stream = open_memstream(&output, &output_size);
    std::FILE* const errors_stream = open_memstream(&errors, &errors_size);
    arguments.insert(arguments.begin(), "kestrova-pack");
    PackerRun run{RunPacker(arguments, output_stream, errors_stream), {}, {}};
    std::fclose(output_stream);
    std::fclose(errors_stream);
    run.output.assign(output, output_size);
    run.errors.assign(errors, errors_size);
    std::free(output);
    std::free(errors);
    return run;
}

class Pack : public ConsoleTest {
protected:
    Pack()
    {
        for (const auto& [name, content] : game)
            WriteHostFile(source / name, content);
    }

    const fs::path source = ScratchPath("game");
};

TEST_F(Pack, DiscServesEveryFileByIndexAndByScan)
{
    ASSERT_EQ(PackDisc(source / "", DiscPath()), std::nullopt);
    EXPECT_EQ(ReadFolder(DiscPath()).size(), 2u);
    EXPECT_LT(ReadDiscFile("kestrova.nac").size(), 500u);
    EXPECT_THAT(ReadDiscFile("kestrova.nac"), HasSubstr(game.at("music/thème one.ogg")));

    for (const char* index : {"kestrova.idx", static_cast<const char*>(nullptr)}) {
        nIOArchiveFS archive;
        ASSERT_TRUE(archive.Connect("kestrova.nac", index));
        const ntScopedValue<nIOBaseFS*> mount(nStream::default_fs, &archive);
        for (const auto& [name, content] : game) {
            EXPECT_TRUE(nStream::TestFileExists(name.c_str())) << name;
            EXPECT_EQ(nStream::FileLoad(name.c_str()).Text(), content) << name;
        }
    }
}

TEST_F(Pack, BytesDoNotDependOnTheOrderOfCreation)
{
    for (auto file = game.rbegin(); file != game.rend(); ++file)
        WriteHostFile(ScratchPath("twin") / file->first, file->second);
    ASSERT_EQ(PackDisc(source, DiscPath()), std::nullopt);
    ASSERT_EQ(PackDisc(ScratchPath("twin"), ScratchPath("new/disc")), std::nullopt);
    EXPECT_EQ(ReadFolder(DiscPath()), ReadFolder(ScratchPath("new/disc")));

    const std::string index = ReadDiscFile("kestrova.idx");
    std::size_t position = 0;
    for (const auto& [name, content] : game)
        ASSERT_NE(position = index.find(name, position), std::string::npos) << name << " is out of order";
}

TEST_F(Pack, NamesWhatItCannotPackAndLeavesTheDiscAlone)
{
    ASSERT_EQ(PackDisc(source, DiscPath()), std::nullopt);
    const Files before = ReadFolder(DiscPath());

    EXPECT_THAT(PackDisc(ScratchPath("missing"), DiscPath()), Optional(HasSubstr("missing")));
    EXPECT_THAT(PackDisc(source, source / "disc"), Optional(HasSubstr("inside")));
    const std::string long_part(200, 'n');
    for (const std::string& name :
         {std::string("a\"b"), std::string("a\\"), long_part + "/" + long_part + "/" + long_part}) {
        WriteHostFile(source / name, "x");
        EXPECT_THAT(PackDisc(source, DiscPath()), Optional(HasSubstr(name)));
        fs::remove(source / name);
    }
    fs::create_symlink("nowhere", source / "link");
    EXPECT_THAT(PackDisc(source, DiscPath()), Optional(HasSubstr("link")));
    EXPECT_EQ(ReadFolder(DiscPath()), before);
}

TEST_F(Pack, FullMediumLeavesNothingHalfWritten)
{
    ASSERT_EQ(PackDisc(source, DiscPath()), std::nullopt);
    const Files before = ReadFolder(DiscPath());
    WriteHostFile(source / "large.ogg", std::string(100'000, 'o'));

    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const rlimit small{50'000, unlimited.rlim_max};
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const auto over_old_disc = PackDisc(source, DiscPath());
    const auto as_new_disc = PackDisc(source, ScratchPath("new/disc/"));
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, handler);

    EXPECT_THAT(over_old_disc, Optional(HasSubstr("large.ogg")));
    EXPECT_EQ(ReadFolder(DiscPath()), before);
    EXPECT_TRUE(as_new_disc);
    EXPECT_FALSE(fs::exists(ScratchPath("new")));
}

TEST_F(Pack, AFailedPackRemovesOnlyWhatItMade)
{
    const fs::path place = ScratchPath("place");
    WriteHostFile(place / "notes.txt", "mine");
    fs::create_directories(place / "emptydir");
    fs::create_directory_symlink("emptydir", place / "link");
    // Named as a packer names the folders where it makes a disc, but the user's: one of them a link to another.
    const char* const lookalikes[] = {".kestrova-pack-backup", ".kestrova-pack-abcd1234", ".kestrova-pack-zyxw9876"};
    for (const char* lookalike : {lookalikes[0], lookalikes[1]}) {
        WriteHostFile(place / lookalike / "kestrova.nac", "mine");
        WriteHostFile(place / lookalike / "kestrova.idx", "mine");
    }
    WriteHostFile(place / lookalikes[1] / "notes.txt", "mine");
    fs::create_directory_symlink(lookalikes[0], place / lookalikes[2]);
    const Files before = ReadFolder(place);
    std::vector<Files> lookalikes_before;
    for (const char* lookalike : lookalikes)
        lookalikes_before.push_back(ReadFolder(place / lookalike));
    WriteHostFile(source / "huge.bin", "");
    fs::resize_file(source / "huge.bin", std::uintmax_t{4} << 30);

    for (const char* disc : {"nothere/../notes.txt", "nothere/../emptydir/disc", "nothere/../link/disc", "disc"}) {
        EXPECT_TRUE(PackDisc(source, place / disc)) << disc;
        EXPECT_EQ(ReadFolder(place), before) << disc;
        for (std::size_t i = 0; i < std::size(lookalikes); ++i)
            EXPECT_EQ(ReadFolder(place / lookalikes[i]), lookalikes_before[i]) << disc << ", " << lookalikes[i];
        EXPECT_TRUE(fs::is_empty(place / "emptydir")) << disc;
        EXPECT_TRUE(fs::is_symlink(place / "link")) << disc;
    }
}

TEST_F(Pack, PackersAtOnceLeaveOneWholeDisc)
{
    const fs::path other = ScratchPath("other");
    WriteHostFile(source / "big.bin", MakeNoise(20'000, 1));
    WriteHostFile(other / "big.bin", MakeNoise(30'000, 2));
    WriteHostFile(other / "main.nut", "other");
    ASSERT_EQ(PackDisc(source, ScratchPath("ref/a")), std::nullopt);
    ASSERT_EQ(PackDisc(other, ScratchPath("ref/b")), std::nullopt);
    // Under a parent that they may write and search but not read, as packers who are not root.
    const fs::path parent = DiscPath().parent_path();
    fs::permissions(parent, fs::perms::all);
    for (const fs::path& folder : {parent, DiscPath()})
        ASSERT_EQ(chown(folder.c_str(), geteuid() == 0 ? someone : geteuid(), same_group), 0);

    // The first is held up at each of its calls that adds, moves or removes a name, in turn, while the second runs
    // as far as it can; the user's own file in the disc folder stays.
    for (const mode_t parent_mode : {0755, 0300})
        for (const bool with_notes : {false, true})
            for (int n = 1;; ++n) {
                Files a = ReadFolder(ScratchPath("ref/a"));
                Files b = ReadFolder(ScratchPath("ref/b"));
                fs::remove(DiscPath("notes.txt"));
                if (with_notes) {
                    WriteDiscFile("notes.txt", "mine");
                    a["notes.txt"] = b["notes.txt"] = "mine";
                }
                ASSERT_EQ(chmod(parent.c_str(), parent_mode), 0);
                Traced first([&] { return !BecomeSomeone() ? 2 : PackDisc(source, DiscPath()) ? 1 : 0; });
                const bool held = first.StopAt(n, ChangesFolder);
                Traced second([&] { return !BecomeSomeone() ? 2 : PackDisc(other, DiscPath()) ? 1 : 0; });
                // Let go while the first is still held, so that it waits for its turn, or runs meanwhile where nothing
                // holds it back.
                second.StopAt(1, WaitsForALock);
                second.Release();
                EXPECT_TRUE(second.AwaitEndOrSleepIn(SYS_flock));
                const int first_status = first.Finish();
                const int second_status = second.Finish();
                ASSERT_EQ(chmod(parent.c_str(), 0755), 0);
                const Files disc = ReadFolder(DiscPath());
                const std::string where = "held at folder change " + std::to_string(n) + ", with notes " +
                                          std::to_string(with_notes) + ", parent mode " +
                                          (parent_mode == 0300 ? "0300" : "0755");
                EXPECT_TRUE(disc == a || disc == b) << where;
                EXPECT_EQ(first_status, 0) << where;
                EXPECT_EQ(second_status, 0) << where;
                EXPECT_EQ(CountLeftovers(DiscPath()), 0) << where;
                if (!held)
                    break;
                ASSERT_LT(n, 100);
            }
}

TEST_F(Pack, AKilledPackLeavesTheOldDiscOrTheNewWhole)
{
    // Of another size, so that either index over the other's archive would be read rather than refused.
    const Files newer_game = {{"main.nut", "newer"}, {"music/thème one.ogg", "OggS" + std::string(300, 'n')}};
    const fs::path newer = ScratchPath("newer");
    for (const auto& [name, content] : newer_game)
        WriteHostFile(newer / name, content);
    const struct {
        fs::path folder;
        const Files& files;
    } games[] = {{source, game}, {newer, newer_game}};
    const std::set<std::string> beside_disc = ListNames(DiscPath().parent_path());
    struct stat folder_before {};
    fs::create_directories(DiscPath());
    ASSERT_EQ(stat(DiscPath().c_str(), &folder_before), 0);

    // Killed as it starts each of its calls in turn, from old to new and back, with a file of the user's in the folder.
    for (const bool with_notes : {false, true})
        for (const auto& [from, to] : {std::pair{games[0], games[1]}, std::pair{games[1], games[0]}}) {
            std::set<std::string> names = {"kestrova.idx", "kestrova.nac"};
            if (with_notes) {
                WriteDiscFile("notes.txt", "mine");
                names.insert("notes.txt");
            }
            for (int n = 1;; ++n) {
                // A later pack takes up what a killed one left, and leaves nothing beside the disc.
                ASSERT_EQ(PackDisc(from.folder, DiscPath()), std::nullopt) << n;
                ASSERT_EQ(ListNames(DiscPath()), names) << n;
                ASSERT_EQ(ListNames(DiscPath().parent_path()), beside_disc) << n;
                Traced packer([&] { return PackDisc(to.folder, DiscPath()) ? 1 : 0; });
                const bool killed = packer.StopAt(n, AnyCall);
                const int status = packer.Finish(killed);
                const std::optional<Files> played = Play();
                const std::string where = "killed at call " + std::to_string(n) + ", with notes " +
                                          std::to_string(with_notes) + ", to " + to.folder.filename().string();
                EXPECT_TRUE(!played || played == from.files || played == to.files) << where;
                EXPECT_EQ(ReadDiscFile("notes.txt"), with_notes ? "mine" : "") << where;
                struct stat folder {};
                EXPECT_EQ(stat(DiscPath().c_str(), &folder), 0) << where;
                EXPECT_EQ(folder.st_ino, folder_before.st_ino) << where;
                if (!killed) {
                    EXPECT_EQ(status, 0) << where;
                    EXPECT_EQ(played, to.files) << where;
                    EXPECT_EQ(ListNames(DiscPath()), names) << where;
                    break;
                }
                ASSERT_LT(n, 10'000);
            }
        }
}

TEST_F(Pack, TheDiscFolderKeepsItsOwnerGroupAndMode)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give the disc folder to another user";
    constexpr uid_t owner = 4242;  ///< Of the disc folder, which its group may write in.
    constexpr uid_t member = 4343; ///< A packer in the owner's group, who cannot give a folder to another.
    const fs::path newer = ScratchPath("newer");
    WriteHostFile(newer / "main.nut", "newer");
    ASSERT_EQ(PackDisc(newer, ScratchPath("ref")), std::nullopt);
    fs::permissions(DiscPath().parent_path(), fs::perms::all);

    for (const uid_t packer : {uid_t{0}, member}) {
        ASSERT_EQ(PackDisc(source, DiscPath()), std::nullopt);
        ASSERT_EQ(chown(DiscPath().c_str(), owner, owner), 0);
        ASSERT_EQ(chmod(DiscPath().c_str(), 02775), 0);
        const pid_t child = Fork([&] {
            const gid_t groups[] = {owner};
            if (packer != 0 && (setgroups(1, groups) != 0 || setgid(packer) != 0 || setuid(packer) != 0))
                return 2;
            return PackDisc(newer, DiscPath()) ? 1 : 0;
        });
        EXPECT_EQ(Await(child), 0) << packer;
        EXPECT_EQ(ReadFolder(DiscPath()), ReadFolder(ScratchPath("ref"))) << packer;
        struct stat status {};
        ASSERT_EQ(stat(DiscPath().c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, owner) << packer;
        EXPECT_EQ(status.st_gid, owner) << packer;
        EXPECT_EQ(status.st_mode & 07777, 02775u) << packer;
        EXPECT_EQ(CountLeftovers(DiscPath()), 0) << packer;
    }
}

/// What another packer, run by root with a umask of 077, does with the lock file of the disc folder first.
enum class RootsLock {
    none,
    left_when_killed, ///< Root's pack was killed while it held its turn.
    held,             ///< Root packs meanwhile, and the packer waits for its turn.
    unreadable,       ///< A lock file that only root may open is there.
};

/// A disc folder of some kind, and the packer that packs into it.
struct FolderKind {
    const char* name;
    bool needs_root;
    bool as_someone;      ///< Packs as a user who is not root, who owns the disc folder and its parent.
    mode_t mode;          ///< Of the disc folder while it packs.
    mode_t parent_mode;   ///< Of its parent while it packs.
    bool bind_mounted;    ///< The disc folder is a mount of itself.
    bool from_inside;     ///< The packer works in the disc folder and names it ".".
    bool parent_locked;   ///< A game whose saves are in the disc's parent holds its lock.
    bool notes_meanwhile; ///< The user writes a file in the disc folder while it packs.
    RootsLock roots_lock;
    int status;
    const char* says;
};

/// Makes `folder` a mount of itself, in a mount namespace of this process's own.
bool MountOnItself(const fs::path& folder)
{
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

/// Whether a child of this process can mount `folder` on itself. Inside a chroot, whose root is no mount, or where
/// namespaces are refused, it cannot.
bool CanMountOnItself(const fs::path& folder)
{
    return SucceedsInAChild([&] { return MountOnItself(folder); });
}

/// Prepares this child of the test's as `kind` says and packs `game` into `disc`, writing what it says to `errors`.
int PackInChild(const FolderKind& kind, const fs::path& game, const fs::path& disc, int errors)
{
    constexpr unsigned hang = 20; ///< Seconds after which a pack is taken for held up.
    alarm(hang);
    constexpr int unprepared = 3;
    if (kind.bind_mounted && !MountOnItself(disc))
        return unprepared;
    if ((kind.from_inside && chdir(disc.c_str()) != 0) || (kind.as_someone && !BecomeSomeone()))
        return unprepared;
    const PackerRun run = RunPackerOn({game, kind.from_inside ? "." : disc.string()});
    return write(errors, run.errors.data(), run.errors.size()) < 0 ? unprepared : run.status;
}

/// What was written to a pipe whose writing ends are all closed.
std::string ReadAll(int pipe)
{
    std::string text;
    char block[4096];
    for (ssize_t size; (size = read(pipe, block, sizeof(block))) > 0;)
        text.append(block, static_cast<std::size_t>(size));
    return text;
}

TEST_F(Pack, TheDiscFolderStaysTheFolderThatTheUserMade)
{
    const fs::path newer = ScratchPath("newer");
    WriteHostFile(newer / "main.nut", "newer");
    const Files new_game = {{"main.nut", "newer"}};
    const fs::path parent = DiscPath().parent_path();
    fs::permissions(parent, fs::perms::all);
    const bool root = geteuid() == 0;
    constexpr const char* mark = "user.kestrova.note";
    const FolderKind cases[] = {
        {"plain", false, false, 0755, 0777, false, false, false, false, RootsLock::none, 0, ""},
        {"read-only, as a user", false, true, 0555, 0777, false, false, false, false, RootsLock::none, 1,
         "Permission denied"},
        {"write-only, as a user", false, true, 0300, 0777, false, false, false, false, RootsLock::none, 0,
         "could not be synced"},
        {"read-only, as root", true, false, 0555, 0777, false, false, false, false, RootsLock::none, 0, ""},
        {"bind-mounted", true, false, 0755, 0777, true, false, false, false, RootsLock::none, 0, ""},
        {"packed from inside", false, false, 0755, 0777, false, true, false, false, RootsLock::none, 0, ""},
        {"parent unreadable, as a user", false, true, 0755, 0300, false, false, false, false, RootsLock::none, 0, ""},
        {"saves in the parent", false, false, 0755, 0777, false, false, true, false, RootsLock::none, 0, ""},
        {"notes written meanwhile", false, false, 0755, 0777, false, false, false, true, RootsLock::none, 0, ""},
        {"after root's pack was killed, as a user", true, true, 0755, 0777, false, false, false, false,
         RootsLock::left_when_killed, 0, ""},
        {"while root packs, as a user", true, true, 0755, 0777, false, false, false, false, RootsLock::held, 0, ""},
        {"a lock that only root may open, as a user", true, true, 0755, 0777, false, false, false, false,
         RootsLock::unreadable, 1, "is there, but this user may not open it"},
    };
    for (const auto& test : cases) {
        if (test.needs_root && !root) {
            std::printf("skipped %s: only root can do it\n", test.name);
            continue;
        }
        if (test.bind_mounted && !CanMountOnItself(parent)) {
            std::printf("skipped %s: no mount can be made here\n", test.name);
            continue;
        }
        ASSERT_EQ(PackDisc(source, DiscPath()), std::nullopt) << test.name;
        if (test.roots_lock == RootsLock::unreadable) {
            WriteDiscFile(".kestrova-pack", "");
            ASSERT_EQ(chmod(DiscPath(".kestrova-pack").c_str(), 0600), 0);
        }
        const Files old_disc = ReadFolder(DiscPath());
        const uid_t owner = root && test.as_someone ? someone : geteuid();
        for (const fs::path& folder : {parent, DiscPath()})
            ASSERT_EQ(chown(folder.c_str(), owner, same_group), 0) << test.name;
        const bool marked = setxattr(DiscPath().c_str(), mark, "mine", 4, 0) == 0;
        const std::set<std::string> beside_disc = ListNames(parent);
        struct stat before {};
        ASSERT_EQ(stat(DiscPath().c_str(), &before), 0);
        const int game_lock = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (test.parent_locked) {
            ASSERT_EQ(flock(game_lock, LOCK_EX), 0) << test.name;
        }
        chmod(DiscPath().c_str(), test.mode);
        chmod(parent.c_str(), test.parent_mode);

        std::optional<Traced> roots_packer;
        if (test.roots_lock == RootsLock::left_when_killed || test.roots_lock == RootsLock::held) {
            roots_packer.emplace([&] {
                umask(S_IRWXG | S_IRWXO);
                return PackDisc(newer, DiscPath()) ? 1 : 0;
            });
            EXPECT_TRUE(roots_packer->StopAt(1, Renames)) << test.name;
        }
        if (test.roots_lock == RootsLock::left_when_killed)
            roots_packer->Finish(true);

        int said[2] = {-1, -1};
        ASSERT_EQ(pipe(said), 0);
        Traced packer([&] { return PackInChild(test, newer, DiscPath(), said[1]); });
        close(said[1]);
        if (test.notes_meanwhile) {
            EXPECT_TRUE(packer.StopAt(1, Renames)) << test.name;
            WriteDiscFile("notes.txt", "mine");
        }
        if (test.roots_lock == RootsLock::held) {
            EXPECT_TRUE(packer.StopAt(1, WaitsForALock)) << test.name;
            EXPECT_EQ(roots_packer->Finish(), 0) << test.name;
        }
        const int status = packer.Finish();
        struct stat after {};
        ASSERT_EQ(stat(DiscPath().c_str(), &after), 0);
        chmod(DiscPath().c_str(), 0755);
        chmod(parent.c_str(), 0777);
        close(game_lock);
        const std::string errors = ReadAll(said[0]);
        close(said[0]);

        EXPECT_EQ(status, test.status) << test.name;
        EXPECT_THAT(errors, HasSubstr(test.says)) << test.name;
        EXPECT_EQ(Play(), status == 0 ? new_game : game) << test.name;
        EXPECT_EQ(ListNames(parent), beside_disc) << test.name;
        std::set<std::string> names = {"kestrova.idx", "kestrova.nac"};
        if (test.notes_meanwhile)
            names.insert("notes.txt");
        if (test.roots_lock == RootsLock::unreadable)
            names.insert(".kestrova-pack");
        EXPECT_EQ(ListNames(DiscPath()), names) << test.name;
        if (status != 0) {
            EXPECT_EQ(ReadFolder(DiscPath()), old_disc) << test.name;
        }
        EXPECT_EQ(after.st_ino, before.st_ino) << test.name;
        EXPECT_EQ(after.st_mode & 07777, test.mode) << test.name;
        char note[4] = {};
        EXPECT_TRUE(!marked || getxattr(DiscPath().c_str(), mark, note, sizeof(note)) == 4) << test.name;
        fs::remove(DiscPath("notes.txt"));
        fs::remove(DiscPath(".kestrova-pack"));
    }
}

TEST_F(Pack, CommandLineAgreesWithTheProgram)
{
    WriteHostFile(ScratchPath("project/kestrova.ngp"), "<NML=1.0>");
    const std::string disc = DiscPath().string();
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* output;
        const char* errors;
    } cases[] = {
        {{"--help"}, 0, "usage: kestrova-pack FOLDER DISC", ""},
        {{"-h"}, 0, "usage: kestrova-pack FOLDER DISC", ""},
        {{source, "--disc"}, 2, "", "unknown option --disc"},
        {{"-game", disc}, 2, "", "unknown option -game"},
        {{source, disc, "--help"}, 0, "usage: kestrova-pack FOLDER DISC", ""},
        {{source}, 2, "", "kestrova-pack: needs a FOLDER and a DISC\nTry 'kestrova-pack --help'.\n"},
        {{source, disc, "more"}, 2, "", "kestrova-pack: more than one disc: more\n"},
        {{source, ""}, 2, "", "kestrova-pack: FOLDER and DISC cannot be empty\n"},
        {{"", disc}, 2, "", "kestrova-pack: FOLDER and DISC cannot be empty\n"},
        {{source, disc}, 0, "", "has no kestrova.ngp"},
        {{ScratchPath("project"), disc}, 0, "", ""},
    };
    // Nothing where nothing is expected.
    const auto says = [](const char* text) {
        return *text ? testing::Matcher<std::string>(HasSubstr(text)) : testing::Matcher<std::string>(IsEmpty());
    };
    for (const auto& [arguments, status, output, errors] : cases) {
        const PackerRun run = RunPackerOn(arguments);
        EXPECT_EQ(run.status, status) << arguments.back();
        EXPECT_THAT(run.output, says(output)) << arguments.back();
        EXPECT_THAT(run.errors, says(errors)) << arguments.back();
    }
    EXPECT_FALSE(fs::exists("--disc"));
}

} // namespace
