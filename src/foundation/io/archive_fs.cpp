/*
 * Presents one archive as files with handles. A read handle refers to its entry in the archive's
 * index and keeps its own position, while a write handle holds just a path until its single write
 * creates the entry. Reads of raw entries go to the shared archive stream; those of compressed
 * ones come from memory.
 */
#include "foundation/io/archive_fs.h"

#include "foundation/system/log.h"

#include <algorithm>

namespace {

constexpr int compression_level = 6;

struct ArchiveHandle final : nIOHandle {
    nString path;
    const nArchiveEntry* entry = nullptr; ///< For a write handle, null until it is written to.
    std::uint32_t position = 0;
    nFileData inflated; ///< The content of a compressed entry.
};

// The cast is unchecked, so the handle must be one that OpenDirect made here. Null stays null.
ArchiveHandle* Own(nIOHandle* handle)
{
    return static_cast<ArchiveHandle*>(handle);
}

} // namespace

bool nIOArchiveFS::Connect(const char* archive_path, const char* index_path, bool write, nStream* stream, bool verbose)
{
    // The handles go first, because they point to index entries that closing the archive clears.
    CloseAllHandles();
    archive.Close();
    LOG_HEADING << "Filesystem connecting to archive '" << archive_path << "'...";
    archive.verbose = verbose;
    return write ? archive.CreateNew(archive_path, stream) : archive.OpenRead(archive_path, index_path, stream);
}

nIOHandle* nIOArchiveFS::OpenDirect(const char* path, bool read, bool write, bool append)
{
    if (!path || !CheckMode(read, write, append))
        return nullptr;
    auto handle = std::make_unique<ArchiveHandle>();
    handle->path = path;
    if (!read)
        return AddHandle(std::move(handle));

    handle->entry = archive.GetIndex().FindEntry(path);
    if (!handle->entry)
        return nullptr;
    // Inflating the whole entry now lets Seek and Read move freely in it, as a zlib stream cannot
    // simply be entered in the middle.
    if (handle->entry->method == nArchiveEntry::Method::Zlib) {
        handle->inflated = nFileData(handle->entry->length);
        if (!archive.FileRead(path, handle->inflated.data()))
            return nullptr;
    }
    return AddHandle(std::move(handle));
}

std::uint32_t nIOArchiveFS::Read(nIOHandle* handle, void* to, std::uint32_t count)
{
    ArchiveHandle* open = Own(handle);
    if (!open || !open->entry || archive.IsWriting())
        return 0;
    // Read and Seek keep the position within the length, so the difference cannot wrap. With
    // length 100 and position 90, a count of 50 becomes 10.
    count = std::min(count, open->entry->length - open->position);
    if (open->entry->method == nArchiveEntry::Method::Zlib)
        std::copy_n(open->inflated.data() + open->position, count, static_cast<char*>(to));
    else
        count = archive.ReadStored(*open->entry, open->position, to, count);
    open->position += count;
    return count;
}

std::uint32_t nIOArchiveFS::Write(nIOHandle* handle, const void* from, std::uint32_t count)
{
    ArchiveHandle* open = Own(handle);
    if (!open || open->entry)
        return 0;
    if (!archive.MemoryBlockWrite(open->path.c_str(), from, count, compression_level)) {
        LOG_ERROR << "Failed to compress data to archive.";
        return 0;
    }
    // Gives the handle its size and blocks a second write. After a failed write the entry stays
    // null.
    open->entry = archive.GetIndex().FindEntry(open->path.c_str());
    return count;
}

bool nIOArchiveFS::FileExists(const char* path)
{
    return archive.GetIndex().FindEntry(path) != nullptr;
}

std::uint32_t nIOArchiveFS::Size(nIOHandle* handle) const
{
    return handle && Own(handle)->entry ? Own(handle)->entry->length : 0;
}

bool nIOArchiveFS::Seek(nIOHandle* handle, std::int64_t offset, SeekMode mode)
{
    ArchiveHandle* open = Own(handle);
    if (!open || !open->entry || archive.IsWriting())
        return false;
    const std::int64_t target = SeekTarget(offset, mode, open->position, open->entry->length);
    // The end itself is allowed; a read from there returns 0 bytes.
    if (target < 0 || target > open->entry->length)
        return false;
    open->position = static_cast<std::uint32_t>(target);
    return true;
}

std::uint32_t nIOArchiveFS::Tell(nIOHandle* handle) const
{
    // A write handle stays at 0, as Write does not move the position.
    return handle ? Own(handle)->position : 0;
}

bool nIOArchiveFS::Close(nIOHandle* handle)
{
    const bool closed = nIOBaseFS::Close(handle);
    // The handle may be stale, so its path is not to be had.
    if (handle && !closed)
        LOG_ERROR << "Trying to close a handle (?) that was not opened on this file system.";
    return closed;
}

bool nIOArchiveFS::CheckMode(bool read, bool write, bool append) const
{
    // Asking for reading and writing at once fails in either mode, since one of the first two
    // tests catches it.
    if (read && archive.IsWriting())
        LOG_ERROR << "Cannot create read handle (r/w mode error).";
    else if (write && !archive.IsWriting())
        LOG_ERROR << "Cannot create write handle (r/w mode error).";
    else if (append)
        LOG_ERROR << "Append mode is not supported.";
    else
        return true;
    return false;
}
