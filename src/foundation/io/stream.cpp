/*
 * Picks a file system for a uri, opens a handle there and sends the stream's later operations
 * through that handle. The uri is split into a file system and a path, the candidates are tried in
 * order, and the one that succeeds is kept beside its handle. Reads, writes and queries check the
 * handle first, then forward to that file system. The default file system, the cache and the queue
 * are static, so a change to them affects the next open of every stream.
 */
#include "foundation/io/stream.h"

#include "foundation/core/byte_order.h"
#include "foundation/core/scope.h"
#include "foundation/io/disc_fs.h"
#include "foundation/io/memory_fs.h"
#include "foundation/io/nand_fs.h"
#include "foundation/memory/memory.h"
#include "foundation/system/log.h"

namespace {

constexpr std::string_view disc_prefix = "disc:";
constexpr std::string_view nand_prefix = "nand:";

nIODiskFS default_disc_fs;
nIONandFS default_nand_fs;

std::endian ToStandard(nEndian::Endian order)
{
    return order == nEndian::Big ? std::endian::big : std::endian::little;
}

/// Offers `attempt` the file system that `uri` selects and then, for a uri without a prefix, the queued ones.
/// Returns the first on which it succeeds, or null.
template <typename Attempt>
nIOBaseFS* TryFilesystems(const char* uri, bool use_queue, Attempt attempt)
{
    if (!uri)
        return nullptr;
    nIOBaseFS* fs = nullptr;
    const char* path = nullptr;
    const bool has_prefix = nStream::DispatchURI(uri, &fs, &path);
    if (attempt(*fs, path))
        return fs;
    // A prefix names one file system, so a failure there is final. Without one, `path` is still
    // the whole uri, and the queued file systems get it unchanged.
    if (has_prefix || !use_queue)
        return nullptr;

    for (nIOBaseFS* queued : nStream::fs_queue) {
        if (attempt(*queued, path))
            return queued;
    }
    return nullptr;
}

} // namespace

// `constinit` sets the pointer before any dynamic initialiser runs, so static objects in other
// source files never find it null.
constinit nIOBaseFS* nStream::default_fs = &default_disc_fs;
nIOMemoryFS nStream::memory_cache;
ntLinkedList<nIOBaseFS*> nStream::fs_queue;

bool nStream::DispatchURI(const char* uri, nIOBaseFS** fs, const char** path)
{
    if (!uri || !fs || !path)
        return false;
    const auto select = [&](nIOBaseFS* selected, std::string_view prefix) {
        if (!std::string_view(uri).starts_with(prefix))
            return false;
        *fs = selected;
        *path = uri + prefix.size();
        return true;
    };
    // The empty prefix matches every uri, so this preselects the default file system and the whole
    // uri. A known prefix then overwrites both: "nand:a/b" gives the flash and "a/b", while "a/b"
    // keeps the default and returns false.
    select(default_fs, "");
    return select(&default_disc_fs, disc_prefix) || select(&default_nand_fs, nand_prefix);
}

void nStream::SetDefaultFilesystem(nIOBaseFS* fs)
{
    default_fs = fs ? fs : &default_disc_fs;
}

nIOBaseFS* nStream::GetSaveFilesystem()
{
    return &default_nand_fs;
}

bool nStream::TestFileExists(const char* uri)
{
    return TryFilesystems(uri, true, [](nIOBaseFS& tried, const char* path) { return tried.FileExists(path); }) !=
           nullptr;
}

bool nStream::LocateFile(nString& path)
{
    return default_fs->LocateFile(path) || fs_queue.FindIf([&](nIOBaseFS* queued) { return queued->LocateFile(path); });
}

nIOHandle* nStream::DoOpenHandle(const char* uri, nIOBaseFS** fs, bool read, bool write, bool append)
{
    // The cache is asked before the uri is split, so "disc:a" and "a" are separate entries, and
    // caching one does not serve the other.
    if (read && memory_cache.FileExists(uri)) {
        *fs = &memory_cache;
        return memory_cache.OpenDirect(uri, true, false, false);
    }

    nIOHandle* opened = nullptr;
    const auto open = [&](nIOBaseFS& tried, const char* path) {
        opened = tried.Open(path, read, write, append);
        return opened != nullptr;
    };
    // `read` doubles as `use_queue`: a file opened only for writing is tried on a single file
    // system and never lands on a queued one. On failure `*fs` is left as it was.
    if (nIOBaseFS* owner = TryFilesystems(uri, read, open))
        *fs = owner;
    return opened;
}

