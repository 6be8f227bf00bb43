#include "pack/pack.h"

#include "foundation/core/scope.h"
#include "foundation/io/archive.h"
#include "pack/output_folder.h"
#include "platform/dvd/dvd.h"
#include "platform/host/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using console::HostFile;

namespace {

using Failure = std::optional<std::string>;

constexpr const char* archive_name = "kestrova.nac";
constexpr const char* index_name = "kestrova.idx";
constexpr const char* disc_names[] = {archive_name, index_name};
/// Where the new files are written in the disc folder before they are put in place, and where the old index waits
/// meanwhile. The names are fixed, so that what a stopped packer left is taken up by the next one, not piled up.
constexpr const char* archive_draft = ".kestrova.nac.new";
constexpr const char* index_draft = ".kestrova.idx.new";
constexpr const char* index_set_aside = ".kestrova.idx.old";
constexpr const char* draft_names[] = {archive_draft, index_draft, index_set_aside};
/// The file in the disc folder that its packers lock to take turns.
constexpr const char* turn_name = ".kestrova-pack";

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
    if (!archive.CreateNew(archive_draft))
        return Complain(disc / archive_name, "cannot be created");

    for (const std::string& name : names) {
        if (Failure failure = AddFile(archive, folder, name))
            return failure;
    }
    if (!archive.GetIndex().Save(index_draft))
        return Complain(disc / index_name, "cannot be written");
    if (!archive.Close())
        return Complain(disc / archive_name, "cannot be written");
    return std::nullopt;
}

/// Makes the folders on the way to `disc`, and the disc folder itself, one by one. `made` gets those that were not
/// there, the outermost first.
Failure MakeFolders(const fs::path& disc, std::vector<fs::path>& made)
{
    fs::path at;
    for (const fs::path& part : disc) {
        at /= part;
        if (mkdir(at.c_str(), 0777) == 0)
            made.push_back(at);
        else if (errno != EEXIST)
            return Complain(at, std::strerror(errno));
    }
    return std::nullopt;
}

/// The disc folder, open for the calls that name files in it. A folder that may be searched but not read is still
/// reached, though it then cannot be synced.
Failure OpenDisc(const fs::path& disc, HostFile& folder)
{
    if (!folder.Open(disc, O_RDONLY | O_DIRECTORY) && errno == EACCES)
        folder.Open(disc, O_PATH | O_DIRECTORY);
    if (folder.IsOpen())
        return std::nullopt;
    if (errno == ENOTDIR)
        return Complain(disc, "is no folder");
    std::error_code error;
    if (errno == ENOENT && fs::is_symlink(fs::symlink_status(disc, error)))
        return Complain(disc, "is a link to nothing");
    return Complain(disc, std::strerror(errno));
}

/// This packer's turn at one disc folder, for as long as it lives: the lock of a file of the packers' own in it, which
/// no other program takes. The file is removed while still locked, so that nothing is left beside the disc; a packer
/// that was waiting on it then finds it gone and takes the next one.
class Turn {
public:
    explicit Turn(const HostFile& folder) : folder(folder) {}
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn()
    {
        if (file.IsOpen())
            unlinkat(folder.GetDescriptor(), turn_name, 0);
    }

