#include "ui/text/utf8.h"

#include <bit>

int UTF8toUTF32(const unsigned char* bytes, unsigned* code_point)
{
    constexpr int max_length = 4;
    constexpr int continuation_bits = 6;
    const auto payload = [](unsigned char byte) { return byte & 0x7Fu >> std::countl_one(byte); };

    // A byte's leading ones tell what it is: none for ASCII, one for a continuation, else the length that it starts.
    const int ones = std::countl_one(bytes[0]);
    if (ones == 1 || ones > max_length)
        return 0;

    const int length = ones == 0 ? 1 : ones;
    unsigned value = payload(bytes[0]);
    for (int i = 1; i < length; ++i) {
        if (std::countl_one(bytes[i]) != 1)
            return 0;
        value = value << continuation_bits | payload(bytes[i]);
    }
    *code_point = value;
    return length;
}
