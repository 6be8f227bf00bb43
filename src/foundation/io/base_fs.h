#pragma once

#include "foundation/core/nstring.h"
#include "foundation/core/value_list.h"
#include "foundation/core/weak_ref.h"

#include <cstdint>
#include <memory>
#include <vector>

/// An open file. The file system that opened it owns it, and is the only one that knows what it holds.
class nIOHandle : public nWeakTarget {
public:
    virtual ~nIOHandle() = default;
};

/// A file system. Most code reaches one through `nStream`.
///
/// Every operation takes a null path or handle and fails with null, false or 0. Any other handle must be one of this
/// file system's open ones, except for `Close`, which checks.
class nIOBaseFS {
public:
    /// How an offset counts from the `End` is each file system's own affair: see their `Seek`.
    enum class SeekMode : std::uint8_t { Start, Current, End };

    /// Directories in which `LocateFile` looks, shared by all file systems.
    static ntLinkedList<nString> path_list;

    nIOBaseFS() = default;
    nIOBaseFS(const nIOBaseFS&) = delete;
    nIOBaseFS& operator=(const nIOBaseFS&) = delete;
    virtual ~nIOBaseFS() = default;

    virtual const char* GetName() const = 0;
    /// A word that tells kinds of file system apart; the runtime gives its bits no meaning.
    virtual int GetCaps() const = 0;

    /// Directories are optional, and none of the console's file systems has them.
    virtual nString GetCurrentPath() const { return {}; }
    virtual bool SetCurrentPath(const char* /*path*/) { return false; }
    virtual bool GetPathContent(const char* /*path*/, ntLinkedList<nString>& /*names*/) { return false; }

    /// Opens exactly `path`; null on failure.
    virtual nIOHandle* OpenDirect(const char* path, bool read, bool write, bool append) = 0;
    /// Returns the number of bytes read.
    virtual std::uint32_t Read(nIOHandle* handle, void* to, std::uint32_t count) = 0;
    /// Returns the number of bytes written.
    virtual std::uint32_t Write(nIOHandle* handle, const void* from, std::uint32_t count) = 0;
    virtual bool FileExists(const char* path) = 0;
    virtual std::uint32_t Size(nIOHandle* handle) const = 0;
    virtual bool Seek(nIOHandle* handle, std::int64_t offset, SeekMode mode) = 0;
    /// Goes back to the start. The result is always false and says nothing.
    virtual bool Rewind(nIOHandle* handle);
    virtual std::uint32_t Tell(nIOHandle* handle) const = 0;
    /// False, with nothing touched, for a handle that is not open here.
    virtual bool Close(nIOHandle* handle);
    /// Always true.
    virtual bool CloseAllHandles();

    /// `OpenDirect`; failing that, a file to be read is looked for with `LocateFile`.
    nIOHandle* Open(const char* path, bool read = true, bool write = false, bool append = false);
    /// Cleans `path` and looks for it as it stands, then under each search path. It becomes the path that was found.
    bool LocateFile(nString& path);
    /// Cleans `path` and removes the first search path that it starts with; false when there is none.
    static bool StripSearchPath(nString& path);

protected:
    static constexpr int file_caps = 0xF;
    static constexpr int archive_caps = 0x4B;

    /// Where a seek leads, unchecked. Every offset counts forward here, also from the end.
    static std::int64_t SeekTarget(std::int64_t offset, SeekMode mode, std::uint32_t position, std::uint32_t size);

    /// Takes a new handle into the list of open ones.
    nIOHandle* AddHandle(std::unique_ptr<nIOHandle> handle);
    /// Only compares the pointer, which may therefore be stale.
    bool IsOpenHandle(const nIOHandle* handle) const;
    const std::vector<std::unique_ptr<nIOHandle>>& GetHandles() const { return handles; }

private:
    std::vector<std::unique_ptr<nIOHandle>> handles;
};
