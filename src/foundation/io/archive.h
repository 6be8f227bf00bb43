#pragma once

#include "foundation/io/archive_index.h"
#include "foundation/io/stream.h"

#include <optional>

/// A file of packed files, open either for reading or for writing.
///
/// Numbers are little-endian. Every field but a name starts at a multiple of the field alignment, unless that is 0.
///
///     header  magic "DRAN", field alignment (s32, always at offset 4), end alignment (s32);
///             or the old magic "CRAN" alone, with both alignments 0
///     entry   name length (u32), name, flags (u8, bit 0: zlib), length (u32), compressed length (u32, zlib only), data
///     end     0xFFFFFFFF, then bytes 0xFF up to the next multiple of the end alignment, one at least
class nArchive {
public:
    /// In bytes. A longer one would read as the end of the archive.
    static constexpr std::uint32_t max_name_length = 511;
    /// The compression level that stores an entry raw.
    static constexpr int store_raw = -1;

    ~nArchive() { Close(); }

    /// Opens the file `archive`, or uses the caller's `source` if there is one: that must be open, little-endian and
    /// kept until `Close`. Without an index file the entries are found by walking through the archive.
    bool OpenRead(const char* archive, const char* index_path, nStream* source = nullptr);
    /// Starts an archive with the current alignments, on `sink` if that is open and else in the file `archive`.
    bool CreateNew(const char* archive, nStream* sink = nullptr);
    /// Finishes an archive that is being written; false when any of it was lost. A caller's stream stays open.
    bool Close();

    /// Appends an entry, compressed at the zlib `level`. False for a name that is empty, too long or taken.
    bool MemoryBlockWrite(const char* name, const void* data, std::uint32_t length, int level);
    /// Reads an entry's whole content into `to`, which has room for it. False unless all of it is there and sound.
    bool FileRead(const char* name, void* to);
    /// Reads part of an entry's stored data, and returns how many bytes that was.
    std::uint32_t ReadStored(const nArchiveEntry& entry, std::uint32_t position, void* to, std::uint32_t count);
    /// No entry gets special treatment as Ogg.
    bool EntryIsOgg(const char* /*name*/) const { return false; }

    const nArchiveIndex& GetIndex() const { return index; }
    bool IsWriting() const { return writing; }
    /// 1, or 0 for an archive with the old magic.
    int GetVersion() const { return version; }

    /// Whether progress is logged.
    bool verbose = false;
    /// In bytes; 0 or less for none. `OpenRead` sets both, and they must not change while an archive is open.
    std::int32_t field_alignment = 0;
    std::int32_t end_alignment = 0;

private:
    bool ReadHeader(const char* archive);
    void Scan();
    std::optional<nArchiveEntry> ScanEntry();
    /// Skips the padding and reads a field of 1 or 4 bytes. Nothing at the end of the file.
    template <typename T>
    std::optional<T> ReadField();
    bool Inflate(const nArchiveEntry& entry, void* to);

    /// These note a failure in `write_failed`.
    void WriteEntry(nArchiveEntry& entry, const void* stored);
    void WriteEnd();
    template <typename T>
    void WriteField(T value);
    void WriteFill(std::uint8_t value, std::uint32_t count);
    void WriteBytes(const void* bytes, std::uint32_t count);

    /// The distance from the stream's position to the next field.
    std::uint32_t GetPadding() const;

    nArchiveIndex index;
    nStream default_stream{nEndian::Little};
    nStream* stream = &default_stream;
    int version = 1;
    bool writing = false;
    bool write_failed = false;
};
