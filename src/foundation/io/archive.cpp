/*
 * Packs named blocks of data into one stream and reads them back. Reading checks the header, then
 * fills the index from an index file or by walking over the entries; after that an entry is found
 * by name and read at its absolute offset. Writing appends entries in order, and closing adds the
 * end marker. Padding is measured from the stream's current position, so the scan and the writer
 * must handle the fields in the same order.
 */
#include "foundation/io/archive.h"

#include "foundation/core/byte_order.h"
#include "foundation/system/log.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

using Method = nArchiveEntry::Method;

constexpr std::uint32_t current_magic = 0x4E415244;
constexpr std::uint32_t old_magic = 0x4E415243;
constexpr std::uint32_t end_marker = 0xFFFFFFFF;
constexpr std::uint8_t end_fill = 0xFF;
constexpr std::uint8_t zlib_flag = 1;

void LogEntries(const nArchiveIndex& index)
{
    for (const nArchiveEntry& entry : index.GetEntries()) {
        LOG_INFO << "New entry: '" << entry.name << "'\n[method = " << entry.method << ", len = " << entry.length
                 << ", clen = " << entry.compressed_length << ", offset = " << entry.offset << "].";
    }
}

void LogCompression(const nArchiveEntry& entry)
{
    constexpr std::uint32_t kilobyte = 1000;
    if (entry.method == Method::Raw) {
        LOG_INFO << "No compression achieved for '" << entry.name << "', adding uncompressed.";
        return;
    }
    // An empty entry counts as 100 to avoid a division by zero. The product needs 64 bits:
    // 50,000,000 compressed bytes times 100 is 5,000,000,000, more than 32 bits hold.
    const std::uint64_t percent = entry.length == 0 ? 100 : std::uint64_t{entry.compressed_length} * 100 / entry.length;
    LOG_INFO << "Was " << entry.length / kilobyte << " KB, is now " << entry.compressed_length / kilobyte << " KB ("
             << percent << "%).";
}

/// Turns a raw entry into a compressed one and returns its stored data; on failure the entry stays as it is.
nFileData Compress(nArchiveEntry& entry, const void* content, int level)
{
    // Tells zlib the room available and comes back as the bytes used. The cap keeps the result
    // within the 32-bit length field; output that does not fit makes compress2 fail, and the entry
    // is stored raw.
    uLongf size = std::min<uLong>(compressBound(entry.length), UINT32_MAX);
    nFileData compressed(static_cast<std::uint32_t>(size));
    if (compress2(compressed.Bytes().data(), &size, static_cast<const Bytef*>(content), entry.length, level) != Z_OK)
        return {};
    entry.method = Method::Zlib;
    entry.compressed_length = static_cast<std::uint32_t>(size);
    return compressed;
}

} // namespace

bool nArchive::OpenRead(const char* archive, const char* index_path, nStream* source)
{
    Close();
    if (source ? !source->IsOpen() : !default_stream.OpenRead(archive))
        return false;
    stream = source ? source : &default_stream;
    stream->Rewind();

    // The header comes first even with an index file: a wrong magic stops the opening before the
    // index is loaded, and Scan needs the alignments and the stream position that ReadHeader
    // leaves.
    const bool opened = ReadHeader(archive) && (!index_path || index.Load(index_path, stream->Size()));
    if (!opened)
        Close();
    else if (!index_path)
        Scan();
    else if (verbose)
        LogEntries(index);
    return opened;
}

bool nArchive::CreateNew(const char* archive, nStream* sink)
{
    Close();
    if (sink && sink->IsOpen()) {
        stream = sink;
        stream->Rewind();
    } else if (!default_stream.OpenWrite(archive)) {
        return false;
    }

    version = 1;
    stream->WriteU4(current_magic);
    // Written without padding, as a reader has to know the alignment before it can apply it. The
    // end alignment that follows is padded: with a field alignment of 16 it moves from offset 8 to
    // 16.
    stream->WriteS4(field_alignment);
    write_failed = stream->Tell() != sizeof(current_magic) + sizeof(field_alignment);
    WriteField(end_alignment);
    // Set only once the header is written, so that the Close below does not put an end marker
    // behind a broken header.
    writing = !write_failed;
    if (!writing)
        Close();
    return writing;
}

