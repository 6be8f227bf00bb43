/*
 * Each file opened here is a std::ofstream inside an OutputHandle, which also counts the bytes
 * written. That count serves as both size and position, since writing only moves forward. A failed
 * write stays recorded in the stream, so Close reports it too.
 */
#include "pack/output_folder.h"

#include <fstream>

namespace {

struct OutputHandle final : nIOHandle {
    std::ofstream file;
    std::uint32_t size = 0;
};

OutputHandle* Own(nIOHandle* handle)
{
    return static_cast<OutputHandle*>(handle);
}

} // namespace

nIOHandle* OutputFolder::OpenDirect(const char* path, bool read, bool write, bool append)
{
    if (!path || read || !write || append)
        return nullptr;
    auto handle = std::make_unique<OutputHandle>();
    handle->file.open(folder / path, std::ios::binary);
    return handle->file ? AddHandle(std::move(handle)) : nullptr;
}

std::uint32_t OutputFolder::Write(nIOHandle* handle, const void* from, std::uint32_t count)
{
    if (!handle || !Own(handle)->file.write(static_cast<const char*>(from), count))
        return 0;
    Own(handle)->size += count;
    return count;
}

std::uint32_t OutputFolder::Size(nIOHandle* handle) const
{
    return handle ? Own(handle)->size : 0;
}

bool OutputFolder::Close(nIOHandle* handle)
{
    if (!IsOpenHandle(handle))
        return false;
    Own(handle)->file.close();
    const bool complete = !Own(handle)->file.fail();
    // The base Close stands first, so that it runs even when the last bytes could not be flushed.
    return nIOBaseFS::Close(handle) && complete;
}
