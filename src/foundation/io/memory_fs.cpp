/*
 * Keeps whole files in a map from path to buffer, with handles that refer straight to the map's
 * elements. `OpenDirect` decides whether a handle may write, and refuses writing while another
 * handle uses the file. So a file is never emptied under an open handle, and each position stays
 * within its file, which `Read` relies on. Handles must be closed before their files are deleted.
 */
#include "foundation/io/memory_fs.h"

#include "foundation/io/stream.h"

#include <algorithm>

namespace {

constexpr std::uint32_t initial_capacity = 4096;
constexpr std::uint32_t growth_margin = 8192;
// Also keeps the sums in `Reserve` within 32 bits: neither the margin nor growth by half can
// overflow from sizes up to this.
constexpr std::uint32_t max_file_size = INT32_MAX;
constexpr std::size_t overhead_per_file = 36;

struct MemoryHandle final : nIOHandle {
    MemoryHandle(nIOMemoryFile& file, std::uint32_t position, bool writable)
        : file(file), position(position), writable(writable)
    {
    }

    // Stays valid while other files are added, since an unordered map does not move its elements
    // when it rehashes.
    nIOMemoryFile& file;
    std::uint32_t position;
    const bool writable;
};

MemoryHandle* Own(nIOHandle* handle)
{
    return static_cast<MemoryHandle*>(handle);
}

/// Grows by half at least, so that a file written in small pieces costs linear time.
void Reserve(nIOMemoryFile& file, std::uint32_t needed)
{
    const std::uint32_t capacity = file.buffer.size();
    if (needed <= capacity)
        return;
    // The margin rules small files and the half large ones: capacity 4096 with 5000 needed gives
    // 13192, while 40000 with 40010 needed gives 60000.
    nFileData larger(std::max(needed + growth_margin, capacity + capacity / 2));
    std::copy_n(file.buffer.data(), file.size, larger.data());
    file.buffer = std::move(larger);
}

} // namespace

nIOHandle* nIOMemoryFS::OpenDirect(const char* path, bool read, bool write, bool append)
{
    if (!path || !(read || write))
        return nullptr;
    const auto found = files.find(path);
    const bool exists = found != files.end();
    // Even a reader blocks writing, because opening for writing may replace the buffer. The test
    // also applies when `read` is set along with `write`.
    if (exists && write && IsInUse(found->second))
        return nullptr;
    if (read)
        return exists ? AddHandle(std::make_unique<MemoryHandle>(found->second, 0, false)) : nullptr;

    nIOMemoryFile& file = files[path];
    if (!exists || !append)
        file = {nFileData(initial_capacity), 0};
    // The size is 0 for a new or emptied file, so only appending starts further in, at the end.
    return AddHandle(std::make_unique<MemoryHandle>(file, file.size, true));
}

std::uint32_t nIOMemoryFS::Read(nIOHandle* handle, void* to, std::uint32_t count)
{
    MemoryHandle* open = Own(handle);
    if (!open)
        return 0;
    // Cannot wrap, because the position never exceeds the size.
    count = std::min(count, open->file.size - open->position);
    std::copy_n(open->file.buffer.data() + open->position, count, static_cast<char*>(to));
    open->position += count;
    return count;
}

std::uint32_t nIOMemoryFS::Write(nIOHandle* handle, const void* from, std::uint32_t count)
{
    MemoryHandle* open = Own(handle);
    // Summed in 64 bits so that a huge count cannot slip under the limit. A write that would pass
    // it stores nothing at all.
    if (!open || !open->writable || std::uint64_t{open->position} + count > max_file_size)
        return 0;
    nIOMemoryFile& file = open->file;
    // May replace the buffer, so its address is taken only afterwards.
    Reserve(file, open->position + count);
    std::copy_n(static_cast<const char*>(from), count, file.buffer.data() + open->position);
    open->position += count;
    // Overwriting in the middle keeps the size: 20 bytes at position 10 of 100 move the position
    // to 30 and leave 100.
    file.size = std::max(file.size, open->position);
    return count;
}

bool nIOMemoryFS::FileExists(const char* path)
{
    return path && !files.empty() && files.contains(path);
}

std::uint32_t nIOMemoryFS::Size(nIOHandle* handle) const
{
    return handle ? Own(handle)->file.size : 0;
}

bool nIOMemoryFS::Seek(nIOHandle* handle, std::int64_t offset, SeekMode mode)
{
    MemoryHandle* open = Own(handle);
    if (!open)
        return false;
    // The archive counts the other way from the end; callers of both depend on it.
    const std::int64_t target =
        SeekTarget(mode == SeekMode::End ? -offset : offset, mode, open->position, open->file.size);
    // The end itself is allowed, and a refused seek leaves the position alone. In a file of 100
    // bytes, 10 from the end gives 90, and -1 from the end gives 101 and fails.
    if (target < 0 || target > open->file.size)
        return false;
    open->position = static_cast<std::uint32_t>(target);
    return true;
}

std::uint32_t nIOMemoryFS::Tell(nIOHandle* handle) const
{
    return handle ? Own(handle)->position : 0;
}

bool nIOMemoryFS::ImportFile(const char* path)
{
    if (!path || FileExists(path))
        return false;
    nFileData content = nStream::FileLoad(path);
    // Taken before the content is moved away, which sets its size to 0.
    const std::uint32_t size = content.size();
    return size != 0 && files.emplace(path, nIOMemoryFile{std::move(content), size}).second;
}

void nIOMemoryFS::DropContent()
{
    // Must come first, since handles hold references to the files.
    CloseAllHandles();
    files.clear();
}

std::size_t nIOMemoryFS::MemoryFootprint() const
{
    std::size_t total = 0;
    // Counts capacity, not content: a newly created file adds 4096 + 36 = 4132.
    for (const auto& [name, file] : files)
        total += file.buffer.size() + overhead_per_file;
    return total;
}

bool nIOMemoryFS::IsInUse(const nIOMemoryFile& file) const
{
    const auto& open = GetHandles();
    // Compares addresses, which identify a file because each has one element in the map.
    return std::any_of(open.begin(), open.end(), [&](const auto& handle) { return &Own(handle.get())->file == &file; });
}
