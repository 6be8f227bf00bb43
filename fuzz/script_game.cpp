/*
 * Gets a freshly opened machine ready for a script, runs closures on it, and undoes what scripts
 * leave on the flash. The constructor caps file sizes for the whole process and lists the flash;
 * ClearFlash later deletes the paths that are not in that list, so the list must be taken before a
 * script writes.
 */
#include "script_game.h"

#include "harness.h"
#include "script/script_master.h"
#include "support/platform/test_console.h"

#include <sys/resource.h>

#include <csignal>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* leaving_natives[] = {"WiiReturnToDataManager", "WiiGameRestart", "WiiInitStrap"};

/// The most bytes of a file that this process writes; a longer write fails.
constexpr rlim_t file_size_limit = rlim_t{16} << 20;

std::set<fs::path> ListFlash()
{
    std::set<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(GetConsole().FlashPath()))
        files.insert(entry.path());
    return files;
}

} // namespace

ScriptGame::ScriptGame() : flash_files(ListFlash())
{
    // Otherwise a write past the limit would end the process by signal instead of returning an
    // error.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::min(limit.rlim_max, file_size_limit);
    setrlimit(RLIMIT_FSIZE, &limit);
    MountSampleFiles();
}

SQVM* ScriptGame::Prepare(nScriptMaster& master)
{
    SQVM* vm = master.GetVM();
    // A compilation error is no finding, and its report only slows the run down.
    sq_setcompilererrorhandler(vm, nullptr);
    sq_pushroottable(vm);
    for (const char* name : leaving_natives) {
        sq_pushstring(vm, name, -1);
        sq_deleteslot(vm, -2, SQFalse);
    }
    sq_pop(vm, 1);
    return vm;
}

void ScriptGame::ClearFlash() const
{
    // A new folder sorts before its contents, so remove_all takes them along and finds nothing at
    // their own paths.
    std::vector<fs::path> added;
    for (const fs::path& file : ListFlash())
        if (!flash_files.contains(file))
            added.push_back(file);
    std::error_code ignored;
    for (const fs::path& file : added)
        fs::remove_all(file, ignored);
}

void RunClosure(SQVM* vm)
{
    sq_pushroottable(vm);
    // The root table is the closure's `this`. The call pops it but leaves the closure, hence the
    // pop below.
    sq_call(vm, 1, SQFalse, SQTrue);
    sq_pop(vm, 1);
}