    /// Waits for the turn. Without the lock the packer does not go on, so what keeps it from the lock is the failure.
    Failure Take(const fs::path& disc)
    {
        for (;;) {
            HostFile opened;
            if (!opened.OpenIn(folder, turn_name, O_RDONLY | O_CREAT | O_NOFOLLOW, turn_mode))
                return CannotTake(disc);
            // Whatever this packer's umask, so that the others who may write the folder can open the file to lock
            // it, even where this one is stopped and leaves it. Another's file keeps the mode that it has.
            fchmod(opened.GetDescriptor(), turn_mode);
            if (!opened.Lock())
                return CannotTake(disc);
            if (StillNamed(opened)) {
                file = std::move(opened);
                return std::nullopt;
            }
        }
    }

private:
    Failure CannotTake(const fs::path& disc) const
    {
        const int failure = errno;
        std::string problem = std::string("packers take turns by a lock on ") + turn_name +
                              " in the disc folder, which cannot be taken: " + std::strerror(failure);
        struct stat status {};
        if (failure == EACCES && fstatat(folder.GetDescriptor(), turn_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
            problem += std::string("; ") + turn_name +
                       " is there, but this user may not open it: its owner can let others read it (chmod a+r)";
        return Complain(disc, problem);
    }

    /// Whether the locked file is still the one of that name, rather than one that the packer before removed.
    bool StillNamed(const HostFile& locked) const
    {
        struct stat held {};
        struct stat named {};
        return fstat(locked.GetDescriptor(), &held) == 0 &&
               fstatat(folder.GetDescriptor(), turn_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
               held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }

    static constexpr mode_t turn_mode = 0644; ///< So that the disc's other packers may open it too.
    const HostFile& folder;                   ///< Owned by the caller, and open for longer than the turn.
    HostFile file;
};

/// Removes the files that a packer writes before it puts them in place, left by this one or by a stopped one.
void RemoveDrafts(const HostFile& folder)
{
    for (const char* name : draft_names)
        unlinkat(folder.GetDescriptor(), name, 0);
}

/// So that a power cut after the files are in place cannot leave them empty or unnamed. A file system that does not
/// sync what it is asked to gives EINVAL.
bool Sync(const HostFile& file)
{
    return file.Sync() || errno == EINVAL;
}

/// Syncs the names in the disc folder. It is open only for reaching files where this user may search it but not read
/// it, and that descriptor cannot sync it: the folder is then opened again for reading, and where that is refused too
/// the pack says so and ends as it would, since its files are in place.
Failure SyncFolder(const HostFile& folder, const fs::path& disc, std::FILE* warnings)
{
    if (Sync(folder))
        return std::nullopt;
    if (errno != EBADF)
        return Complain(disc, std::strerror(errno));
    HostFile readable;
    if (readable.OpenIn(folder, ".", O_RDONLY | O_DIRECTORY))
        return Sync(readable) ? std::nullopt : Failure(Complain(disc, std::strerror(errno)));
    const std::string why = std::strerror(errno);
    const std::string problem = "the disc's files are in place, but the folder could not be synced, so that a power "
                                "cut soon after may lose their names: ";
    std::fprintf(warnings, "kestrova-pack: %s\n", Complain(disc, problem + why).c_str());
    return std::nullopt;
}

Failure SyncDrafts(const HostFile& folder, const fs::path& disc)
{
    for (const auto& [draft, name] : {std::pair{archive_draft, archive_name}, std::pair{index_draft, index_name}}) {
        HostFile file;
        if (!file.OpenIn(folder, draft, O_RDONLY | O_NOFOLLOW) || !Sync(file))
            return Complain(disc / name, std::string("cannot be written: ") + std::strerror(errno));
    }
    return std::nullopt;
}

/// Found out before anything is put in place, or the archive would be replaced and its index not.
Failure FindFolderInTheWay(const HostFile& folder, const fs::path& disc)
{
    for (const char* name : disc_names) {
        struct stat status {};
        if (fstatat(folder.GetDescriptor(), name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode))
            return Complain(disc / name, "is a folder");
    }
    return std::nullopt;
}

/// Puts the new files in place of the old, one after the other. The old index is set aside first, so that a pack
/// stopped before the end leaves a disc without an index, which the program refuses, and never the new archive with
/// the old index, which it would read wrongly. Once the new archive is in, the old index is not put back.
Failure PutInPlace(const HostFile& folder, const fs::path& disc, std::FILE* warnings)
{
    if (Failure failure = FindFolderInTheWay(folder, disc))
        return failure;
    const int at = folder.GetDescriptor();
    const bool had_index = renameat(at, index_name, at, index_set_aside) == 0;
    if (!had_index && errno != ENOENT)
        return Complain(disc / index_name, std::strerror(errno));
    if (renameat(at, archive_draft, at, archive_name) != 0) {
        const int failure = errno;
        if (had_index)
            renameat(at, index_set_aside, at, index_name);
        return Complain(disc / archive_name, std::strerror(failure));
    }
    if (renameat(at, index_draft, at, index_name) != 0)
        return Complain(disc / index_name, std::strerror(errno));
    return SyncFolder(folder, disc, warnings);
}

/// Packs into a disc folder that is there, taking turns with the other packers of it.
Failure PackInto(const fs::path& folder, const std::vector<std::string>& names, const fs::path& disc,
                 std::FILE* warnings)
{
    HostFile place;
    if (Failure failure = OpenDisc(disc, place))
        return failure;
    Turn turn(place);
    if (Failure failure = turn.Take(disc))
        return failure;
    RemoveDrafts(place);
    Failure failure = WriteDrafts(folder, names, disc);
    if (!failure)
        failure = SyncDrafts(place, disc);
    if (!failure)
        failure = PutInPlace(place, disc, warnings);
    RemoveDrafts(place);
    return failure;
}

} // namespace

std::optional<std::string> PackDisc(const fs::path& folder, const fs::path& disc, std::FILE* warnings)
{
    std::vector<std::string> names;
    if (Failure failure = ListFiles(folder, names))
        return failure;
    if (IsWithin(disc, folder))
        return Complain(disc, "the disc cannot lie inside the folder that is packed");

    std::vector<fs::path> made;
    Failure failure = MakeFolders(disc, made);
    if (!failure)
        failure = PackInto(folder, names, disc, warnings);
    if (failure) {
        for (auto folder_made = made.rbegin(); folder_made != made.rend(); ++folder_made)
            rmdir(folder_made->c_str());
    }
    return failure;
}
