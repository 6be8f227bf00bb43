/*
 * Decodes a display list once into host buffers and draws it from there afterwards. Positions that
 * a list takes from an outside array are gathered again when that array's version or stride
 * changes. Forgetting memory drops lists and array versions alike, so the next draw rebuilds just
 * what was touched.
 */
#include "platform/gx/host/meshes.h"

#include <algorithm>
#include <cstddef>

namespace gx {
namespace {

void DescribeInput(int attribute, int components, GLenum type, std::size_t stride, std::size_t offset)
{
    glEnableVertexAttribArray(attribute);
    // Integer inputs are normalized, so a colour byte of 255 reaches the shader as 1.0. The call
    // captures the buffer bound at this moment, and `offset` counts bytes within it.
    glVertexAttribPointer(attribute, components, type, type != GL_FLOAT, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
}

template <typename T>
void Fill(GLuint buffer, std::span<const T> values, GLenum usage)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(values.size_bytes()), values.data(), usage);
}

} // namespace

TriangleBuffers::TriangleBuffers()
{
    // The vertex array records the index buffer and each input's source buffer, so `Draw` need
    // bind nothing else. The buffers can be filled later, as their names stay the same.
    glBindVertexArray(layout);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    glBindBuffer(GL_ARRAY_BUFFER, positions);
    DescribeInput(GX_VA_POS, 3, GL_FLOAT, sizeof(Vec), 0);
    glBindBuffer(GL_ARRAY_BUFFER, attributes);
    DescribeInput(GX_VA_NRM, 3, GL_FLOAT, sizeof(Attributes), offsetof(Attributes, normal));
    DescribeInput(GX_VA_CLR0, 4, GL_UNSIGNED_BYTE, sizeof(Attributes), offsetof(Attributes, color));
    for (int set = 0; set < uv_set_count; ++set)
        DescribeInput(GX_VA_TEX0 + set, 2, GL_FLOAT, sizeof(Attributes),
                      offsetof(Attributes, uv) + set * sizeof(float[2]));
}

void TriangleBuffers::Upload(const Triangles& triangles, GLenum usage)
{
    UploadPositions(triangles.positions, usage);
    Fill<Attributes>(attributes, triangles.attributes, usage);
    // Filled through the array target too: binding an index buffer would alter whichever vertex
    // array is bound.
    Fill<std::uint32_t>(indices, triangles.indices, usage);
    index_count = static_cast<GLsizei>(triangles.indices.size());
}

void TriangleBuffers::UploadPositions(std::span<const Vec> values, GLenum usage)
{
    Fill(positions, values, usage);
}

void TriangleBuffers::Draw() const
{
    glBindVertexArray(layout);
    glDrawElements(GL_TRIANGLES, index_count, GL_UNSIGNED_INT, nullptr);
}

void MeshCache::Draw(std::span<const std::uint8_t> list, const VertexArray& positions)
{
    Mesh& mesh = FindOrUpload(list);
    if (!mesh.position_indices.empty()) {
        // Without an array there is nothing to gather from, so the list is not drawn.
        if (!positions.base)
            return;
        RefreshPositions(mesh, positions);
    }
    mesh.buffers.Draw();
}

void MeshCache::Forget(const void* start, std::size_t size)
{
    meshes.Erase(start, size);
    array_versions.Erase(start, size);
}

MeshCache::Mesh& MeshCache::FindOrUpload(std::span<const std::uint8_t> list)
{
    // A list of another length at the same address is decoded anew and replaces the old one.
    if (auto* known = meshes.Find(list.data()); known && known->size == list.size())
        return known->value;

    DecodedList decoded = DecodeDisplayList(list);
    Mesh mesh{TriangleBuffers(), decoded.position_format, std::move(decoded.position_indices)};
    mesh.buffers.Upload(decoded.triangles, GL_STATIC_DRAW);
    for (const std::uint16_t index : mesh.position_indices)
        mesh.last_position = std::max(mesh.last_position, index);
    return meshes.Insert(list.data(), list.size(), std::move(mesh)).value;
}

/// Nobody says how long an array is, so its range grows with the lists that use it.
std::uint64_t MeshCache::VersionOf(const void* array, std::size_t size)
{
    const auto* known = array_versions.Find(array);
    if (known && known->size >= size)
        return known->value;
    // Growing keeps the version, since the known bytes have not changed: 60 bytes at version 3
    // become 90 at version 3. The value is read before `Insert` erases the old entry. New versions
    // start at 1, so a mesh still at 0 matches none.
    return array_versions.Insert(array, size, known ? known->value : ++last_version).value;
}

void MeshCache::RefreshPositions(Mesh& mesh, const VertexArray& array)
{
    const auto stride = static_cast<std::size_t>(array.stride);
    // The range ends with the last position read: index 9, a stride of 12 and a 12-byte position
    // make 9 * 12 + 12 = 120 bytes.
    const std::uint64_t version =
        VersionOf(array.base, mesh.last_position * stride + AttributeSize(mesh.position_format));
    // The base needs no comparison, because arrays draw their versions from one counter and never
    // share one.
    if (version == mesh.array_version && array.stride == mesh.array_stride)
        return;

    gathered.clear();
    for (const std::uint16_t index : mesh.position_indices)
        gathered.push_back(ReadVector(mesh.position_format, array.base + index * stride));
    // Positions that had to be gathered twice are expected to change again, hence the other hint.
    mesh.buffers.UploadPositions(gathered, mesh.array_version == 0 ? GL_STATIC_DRAW : GL_STREAM_DRAW);
    mesh.array_version = version;
    mesh.array_stride = array.stride;
}

} // namespace gx
