/*
 * Reads files from the disc with asynchronous transfers that it polls to their end, so a read
 * looks synchronous to its caller. `Read` transfers straight to the destination when alignment
 * allows and otherwise goes through a buffer in `ReadUnaligned`; both end in
 * `ReadWithErrorHandling`. There `PollDrive` turns the drive's status into waiting, a screen or a
 * stop. `error_screen_shown` ties these together: it marks an interruption that `RepairFrame` has
 * yet to end.
 */
#include "foundation/io/disc_fs.h"

#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "platform/dvd/dvd.h"
#include "platform/os/exit.h"

#include <algorithm>

struct nIODiskHandle final : nIOHandle {
    DVDFileInfo record;
    // Kept here because each transfer is given its own offset.
    std::uint32_t position = 0;
};

namespace {

// Must stay a multiple of both drive units: a piece rounded up to whole units has to fit the
// buffer, and the next piece has to start aligned.
constexpr std::uint32_t transfer_buffer_size = 4096;
constexpr int read_priority = 2;
constexpr unsigned poll_pause_ms = 1;
// 330 ms in clock ticks. The multiplication comes first, since 330 / 1000 in integers is 0.
constexpr std::uint32_t loading_redraw_interval = 330 * System::clock_frequency / 1000;
constexpr std::string_view all_loading_dots = "...";

nIODiskHandle* Own(nIOHandle* handle)
{
    return static_cast<nIODiskHandle*>(handle);
}

[[noreturn]] void StopConsole(const char* text)
{
    constexpr OSColor white{0xFF, 0xFF, 0xFF, 0xFF};
    constexpr OSColor black{0x00, 0x00, 0x00, 0xFF};
    OSFatal(white, black, text);
}

[[noreturn]] void StopOnFatalError(nDiscListener* listener)
{
    if (!listener)
        StopConsole("The disc could not be read.\n");
    const nString text = listener->GetErrorText(WiiErrorMngr::WII_ERR_DVD_04_FATAL);
    // The listener may return from this, so the console is stopped below in any case.
    listener->StopProgram(text);
    StopConsole(text.View().data());
}

} // namespace

nIOHandle* nIODiskFS::OpenDirect(const char* path, bool /*read*/, bool write, bool append)
{
    if (!path)
        return nullptr;
    if (write || append)
        LOG_WARNING << "(Wii DiskFS) Write/Append modes unimplemented.";

    // The handle joins the open ones only once the file is open; on failure it is destroyed here.
    auto handle = std::make_unique<nIODiskHandle>();
    if (!DVDOpen(path, &handle->record)) {
        LOG_WARNING << "(Wii DiskFS) Open error: -1";
        return nullptr;
    }
    return AddHandle(std::move(handle));
}

std::uint32_t nIODiskFS::Read(nIOHandle* handle, void* to, std::uint32_t count)
{
    nIODiskHandle* open = Own(handle);
    if (!open || open->position >= open->record.length || count == 0)
        return 0;
    // The check above keeps the position below the length, so this cannot wrap. With 100 bytes in
    // the file and the position at 90, a request for 32 becomes 10.
    count = std::min(count, open->record.length - open->position);

    // File offset, size and destination address must all be aligned for a transfer in place.
    // Shortening the count at the end of the file can by itself make a read unaligned.
    const bool aligned = open->position % dvd_offset_unit == 0 && count % dvd_transfer_unit == 0 &&
                         reinterpret_cast<std::uintptr_t>(to) % dvd_transfer_unit == 0;
    if (aligned)
        ReadWithErrorHandling(*open, to, count, open->position);
    else
        ReadUnaligned(*open, static_cast<char*>(to), count);
    // Moved only after the transfer, because `ReadUnaligned` starts from the old position.
    open->position += count;
    return count;
}

bool nIODiskFS::FileExists(const char* path)
{
    DVDFileInfo record;
    if (!DVDOpen(path, &record))
        return false;
    DVDClose(&record);
    return true;
}

std::uint32_t nIODiskFS::Size(nIOHandle* handle) const
{
    return handle ? Own(handle)->record.length : 0;
}

bool nIODiskFS::Seek(nIOHandle* handle, std::int64_t offset, SeekMode mode)
{
    nIODiskHandle* open = Own(handle);
    if (!open)
        return false;
    const std::int64_t target =
        SeekTarget(mode == SeekMode::End ? -offset : offset, mode, open->position, open->record.length);
    // A target that no position can hold must not wrap around into the file.
    open->position = target < 0 || target > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(target);
    return true;
}

std::uint32_t nIODiskFS::Tell(nIOHandle* handle) const
{
    return handle ? Own(handle)->position : 0;
}

