/*
 * Reads vertices out of raw bytes, and turns a whole display list into indexed triangles.
 * VertexReader works out once where each attribute lies in a vertex; its reads of values go
 * through Find, which settles whether the value is in the vertex itself or in an array.
 * DecodeDisplayList takes the layout off the front of the list and hands the rest to a
 * ListDecoder, which passes each primitive to Triangles::AddPrimitive and gives vertices with
 * equal bytes one index. Multi-byte values are read in the host's byte order.
 */
#include "platform/gx/vertices.h"

#include "platform/gx/texture_format.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

namespace gx {
namespace {

template <typename T>
T Load(const std::uint8_t* bytes, std::size_t index = 0)
{
    // Copying avoids a misaligned read, as the bytes may start anywhere.
    T value;
    std::memcpy(&value, bytes + index * sizeof value, sizeof value);
    return value;
}

float ReadComponent(const AttributeFormat& format, const std::uint8_t* value, int index)
{
    // Integers are fixed point: a GX_S16 of 384 with 8 fraction bits is 384 / 256 = 1.5. Floats
    // ignore the scale.
    const auto one = static_cast<float>(1u << format.fraction_bits);
    switch (format.type) {
    case GX_S8: return Load<std::int8_t>(value, index) / one;
    case GX_U16: return Load<std::uint16_t>(value, index) / one;
    case GX_S16: return Load<std::int16_t>(value, index) / one;
    default: return Load<float>(value, index);
    }
}

GXColor ReadColor(const AttributeFormat& format, const std::uint8_t* value)
{
    switch (format.type) {
    case GX_RGB565: return UnpackRgb565(Load<std::uint16_t>(value));
    case GX_RGB8: return {value[0], value[1], value[2], 255};
    default: return Load<GXColor>(value);
    }
}

std::size_t SentSize(GXAttrType type, const AttributeFormat& format)
{
    switch (type) {
    case GX_DIRECT: return AttributeSize(format);
    case GX_INDEX8: return 1;
    case GX_INDEX16: return 2;
    default: return 0;
    }
}

class ListDecoder {
public:
    // The reader gets no arrays, so indexed positions are kept as indices for the caller to look
    // up.
    explicit ListDecoder(const VertexLayout& layout) : reader(layout, {})
    {
        decoded.position_format = layout.format[GX_VA_POS];
    }

    DecodedList Decode(std::span<const std::uint8_t> primitives) &&
    {
        while (primitives.size() >= sizeof(PrimitiveHeader)) {
            const auto header = Load<PrimitiveHeader>(primitives.data());
            const std::uint8_t* vertices = primitives.data() + sizeof header;
            const std::size_t size = sizeof header + header.vertex_count * reader.VertexSize();
            // A primitive cut short by the end of the list ends the decoding; those before it are
            // kept.
            if (size > primitives.size())
                break;
            decoded.triangles.AddPrimitive(
                static_cast<GXPrimitive>(header.primitive), header.vertex_count,
                [&](std::uint32_t i) { return IndexOf(vertices + i * reader.VertexSize()); });
            primitives = primitives.subspan(size);
        }
        return std::move(decoded);
    }

private:
    std::uint32_t IndexOf(const std::uint8_t* vertex)
    {
        // The key is a view into the list, not a copy, so the list must stay in place while
        // decoding runs.
        const std::string_view bytes(reinterpret_cast<const char*>(vertex), reader.VertexSize());
        // The size is taken before the insertion, so it equals the position at which AddVertex
        // appends: the first vertex gets 0, the next new one 1.
        const auto [entry, is_new] = known.try_emplace(bytes, static_cast<std::uint32_t>(known.size()));
        if (is_new)
            AddVertex(vertex);
        return entry->second;
    }

