/*
 * Reverses the bytes of a 16-bit or 32-bit value, so 0x1234 becomes 0x3412.
 */
#include "foundation/system/endian.h"

#include <algorithm>
#include <cstddef>

void nEndian::SwapEndian(int size, void* data)
{
    if (size != sizeof(uint16_t) && size != sizeof(uint32_t))
        return;
    auto* bytes = static_cast<std::byte*>(data);
    std::reverse(bytes, bytes + size);
}
