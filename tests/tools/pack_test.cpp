#include "pack/pack.h"

#include "foundation/core/scope.h"
#include "foundation/io/archive_fs.h"
#include "pack/command_line.h"
#include "support/platform/console_test.h"

#include <gmock/gmock.h>
#include <grp.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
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

/// The hidden folders that packers beside `disc` left.
long CountLeftovers(const fs::path& disc)
{
    long count = 0;
    for (const fs::path& folder : {disc, disc.parent_path()})
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            count += entry.path().filename().string().starts_with(".kestrova-pack");
    return count;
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

bool ChangesFolder(long call)
{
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

/// Runs `action` in a child that is killed as it starts its `n`th call that adds, moves or removes a name in a folder,
/// as a power cut would stop it there. The exit status, or minus the signal that ended it.
int KillAtFolderChange(int n, const std::function<int()>& action)
{
    const pid_t child = fork();
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        std::_Exit(action());
    }
    int status = 0;
    waitpid(child, &status, 0);
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    constexpr int syscall_stop = SIGTRAP | 0x80;
    int passed_signal = 0;
    for (int calls = 0;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, passed_signal);
        if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        passed_signal = WSTOPSIG(status) == syscall_stop ? 0 : WSTOPSIG(status);
        __ptrace_syscall_info call{};
        if (passed_signal == 0 && ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof(call), &call) > 0 &&
            call.op == PTRACE_SYSCALL_INFO_ENTRY && ChangesFolder(static_cast<long>(call.entry.nr)) && ++calls == n) {
            kill(child, SIGKILL);
            return Await(child);
        }
    }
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
    WriteHostFile(source / "big.bin", MakeNoise(2 << 20, 1));
    WriteHostFile(other / "big.bin", MakeNoise(3 << 20, 2));
    WriteHostFile(other / "main.nut", "other");
    ASSERT_EQ(PackDisc(source, ScratchPath("ref/a")), std::nullopt);
    ASSERT_EQ(PackDisc(other, ScratchPath("ref/b")), std::nullopt);

    // The user's own file beside the disc stays, and each packer moves its files in while the other waits.
    for (const bool with_notes : {false, true})
        for (const int offset : {0, 2, 20}) {
            Files a = ReadFolder(ScratchPath("ref/a"));
            Files b = ReadFolder(ScratchPath("ref/b"));
            if (with_notes) {
                WriteDiscFile("notes.txt", "mine");
                a["notes.txt"] = b["notes.txt"] = "mine";
            }
            const pid_t first = Fork([&] { return PackDisc(source, DiscPath()) ? 1 : 0; });
            const pid_t second = Fork([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(offset));
                return PackDisc(other, DiscPath()) ? 1 : 0;
            });
            const int first_status = Await(first);
            const int second_status = Await(second);
            const Files disc = ReadFolder(DiscPath());
            EXPECT_TRUE(disc == a || disc == b) << offset << " ms apart, with notes: " << with_notes;
            EXPECT_EQ(first_status, 0) << offset;
            EXPECT_EQ(second_status, 0) << offset;
            EXPECT_EQ(CountLeftovers(DiscPath()), 0) << offset;
        }
}

TEST_F(Pack, AKilledPackLeavesTheOldDiscOrTheNewWhole)
{
    const fs::path newer = ScratchPath("newer");
    WriteHostFile(newer / "main.nut", "newer");
    ASSERT_EQ(PackDisc(source, ScratchPath("ref/old")), std::nullopt);
    ASSERT_EQ(PackDisc(newer, ScratchPath("ref/new")), std::nullopt);
    Files old_disc = ReadFolder(ScratchPath("ref/old"));
    Files new_disc = ReadFolder(ScratchPath("ref/new"));

    // With a file of the user's beside them, the disc's files are moved in one by one: the old index goes first, so
    // that a pack stopped between the moves leaves a disc that the program refuses for want of its index.
    for (const bool with_notes : {false, true}) {
        if (with_notes) {
            WriteDiscFile("notes.txt", "mine");
            old_disc["notes.txt"] = new_disc["notes.txt"] = "mine";
        }
        for (int n = 1;; ++n) {
            if (ReadFolder(DiscPath()) != old_disc) {
                ASSERT_EQ(PackDisc(source, DiscPath()), std::nullopt) << n;
            }
            const int status = KillAtFolderChange(n, [&] { return PackDisc(newer, DiscPath()) ? 1 : 0; });
            const Files disc = ReadFolder(DiscPath());
            const auto without_index = [](Files files) {
                files.erase("kestrova.idx");
                return files;
            };
            const bool refused = with_notes && (disc == without_index(old_disc) || disc == without_index(new_disc));
            EXPECT_TRUE(disc == old_disc || disc == new_disc || refused)
                << "killed at folder change " << n << ", with notes: " << with_notes;
            EXPECT_LE(CountLeftovers(DiscPath()), 1) << n;
            if (status != -SIGKILL) {
                EXPECT_EQ(status, 0);
                EXPECT_EQ(disc, new_disc);
                break;
            }
            ASSERT_LT(n, 100);
        }
        EXPECT_EQ(CountLeftovers(DiscPath()), 0);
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
