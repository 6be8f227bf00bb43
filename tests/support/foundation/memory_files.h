#pragma once

#include "foundation/core/scope.h"
#include "foundation/io/memory_fs.h"
#include "foundation/io/stream.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Makes an empty memory file system the default one for as long as it lives. Keep one in a test or its fixture:
///
///     MemoryFiles files;
///     files.Put("a.nml", "<A=1>");
class MemoryFiles {
public:
    /// Also empties the stream cache.
    ~MemoryFiles();

    /// Creates or replaces a file, which must not be open.
    void Put(const std::string& path, std::string_view text);
    void Put(const std::string& path, std::span<const std::uint8_t> bytes);

    bool Has(const std::string& path);
    /// A file's content; empty when it is missing.
    std::string Text(const std::string& path);
    std::vector<std::uint8_t> Bytes(const std::string& path);

    nIOMemoryFS fs;

private:
    ntScopedValue<nIOBaseFS*> mount{nStream::default_fs, &fs};
};
