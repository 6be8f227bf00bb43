/*
 * Translates between an index file and the entries held in memory. Loading sends each `Entry` tag
 * through `ReadEntry`, which rejects incomplete ones, then through `Fits`, and what passes both
 * reaches `Add`. Saving walks the same entries in order through `WriteEntry`. Beside the list
 * stands a map whose keys and pointers refer into the stored entries, so the two must change
 * together.
 */
#include "foundation/io/archive_index.h"

#include "foundation/nml/fields.h"
#include "foundation/nml/parser.h"
#include "foundation/system/log.h"

namespace {

using Method = nArchiveEntry::Method;
using Type = nMetaTag::Type;

// Serves both directions, text to method in `ReadEntry` and back in `WriteEntry`, so a method
// needs a row here to survive a save and a load.
constexpr ntNamedValue<Method> method_names[] = {{"Raw", Method::Raw}, {"Zlib", Method::Zlib}};

/// Deflate cannot stand for more bytes than this with one.
constexpr std::uint64_t max_compression_ratio = 1032;

std::optional<nArchiveEntry> ReadEntry(const nMetaFile& file, const nMetaTag& tag)
{
    const nMetaTag* name = tag.GetTypedTag("ID;", Type::String, &file);
    const nMetaTag* compressed_length = tag.GetTypedTag("CompLen;", Type::Int, &file);
    const nMetaTag* length = tag.GetTypedTag("Len;", Type::Int, &file);
    const nMetaTag* method_name = tag.GetTypedTag("Method;", Type::String, &file);
    const nMetaTag* offset = tag.GetTypedTag("Offset;", Type::Int, &file);
    if (!name || !compressed_length || !length || !method_name || !offset) {
        LOG_ERROR << "Incomplete index entry.";
        return std::nullopt;
    }
    const auto method = FindNamedValue(method_names, method_name->GetString());
    if (!method) {
        WarnOfUnknownName("method", *method_name);
        return std::nullopt;
    }

    // Undoes the signed storage: -1 in the file becomes 4294967295.
    const auto as_unsigned = [](const nMetaTag* number) { return static_cast<std::uint32_t>(number->GetInt()); };
    // A raw entry takes `Len` for both lengths. `CompLen` must still be present, but its value is
    // ignored.
    return nArchiveEntry{.name = name->GetString(),
                         .method = *method,
                         .offset = as_unsigned(offset),
                         .length = as_unsigned(length),
                         .compressed_length = as_unsigned(*method == Method::Raw ? length : compressed_length)};
}

void WriteEntry(nMetaWriter out, const nArchiveEntry& entry)
{
    out.Write("ID", entry.name);
    out.Write("CompLen", entry.compressed_length);
    out.Write("Len", entry.length);
    out.WriteNamed("Method", entry.method, method_names);
    out.Write("Offset", entry.offset);
}

} // namespace

bool nArchiveEntry::Fits(std::uint32_t archive_size) const
{
    // Both sides are computed in 64 bits: offset 4294967295 plus 1 stored byte gives 4294967296
    // and is refused, where 32 bits would wrap to 0. Ten stored bytes may claim at most 10320
    // bytes of content.
    return std::uint64_t{offset} + compressed_length <= archive_size &&
           length <= compressed_length * max_compression_ratio;
}

bool nArchiveIndex::Load(const char* path, std::uint32_t archive_size)
{
    // Clearing comes first, so a load that fails leaves the index empty. A bad entry is merely
    // skipped, and the result is still true.
    Clear();
    LOG_INFO << "Loading archive index '" << path << "'...";
    nMetaFile file;
    const nMetaTag* root = nMetaParser::Load(path, file) ? file.GetTag("Index;") : nullptr;
    if (!root)
        return false;

    for (const nMetaTag& tag : root->Children(&file)) {
        if (tag.name != "Entry") {
            LOG_WARNING << "Unexpected tag <" << tag.name << "> in <Index>.";
        } else if (std::optional<nArchiveEntry> entry = ReadEntry(file, tag)) {
            if (entry->Fits(archive_size)) {
                Add(std::move(*entry));
            } else {
                LOG_ERROR << "Index entry '" << entry->name << "' does not fit the archive.";
                // Only the first unfit entry gives its name, moved out after the message above has
                // used it.
                if (unfit_count++ == 0)
                    first_unfit_name = std::move(entry->name);
            }
        }
    }
    LOG_INFO << "Done, found " << entries.size() << " entries.";
    return true;
}

bool nArchiveIndex::Save(const char* path) const
{
    nMetaFile file;
    nMetaWriter out(file, "Index");
    for (const nArchiveEntry& entry : entries)
        WriteEntry(out.List("Entry"), entry);
    file.AddRoot(out.Finish());
    return nMetaParser::Save(path, file);
}

const nArchiveEntry& nArchiveIndex::Add(nArchiveEntry entry)
{
    // A deque does not move its elements when it grows at the end, which keeps the map's views and
    // pointers valid.
    const nArchiveEntry& added = entries.emplace_back(std::move(entry));
    // `emplace` leaves an existing key alone, so of two entries with one name the first is found,
    // though both are listed. Unnamed entries are only listed.
    if (!added.name.IsEmpty())
        by_name.emplace(added.name.View(), &added);
    return added;
}

void nArchiveIndex::Clear()
{
    by_name.clear();
    entries.clear();
    unfit_count = 0;
    first_unfit_name.Empty();
}

const nArchiveEntry* nArchiveIndex::FindEntry(const char* name) const
{
    // A null name must not reach `find`, which would build a string view from it.
    const auto found = name ? by_name.find(name) : by_name.end();
    return found != by_name.end() ? found->second : nullptr;
}
