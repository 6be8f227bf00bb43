#include "foundation/io/nand_fs.h"
#include "foundation/nml/meta_file.h"
#include "harness.h"
#include "shell/error/error_manager.h"
#include "shell/save/save_manager.h"
#include "support/foundation/memory_files.h"
#include "support/platform/test_console.h"

namespace {

constexpr int slot_count = 2;
constexpr int save_size = 1024;

struct Title {
    Title()
    {
        WiiErrorMngr::Init(WiiErrorMngr::RegionEurope, "Kestrova", "Vantrelle");
        nIONandFS::Init();
    }

    MemoryFiles disc;
};

bool ReadsAllSlots()
{
    for (int slot = 0; slot < slot_count; ++slot)
        if (!WiiSaveMngr::GetMetafile(slot))
            return false;
    return true;
}

} // namespace

/// Starts a game that reads its save and writes it back. A short input is filled up to the size of a save.
void Fuzz(std::string_view input)
{
    Lasting<Title>();
    std::string save(input);
    save.resize(std::max<std::size_t>(save.size(), save_size), ' ');
    GetConsole().WriteFlashFile("home/savefile.dat", save);

    WiiErrorMngr::CancelLastError();
    WiiSaveMngr::Init(slot_count, save_size, 1);
    Require(WiiSaveMngr::SaveFileExists());
    if (!ReadsAllSlots())
        return;

    // Whatever a save held, saving it again must not make it unreadable.
    WiiSaveMngr::Save();
    Require(ReadsAllSlots());
}
