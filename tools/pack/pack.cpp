#include "pack/pack.h"

#include "foundation/core/scope.h"
#include "foundation/io/archive.h"
#include "pack/output_folder.h"
#include "platform/dvd/dvd.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Failure = std::optional<std::string>;

/// A file of the disc, and the name it has until both are complete.
struct DiscFile {
    const char* name;
    const char* draft_name;
};

constexpr DiscFile archive_file{"kestrova.nac", "kestrova.nac.part"};
constexpr DiscFile index_file{"kestrova.idx", "kestrova.idx.part"};
constexpr DiscFile disc_files[] = {archive_file, index_file};

constexpr int compression_level = 9;
/// The drive's units, so that reading an entry starts on an offset that it can address.
constexpr int field_alignment = dvd_offset_unit;
constexpr int end_alignment = dvd_transfer_unit;

std::string Complain(const fs::path& path, std::string_view problem)
{
    return path.string().append(": ").append(problem);
}

/// The index keeps names in NML strings, which cannot hold everything; and the runtime turns backslashes into '/'.
bool IsUsableName(std::string_view name)
{
    const auto is_usable = [](unsigned char c) { return c >= ' ' && c != '"' && c != '\\'; };
    return std::all_of(name.begin(), name.end(), is_usable);
}

/// Formats that are compressed already are stored raw, and can then be read in place.
int GetCompressionLevel(const fs::path& name)
{
    const fs::path extension = name.extension();
    const bool compressed = extension == ".ogg" || extension == ".jpg" || extension == ".jpeg" || extension == ".png";
    return compressed ? nArchive::store_raw : compression_level;
}

/// A disc inside the folder would be packed into the next one.
bool IsWithin(const fs::path& inner, const fs::path& outer)
{
    std::error_code error;
    const fs::path relative = fs::relative(fs::absolute(inner, error), outer, error);
    return !relative.empty() && *relative.begin() != "..";
}

/// The outermost folder that creating `folder` would add; empty when it exists.
fs::path FindFirstMissing(const fs::path& folder)
{
    std::error_code error;
    fs::path missing;
    for (fs::path at = folder; !at.empty() && fs::symlink_status(at, error).type() == fs::file_type::not_found;
         at = at.parent_path())
        missing = at;
    return missing;
}

Failure ListFiles(const fs::path& folder, std::vector<std::string>& names)
{
    std::error_code error;
    fs::path current = folder;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::follow_directory_symlink, error);
    for (; !error && walk != fs::end(walk); walk.increment(error)) {
        current = walk->path();
        if (walk->is_directory(error))
            continue;
        if (!walk->is_regular_file(error))
            return Complain(current, "not a regular file");
        const std::string& name = names.emplace_back(current.lexically_relative(folder).generic_string());
        if (name.size() > nArchive::max_name_length)
            return Complain(current, "the name is too long");
        if (!IsUsableName(name))
            return Complain(current, "a name cannot hold quotes, backslashes or control characters");
    }
    if (error)
        return Complain(current, error.message());
    std::sort(names.begin(), names.end());
    return std::nullopt;
}

Failure AddFile(nArchive& archive, const fs::path& folder, const std::string& name)
{
    const fs::path path = folder / name;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > INT32_MAX)
        return Complain(path, error ? error.message() : "a file must be smaller than 2 GiB");

    nFileData content(static_cast<std::uint32_t>(size));
    if (!std::ifstream(path, std::ios::binary).read(content.data(), content.size()))
        return Complain(path, "cannot be read");
    if (!archive.MemoryBlockWrite(name.c_str(), content.data(), content.size(), GetCompressionLevel(name)))
        return Complain(path, "cannot be added: the medium is full or the archive has reached 4 GiB");
    return std::nullopt;
}

Failure WriteDrafts(const fs::path& folder, const std::vector<std::string>& names, const fs::path& disc)
{
    OutputFolder output(disc);
    const ntScopedValue<nIOBaseFS*> mount(nStream::default_fs, &output);
    nArchive archive;
    archive.field_alignment = field_alignment;
    archive.end_alignment = end_alignment;
    if (!archive.CreateNew(archive_file.draft_name))
        return Complain(disc / archive_file.name, "cannot be created");

    for (const std::string& name : names) {
        if (Failure failure = AddFile(archive, folder, name))
            return failure;
    }
    if (!archive.GetIndex().Save(index_file.draft_name))
        return Complain(disc / index_file.name, "cannot be written");
    if (!archive.Close())
        return Complain(disc / archive_file.name, "cannot be written");
    return std::nullopt;
}

Failure PublishDrafts(const fs::path& disc)
{
    std::error_code error;
    // Found out beforehand, or the archive would be replaced and its index not.
    for (const DiscFile& file : disc_files) {
        if (fs::is_directory(disc / file.name, error))
            return Complain(disc / file.name, "is a folder");
    }
    for (const DiscFile& file : disc_files) {
        fs::rename(disc / file.draft_name, disc / file.name, error);
        if (error)
            return Complain(disc / file.name, error.message());
    }
    return std::nullopt;
}

/// Removes the drafts, then the folders from `disc` up to `first_created` as far as they are empty.
void CleanUp(const fs::path& disc, const fs::path& first_created)
{
    std::error_code ignored;
    for (const DiscFile& file : disc_files)
        fs::remove(disc / file.draft_name, ignored);
    for (fs::path at = disc; !first_created.empty() && at != first_created.parent_path(); at = at.parent_path())
        fs::remove(at, ignored);
}

} // namespace

std::optional<std::string> PackDisc(const fs::path& folder, const fs::path& disc)
{
    std::vector<std::string> names;
    if (Failure failure = ListFiles(folder, names))
        return failure;
    if (IsWithin(disc, folder))
        return Complain(disc, "the disc cannot lie inside the folder that is packed");

    const fs::path first_created = FindFirstMissing(disc);
    std::error_code error;
    fs::create_directories(disc, error);
    Failure failure = error ? Complain(disc, error.message()) : WriteDrafts(folder, names, disc);
    if (!failure)
        failure = PublishDrafts(disc);
    if (failure)
        CleanUp(disc, first_created);
    return failure;
}
