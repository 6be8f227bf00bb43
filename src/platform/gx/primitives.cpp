/*
 * Gathers the vertices sent between `GXBegin` and `GXEnd` as raw bytes in `pending`, then draws
 * them or, while `recorder` is set, writes them to a display list. The attribute functions append
 * without a check, and `GXEnd` compares the total with the layout taken at `GXBegin`. A list is
 * one vertex layout, then a header and the vertex bytes for each primitive; `GXGetDisplayListSize`
 * adds up the same parts.
 */
#include "platform/gx/gx.h"
#include "platform/gx/host/device.h"
#include "platform/gx/processor.h"
#include "platform/gx/vertices.h"
#include "platform/os/exit.h"

#include <cstring>
#include <optional>

namespace {

/// What was sent since `GXBegin`.
struct OpenPrimitive {
    GXPrimitive kind = GX_TRIANGLES;
    gx::VertexLayout layout;
    std::size_t vertex_count = 0;
    std::vector<std::uint8_t> bytes;
};

// Writes to memory that the caller owns, which has to stay valid until the recording ends.
class ListRecorder {
public:
    explicit ListRecorder(std::span<std::uint8_t> list) : list(list) {}

    void Record(const OpenPrimitive& primitive)
    {
        // A size of zero means that nothing was recorded yet, so the first primitive sets the
        // layout for the whole list.
        if (size == 0) {
            layout = primitive.layout;
            Append(&layout, sizeof layout);
        } else if (primitive.layout != layout) {
            OSPanic("gx", __LINE__, "A display list holds one vertex layout.");
        }
        const gx::PrimitiveHeader header{static_cast<std::uint32_t>(primitive.vertex_count), primitive.kind};
        Append(&header, sizeof header);
        Append(primitive.bytes.data(), primitive.bytes.size());
    }

    // A list that did not fit counts as empty: 80 bytes recorded into 64 give 0, and
    // `GXCallDisplayList` then draws nothing.
    std::size_t GetSize() const { return size <= list.size() ? size : 0; }

private:
    void Append(const void* bytes, std::size_t count)
    {
        // A piece that does not fit is left out whole, and since `size` is then past the end, so
        // is all that follows. Without the test of `count`, an empty piece at the very end would
        // index past the span.
        if (count > 0 && size + count <= list.size())
            std::memcpy(&list[size], bytes, count);
        size += count;
    }

    std::span<std::uint8_t> list;
    std::size_t size = 0; ///< Goes on counting past the end of the list.
    gx::VertexLayout layout;
};

OpenPrimitive pending;
std::optional<ListRecorder> recorder;

gx::VertexLayout CurrentLayout(GXVtxFmt format)
{
    return {gx::state.descriptor, gx::state.formats[format]};
}

template <typename T, typename... More>
void Send(T first, More... more)
{
    // One array of a single type leaves no padding between the values: three 16-bit coordinates
    // add exactly 6 bytes, in the host's byte order.
    const T values[] = {first, more...};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(values);
    pending.bytes.insert(pending.bytes.end(), bytes, bytes + sizeof values);
}

} // namespace

void GXBegin(GXPrimitive primitive, GXVtxFmt format, int vertex_count)
{
    pending.kind = primitive;
    pending.layout = CurrentLayout(format);
    pending.vertex_count = static_cast<std::size_t>(vertex_count);
    pending.bytes.clear();
}

void GXEnd()
{
    // The arrays are those set by now, not at `GXBegin`. Three vertices of 12 bytes each must have
    // sent 36.
    const gx::VertexReader reader(pending.layout, gx::state.arrays);
    if (pending.bytes.size() != pending.vertex_count * reader.VertexSize())
        OSPanic("gx", __LINE__, "The vertices sent do not match their descriptor and format.");

    if (recorder)
        recorder->Record(pending);
    else
        gx::AwaitProcessor().DrawPrimitive(gx::state.draw, pending.kind, reader, pending.bytes);
}

void GXPosition2f32(float x, float y)
{
    Send(x, y);
}

void GXPosition3f32(float x, float y, float z)
{
    Send(x, y, z);
}

void GXPosition3s16(std::int16_t x, std::int16_t y, std::int16_t z)
{
    Send(x, y, z);
}

void GXPosition1x16(std::uint16_t index)
{
    // Only the index enters the stream, so the descriptor has to announce a 16-bit index for the
    // position.
    Send(index);
}

void GXNormal3s8(std::int8_t x, std::int8_t y, std::int8_t z)
{
    Send(x, y, z);
}

void GXColor1u16(std::uint16_t rgb565)
{
    Send(rgb565);
}

void GXColor4u8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    Send(r, g, b, a);
}

void GXColor1x8(std::uint8_t index)
{
    Send(index);
}

void GXTexCoord2f32(float s, float t)
{
    Send(s, t);
}

void GXTexCoord2s16(std::int16_t s, std::int16_t t)
{
    Send(s, t);
}

void GXTexCoord2u16(std::uint16_t s, std::uint16_t t)
{
    Send(s, t);
}

std::size_t GXGetDisplayListSize(GXVtxFmt format, std::size_t primitive_count, std::size_t vertex_count)
{
    // The size follows from the layout alone, so no arrays are needed. The descriptor and format
    // must already be those that the list will be recorded with.
    const std::size_t vertex_size = gx::VertexReader(CurrentLayout(format), {}).VertexSize();
    return sizeof(gx::VertexLayout) + primitive_count * sizeof(gx::PrimitiveHeader) + vertex_count * vertex_size;
}

void GXBeginDisplayList(void* list, std::size_t capacity)
{
    // Replaces a recording that is still open.
    recorder.emplace(std::span(static_cast<std::uint8_t*>(list), capacity));
}

std::size_t GXEndDisplayList()
{
    const std::size_t size = recorder ? recorder->GetSize() : 0;
    recorder.reset();
    return size;
}

void GXCallDisplayList(const void* list, std::size_t size)
{
    // The list holds geometry only, so it is drawn with the state and position array in force at
    // this call, not those of the recording.
    if (size > 0)
        gx::AwaitProcessor().DrawList(gx::state.draw, {static_cast<const std::uint8_t*>(list), size},
                                      gx::state.arrays[GX_VA_POS]);
}
