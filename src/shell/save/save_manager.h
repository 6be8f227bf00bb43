#pragma once

#include <memory>

class nMetaFile;

/// The game's save on the flash: "savefile.dat", which holds an NML document for each slot and never changes size, and
/// "banner.bin", by which the console's menu shows it.
///
/// Failures of the flash go to `WiiErrorMngr`. Until an `Init` has succeeded, only `DeleteSaveFile` does anything.
namespace WiiSaveMngr {

/// Starts over with empty slots. The size is in bytes and is rounded up to a multiple of 32; the icon has 1 to 8
/// frames; the game's title must have been set. A failure leaves the manager unconfigured.
void Init(int slots, int save_size, int icon_frames);
/// Logs what is wrong with the configuration.
bool CheckInitOk();

/// A file of the wrong size exists too, and raises the corruption error.
bool SaveFileExists();

/// Writes all slots, each of which must have been set or read. The old save stays whole until the new one is.
/// Nothing is written while an error is pending. A save of the wrong size raises the corruption error and is replaced
/// all the same, and a missing banner is written with the data. RESET and POWER wait until the end, and are then
/// enabled.
void Save();

/// Cancels the pending error and deletes both files. The slots keep their content.
void DeleteSaveFile();

/// Copies `file` into a slot. Null counts as setting the slot, and leaves its content.
void SetMetafile(const nMetaFile* file, int slot);

/// Reads a slot from the flash, which replaces what was set and not saved. Null when the save lacks it.
std::unique_ptr<nMetaFile> GetMetafile(int slot);

} // namespace WiiSaveMngr
