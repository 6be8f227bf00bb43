/*
 * Measures reading from an archive: one large compressed entry against plain zlib, and the opening
 * of many small entries as their number grows. WriteDisc builds an archive and its index in
 * memory, then copies both to the console's disc, where nIOArchiveFS connects to them. Any failing
 * step aborts, so a broken archive cannot pass as a fast one.
 */
#include "budget.h"
#include "foundation/io/archive_fs.h"
#include "support/foundation/memory_files.h"
#include "support/platform/test_console.h"

#include <zlib.h>

#include <cstdlib>
#include <random>

namespace {

// The checked call is an ordinary argument and always runs, unlike in an assert, which NDEBUG
// removes along with its side effects.
void Require(bool succeeded)
{
    if (!succeeded)
        std::abort();
}

/// Text that compresses about as well as a scene file.
std::string MakeContent(std::size_t size)
{
    // The fixed seed makes the content, and so its compressed size, the same on each run.
    std::mt19937 random(1);
    std::string text;
    while (text.size() < size)
        text.append("\t<X=").append(std::to_string(random() % 1'000'000)).append(">\n");
    return text;
}

/// Puts an archive with these names on the disc, each holding `content`, and returns its last entry.
nArchiveEntry WriteDisc(const TestConsole& console, const std::vector<std::string>& names, const std::string& content)
{
    // Declared before the archive, so that it is destroyed after it.
    MemoryFiles files;
    nArchive archive;
    Require(archive.CreateNew("nac"));
    for (const std::string& name : names)
        Require(archive.MemoryBlockWrite(name.c_str(), content.data(), content.size(), 6));
    // Copied, since the archive and its index end with this function.
    nArchiveEntry last = archive.GetIndex().GetEntries().back();
    Require(archive.GetIndex().Save("idx") && archive.Close());
    console.WriteDiscFile("nac", files.Text("nac"));
    console.WriteDiscFile("idx", files.Text("idx"));
    return last;
}

double SecondsToOpenAll(int count)
{
    const TestConsole console;
    std::vector<std::string> names(count);
    for (int i = 0; i < count; ++i)
        names[i] = nString::Format("scenes/level/file%d.nmg", i).View();
    WriteDisc(console, names, "content");

    // The archive is connected anew in each call, so loading the index is part of the time.
    return Seconds([&] {
        nIOArchiveFS archive;
        Require(archive.Connect("nac", "idx"));
        nStream file;
        for (const std::string& name : names)
            Require(file.OpenOn(archive, name.c_str()));
    });
}

} // namespace

BUDGET(CompressedRead, "Reading a compressed entry, against bare uncompress", AtMost(1.2, "x"))
{
    const TestConsole console;
    const std::string content = MakeContent(2'000'000);
    const nArchiveEntry entry = WriteDisc(console, {"scene"}, content);
    // Cuts out just the entry's compressed bytes, so both sides inflate the same data.
    const std::string stored = console.ReadDiscFile("nac").substr(entry.offset, entry.compressed_length);
    nIOArchiveFS archive;
    Require(archive.Connect("nac", "idx"));

    std::vector<Bytef> out(content.size());
    const double bare = Seconds([&] {
        // uncompress reads this as the room available and overwrites it with the size produced, so
        // it is set again for each call.
        uLongf length = out.size();
        Require(uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(stored.data()), stored.size()) == Z_OK);
    });
    const double through_archive = Seconds([&] {
        nStream file;
        Require(file.OpenOn(archive, "scene") && file.Read(out.data(), out.size()) == out.size());
    });
    return through_archive / bare;
}

BUDGET(IndexScaling, "Loading an index, opening every entry, 20,000 against 2,000", AtMost(15, "x"))
{
    // Ten times the entries should take about ten times as long; a scan of the whole index per
    // open would come nearer a hundred.
    return SecondsToOpenAll(20'000) / SecondsToOpenAll(2'000);
}
