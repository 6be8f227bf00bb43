/*
 * Keeps the list of open handles and the path search that concrete file systems share. A derived
 * class creates a handle in `OpenDirect` and passes it to `AddHandle`; `Close` removes and
 * destroys it. `Open` goes through `OpenDirect` first and turns to `LocateFile` and the shared
 * `path_list` only for reading.
 */
#include "foundation/io/base_fs.h"

#include <algorithm>

namespace {

/// Searches from the back, since the handle opened last is usually the first to be closed.
auto FindHandle(const std::vector<std::unique_ptr<nIOHandle>>& handles, const nIOHandle* wanted)
{
    return std::find_if(handles.rbegin(), handles.rend(), [wanted](const auto& open) { return open.get() == wanted; });
}

} // namespace

ntLinkedList<nString> nIOBaseFS::path_list;

bool nIOBaseFS::Rewind(nIOHandle* handle)
{
    Seek(handle, 0, SeekMode::Start);
    return false;
}

bool nIOBaseFS::Close(nIOHandle* handle)
{
    const auto found = FindHandle(handles, handle);
    if (found == handles.crend())
        return false;
    // The base of a reverse iterator lies one past its element: for the last of three handles it
    // is the end, and one step back gives index 2.
    handles.erase(std::prev(found.base()));
    return true;
}

bool nIOBaseFS::CloseAllHandles()
{
    // By index, because a handle that fails to close stays in the list.
    for (std::size_t i = handles.size(); i-- > 0;)
        Close(handles[i].get());
    return true;
}

nIOHandle* nIOBaseFS::Open(const char* path, bool read, bool write, bool append)
{
    if (nIOHandle* handle = OpenDirect(path, read, write, append))
        return handle;
    // A copy, because `LocateFile` rewrites its argument.
    nString located = path;
    return read && LocateFile(located) ? OpenDirect(located.c_str(), read, write, append) : nullptr;
}

bool nIOBaseFS::LocateFile(nString& path)
{
    if (!path.FileCleanName())
        return false;
    if (FileExists(path.c_str()))
        return true;

    // The order of the list decides: the first directory that has the file wins. When none has,
    // `path` keeps its cleaned form.
    for (const nString& directory : path_list) {
        nString candidate = nString::Format("%s/%s", directory.View().data(), path.c_str()).CleanPath();
        if (FileExists(candidate.c_str())) {
            path = std::move(candidate);
            return true;
        }
    }
    return false;
}

bool nIOBaseFS::StripSearchPath(nString& path)
{
    if (path.IsEmpty())
        return false;
    path.FileCleanName();

    for (const nString& directory : path_list) {
        if (path.View().starts_with(directory.View())) {
            // Cuts exactly the directory's own length, so a directory of five characters removes
            // the first five of the path.
            path = path.c_str() + directory.Len();
            return true;
        }
    }
    return false;
}

std::int64_t nIOBaseFS::SeekTarget(std::int64_t offset, SeekMode mode, std::uint32_t position, std::uint32_t size)
{
    // Signed 64-bit results let callers see a target outside the file: position 10 with offset -20
    // gives -10. From the end, size 100 with offset -10 gives 90.
    switch (mode) {
    case SeekMode::Start: return offset;
    case SeekMode::Current: return position + offset;
    case SeekMode::End: return size + offset;
    }
    return position;
}

nIOHandle* nIOBaseFS::AddHandle(std::unique_ptr<nIOHandle> handle)
{
    // The list may reallocate as it grows, but the handle itself stays put, so the pointer holds
    // until the handle is closed.
    return handles.emplace_back(std::move(handle)).get();
}

bool nIOBaseFS::IsOpenHandle(const nIOHandle* handle) const
{
    return FindHandle(handles, handle) != handles.crend();
}
