#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

/// The bytes of a whole file, owned. A NUL that `size()` does not count follows them, so text can be parsed in place.
/// The bytes stay where they are when the object is moved.
class nFileData {
public:
    /// No bytes and no buffer: `data()` is null.
    nFileData() = default;
    /// Room for `size` bytes, not initialised, from the current system allocator.
    explicit nFileData(std::uint32_t size) : bytes(new char[std::size_t{size} + 1]), length(size)
    {
        bytes[size] = '\0';
    }

    nFileData(nFileData&& other) noexcept { *this = std::move(other); }
    nFileData& operator=(nFileData&& other) noexcept
    {
        bytes = std::move(other.bytes);
        length = std::exchange(other.length, 0);
        return *this;
    }

    char* data() { return bytes.get(); }
    const char* data() const { return bytes.get(); }
    std::uint32_t size() const { return length; }
    bool empty() const { return length == 0; }

    std::string_view Text() const { return {data(), length}; }
    std::span<std::uint8_t> Bytes() { return {reinterpret_cast<std::uint8_t*>(data()), length}; }
    std::span<const std::uint8_t> Bytes() const { return {reinterpret_cast<const std::uint8_t*>(data()), length}; }

private:
    std::unique_ptr<char[]> bytes;
    std::uint32_t length = 0;
};