    void AddVertex(const std::uint8_t* vertex)
    {
        decoded.triangles.attributes.push_back(reader.ReadAttributes(vertex));
        // Whichever list is used grows in step with `attributes`, so one index serves for both.
        if (reader.IsIndexed(GX_VA_POS))
            decoded.position_indices.push_back(reader.ReadIndex(GX_VA_POS, vertex));
        else
            decoded.triangles.positions.push_back(reader.ReadPosition(vertex));
    }

    const VertexReader reader;
    std::unordered_map<std::string_view, std::uint32_t> known;
    DecodedList decoded;
};

} // namespace

void Triangles::Clear()
{
    positions.clear();
    attributes.clear();
    indices.clear();
}

std::size_t AttributeSize(const AttributeFormat& format)
{
    const std::size_t components = format.components;
    switch (format.type) {
    case GX_F32: return components * sizeof(float);
    case GX_S8: return components;
    case GX_U16:
    case GX_S16: return components * sizeof(std::int16_t);
    case GX_RGB565: return 2;
    case GX_RGB8: return 3;
    case GX_RGBA8: return 4;
    }
    return 0;
}

Vec ReadVector(const AttributeFormat& format, const std::uint8_t* value)
{
    return {ReadComponent(format, value, 0), ReadComponent(format, value, 1),
            format.components == GX_POS_XYZ ? ReadComponent(format, value, 2) : 0};
}

VertexReader::VertexReader(const VertexLayout& layout, const VertexArrays& arrays) : layout(layout), arrays(arrays)
{
    // Each offset is where the attribute before ended, and the last is the size of a vertex. Sent
    // sizes of 12, 1 and 4 give 0, 12, 13 and 17; an unsent attribute adds nothing.
    for (int i = 0; i < GX_VA_MAX_ATTR; ++i)
        offsets[i + 1] = offsets[i] + SentSize(layout.descriptor[i], layout.format[i]);
}

std::uint16_t VertexReader::ReadIndex(GXAttr attribute, const std::uint8_t* vertex) const
{
    // Meant for indexed attributes alone: a direct one would have its own bytes taken for an
    // index.
    const std::uint8_t* index = vertex + offsets[attribute];
    return layout.descriptor[attribute] == GX_INDEX8 ? *index : Load<std::uint16_t>(index);
}

Vec VertexReader::ReadPosition(const std::uint8_t* vertex) const
{
    const std::uint8_t* value = Find(GX_VA_POS, vertex);
    return value ? ReadVector(layout.format[GX_VA_POS], value) : Vec{};
}

Attributes VertexReader::ReadAttributes(const std::uint8_t* vertex) const
{
    Attributes attributes;
    if (const std::uint8_t* value = Find(GX_VA_NRM, vertex))
        attributes.normal = ReadVector(layout.format[GX_VA_NRM], value);
    if (const std::uint8_t* value = Find(GX_VA_CLR0, vertex))
        attributes.color = ReadColor(layout.format[GX_VA_CLR0], value);
    for (int set = 0; set < uv_set_count; ++set) {
        const auto attribute = static_cast<GXAttr>(GX_VA_TEX0 + set);
        if (const std::uint8_t* value = Find(attribute, vertex)) {
            const Vec uv = ReadVector(layout.format[attribute], value);
            attributes.uv[set] = {uv.x, uv.y};
        }
    }
    return attributes;
}

const std::uint8_t* VertexReader::Find(GXAttr attribute, const std::uint8_t* vertex) const
{
    if (layout.descriptor[attribute] == GX_DIRECT)
        return vertex + offsets[attribute];
    const VertexArray& array = arrays[attribute];
    if (!IsIndexed(attribute) || !array.base)
        return nullptr;
    // Index 5 with a stride of 12 lies 60 bytes past the base.
    return array.base + std::ptrdiff_t{ReadIndex(attribute, vertex)} * array.stride;
}

DecodedList DecodeDisplayList(std::span<const std::uint8_t> list)
{
    if (list.size() < sizeof(VertexLayout))
        return {};
    return ListDecoder(Load<VertexLayout>(list.data())).Decode(list.subspan(sizeof(VertexLayout)));
}

} // namespace gx