bool nArchive::Close()
{
    if (std::exchange(writing, false)) {
        WriteEnd();
        LOG_INFO << "Archive complete, closing.";
    }
    const bool closed = default_stream.Close();
    stream = &default_stream;
    index.Clear();
    return !std::exchange(write_failed, false) && closed;
}

bool nArchive::MemoryBlockWrite(const char* name, const void* data, std::uint32_t length, int level)
{
    nArchiveEntry entry{.name = name, .length = length, .compressed_length = length};
    if (!writing || entry.name.IsEmpty() || entry.name.View().size() > max_name_length || index.FindEntry(name))
        return false;
    if (verbose)
        LOG_HEADING << "Adding '" << name << "' to archive...";

    const nFileData compressed = level >= 0 ? Compress(entry, data, level) : nFileData();
    if (verbose && level >= 0)
        LogCompression(entry);
    WriteEntry(entry, entry.method == Method::Zlib ? compressed.data() : data);
    // A failure stays noted until Close, so after one lost write no later entry is indexed or
    // reported as stored.
    if (!write_failed)
        index.Add(std::move(entry));
    return !write_failed;
}

bool nArchive::FileRead(const char* name, void* to)
{
    const nArchiveEntry* entry = writing ? nullptr : index.FindEntry(name);
    if (!entry)
        return false;
    if (entry->method == Method::Zlib)
        return Inflate(*entry, to);
    if (ReadStored(*entry, 0, to, entry->length) == entry->length)
        return true;
    LOG_ERROR << "Failed to load raw source.";
    return false;
}

std::uint32_t nArchive::ReadStored(const nArchiveEntry& entry, std::uint32_t position, void* to, std::uint32_t count)
{
    // Refusing a position at or behind the end also keeps the subtraction below from wrapping.
    // With 100 stored bytes, position 90 and count 50, it asks for 10.
    if (writing || position >= entry.compressed_length || !stream->Seek(std::int64_t{entry.offset} + position))
        return 0;
    return stream->Read(to, std::min(count, entry.compressed_length - position));
}

bool nArchive::ReadHeader(const char* archive)
{
    const std::uint32_t magic = stream->ReadU4();
    if (magic != current_magic && magic != old_magic) {
        LOG_ERROR << "Invalid archive type '" << archive << "'.";
        return false;
    }
    version = magic == current_magic ? 1 : 0;
    // An index gives absolute offsets, so no alignment, however odd, is a reason to refuse the archive.
    field_alignment = version == 0 ? 0 : stream->ReadS4();
    end_alignment = version == 0 ? 0 : ReadField<std::int32_t>().value_or(0);
    return true;
}

void nArchive::Scan()
{
    if (verbose)
        LOG_INFO << "No index provided, please wait while scanning archive...";
    while (std::optional<nArchiveEntry> entry = ScanEntry()) {
        // An entry that does not fit is left out, but the scan goes on, since ScanEntry has
        // already moved past its data.
        if (entry->Fits(stream->Size()))
            index.Add(std::move(*entry));
    }
    if (verbose) {
        LogEntries(index);
        LOG_INFO << "Done, index table built.\n\n";
    }
}

std::optional<nArchiveEntry> nArchive::ScanEntry()
{
    char name[max_name_length];
    // A missing field is turned into the end marker, and the marker exceeds the longest name, so
    // the comparison below ends the scan for both and keeps the read within the buffer.
    const std::uint32_t name_length = ReadField<std::uint32_t>().value_or(end_marker);
    if (name_length > max_name_length || stream->Read(name, name_length) != name_length)
        return std::nullopt;

    const bool compressed = (ReadField<std::uint8_t>().value_or(0) & zlib_flag) != 0;
    const auto length = ReadField<std::uint32_t>();
    const auto stored_length = compressed ? ReadField<std::uint32_t>() : length;
    const std::int64_t offset = std::int64_t{stream->Tell()} + GetPadding();
    if (!length || !stored_length || offset + *stored_length > stream->Size())
        return std::nullopt;

    stream->Seek(offset + *stored_length);
    return nArchiveEntry{nString(std::string_view(name, name_length)), compressed ? Method::Zlib : Method::Raw,
                         static_cast<std::uint32_t>(offset), *length, *stored_length};
}