bool nIODiskFS::Close(nIOHandle* handle)
{
    if (!handle)
        return false;
    // Comes before any access to the record, since the pointer may be stale.
    if (!IsOpenHandle(handle)) {
        LOG_ERROR << "(nIODiskFS) Trying to close a disk handle that was not opened on this file system";
        return false;
    }
    // The record is closed while the handle still exists. The handle then leaves the list even if
    // that failed, and the failure shows only in the result.
    const bool closed = DVDClose(&Own(handle)->record);
    return nIOBaseFS::Close(handle) && closed;
}

void nIODiskFS::RepairFrame()
{
    // Resetting the flag in the same step gives each interruption one repair; further calls do
    // nothing until another error screen appears.
    if (std::exchange(error_screen_shown, false) && listener)
        listener->RepairFrame();
}

void nIODiskFS::ReadUnaligned(nIODiskHandle& handle, char* to, std::uint32_t count)
{
    alignas(dvd_transfer_unit) char buffer[transfer_buffer_size];
    // Starts at the aligned offset before the position and drops the surplus. Were the units 4 and
    // 32, then 10 bytes at position 6 would give skip 2, offset 4 and end 16: a piece of 12, a
    // transfer of 32, and a copy of buffer bytes 2 to 11.
    std::uint32_t skip = handle.position % dvd_offset_unit;
    std::uint32_t offset = handle.position - skip;
    const std::uint32_t end = handle.position + count;
    while (offset < end) {
        const std::uint32_t piece = std::min(end - offset, transfer_buffer_size);
        const std::uint32_t whole_units = (piece + dvd_transfer_unit - 1) / dvd_transfer_unit * dvd_transfer_unit;
        ReadWithErrorHandling(handle, buffer, whole_units, offset);
        // Only the first piece has surplus bytes in front, so `skip` becomes 0 once used.
        to = std::copy(buffer + std::exchange(skip, 0), buffer + piece, to);
        offset += piece;
    }
}

void nIODiskFS::ReadWithErrorHandling(nIODiskHandle& handle, void* to, std::uint32_t count, std::uint32_t offset)
{
    if (!DVDReadAsyncPrio(&handle.record, to, count, offset, read_priority))
        StopOnFatalError(listener);
    for (;;) {
        const bool ended = PollDrive();
        // Called on the last poll too, before the return.
        if (listener)
            listener->OnDrivePolled();
        if (ended)
            return;
        System::Sleep(poll_pause_ms);
    }
}

bool nIODiskFS::PollDrive()
{
    switch (DVDGetDriveStatus()) {
    case DriveStatus::Ready:
        // If `ResumeLoading` returns false, the flag stays set and the frame waits for a later
        // `RepairFrame`.
        if (error_screen_shown && listener && listener->ResumeLoading())
            RepairFrame();
        return true;
    case DriveStatus::Busy: ShowLoadingScreen(); break;
    case DriveStatus::NoDisc: ShowErrorScreen(WiiErrorMngr::WII_ERR_DVD_01_NO_DISC); break;
    case DriveStatus::WrongDisc: ShowErrorScreen(WiiErrorMngr::WII_ERR_DVD_02_WRONG_DISC); break;
    case DriveStatus::Retry: ShowErrorScreen(WiiErrorMngr::WII_ERR_DVD_03_RETRY); break;
    // Needs no break, as neither this call nor the next returns.
    case DriveStatus::Fatal: StopOnFatalError(listener);
    case DriveStatus::MotorStopped: StopConsole("DVD_STATE_MOTOR_STOPPED\n");
    }
    return false;
}

void nIODiskFS::ShowErrorScreen(WiiErrorMngr::WiiError error)
{
    if (!listener || !Wii::VideoInited)
        return;
    // A change from one error to another continues the same interruption, so `BeginInterruption`
    // is not repeated. Setting the time here also holds back the first loading text for one
    // interval.
    if (!error_screen_shown) {
        error_screen_shown = true;
        listener->BeginInterruption();
        last_message_time = System::GetClock();
    }
    listener->ShowErrorScreen(listener->GetErrorText(error));
}

void nIODiskFS::ShowLoadingScreen()
{
    if (!error_screen_shown || !listener || System::GetClock() - last_message_time < loading_redraw_interval)
        return;
    nString text = listener->GetErrorText(WiiErrorMngr::WII_ERR_DVD_LOADING);
    text += all_loading_dots.substr(0, loading_dots);
    listener->ShowLoadingScreen(text);
    last_message_time = System::GetClock();
    // Runs through 0, 1, 2 and 3 dots, then starts again at 0.
    loading_dots = (loading_dots + 1) % (all_loading_dots.size() + 1);
}
