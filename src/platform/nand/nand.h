#pragma once

#include "platform/host/host_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The flash is the host folder Config::flash_root. A path that starts with '/' counts from there, any other from the
// title's home. One that would leave the folder it counts from, by ".." or through a link, names no file, and so does
// every path from a home that is itself a link out of the flash.

/// What the flash calls return. Callers take a code that they do not know for harmless, so every real failure of the
/// host is either NandAccessDenied or NandIoError; the others come only from console::FailFlashCall
/// (fault_injection.h).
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
/// even in "/tmp": the player may have chosen a folder that holds files of their own; console::ClaimFlash
/// (save_folder_lock.h) removes what this program's own writes left.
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

/// The host path behind a flash path, for code that hands files to the C library; nothing when it names no file.
/// The folders exist once NANDInit has run.
std::optional<std::string> GetFlashHostPath(std::string_view path, LastLink last = LastLink::Follow);

} // namespace console
