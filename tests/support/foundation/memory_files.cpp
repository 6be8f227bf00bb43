/*
 * Writes and reads whole files in the memory file system through `nStream`, with text as the
 * common form that the byte versions convert to and from.
 */
#include "support/foundation/memory_files.h"

#include <gtest/gtest.h>

MemoryFiles::~MemoryFiles()
{
    // Runs before the members are destroyed, so `fs` still exists and is still mounted.
    nStream::memory_cache.DropContent();
}

void MemoryFiles::Put(const std::string& path, std::string_view text)
{
    nStream file;
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_TRUE(file.OpenOn(fs, path.c_str(), false, true)) << path;
    ASSERT_EQ(file.Write(text.data(), text.size()), text.size()) << path;
}

void MemoryFiles::Put(const std::string& path, std::span<const std::uint8_t> bytes)
{
    Put(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool MemoryFiles::Has(const std::string& path)
{
    return fs.FileExists(path.c_str());
}

std::string MemoryFiles::Text(const std::string& path)
{
    nStream file;
    file.OpenOn(fs, path.c_str());
    std::string text(file.Size(), '\0');
    file.Read(text.data(), text.size());
    return text;
}

std::vector<std::uint8_t> MemoryFiles::Bytes(const std::string& path)
{
    const std::string text = Text(path);
    return {text.begin(), text.end()};
}
