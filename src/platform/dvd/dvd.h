#pragma once

#include "platform/host/host_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The disc is the host folder Config::disc_root, and no path leaves it, not even through a link. The drive knows the
// disc's table of contents, so files open even while the disc is out; only reads wait for it.

enum class DriveStatus : int32_t {
    Fatal = -1, ///< The host could not deliver the data. Lasts until power-off.
    Ready = 0,  ///< Every read has ended.
    Busy = 1,
    NoDisc = 4,
    WrongDisc = 6,
    MotorStopped = 7,
    Retry = 11, ///< The disc cannot be read for now.
};

/// A read's length and its destination's address are multiples of this.
inline constexpr uint32_t dvd_transfer_unit = 32;
/// A read's offset in the file is a multiple of this.
inline constexpr uint32_t dvd_offset_unit = 4;

/// An open file. It must stay in place while it is being read.
struct DVDFileInfo {
    console::HostFile file;
    uint32_t length = 0;
};

/// Puts the drive in its state at power-on: the disc is in and nothing is scripted. Power-off does the same.
void DVDInit();

bool DVDOpen(const char* path, DVDFileInfo* file);

/// Also drops the file's waiting reads.
bool DVDClose(DVDFileInfo* file);

/// Starts a read, which has ended once DVDGetDriveStatus gives Ready. It may run to the end of the file's last
/// transfer unit, where it yields zeros. False for a read that is misaligned or longer than that. The priority has no
/// effect, since all waiting reads end together.
bool DVDReadAsyncPrio(DVDFileInfo* file, void* to, uint32_t length, uint32_t offset, int priority);

/// Delivers interrupts and lets the drive work. A healthy drive is Ready at the first poll.
DriveStatus DVDGetDriveStatus();

/// Drops every waiting read.
void DVDCancelAllAsync();

namespace console {

/// Why DVDOpen refuses the file, in words that follow "it", such as "is missing"; nothing when it opens.
std::optional<std::string> FindDiscFileFault(const char* path);

void EjectDisc();
void InsertDisc();

/// Ejects the disc just as the n-th read from now starts; 1 is the next one, 0 none.
void EjectDiscAtRead(int n);

/// The number of reads started since power-on.
int GetDiscReadCount();

/// Has the next polls give these statuses, one each, before the drive speaks for itself again.
void ScriptDrive(const std::vector<DriveStatus>& statuses);

} // namespace console
