#include "pack/pack.h"

#include "foundation/core/scope.h"
#include "foundation/io/archive.h"
#include "pack/output_folder.h"
#include "platform/dvd/dvd.h"

#include <fcntl.h>
#include <sys/file.h>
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

/// A file descriptor that is closed, and so unlocked, with its owner.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : descriptor(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(descriptor, other.descriptor);
        return *this;
    }
    ~Descriptor()
    {
        if (descriptor >= 0)
            close(descriptor);
    }

    int Get() const { return descriptor; }

private:
    int descriptor;
};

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
Failure OpenDisc(const fs::path& disc, Descriptor& folder)
{
    folder = Descriptor(open(disc.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0 && errno == EACCES)
        folder = Descriptor(open(disc.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0)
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
    explicit Turn(int folder) : folder(folder) {}
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn()
    {
        if (file.Get() >= 0)
            unlinkat(folder, turn_name, 0);
    }

    /// Waits for the turn. Without the lock the packer does not go on, so what keeps it from the lock is the failure.
    Failure Take(const fs::path& disc)
    {
        for (;;) {
            Descriptor opened(openat(folder, turn_name, O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, turn_mode));
            if (opened.Get() < 0)
                return CannotTake(disc);
            // Whatever this packer's umask, so that the others who may write the folder can open the file to lock
            // it, even where this one is stopped and leaves it. Another's file keeps the mode that it has.
            fchmod(opened.Get(), turn_mode);
            if (!Wait(opened.Get()))
                return CannotTake(disc);
            if (StillNamed(opened.Get())) {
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
        if (failure == EACCES && fstatat(folder, turn_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
            problem += std::string("; ") + turn_name +
                       " is there, but this user may not open it: its owner can let others read it (chmod a+r)";
        return Complain(disc, problem);
    }

    static bool Wait(int file)
    {
        int locked = 0;
        while ((locked = flock(file, LOCK_EX)) != 0 && errno == EINTR) {
        }
        return locked == 0;
    }

    /// Whether the locked file is still the one of that name, rather than one that the packer before removed.
    bool StillNamed(int locked) const
    {
        struct stat held {};
        struct stat named {};
        return fstat(locked, &held) == 0 && fstatat(folder, turn_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
               held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    }

    static constexpr mode_t turn_mode = 0644; ///< So that the disc's other packers may open it too.
    int folder;                               ///< Owned by the caller, and open for longer than the turn.
    Descriptor file;
};

/// Removes the files that a packer writes before it puts them in place, left by this one or by a stopped one.
void RemoveDrafts(int folder)
{
    for (const char* name : draft_names)
        unlinkat(folder, name, 0);
}

/// So that a power cut after the files are in place cannot leave them empty or unnamed. A file system that does not
/// sync what it is asked to gives EINVAL.
bool Sync(int file)
{
    return fsync(file) == 0 || errno == EINVAL;
}

/// Syncs the names in the disc folder. It is open only for reaching files where this user may search it but not read
/// it, and that descriptor cannot sync it: the folder is then opened again for reading, and where that is refused too
/// the pack says so and ends as it would, since its files are in place.
Failure SyncFolder(int folder, const fs::path& disc, std::FILE* warnings)
{
    if (Sync(folder))
        return std::nullopt;
    if (errno != EBADF)
        return Complain(disc, std::strerror(errno));
    const Descriptor readable(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.Get() >= 0)
        return Sync(readable.Get()) ? std::nullopt : Failure(Complain(disc, std::strerror(errno)));
    const std::string why = std::strerror(errno);
    const std::string problem = "the disc's files are in place, but the folder could not be synced, so that a power "
                                "cut soon after may lose their names: ";
    std::fprintf(warnings, "kestrova-pack: %s\n", Complain(disc, problem + why).c_str());
    return std::nullopt;
}

Failure SyncDrafts(int folder, const fs::path& disc)
{
    for (const auto& [draft, name] : {std::pair{archive_draft, archive_name}, std::pair{index_draft, index_name}}) {
        const Descriptor file(openat(folder, draft, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (file.Get() < 0 || !Sync(file.Get()))
            return Complain(disc / name, std::string("cannot be written: ") + std::strerror(errno));
    }
    return std::nullopt;
}

/// Found out before anything is put in place, or the archive would be replaced and its index not.
Failure FindFolderInTheWay(int folder, const fs::path& disc)
{
    for (const char* name : disc_names) {
        struct stat status {};
        if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode))
            return Complain(disc / name, "is a folder");
    }
    return std::nullopt;
}

/// Puts the new files in place of the old, one after the other. The old index is set aside first, so that a pack
/// stopped before the end leaves a disc without an index, which the program refuses, and never the new archive with
/// the old index, which it would read wrongly. Once the new archive is in, the old index is not put back.
Failure PutInPlace(int folder, const fs::path& disc, std::FILE* warnings)
{
    if (Failure failure = FindFolderInTheWay(folder, disc))
        return failure;
    const bool had_index = renameat(folder, index_name, folder, index_set_aside) == 0;
    if (!had_index && errno != ENOENT)
        return Complain(disc / index_name, std::strerror(errno));
    if (renameat(folder, archive_draft, folder, archive_name) != 0) {
        const int failure = errno;
        if (had_index)
            renameat(folder, index_set_aside, folder, index_name);
        return Complain(disc / archive_name, std::strerror(failure));
    }
    if (renameat(folder, index_draft, folder, index_name) != 0)
        return Complain(disc / index_name, std::strerror(errno));
    return SyncFolder(folder, disc, warnings);
}

/// Packs into a disc folder that is there, taking turns with the other packers of it.
Failure PackInto(const fs::path& folder, const std::vector<std::string>& names, const fs::path& disc,
                 std::FILE* warnings)
{
    Descriptor place;
    if (Failure failure = OpenDisc(disc, place))
        return failure;
    Turn turn(place.Get());
    if (Failure failure = turn.Take(disc))
        return failure;
    RemoveDrafts(place.Get());
    Failure failure = WriteDrafts(folder, names, disc);
    if (!failure)
        failure = SyncDrafts(place.Get(), disc);
    if (!failure)
        failure = PutInPlace(place.Get(), disc, warnings);
    RemoveDrafts(place.Get());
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
