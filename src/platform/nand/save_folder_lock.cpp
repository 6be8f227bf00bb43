// The lock that has this program alone use the save folder, and its hand-over to the program that a restart runs.

#include "platform/nand/save_folder_lock.h"

#include "platform/console.h"
#include "platform/host/restart_word.h"
#include "platform/nand/start_cleanup.h"
#include "platform/os/exit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace {

/// The flash's root folder, open and locked while this program uses it.
int claimed_root = -1;

void ReleaseFlash()
{
    if (claimed_root >= 0)
        close(std::exchange(claimed_root, -1));
}

/// Word that a restart leaves in the environment for the program that it runs again: the descriptor of the flash's
/// root, left open and locked through the exec, so that no other program takes the folder while this one starts again,
/// then the device and number of that folder, by which the program run again knows the descriptor for its own.
constexpr const char* held_root_variable = "KESTROVA_SAVE_FOLDER_LOCK";

/// A power-off hook. At a restart the lock goes on to the program run again, which adopts it (TakeHeldRoot).
void ReleaseOrHandOverFlash()
{
    if (claimed_root < 0 || !console::IsRestarting())
        return ReleaseFlash();
    struct stat folder = {};
    const int flags = fcntl(claimed_root, F_GETFD);
    if (fstat(claimed_root, &folder) != 0 || flags < 0 || fcntl(claimed_root, F_SETFD, flags & ~FD_CLOEXEC) != 0)
        return ReleaseFlash();
    const std::string word =
        std::to_string(claimed_root) + " " + std::to_string(folder.st_dev) + " " + std::to_string(folder.st_ino);
    setenv(held_root_variable, word.c_str(), 1);
}

/// The descriptor that the word names, when it is as a restart of this program leaves it: past the standard ones, and
/// of the folder that the word names; -1 otherwise.
int FindNamedFolder(const console::RestartWord& word, struct stat* held)
{
    const auto named = word.Read<int, dev_t, ino_t>();
    if (!named)
        return -1;
    const auto [folder, device, number] = *named;
    if (folder <= STDERR_FILENO || fstat(folder, held) != 0 || !S_ISDIR(held->st_mode) || held->st_dev != device ||
        held->st_ino != number)
        return -1;
    return folder;
}

/// Whether `folder`, open on the folder `held`, holds the lock of the root, as the descriptor that a restart hands on
/// does; `*of_root` tells whether `held` is the root. The root opened anew then cannot be locked, and flock succeeds
/// again only on the open file that holds the lock. No lock is taken through `folder` otherwise.
bool HoldsLockOfRoot(int folder, const struct stat& held, const std::string& root, bool* of_root)
{
    const int fresh = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat wanted = {};
    *of_root = fresh >= 0 && fstat(fresh, &wanted) == 0 && wanted.st_dev == held.st_dev && wanted.st_ino == held.st_ino;
    const bool holds = *of_root && flock(fresh, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK &&
                       flock(folder, LOCK_EX | LOCK_NB) == 0;
    if (fresh >= 0)
        close(fresh);
    return holds;
}

/// The root that the run before a restart left open and locked, now close-on-exec again, or -1. The word is read once.
/// Any other word is ignored, and said. A folder that the word names but that is not the root, as when the save folder
/// moved away meanwhile, is closed, which lets its lock go where this program alone held it; any other descriptor,
/// which is not known to be this program's, is left alone.
int TakeHeldRoot(const std::string& root)
{
    const console::RestartWord word(held_root_variable);
    if (!word.IsGiven())
        return -1;
    struct stat held = {};
    bool of_root = false;
    const int folder = FindNamedFolder(word, &held);
    if (folder >= 0 && HoldsLockOfRoot(folder, held, root, &of_root) && fcntl(folder, F_SETFD, FD_CLOEXEC) == 0)
        return folder;
    if (folder >= 0 && !of_root)
        close(folder);
    word.SayIgnored();
    return -1;
}

/// The root, opened and locked anew: -1 when another program holds it, or when the host cannot lock it, which is said.
int LockRoot(const std::string& root, bool* in_use)
{
    // A program started again in its place inherits this only through ReleaseOrHandOverFlash.
    const int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0 && flock(folder, LOCK_EX | LOCK_NB) == 0)
        return folder;
    const int error = errno;
    *in_use = error == EWOULDBLOCK;
    if (!*in_use)
        std::fprintf(stderr,
                     "kestrova: the save folder %s cannot be locked (%s), so another program could use it too\n",
                     root.c_str(), std::strerror(error));
    if (folder >= 0)
        close(folder);
    return -1;
}

} // namespace

namespace console {

bool ClaimFlash()
{
    ReleaseFlash();
    const std::string& root = GetConfig().flash_root;
    std::error_code error;
    std::filesystem::create_directories(root, error);
    bool in_use = false;
    int folder = TakeHeldRoot(root);
    if (folder < 0)
        folder = LockRoot(root, &in_use);
    // A host that cannot lock this folder at all lets the program go on, but then removes nothing.
    if (folder < 0)
        return !in_use;
    claimed_root = folder;
    AtPowerOff(ReleaseOrHandOverFlash);
    flash::RemoveUnfinished(folder);
    return true;
}

} // namespace console
