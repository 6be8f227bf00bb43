#include "platform/nand/save_folder_lock.h"

#include "support/platform/flash_test.h"
#include "support/platform/in_child.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

using namespace std::string_literals;

namespace {

/// Has this process, a child of the test's, be a user other than root, with no group of root's. True when it is one.
bool BecomeOtherThanRoot()
{
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0);
}

bool CanBecomeOtherThanRoot()
{
    return SucceedsInAChild([] { return BecomeOtherThanRoot(); });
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
    // Only as a restart writes it: with a leading zero, the word names no descriptor, and the held root is in use.
    const std::string padded = "0" + handed_on_word(handed_on, handed_on);
    EXPECT_EQ(claim_with(padded), std::pair(false, ignoring(padded)));
    EXPECT_EQ(fcntl(handed_on, F_GETFD), 0);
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

} // namespace
