#pragma once

#include <cstdint>

/// The two encodings of binary NML values.
///
/// Each function returns the number of bytes it wrote, and stops writing at `capacity`. With a null `to` it writes
/// nothing and returns the length of the whole output. A decoder stops, with a warning, at input that is cut short.
class nAsciiEncoder {
public:
    static constexpr std::uint32_t default_line_length = 64;

    /// Lines of up to 45 bytes. Zero is a space, and the last line's length counts the padding to a multiple of three.
    static std::uint32_t UUEncode(const std::uint8_t* from, std::uint32_t size, std::uint8_t* to = nullptr,
                                  std::uint32_t capacity = 0);
    /// The output includes that padding unless `capacity` cuts it off.
    static std::uint32_t UUDecode(const std::uint8_t* from, std::uint32_t size, std::uint8_t* to = nullptr,
                                  std::uint32_t capacity = 0);

    /// yEnc's character mapping without its header and trailer. An escape pair may make a line one longer.
    static std::uint32_t yEncode(const std::uint8_t* from, std::uint32_t size, std::uint8_t* to = nullptr,
                                 std::uint32_t capacity = 0, std::uint32_t line_length = default_line_length);
    static std::uint32_t yDecode(const std::uint8_t* from, std::uint32_t size, std::uint8_t* to = nullptr,
                                 std::uint32_t capacity = 0);
};
