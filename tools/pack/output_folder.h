#pragma once

#include "foundation/io/base_fs.h"

#include <filesystem>

/// A host folder as a file system that can only create files and write them from start to end.
class OutputFolder final : public nIOBaseFS {
public:
    explicit OutputFolder(std::filesystem::path folder) : folder(std::move(folder)) {}

    const char* GetName() const override { return "Output"; }
    int GetCaps() const override { return file_caps; }

    nIOHandle* OpenDirect(const char* path, bool read, bool write, bool append) override;
    std::uint32_t Read(nIOHandle* /*handle*/, void* /*to*/, std::uint32_t /*count*/) override { return 0; }
    std::uint32_t Write(nIOHandle* handle, const void* from, std::uint32_t count) override;
    bool FileExists(const char* /*path*/) override { return false; }
    std::uint32_t Size(nIOHandle* handle) const override;
    bool Seek(nIOHandle* /*handle*/, std::int64_t /*offset*/, SeekMode /*mode*/) override { return false; }
    std::uint32_t Tell(nIOHandle* handle) const override { return Size(handle); }
    /// False when buffered bytes could not be written.
    bool Close(nIOHandle* handle) override;

private:
    std::filesystem::path folder;
};
