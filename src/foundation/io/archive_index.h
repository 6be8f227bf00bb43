#pragma once

#include "foundation/core/nstring.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>

/// Where one file lies in an archive.
struct nArchiveEntry {
    enum class Method : std::uint8_t { Raw, Zlib };

    nString name;
    Method method = Method::Raw;
    std::uint32_t offset = 0;            ///< Of the stored data, from the start of the archive.
    std::uint32_t length = 0;            ///< Of the content.
    std::uint32_t compressed_length = 0; ///< Of the stored data.

    /// Whether the stored data lies within an archive of that size and could hold content of this length.
    bool Fits(std::uint32_t archive_size) const;
};

/// The entries of an archive, in order and by name. Their addresses hold until the index is cleared.
///
/// As a file it is NML: an `Index` root with an `Entry` for each, holding `ID`, `CompLen`, `Len`, `Method` ("Raw" or
/// "Zlib") and `Offset`. NML's integers are signed, so values from 2 GiB on appear negative there.
class nArchiveIndex {
public:
    nArchiveIndex() = default;
    nArchiveIndex(const nArchiveIndex&) = delete;
    nArchiveIndex& operator=(const nArchiveIndex&) = delete;

    /// Replaces the entries with those of an index file, less the incomplete ones and those that do not fit the
    /// archive.
    bool Load(const char* path, std::uint32_t archive_size = UINT32_MAX);
    bool Save(const char* path) const;

    const nArchiveEntry& Add(nArchiveEntry entry);
    void Clear();

    /// The first entry of exactly this name, or null.
    const nArchiveEntry* FindEntry(const char* name) const;
    const std::deque<nArchiveEntry>& GetEntries() const { return entries; }
    /// How many entries the last `Load` left out because they do not fit the archive, as when it was cut short.
    std::size_t GetUnfitCount() const { return unfit_count; }
    /// The name of the first of them; empty when all fit.
    const nString& GetFirstUnfitName() const { return first_unfit_name; }

private:
    std::deque<nArchiveEntry> entries;
    std::size_t unfit_count = 0;
    nString first_unfit_name;
    std::unordered_map<std::string_view, const nArchiveEntry*> by_name;
};
