#pragma once

#include "platform/host/host_file.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The flash is the host folder Config::flash_root. A path that starts with '/' counts from there, any other from the
// title's home. One that would leave the folder it counts from, by ".." or through a link, names no file, and so does
// every path from a home that is itself a link out of the flash.

/// What the flash calls return. Callers take a code that they do not know for harmless, so every real failure of the
/// host is either NandAccessDenied or NandIoError; the others come only from console::FailFlashCall.
enum NandResult : int32_t {
    NandOk = 0,
    NandAccessDenied = -2,
    NandBusy = -3,
    NandDamaged = -4,
    NandUnreadableFile = -5,
    NandWornOut = -9,
    NandTooManyFiles = -11,
    NandNoSuchFile = -12,
    NandForgedFile = -15,
    NandIoError = -64, ///< Also a short write, a full medium and a failed close.
};

enum NandAccess : uint8_t { NandAccessRead = 1, NandAccessWrite = 2 };

/// Bits of NANDCheck's answer. The home and the system share one medium here, so each pair is set together.
enum NandShortage : uint32_t {
    NandHomeLacksBlocks = 1,
    NandHomeLacksFiles = 2,
    NandSystemLacksBlocks = 4,
    NandSystemLacksFiles = 8,
};

inline constexpr uint32_t nand_block_size = 16384;
inline constexpr uint32_t nand_transfer_unit = 32;

struct NANDFileInfo {
    console::HostFile file;
    uint32_t position = 0;
    /// Opened to write alone and no new file made yet: the next write starts one beside this one.
    bool replace = false;
    /// The name of the new file that replaces the one opened when it is closed, or that it gets then; empty while the
    /// writes go to the file itself, and once a write to it failed, when it lost its name.
    std::string replacement_path;
    /// The new file has no name yet. Where the host allows it, it gets one only once it is whole, at the close.
    bool unnamed = false;
    bool failed = false;
    /// There was no file to replace. A new file made without a name then takes the file's name at the close only while
    /// no other file has it.
    bool fresh = false;
    std::string host_path; ///< For the messages of failures.
};

/// Creates the title's home and "/tmp". Call it after power-on, before any other flash call. It deletes nothing, not
/// even in "/tmp": the player may have chosen a folder that holds files of their own; console::ClaimFlash removes what
/// this program's own writes left.
NandResult NANDInit();

/// Opens an existing file at its start; it is not created. What is there but is no regular file, such as a folder or a
/// pipe, is no file: NandNoSuchFile, and it is not opened; so is a file of 4 GiB or more, whose length the console
/// cannot address. `access` holds NandAccess bits: opened to write alone, what is written goes to a new file beside it,
/// which replaces it in one step when it is closed, so that until then, and for ever when a write fails, is never done
/// or the program is killed, the file keeps what it held; reading and writing together writes in the file itself and
/// keeps the rest. The new file takes the old one's mode, and its owner and group as far as the host lets this process
/// set them. It has no name until the close where the host allows it, so that a kill leaves nothing;
/// else, and for the moment of the close between its naming and the replacing, it bears flash_unfinished_mark.
NandResult NANDOpen(const char* path, NANDFileInfo* file, uint8_t access);

/// May be called again after a failure. A file opened to write alone is replaced here by what was written to it,
/// unless a write failed.
NandResult NANDClose(NANDFileInfo* file);

/// These return the number of bytes moved, or a negative NandResult.
int32_t NANDRead(NANDFileInfo* file, void* to, uint32_t length);
int32_t NANDWrite(NANDFileInfo* file, const void* from, uint32_t length);

NandResult NANDGetLength(NANDFileInfo* file, uint32_t* length);

/// Creates an empty file, which must not exist yet. There is one title here, so permissions and attributes mean
/// nothing.
NandResult NANDCreate(const char* path, uint8_t permissions, uint8_t attributes);

/// A link is deleted itself, not what it leads to.
NandResult NANDDelete(const char* path);