template <typename T>
std::optional<T> nArchive::ReadField()
{
    std::uint8_t bytes[sizeof(T)];
    // Parking at the end keeps the fields that follow from being read out of the padding.
    stream->Seek(std::min<std::int64_t>(std::int64_t{stream->Tell()} + GetPadding(), stream->Size()));
    if (stream->Read(bytes, sizeof(T)) != sizeof(T))
        return std::nullopt;
    return LoadLittle<T>(bytes);
}

bool nArchive::Inflate(const nArchiveEntry& entry, void* to)
{
    nFileData stored(entry.compressed_length);
    // Goes in as the room in `to` and comes out as the bytes produced. Longer content makes
    // uncompress fail; shorter content can still give Z_OK, hence the comparison with the entry's
    // length.
    uLongf length = entry.length;
    if (ReadStored(entry, 0, stored.data(), stored.size()) == stored.size() &&
        uncompress(static_cast<Bytef*>(to), &length, stored.Bytes().data(), stored.size()) == Z_OK &&
        length == entry.length)
        return true;
    LOG_ERROR << "Failed to load compressed source.";
    return false;
}

void nArchive::WriteEntry(nArchiveEntry& entry, const void* stored)
{
    const bool compressed = entry.method == Method::Zlib;
    WriteField<std::uint32_t>(entry.name.Len());
    WriteBytes(entry.name.c_str(), entry.name.Len());
    WriteField<std::uint8_t>(compressed ? zlib_flag : 0);
    WriteField(entry.length);
    if (compressed)
        WriteField(entry.compressed_length);
    WriteFill(0, GetPadding());
    entry.offset = stream->Tell();
    WriteBytes(stored, entry.compressed_length);
}

void nArchive::WriteEnd()
{
    WriteField(end_marker);
    // At position 100 an alignment of 16 adds 12 bytes; at 96 it adds 16.
    if (end_alignment > 0)
        WriteFill(end_fill, end_alignment - stream->Tell() % end_alignment);
}

template <typename T>
void nArchive::WriteField(T value)
{
    std::uint8_t bytes[sizeof(T)];
    StoreLittle<T>(bytes, value);
    WriteFill(0, GetPadding());
    WriteBytes(bytes, sizeof(T));
}

void nArchive::WriteFill(std::uint8_t value, std::uint32_t count)
{
    std::array<std::uint8_t, 64> fill;
    fill.fill(value);
    // A count of 150 goes out as 64, 64 and 22 bytes. The failure check ends the loop early, as a
    // large alignment can ask for a very long fill.
    while (count > 0 && !write_failed) {
        const auto piece = std::min<std::uint32_t>(count, fill.size());
        WriteBytes(fill.data(), piece);
        count -= piece;
    }
}

void nArchive::WriteBytes(const void* bytes, std::uint32_t count)
{
    // Offsets are 32-bit, so a write that would end beyond UINT32_MAX is refused. After the first
    // failure the short circuit below writes nothing more, so no later bytes land at a wrong
    // offset.
    const bool addressable = std::uint64_t{stream->Tell()} + count <= UINT32_MAX;
    write_failed = write_failed || !addressable || stream->Write(bytes, count) != count;
}

std::uint32_t nArchive::GetPadding() const
{
    if (field_alignment <= 0)
        return 0;
    const auto alignment = static_cast<std::uint32_t>(field_alignment);
    // With an alignment of 4, position 6 gives 2. The outer remainder turns the 4 that position 8
    // would give into 0.
    return (alignment - stream->Tell() % alignment) % alignment;
}
