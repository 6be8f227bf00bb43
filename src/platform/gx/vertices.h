#pragma once

// From vertices as the GX calls send them to indexed triangles as the host draws them.

#include "platform/gx/state.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gx {

constexpr int uv_set_count = GX_VA_MAX_ATTR - GX_VA_TEX0;

struct VertexLayout {
    VertexDescriptor descriptor{};
    VertexFormat format;

    bool operator==(const VertexLayout&) const = default;
};

/// All of a vertex but its position. The defaults stand for attributes that were not sent.
struct Attributes {
    Vec normal{0, 0, 1};
    GXColor color = white;
    std::array<std::array<float, 2>, uv_set_count> uv{};
};

/// Positions are kept apart because they are the one thing that changes in a display list.
struct Triangles {
    std::vector<Vec> positions;
    std::vector<Attributes> attributes;
    std::vector<std::uint32_t> indices;

    /// Cuts a primitive into triangles. `corner(i)` is the index of its i-th vertex.
    template <typename Corner>
    void AddPrimitive(GXPrimitive primitive, std::uint32_t corner_count, Corner corner)
    {
        const std::uint32_t fan_size = primitive == GX_TRIANGLES ? 3 : primitive == GX_QUADS ? 4 : corner_count;
        for (std::uint32_t hub = 0; fan_size > 0 && hub + fan_size <= corner_count; hub += fan_size)
            for (std::uint32_t i = hub + 2; i < hub + fan_size; ++i)
                indices.insert(indices.end(), {corner(hub), corner(i - 1), corner(i)});
    }

    void Clear();
};

std::size_t AttributeSize(const AttributeFormat& format);

Vec ReadVector(const AttributeFormat& format, const std::uint8_t* value);

class VertexReader {
public:
    VertexReader(const VertexLayout& layout, const VertexArrays& arrays);

    std::size_t VertexSize() const { return offsets.back(); }
    bool IsIndexed(GXAttr attribute) const { return layout.descriptor[attribute] >= GX_INDEX8; }
    std::uint16_t ReadIndex(GXAttr attribute, const std::uint8_t* vertex) const;
    Vec ReadPosition(const std::uint8_t* vertex) const;
    Attributes ReadAttributes(const std::uint8_t* vertex) const;

private:
    /// Null when the vertex has no such value.
    const std::uint8_t* Find(GXAttr attribute, const std::uint8_t* vertex) const;

    VertexLayout layout;
    VertexArrays arrays;
    std::array<std::size_t, GX_VA_MAX_ATTR + 1> offsets{};
};

/// A display list is a `VertexLayout`, then for each primitive this header and its vertices. None of it is aligned.
struct PrimitiveHeader {
    std::uint32_t vertex_count : 24;
    std::uint32_t primitive : 8;
};

struct DecodedList {
    Triangles triangles; ///< Without positions when they are indexed.
    AttributeFormat position_format;
    std::vector<std::uint16_t> position_indices; ///< One per vertex; empty when the positions are direct.
};

/// Corners that agree in every attribute become one vertex, so that the host shades them once.
DecodedList DecodeDisplayList(std::span<const std::uint8_t> list);

} // namespace gx
