#pragma once

#include "foundation/io/base_fs.h"
#include "foundation/io/file_data.h"

#include <unordered_map>

/// A file of an `nIOMemoryFS`.
struct nIOMemoryFile {
    nFileData buffer; ///< Its size is the file's capacity.
    std::uint32_t size = 0;
};

/// Files that live whole in memory, under names that are compared exactly. Nothing is ever written back.
class nIOMemoryFS final : public nIOBaseFS {
public:
    const char* GetName() const override { return "Memory"; }
    int GetCaps() const override { return file_caps; }

    /// `read` gives a read-only handle, even together with `write`. Writing creates the file, empties it unless
    /// `append` is set, and is refused while the file is open.
    nIOHandle* OpenDirect(const char* path, bool read, bool write, bool append) override;
    std::uint32_t Read(nIOHandle* handle, void* to, std::uint32_t count) override;
    std::uint32_t Write(nIOHandle* handle, const void* from, std::uint32_t count) override;
    bool FileExists(const char* path) override;
    std::uint32_t Size(nIOHandle* handle) const override;
    /// A positive offset counts back from the end. A position outside the file is refused.
    bool Seek(nIOHandle* handle, std::int64_t offset, SeekMode mode) override;
    std::uint32_t Tell(nIOHandle* handle) const override;

    /// Loads a file with `nStream::FileLoad` and keeps it under the same path.
    /// False when it is here already, or is empty or unreadable.
    bool ImportFile(const char* path);
    /// Closes every handle and deletes every file.
    void DropContent();
    /// In bytes: what the files have allocated, and a nominal overhead for each.
    std::size_t MemoryFootprint() const;

private:
    bool IsInUse(const nIOMemoryFile& file) const;

    std::unordered_map<nString, nIOMemoryFile> files;
};
