#pragma once

#include "foundation/io/stream.h"

#include <algorithm>
#include <span>
#include <vector>

/// The rest of a picture file, taken piece by piece. Nothing is ever read from beyond its end.
class nFileBytes {
public:
    explicit nFileBytes(nStream& stream) : storage(stream.Size() - std::min(stream.Tell(), stream.Size()))
    {
        rest = std::span(storage).first(stream.Read(storage.data(), static_cast<std::uint32_t>(storage.size())));
    }
    nFileBytes(const nFileBytes&) = delete;
    nFileBytes& operator=(const nFileBytes&) = delete;

    std::span<const std::uint8_t> Rest() const { return rest; }

    /// The next `count` bytes, or as many as there are.
    std::span<const std::uint8_t> Take(std::size_t count)
    {
        const auto taken = rest.first(std::min(count, rest.size()));
        rest = rest.subspan(taken.size());
        return taken;
    }

private:
    std::vector<std::uint8_t> storage;
    std::span<const std::uint8_t> rest;
};
