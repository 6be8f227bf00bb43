#pragma once

// Whole files in the title's home on the flash. Every failure is reported to the error manager.

#include <cstdint>
#include <span>

namespace WiiSaveMngr {

enum class FileState : std::uint8_t { Missing, WrongSize, Valid };

/// A wrong size raises the corruption error.
FileState VerifyFile(const char* name, std::uint32_t expected_size);

/// The flash's blocks that a file of that size takes.
std::uint32_t CountBlocks(std::uint32_t size);

/// `size` rounded up to whole transfers, since the flash moves 32 bytes at a time.
std::uint32_t RoundUpToTransfers(std::uint32_t size);

/// Whether there is room for so many more blocks and files.
bool NandCheck(std::uint32_t blocks, std::uint32_t files);

/// Writes the file under "/tmp". It fails unless `bytes` is whole transfers, as `RoundUpToTransfers` makes it.
bool WriteNandSaveData(const char* name, std::span<const std::uint8_t> bytes);

/// Moves the file from "/tmp" to the home, where it replaces the old one in a single step.
bool MoveToHome(const char* name);

/// A file that is not there counts as deleted.
bool DeleteFile(const char* path);

/// Reports a result of the flash library. True for success.
bool CheckResult(int result);

} // namespace WiiSaveMngr