nFileData nStream::FileLoad(const char* uri)
{
    nStream file;
    const std::uint32_t size = file.OpenRead(uri) ? file.Size() : 0;
    if (size == 0)
        return {};
    nFileData content(size);
    // A short read discards the buffer, so callers never see a partly filled one. The destructor
    // of `file` closes the handle on each way out.
    if (file.Read(content.data(), size) != size)
        return {};
    return content;
}

std::uint32_t nStream::FileSize(const char* uri)
{
    nStream file;
    return file.OpenRead(uri) ? file.Size() : 0;
}

bool nStream::Cache(const char* uri)
{
    // Must stay in scope during the import, so that what it takes from the system allocator comes
    // from MEM2.
    const ntScopedValue<nAllocator*> in_mem2(System::system_allocator, &Wii::MEM2_allocator);
    const bool imported = memory_cache.ImportFile(uri);
    LOG_INFO << "Caching file " << uri << ", memory consumption = " << memory_cache.MemoryFootprint() << "...";
    return imported;
}

void nStream::handleDiscErrors()
{
    default_disc_fs.RepairFrame();
}

bool nStream::Open(const char* uri, bool read, bool write, bool append)
{
    // Closing first also resets `fs`. `DoOpenHandle` does not touch it on failure, and a stale
    // pointer beside a null handle would make the next `Close` report an error.
    Close();
    handle = DoOpenHandle(uri, &fs, read, write, append);
    return IsOpen();
}

bool nStream::OpenOn(nIOBaseFS& filesystem, const char* path, bool read, bool write, bool append)
{
    Close();
    handle = filesystem.Open(path, read, write, append);
    fs = IsOpen() ? &filesystem : nullptr;
    return IsOpen();
}

bool nStream::Close()
{
    if (!fs)
        return true;
    // `fs` can be set while the weak handle is already null, because the file system dropped it.
    // That counts as a failed close, and the handle is not passed on.
    const bool closed = IsOpen() && fs->Close(handle);
    if (!closed)
        LOG_ERROR << "File system failed to close handle.";
    fs = nullptr;
    handle = nullptr;
    return closed;
}

std::uint32_t nStream::Read(void* to, std::uint32_t count)
{
    return IsOpen() ? fs->Read(handle, to, count) : 0;
}

std::uint32_t nStream::Write(const void* from, std::uint32_t count)
{
    return IsOpen() ? fs->Write(handle, from, count) : 0;
}

std::uint32_t nStream::Size() const
{
    return IsOpen() ? fs->Size(handle) : 0;
}

bool nStream::Seek(std::int64_t offset, SeekMode mode)
{
    return IsOpen() && fs->Seek(handle, offset, mode);
}

bool nStream::Rewind()
{
    return IsOpen() && fs->Rewind(handle);
}

std::uint32_t nStream::Tell() const
{
    return IsOpen() ? fs->Tell(handle) : 0;
}

template <typename T>
T nStream::ReadNumber()
{
    std::uint8_t bytes[sizeof(T)];
    // The bytes 01 02 read as 258 in big-endian order and as 513 in little-endian order. A 0 may
    // be a stored value or a short read.
    return Read(bytes, sizeof(T)) == sizeof(T) ? LoadBytes<T>(bytes, ToStandard(byte_order)) : 0;
}

// `T` is deduced from the argument, so the parameter type of each public writer decides how many
// bytes go out.
template <typename T>
std::uint32_t nStream::WriteNumber(T value)
{
    std::uint8_t bytes[sizeof(T)];
    StoreBytes<T>(bytes, value, ToStandard(byte_order));
    return Write(bytes, sizeof(T));
}

std::int8_t nStream::ReadS1()
{
    return ReadNumber<std::int8_t>();
}

std::uint8_t nStream::ReadU1()
{
    return ReadNumber<std::uint8_t>();
}

std::uint16_t nStream::ReadU2()
{
    return ReadNumber<std::uint16_t>();
}

std::int32_t nStream::ReadS4()
{
    return ReadNumber<std::int32_t>();
}

std::uint32_t nStream::ReadU4()
{
    return ReadNumber<std::uint32_t>();
}

std::uint32_t nStream::WriteU1(std::uint8_t value)
{
    return WriteNumber(value);
}

std::uint32_t nStream::WriteS4(std::int32_t value)
{
    return WriteNumber(value);
}

std::uint32_t nStream::WriteU4(std::uint32_t value)
{
    return WriteNumber(value);
}
