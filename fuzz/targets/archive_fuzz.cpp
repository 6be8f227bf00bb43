#include "foundation/io/archive_fs.h"
#include "harness.h"
#include "support/foundation/memory_files.h"

namespace {

/// Parts the index from the archive behind it. Without it, all of the input is an archive that has no index.
constexpr std::string_view separator = "<<<<";

void ReadEntry(nIOArchiveFS& archive, const char* name)
{
    nStream file;
    if (!file.OpenOn(archive, name))
        return;
    std::vector<char> bytes(file.Size());
    Require(file.Read(bytes.data(), file.Size()) == file.Size());
    file.Seek(file.Size() / 2);
    file.Read(bytes.data(), file.Size());
}

} // namespace

void Fuzz(std::string_view input)
{
    MemoryFiles files;
    if (const std::size_t end = input.find(separator); end != std::string_view::npos) {
        files.Put("index", input.substr(0, end));
        input.remove_prefix(end + separator.size());
    }
    files.Put("archive", input);

    const char* index = files.Has("index") ? "index" : nullptr;
    nArchive listing;
    nIOArchiveFS archive;
    if (listing.OpenRead("archive", index) && archive.Connect("archive", index))
        for (const nArchiveEntry& entry : listing.GetIndex().GetEntries())
            ReadEntry(archive, entry.name.c_str());
}
