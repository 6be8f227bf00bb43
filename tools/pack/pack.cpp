#include "pack/pack.h"

#include "foundation/core/scope.h"
#include "foundation/io/archive.h"
#include "pack/output_folder.h"
#include "platform/dvd/dvd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Failure = std::optional<std::string>;

constexpr const char* archive_name = "kestrova.nac";
constexpr const char* index_name = "kestrova.idx";
constexpr const char* disc_names[] = {archive_name, index_name};
/// Where an earlier packer wrote the disc's files before it moved them in.
constexpr const char* old_draft_names[] = {"kestrova.nac.part", "kestrova.idx.part"};
/// Where the old index waits while the disc's files are moved in one by one.
constexpr const char* set_aside_name = "kestrova.idx.old";
/// What a folder where a new disc is made may hold.
constexpr const char* work_names[] = {archive_name, index_name, set_aside_name};
/// The start of the name of a folder where a new disc is made. A packer keeps its folder locked as long as it lives.
constexpr std::string_view work_prefix = ".kestrova-pack-";
/// The rest of that name is so many of these.
constexpr std::string_view work_letters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t work_suffix_length = 8;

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

Failure WriteDrafts(const fs::path& folder, const std::vector<std::string>& names, const fs::path& work,
                    const fs::path& disc)
{
    OutputFolder output(work);
    const ntScopedValue<nIOBaseFS*> mount(nStream::default_fs, &output);
    nArchive archive;
    archive.field_alignment = field_alignment;
    archive.end_alignment = end_alignment;
    if (!archive.CreateNew(archive_name))
        return Complain(disc / archive_name, "cannot be created");

    for (const std::string& name : names) {
        if (Failure failure = AddFile(archive, folder, name))
            return failure;
    }
    if (!archive.GetIndex().Save(index_name))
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

Descriptor OpenFolder(const fs::path& path)
{
    return Descriptor(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

/// Holds the packers of one folder off while it lives. A file system that has no such locks lets everyone through.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) : folder(OpenFolder(folder))
    {
        while (this->folder.Get() >= 0 && flock(this->folder.Get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    }

private:
    Descriptor folder;
};

/// Removes a folder that a packer made, with the disc's files in it; whatever else it holds stays, and so does it.
void RemoveWork(const fs::path& work)
{
    for (const char* name : work_names)
        unlink((work / name).c_str());
    rmdir(work.c_str());
}

/// Whether `name` is one that a packer gives the folders where it makes a disc.
bool IsWorkName(std::string_view name)
{
    if (!name.starts_with(work_prefix))
        return false;
    name.remove_prefix(work_prefix.size());
    return name.size() == work_suffix_length && name.find_first_not_of(work_letters) == std::string_view::npos;
}

/// Whether the open folder holds nothing but files of the names that a packer puts in it.
bool HoldsOnlyWork(int folder)
{
    const int listed = dup(folder);
    DIR* const listing = listed < 0 ? nullptr : fdopendir(listed);
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return false;
    }
    bool only_work = true;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        struct stat status {};
        if (name == "." || name == "..")
            continue;
        only_work = std::ranges::find(work_names, name) != std::end(work_names) &&
                    fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
        if (!only_work)
            break;
    }
    closedir(listing);
    return only_work;
}

/// Removes the folders in `place` that packers which are gone made and left. A folder of another name, a link, or one
/// that holds anything a packer does not put there, is not one of theirs and stays as it is.
void RemoveLeftovers(const fs::path& place)
{
    std::error_code error;
    for (fs::directory_iterator walk(place, error); !error && walk != fs::end(walk); walk.increment(error)) {
        const fs::path& work = walk->path();
        if (!IsWorkName(work.filename().string()))
            continue;
        const Descriptor folder(open(work.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.Get() < 0 || flock(folder.Get(), LOCK_EX | LOCK_NB) != 0 || !HoldsOnlyWork(folder.Get()))
            continue;
        for (const char* name : work_names)
            unlinkat(folder.Get(), name, 0);
        rmdir(work.c_str());
    }
}

/// Where a disc goes, and what was made on the way there.
struct Place {
    fs::path spelled;           ///< As it was given, for messages.
    fs::path parent;            ///< The folder that holds the disc, without links.
    fs::path disc;              ///< `parent` and the disc's own name.
    std::vector<fs::path> made; ///< The folders that this pack made, the outermost first.

    /// The work is done inside the disc when the disc cannot be moved: it is the root or the top of a mount.
    bool IsFixed() const
    {
        struct stat disc_status {};
        struct stat parent_status {};
        return disc == parent || (stat(disc.c_str(), &disc_status) == 0 && stat(parent.c_str(), &parent_status) == 0 &&
                                  disc_status.st_dev != parent_status.st_dev);
    }
};

/// Makes the folders on the way to `disc` as it is spelled, one by one, and finds the folder that will hold it.
Failure FindPlace(const fs::path& disc, Place& place)
{
    place.spelled = disc;
    const fs::path named = disc.has_filename() ? disc : disc.parent_path();
    fs::path at;
    for (auto part = named.begin(); part != named.end(); ++part) {
        at /= *part;
        const bool last = std::next(part) == named.end();
        if (last && *part != "." && *part != "..")
            break;
        if (mkdir(at.c_str(), 0777) == 0)
            place.made.push_back(at);
        else if (errno != EEXIST)
            return Complain(at, std::strerror(errno));
    }

    std::error_code error;
    const fs::file_status status = fs::status(named, error);
    if (status.type() == fs::file_type::not_found && fs::is_symlink(fs::symlink_status(named, error)))
        return Complain(disc, "is a link to nothing");
    if (status.type() != fs::file_type::not_found) {
        if (!fs::is_directory(status))
            return Complain(disc, "is no folder");
        place.disc = fs::canonical(named, error);
        place.parent = place.disc.parent_path();
    } else {
        place.parent = fs::canonical(named.has_parent_path() ? named.parent_path() : fs::path("."), error);
        place.disc = place.parent / named.filename();
    }
    return error ? Failure(Complain(disc, error.message())) : std::nullopt;
}

/// A new folder of this packer's own in `place`, locked for as long as the packer lives.
Failure MakeWork(const fs::path& place, fs::path& work, Descriptor& lock)
{
    constexpr int tries = 100;
    std::random_device seed;
    std::minstd_rand random(seed());
    for (int attempt = 0; attempt < tries; ++attempt) {
        std::string name(work_prefix);
        for (std::size_t i = 0; i < work_suffix_length; ++i)
            name += work_letters[random() % work_letters.size()];
        work = place / name;
        if (mkdir(work.c_str(), 0777) == 0) {
            lock = OpenFolder(work);
            if (lock.Get() >= 0 && flock(lock.Get(), LOCK_EX | LOCK_NB) == 0)
                return std::nullopt;
            const int failure = errno;
            rmdir(work.c_str());
            return Complain(work, std::strerror(failure));
        }
        if (errno != EEXIST)
            return Complain(place, std::strerror(errno));
    }
    return Complain(place, "no free name for a new folder");
}

/// Whether the disc folder holds the files of a disc and nothing else, so that it may be exchanged for a new one.
bool HoldsOnlyADisc(const fs::path& disc)
{
    std::error_code error;
    for (fs::directory_iterator walk(disc, error); !error && walk != fs::end(walk); walk.increment(error)) {
        const std::string name = walk->path().filename().string();
        if ((name != archive_name && name != index_name) || walk->is_symlink(error) || !walk->is_regular_file(error))
            return false;
    }
    // A process that works in the disc folder would be left in the old one.
    struct stat disc_status {};
    struct stat here {};
    return !error && stat(disc.c_str(), &disc_status) == 0 && stat(".", &here) == 0 &&
           (disc_status.st_dev != here.st_dev || disc_status.st_ino != here.st_ino);
}

/// So that a power cut after the disc is in place cannot leave it empty.
void Flush(const fs::path& work)
{
    for (const char* name : disc_names) {
        const Descriptor file(open((work / name).c_str(), O_RDONLY | O_CLOEXEC));
        if (file.Get() >= 0)
            fsync(file.Get());
    }
    const Descriptor folder = OpenFolder(work);
    if (folder.Get() >= 0)
        fsync(folder.Get());
}

/// Gives the new folder the owner, the group and the mode of the old one, so that the exchange changes the files and
/// nothing else. False when it cannot: only a privileged packer can give a folder to another owner, or to a group
/// that it is not in.
bool TakeOver(const fs::path& work, const fs::path& disc)
{
    struct stat old {};
    const Descriptor folder = OpenFolder(work);
    return folder.Get() >= 0 && stat(disc.c_str(), &old) == 0 && fchown(folder.Get(), old.st_uid, old.st_gid) == 0 &&
           fchmod(folder.Get(), old.st_mode & 07777) == 0;
}

/// Moves the files in one after the other, where the folders cannot be exchanged. The old index is set aside first,
/// so that a pack stopped between the moves leaves a disc without an index, which the program refuses, and never
/// the new archive with the old index, which it would read wrongly.
Failure MoveIn(const fs::path& work, const Place& place)
{
    std::error_code error;
    // Found out beforehand, or the archive would be replaced and its index not.
    for (const char* name : disc_names) {
        if (fs::is_directory(place.disc / name, error))
            return Complain(place.spelled / name, "is a folder");
    }
    const fs::path index = place.disc / index_name;
    const fs::path set_aside = work / set_aside_name;
    const bool had_index = rename(index.c_str(), set_aside.c_str()) == 0;
    if (!had_index && errno != ENOENT)
        return Complain(place.spelled / index_name, std::strerror(errno));
    if (rename((work / archive_name).c_str(), (place.disc / archive_name).c_str()) != 0) {
        const int failure = errno;
        if (had_index)
            rename(set_aside.c_str(), index.c_str());
        return Complain(place.spelled / archive_name, std::strerror(failure));
    }
    if (rename((work / index_name).c_str(), index.c_str()) != 0)
        return Complain(place.spelled / index_name, std::strerror(errno));
    return std::nullopt;
}

/// Whether renameat2 refused for want of support, where a plain rename may still do.
bool IsUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

/// Puts the new disc in place of the old one, or where there was none.
Failure Publish(const fs::path& work, const Place& place, bool inside)
{
    Flush(work);
    if (inside)
        return MoveIn(work, place);
    struct stat status {};
    if (stat(place.disc.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return Complain(place.spelled, std::strerror(errno));
        int moved = renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, place.disc.c_str(), RENAME_NOREPLACE);
        if (moved != 0 && IsUnsupported(errno))
            moved = rename(work.c_str(), place.disc.c_str());
        return moved == 0 ? std::nullopt : Failure(Complain(place.spelled, std::strerror(errno)));
    }
    if (!S_ISDIR(status.st_mode))
        return Complain(place.spelled, "is no folder");

    for (const char* name : old_draft_names)
        unlink((place.disc / name).c_str());
    if (HoldsOnlyADisc(place.disc) && TakeOver(work, place.disc)) {
        if (renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, place.disc.c_str(), RENAME_EXCHANGE) == 0)
            return std::nullopt;
        if (!IsUnsupported(errno) && errno != EXDEV && errno != EBUSY)
            return Complain(place.spelled, std::strerror(errno));
    }
    return MoveIn(work, place);
}

} // namespace

std::optional<std::string> PackDisc(const fs::path& folder, const fs::path& disc)
{
    std::vector<std::string> names;
    if (Failure failure = ListFiles(folder, names))
        return failure;
    if (IsWithin(disc, folder))
        return Complain(disc, "the disc cannot lie inside the folder that is packed");

    Place place;
    Failure failure = FindPlace(disc, place);
    fs::path work;
    Descriptor work_lock;
    bool inside = false;
    if (!failure) {
        // Made and locked while no packer clears away what others left, so that none takes it for a leftover.
        const FolderLock lock(place.parent);
        RemoveLeftovers(place.parent);
        std::error_code error;
        const bool exists = fs::is_directory(place.disc, error);
        if (exists)
            RemoveLeftovers(place.disc);
        inside = exists && place.IsFixed();
        failure = MakeWork(inside ? place.disc : place.parent, work, work_lock);
        if (failure && exists && !inside) {
            inside = true;
            failure = MakeWork(place.disc, work, work_lock);
        }
    }
    if (!failure)
        failure = WriteDrafts(folder, names, work, disc);
    if (!failure) {
        const FolderLock lock(place.parent);
        failure = Publish(work, place, inside);
        // After an exchange the old disc is there, and after a failure the new one.
        RemoveWork(work);
    } else if (!work.empty()) {
        RemoveWork(work);
    }
    if (failure) {
        for (auto made = place.made.rbegin(); made != place.made.rend(); ++made)
            rmdir(made->c_str());
    }
    return failure;
}
