#pragma once

#include "foundation/io/base_fs.h"
#include "foundation/io/file_data.h"
#include "foundation/system/endian.h"

class nIOMemoryFS;

/// A file being read or written, with a byte order for its numbers; and the dispatch of paths to file systems.
///
/// A path that starts with "disc:" or "nand:" goes to the disc or the flash, any other to the default file system.
/// Reads look in the memory cache first. A closed stream fails every operation with false or 0, and so does one whose
/// file system has closed its handle.
class nStream {
public:
    using SeekMode = nIOBaseFS::SeekMode;

    /// Serves paths without a prefix; never null. Swap it for a while with an `ntScopedValue`.
    static nIOBaseFS* default_fs;
    /// Filled by `Cache`. It answers for the whole path, prefix included.
    static nIOMemoryFS memory_cache;
    /// Tried in turn when the default file system lacks a file to be read.
    static ntLinkedList<nIOBaseFS*> fs_queue;

    /// Splits `uri` into a file system and the path on it. True when it has a prefix.
    static bool DispatchURI(const char* uri, nIOBaseFS** fs, const char** path);
    /// Null selects the disc.
    static void SetDefaultFilesystem(nIOBaseFS* fs);
    static nIOBaseFS* GetDefaultFilesystem() { return default_fs; }
    /// The flash.
    static nIOBaseFS* GetSaveFilesystem();

    /// Looks for exactly this path, and not in the cache.
    static bool TestFileExists(const char* uri);
    /// `nIOBaseFS::LocateFile` on the default file system, then on the queued ones.
    static bool LocateFile(nString& path);
    /// Opens a file and, on success, stores its file system in `*fs`.
    static nIOHandle* DoOpenHandle(const char* uri, nIOBaseFS** fs, bool read, bool write, bool append);
    /// The whole file. Empty, without a buffer, when it is missing, empty or cannot be read to its end.
    static nFileData FileLoad(const char* uri);
    /// 0 when the file cannot be opened.
    static std::uint32_t FileSize(const char* uri);
    /// Loads a file into the memory cache, in MEM2. False when it is there already, or is empty or unreadable.
    static bool Cache(const char* uri);
    /// Repairs the frame after a disc-error screen, if there was one. Call it at the end of every frame.
    static void handleDiscErrors();

    explicit nStream(nEndian::Endian byte_order = nEndian::Little) : byte_order(byte_order) {}
    nStream(const nStream&) = delete;
    nStream& operator=(const nStream&) = delete;
    ~nStream() { Close(); }

    /// Closes the file that was open, then opens `uri`.
    bool Open(const char* uri, bool read, bool write, bool append);
    bool OpenRead(const char* uri) { return Open(uri, true, false, false); }
    bool OpenWrite(const char* uri) { return Open(uri, false, true, false); }
    /// Like `Open`, on one file system alone: no prefixes, no cache, no queue.
    bool OpenOn(nIOBaseFS& filesystem, const char* path, bool read = true, bool write = false, bool append = false);
    /// True when nothing was open. The stream is closed even when the file system reports a failure.
    bool Close();
    bool IsOpen() const { return handle.Get() != nullptr; }

    /// Returns the number of bytes read.
    std::uint32_t Read(void* to, std::uint32_t count);
    /// Returns the number of bytes written.
    std::uint32_t Write(const void* from, std::uint32_t count);
    std::uint32_t Size() const;
    /// Counting from the end, the sign of `offset` depends on the file system.
    bool Seek(std::int64_t offset, SeekMode mode = SeekMode::Start);
    /// The result is always false and says nothing.
    bool Rewind();
    std::uint32_t Tell() const;

    /// Numbers in the stream's byte order; 0 when the file ends first.
    std::int8_t ReadS1();
    std::uint8_t ReadU1();
    std::uint16_t ReadU2();
    std::int32_t ReadS4();
    std::uint32_t ReadU4();

    /// These return the number of bytes written.
    std::uint32_t WriteU1(std::uint8_t value);
    std::uint32_t WriteS4(std::int32_t value);
    std::uint32_t WriteU4(std::uint32_t value);

private:
    template <typename T>
    T ReadNumber();
    template <typename T>
    std::uint32_t WriteNumber(T value);

    nEndian::Endian byte_order;
    nIOBaseFS* fs = nullptr; ///< Null when closed; alive for as long as the handle is.
    ntWeakRef<nIOHandle> handle;
};
