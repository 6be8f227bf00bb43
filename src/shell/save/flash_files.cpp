/*
 * Checks, writes, replaces and deletes whole save files on the flash. A write takes two steps:
 * WriteNandSaveData makes the complete file under "/tmp", and MoveToHome then puts it in the old
 * one's place, so a write that is cut short leaves the old file alone. NandCheck asks for the room
 * beforehand, and VerifyFile judges a file by its size, not its contents. Result codes go through
 * CheckResult, which reports them and reduces them to a bool.
 */
#include "shell/save/flash_files.h"

#include "foundation/io/nand_fs.h"
#include "foundation/io/stream.h"
#include "foundation/system/log.h"
#include "platform/nand/nand.h"
#include "shell/error/error_manager.h"

#include <cstdio>
#include <string>

namespace WiiSaveMngr {
namespace {

/// The owner reads and writes, the group reads.
constexpr std::uint8_t file_permissions = 0x34;

/// What the console's menu calls a block is this many of the flash's.
constexpr std::uint32_t blocks_per_menu_block = 8;

std::uint32_t DivideUp(std::uint32_t value, std::uint32_t divisor)
{
    // With a divisor of 32, 33 gives 2, 32 gives 1 and 0 gives 0. The sum must fit in 32 bits.
    return (value + divisor - 1) / divisor;
}

std::string TemporaryPath(const char* name)
{
    return std::string("/tmp/") + name;
}

/// Whether the temporary file of that name is, through a link, the file in the home: deleting it to write it anew
/// would lose the old save before the new one is whole. Such a save is refused as a flash that cannot be used.
bool IsTheOldFile(const char* name)
{
    const auto temporary = console::GetFlashHostPath(TemporaryPath(name), console::LastLink::Keep);
    // Without the first test, two paths that both have no result would compare equal, and the save
    // would be refused.
    if (!temporary || temporary != console::GetFlashHostPath(name))
        return false;
    std::fprintf(stderr, "kestrova: cannot write the new save to %s: it is the old one, which must stay until then\n",
                 temporary->c_str());
    return true;
}

} // namespace

FileState VerifyFile(const char* name, std::uint32_t expected_size)
{
    LOG_INFO << "VerifyFile -> " << name << " size should be " << expected_size;
    // Missing stands for any failure to open the file, not only for its absence.
    nStream file;
    if (!file.OpenOn(*nStream::GetSaveFilesystem(), name))
        return FileState::Missing;

    if (const std::uint32_t size = file.Size(); size != expected_size) {
        LOG_INFO << "save size error size is " << size << " should be " << expected_size << " !";
        WiiErrorMngr::NotifyError(WiiErrorMngr::WII_NB_ERROR_NAND_07, WiiErrorMngr::no_parameter);
        return FileState::WrongSize;
    }
    // A file of the right size whose close fails does not count as valid.
    return file.Close() ? FileState::Valid : FileState::Missing;
}

std::uint32_t CountBlocks(std::uint32_t size)
{
    return DivideUp(size, nand_block_size);
}

std::uint32_t RoundUpToTransfers(std::uint32_t size)
{
    // 100 bytes become 4 transfers, 128 bytes; a whole multiple stays as it is.
    return DivideUp(size, nand_transfer_unit) * nand_transfer_unit;
}

bool NandCheck(std::uint32_t blocks, std::uint32_t files)
{
    std::uint32_t shortage = 0;
    // Two things can go wrong: the question itself fails, or it succeeds and `shortage` says what
    // is lacking.
    if (const NandResult result = NANDCheck(blocks, files, &shortage); result != NandOk) {
        LOG_INFO << "NANDCheck() failed.  Result code: " << result;
        return CheckResult(result);
    }

    // Blocks come first, so when files are lacking too, only the error about blocks is raised. It
    // carries the need in the menu's blocks, rounded up: 9 of the flash's become 2.
    if (shortage & (NandHomeLacksBlocks | NandSystemLacksBlocks))
        WiiErrorMngr::NotifyError(WiiErrorMngr::WII_NB_ERROR_NAND_02,
                                  static_cast<int>(DivideUp(blocks, blocks_per_menu_block)));
    else if (shortage & (NandHomeLacksFiles | NandSystemLacksFiles))
        WiiErrorMngr::NotifyError(WiiErrorMngr::WII_NB_ERROR_NAND_03, WiiErrorMngr::no_parameter);
    return shortage == 0;
}

bool WriteNandSaveData(const char* name, std::span<const std::uint8_t> bytes)
{
    const std::string path = TemporaryPath(name);
    // This has to come before DeleteFile, which would otherwise remove the only save.
    if (IsTheOldFile(name))
        return CheckResult(NandAccessDenied);
    // An earlier write that was cut short may have left a file here, and NANDCreate refuses a name
    // that exists.
    if (!DeleteFile(path.c_str()))
        return false;
    if (const NandResult result = NANDCreate(path.c_str(), file_permissions, 0); result != NandOk) {
        LOG_INFO << "WriteNandSaveData NANDCreate() failed. Result code: " << result;
        return CheckResult(result);
    }

    nStream file;
    const auto size = static_cast<std::uint32_t>(bytes.size());
    // A short write or a failed close fails the whole, and the caller then must not move the file.
    return file.OpenOn(*nStream::GetSaveFilesystem(), path.c_str(), false, true) &&
           file.Write(bytes.data(), size) == size && file.Close();
}

bool MoveToHome(const char* name)
{
    std::string home;
    // NANDMove takes the folder to move to, so the file keeps its name.
    return CheckResult(NANDGetHomeDir(&home)) && CheckResult(NANDMove(TemporaryPath(name).c_str(), home.c_str()));
}

bool DeleteFile(const char* path)
{
    const NandResult result = NANDDelete(path);
    // An absent file is let through before CheckResult, so it is not reported as an error.
    return result == NandNoSuchFile || CheckResult(result);
}

bool CheckResult(int result)
{
    // Success is reported as well as failure.
    nIONandFS::Report(result);
    return result == NandOk;
}

} // namespace WiiSaveMngr