/// Moves a file into `directory`. A file of that name there is replaced in one step that survives a power cut, and the
/// moved file takes its mode, and its owner and group as far as the host lets this process set them.
NandResult NANDMove(const char* path, const char* directory);

/// The absolute path of the title's home on the flash, without a final '/'.
NandResult NANDGetHomeDir(std::string* path);

/// Asks whether there is room for so many more blocks and files. `*answer` gets NandShortage bits; 0 means yes.
NandResult NANDCheck(uint32_t blocks, uint32_t files, uint32_t* answer);

namespace console {

/// The title's home is this folder of the flash root.
inline constexpr std::string_view flash_home = "home";

/// The extended attribute that the new file beside one written alone bears, before it has its name and until it has
/// taken the old one's place. Its value is that name: so a file of the flash whose mark names it is one that a write
/// never finished, whatever its name looks like, and a copy or a renamed file is not.
inline constexpr const char* flash_unfinished_mark = "user.kestrova.unfinished";

/// Has this program alone use the flash until power-off or its end, however it ends, a kill too: the root folder is
/// locked, and the lock leaves no file behind. Creates the root if need be. Then removes, anywhere in the flash but
/// through no link and on the root's own mount alone (a folder of another file system or mount there, such as a medium
/// or a folder bound from elsewhere, is passed by unopened), the regular files whose flash_unfinished_mark names them:
/// only a write that never finished leaves one, and nothing else needs it. Nothing else is removed, whatever its name;
/// a host without extended attributes has nothing removed. False, and nothing removed, when another program has the
/// flash. A root that cannot be opened or locked for another reason is said on stderr and has nothing removed either. A
/// restart hands the lock on to the program run again, so that the root stays locked all through it; when the root is
/// another folder by then, the lock of the old one goes.
bool ClaimFlash();

/// The host path behind a flash path, for code that hands files to the C library; nothing when it names no file.
/// The folders exist once NANDInit has run.
std::optional<std::string> GetFlashHostPath(std::string_view path, LastLink last = LastLink::Follow);

// The faults below last until power-off. n counts from now: 1 is the next flash call, 0 none.

/// Has the n-th call do nothing but return `result`.
void FailFlashCall(int n, NandResult result = NandIoError);

/// Kills the process with SIGKILL at the n-th call, like a power cut. A write first stores half of its bytes; a close
/// that would replace a file with a new one first gives the new file its name.
void KillAtFlashCall(int n);

/// Has the new files beside ones written alone get their names when they are made, as on a host that cannot make a
/// file without one.
void NameNewFilesAtOnce();

/// Has NANDCheck see no more free blocks and files than these.
void LimitFlash(uint32_t free_blocks, uint32_t free_files);

/// The number of flash calls since power-on.
int GetFlashCallCount();

/// Opens the file at a host path that GetFlashHostPath gave, for the C library, as fopen does with `mode`. Every
/// regular file opens, whatever its length; a folder, a pipe or a device is none: it is looked at before anything is
/// opened, so that no pipe or device is, and what the opening finds is looked at again, in case something else took the
/// file's place meanwhile; nothing waits. Null when there is no such file or the mode is refused.
std::FILE* OpenFlashFile(const std::string& host_path, const char* mode);

/// Writes `bytes` to the file at the flash path whole or not at all, as the flash writes a file opened to write alone,
/// and makes the file where there is none: until the end, and for ever when it fails or the program is killed, the old
/// file keeps every byte, and a file that was not there is not there. A regular file of any length is replaced; a
/// folder, a pipe or a device is refused, NandAccessDenied without a word, and nothing waits. The opening, the write
/// and the close are flash calls of their own, which the faults above count.
NandResult WriteFlashFileWhole(std::string_view path, std::string_view bytes);

/// Whether something is at the flash path that NANDOpen takes for no file, such as a folder or a pipe. Unlike the
/// opening, this says nothing on stderr, and it is no flash call.
bool IsOtherThanFlashFile(std::string_view path);

} // namespace console
