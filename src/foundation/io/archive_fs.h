#pragma once

#include "foundation/io/archive.h"
#include "foundation/io/base_fs.h"

/// The file system over one archive. Names are exact. A raw entry is read in place; a compressed one is inflated when
/// it is opened, and does not open when it is damaged.
class nIOArchiveFS final : public nIOBaseFS {
public:
    /// Closes every handle and the current archive, then reads or creates another; see `nArchive::OpenRead` and
    /// `nArchive::CreateNew`. An archive being written is finished by the next `Connect` or by the destructor.
    bool Connect(const char* archive_path, const char* index_path, bool write = false, nStream* stream = nullptr,
                 bool verbose = false);

    const char* GetName() const override { return "Archive"; }
    int GetCaps() const override { return archive_caps; }
    const nArchiveIndex& GetIndex() const { return archive.GetIndex(); }

    /// The mode must be the one of the connection; there is no appending.
    nIOHandle* OpenDirect(const char* path, bool read, bool write, bool append) override;
    std::uint32_t Read(nIOHandle* handle, void* to, std::uint32_t count) override;
    /// Makes one compressed entry, so each handle takes a single write.
    std::uint32_t Write(nIOHandle* handle, const void* from, std::uint32_t count) override;
    bool FileExists(const char* path) override;
    std::uint32_t Size(nIOHandle* handle) const override;
    /// A negative offset counts back from the end. A position outside the file is refused.
    bool Seek(nIOHandle* handle, std::int64_t offset, SeekMode mode) override;
    std::uint32_t Tell(nIOHandle* handle) const override;
    bool Close(nIOHandle* handle) override;

private:
    bool CheckMode(bool read, bool write, bool append) const;

    nArchive archive;
};
