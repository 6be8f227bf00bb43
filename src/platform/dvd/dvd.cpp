/*
 * Stands in for the disc drive with a folder on the host. DVDReadAsyncPrio only checks a read and
 * queues it; the data moves inside DVDGetDriveStatus, at the first poll whose status comes out as
 * Ready. That status comes from the script while it lasts, then from whether the disc is in. All
 * state is in one Drive, which DVDInit resets, also as a power-off hook.
 */
#include "platform/dvd/dvd.h"

#include "platform/console.h"
#include "platform/os/interrupt.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Owns nothing: the file and the destination must both stay in place until the read has ended or
// is dropped.
struct PendingRead {
    const DVDFileInfo* file;
    char* to;
    uint32_t length;
    uint32_t offset;
};

struct Drive {
    bool has_disc = true;
    bool failed = false;
    int reads_started = 0;
    int eject_at_read = 0;
    std::vector<PendingRead> pending;
    std::vector<DriveStatus> script; ///< The next status is the last.
};

Drive drive;

/// Call it whenever the drive leaves its state at power-on.
void ResetAtPowerOff()
{
    console::AtPowerOff(DVDInit);
}

bool IsValid(const PendingRead& read)
{
    const bool aligned = reinterpret_cast<uintptr_t>(read.to) % dvd_transfer_unit == 0 &&
                         read.length % dvd_transfer_unit == 0 && read.offset % dvd_offset_unit == 0;
    // The offset check keeps the subtraction in Transfer from wrapping. With a file of 100 bytes
    // and offset 64, a length of 64 passes (128 < 132) and 96 does not; Transfer then reads 36
    // bytes and zeros 28.
    return aligned && read.file->file.IsOpen() && read.offset <= read.file->length &&
           uint64_t{read.offset} + read.length < uint64_t{read.file->length} + dvd_transfer_unit;
}

bool Transfer(const PendingRead& read)
{
    const uint32_t stored = std::min(read.length, read.file->length - read.offset);
    std::fill(read.to + stored, read.to + read.length, '\0');
    return read.file->file.ReadAt(read.offset, read.to, stored) == stored;
}

DriveStatus TakeStatus()
{
    // The script outranks the disc: a scripted Ready lets reads run even while the disc is out.
    if (drive.script.empty())
        return drive.has_disc ? DriveStatus::Ready : DriveStatus::NoDisc;
    const DriveStatus status = drive.script.back();
    drive.script.pop_back();
    return status;
}

} // namespace

void DVDInit()
{
    drive = {};
}

bool DVDOpen(const char* path, DVDFileInfo* file)
{
    const auto host_path = console::ConfinePath(console::GetConfig().disc_root, path ? path : "");
    console::HostFile opened;
    if (!host_path || !opened.Open(*host_path, O_RDONLY))
        return false;
    const auto length = opened.GetLength();
    if (!length)
        return false;
    *file = {std::move(opened), *length};
    return true;
}

bool DVDClose(DVDFileInfo* file)
{
    // Waiting reads point to this file, so none may outlive it.
    std::erase_if(drive.pending, [file](const PendingRead& read) { return read.file == file; });
    return file->file.Close();
}

bool DVDReadAsyncPrio(DVDFileInfo* file, void* to, uint32_t length, uint32_t offset, int /*priority*/)
{
    const PendingRead read{file, static_cast<char*>(to), length, offset};
    if (!IsValid(read))
        return false;
    ResetAtPowerOff();
    // The count is at least 1 here, so an eject_at_read of 0 never matches. The read that ejects
    // the disc is still queued and waits.
    if (++drive.reads_started == drive.eject_at_read)
        drive.has_disc = false;
    drive.pending.push_back(read);
    return true;
}

DriveStatus DVDGetDriveStatus()
{
    console::DeliverInterrupts();
    if (drive.failed)
        return DriveStatus::Fatal;
    const DriveStatus status = TakeStatus();
    if (status != DriveStatus::Ready)
        return status;

    // Runs the reads in the order they were queued and stops at the first failure; the rest are
    // dropped without being tried. With none waiting this is a success.
    drive.failed = !std::all_of(drive.pending.begin(), drive.pending.end(), Transfer);
    drive.pending.clear();
    return drive.failed ? DriveStatus::Fatal : DriveStatus::Ready;
}

void DVDCancelAllAsync()
{
    drive.pending.clear();
}

namespace console {

std::optional<std::string> FindDiscFileFault(const char* path)
{
    DVDFileInfo file;
    if (DVDOpen(path, &file)) {
        DVDClose(&file);
        return std::nullopt;
    }
    const std::optional<std::string> host_path = ConfinePath(GetConfig().disc_root, path ? path : "");
    if (!host_path)
        return "leads out of the disc";
    struct stat status = {};
    if (stat(host_path->c_str(), &status) != 0)
        return errno == ENOENT ? "is missing" : std::string("cannot be looked up: ") + std::strerror(errno);
    if (S_ISDIR(status.st_mode))
        return "is a folder";
    if (!S_ISREG(status.st_mode))
        return "is no regular file";
    // A length must fit the 32 bits of DVDFileInfo.
    if (std::cmp_greater(status.st_size, UINT32_MAX))
        return "is 4 GiB or larger";
    HostFile opened;
    if (!opened.Open(*host_path, O_RDONLY))
        return std::string("cannot be opened: ") + std::strerror(errno);
    // Reached when the file opens here although DVDOpen refused it, as when its length could not
    // be had.
    return "cannot be opened";
}

void EjectDisc()
{
    ResetAtPowerOff();
    drive.has_disc = false;
}

void InsertDisc()
{
    drive.has_disc = true;
}

void EjectDiscAtRead(int n)
{
    ResetAtPowerOff();
    drive.eject_at_read = drive.reads_started + n;
}

int GetDiscReadCount()
{
    return drive.reads_started;
}

void ScriptDrive(const std::vector<DriveStatus>& statuses)
{
    ResetAtPowerOff();
    // Stored backwards, since TakeStatus takes from the back: Busy, Retry is kept as Retry, Busy.
    // Replaces what was left of an earlier script.
    drive.script.assign(statuses.rbegin(), statuses.rend());
}

} // namespace console
