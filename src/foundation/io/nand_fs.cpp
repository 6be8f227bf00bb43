/*
 * Passes file operations on to the console's flash library and turns its result codes into return
 * values and error notices. Results go through `Check`, which hands failures to `Report`; that
 * maps the code with `nandErrorToWiiError` and calls `notify_error` if one is set. Transfers must
 * come in whole units, and there is no seeking, so a file is worked through from front to back.
 */
#include "foundation/io/nand_fs.h"

#include "foundation/system/log.h"
#include "platform/nand/nand.h"
#include "platform/nand/script_files.h"

namespace {

struct NandHandle final : nIOHandle {
    // No position stands beside it, as this class does not track one.
    NANDFileInfo record;
};

NANDFileInfo* RecordOf(nIOHandle* handle)
{
    return &static_cast<NandHandle*>(handle)->record;
}

/// Reports a failure. True when `result` is none.
bool Check(int result)
{
    // Only negative results are failures. `NANDRead` returns a byte count, so 0 and above must
    // pass.
    if (result < 0)
        nIONandFS::Report(result);
    return result >= 0;
}

} // namespace

bool nIONandFS::Init()
{
    LOG_INFO << "NANDInit()";
    const NandResult result = NANDInit();
    if (result != NandOk)
        LOG_ERROR << "NANDInit() failed. res=" << result;
    return Check(result);
}

WiiErrorMngr::WiiError nIONandFS::nandErrorToWiiError(int result)
{
    switch (result) {
    case NandOk: return WiiErrorMngr::WII_ERR_NONE;
    // Several codes share one error, so the log tells more than the notice does.
    case NandUnreadableFile:
    case NandForgedFile: return WiiErrorMngr::WII_NB_ERROR_NAND_07;
    case NandDamaged: return WiiErrorMngr::WII_B_ERROR_NAND_08;
    case NandAccessDenied:
    case NandBusy:
    case NandWornOut:
    case NandTooManyFiles: return WiiErrorMngr::WII_B_ERROR_NAND_11;
    case NandIoError: return WiiErrorMngr::WII_B_ERROR_NAND_12;
    // An unlisted code is logged but maps to no error, so `Report` stays silent while `Check`
    // still returns false.
    default: LOG_INFO << "NAND unhandled nand error code => " << result; return WiiErrorMngr::WII_ERR_NONE;
    }
}

void nIONandFS::Report(int result)
{
    constexpr int no_parameter = -1;
    const WiiErrorMngr::WiiError error = nandErrorToWiiError(result);
    if (notify_error && error != WiiErrorMngr::WII_ERR_NONE)
        notify_error(error, no_parameter);
}

nIOHandle* nIONandFS::OpenDirect(const char* path, bool read, bool write, bool append)
{
    if (!path)
        return nullptr;
    // Appending asks for the same access as writing.
    const std::uint8_t access = (read ? NandAccessRead : 0) | (write || append ? NandAccessWrite : 0);
    auto handle = std::make_unique<NandHandle>();
    const NandResult result = NANDOpen(path, &handle->record, access);
    if (result != NandOk)
        LOG_WARNING << "NANDFS, Open error: " << result;
    // On failure the handle is destroyed with its record and never joins the open ones.
    return Check(result) ? AddHandle(std::move(handle)) : nullptr;
}

std::uint32_t nIONandFS::Read(nIOHandle* handle, void* to, std::uint32_t count)
{
    if (!handle)
        return 0;
    // Refused before the flash is touched: 100 bytes are not a multiple of 32, so nothing is read
    // and 0 returned. Callers must round their sizes themselves.
    if (count % nand_transfer_unit != 0) {
        LOG_ERROR << "nIONandFS::Read FATAL ERROR, reading a size that is not a multiple of 32 !";
        return 0;
    }
    // Kept signed, so that a negative code is seen as a failure before the value is returned as a
    // count.
    const std::int32_t result = NANDRead(RecordOf(handle), to, count);
    if (!Check(result))
        return 0;
    // A short read is logged but not treated as a failure; the caller gets the smaller count.
    // `std::cmp_less` compares the signed and unsigned values by their true size.
    if (std::cmp_less(result, count))
        LOG_ERROR << "nIONandFS::Read FATAL ERROR, read only " << result << " of " << count << " asked bytes";
    return result;
}

std::uint32_t nIONandFS::Write(nIOHandle* handle, const void* from, std::uint32_t count)
{
    if (!handle)
        return 0;
    if (count % nand_transfer_unit != 0) {
        LOG_ERROR << "nIONandFS::Write FATAL ERROR, writing a size that is not a multiple of 32 !";
        return 0;
    }
    // The flash writes everything or fails.
    return Check(NANDWrite(RecordOf(handle), from, count)) ? count : 0;
}

bool nIONandFS::FileExists(const char* path)
{
    // What is there but is no file is found to be none without a word, as a missing file is: an open that fails looks
    // for its file again, and has already said what is there.
    NANDFileInfo record;
    // The order matters: a null path and anything that is no file are ruled out before the open,
    // which would report an error. What was opened is closed again, and a failed close also gives
    // false.
    return path && !console::IsOtherThanFlashFile(path) && Check(NANDOpen(path, &record, NandAccessRead)) &&
           Check(NANDClose(&record));
}

std::uint32_t nIONandFS::Size(nIOHandle* handle) const
{
    if (!handle)
        return 0;
    std::uint32_t length = 0;
    const NandResult result = NANDGetLength(RecordOf(handle), &length);
    if (result != NandOk)
        LOG_ERROR << "Failed to get file size from NAND res=" << result;
    // A failure gives 0, which the caller cannot tell from an empty file.
    return Check(result) ? length : 0;
}

bool nIONandFS::Seek(nIOHandle* /*handle*/, std::int64_t /*offset*/, SeekMode /*mode*/)
{
    LOG_ERROR << "nIONandFS::Seek FATAL ERROR, NOT SUPPORTED";
    return false;
}

bool nIONandFS::Rewind(nIOHandle* /*handle*/)
{
    // Replaces the inherited rewind, which would go through `Seek`; the result is false either
    // way.
    LOG_ERROR << "nIONandFS::Rewind FATAL ERROR, NOT SUPPORTED";
    return false;
}

std::uint32_t nIONandFS::Tell(nIOHandle* /*handle*/) const
{
    LOG_ERROR << "nIONandFS::Tell FATAL ERROR, NOT SUPPORTED";
    return 0;
}

bool nIONandFS::Close(nIOHandle* handle)
{
    if (!handle)
        return false;
    // Only the pointer is compared, so a stale one is turned away before its record is used.
    if (!IsOpenHandle(handle)) {
        LOG_ERROR << "Trying to close a NAND handle that was not opened on this file system.";
        return false;
    }
    const NandResult result = NANDClose(RecordOf(handle));
    if (result != NandOk)
        LOG_ERROR << "NAND Close error => " << result;
    // The handle leaves the list only if the flash has closed it. After a failure it stays open
    // here and can be closed again, which is why `CloseAllHandles` must cope with handles that
    // remain.
    return Check(result) && nIOBaseFS::Close(handle);
}
