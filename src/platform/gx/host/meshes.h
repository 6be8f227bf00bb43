#pragma once

#include "platform/gx/host/gl_object.h"
#include "platform/gx/host/memory_cache.h"
#include "platform/gx/vertices.h"

#include <span>

namespace gx {

/// Triangles in the host's memory.
class TriangleBuffers {
public:
    TriangleBuffers();

    /// `usage` is OpenGL's hint at how often this will happen.
    void Upload(const Triangles& triangles, GLenum usage);
    void UploadPositions(std::span<const Vec> values, GLenum usage);
    void Draw() const;

private:
    GlVertexArray layout;
    GlBuffer positions;
    GlBuffer attributes;
    GlBuffer indices;
    GLsizei index_count = 0;
};

/// The host's copies of display lists, made when they are first drawn.
class MeshCache {
public:
    void Draw(std::span<const std::uint8_t> list, const VertexArray& positions);
    void Forget(const void* start, std::size_t size);

private:
    struct Mesh {
        TriangleBuffers buffers;
        AttributeFormat position_format;
        std::vector<std::uint16_t> position_indices;
        std::uint16_t last_position = 0;
        int array_stride = 0;
        std::uint64_t array_version = 0; ///< Of the array that the buffers hold positions from; 0 before any.
    };

    Mesh& FindOrUpload(std::span<const std::uint8_t> list);
    std::uint64_t VersionOf(const void* array, std::size_t size);
    void RefreshPositions(Mesh& mesh, const VertexArray& array);

    MemoryCache<Mesh> meshes;
    MemoryCache<std::uint64_t> array_versions; ///< An array gets a new version whenever it was forgotten.
    std::uint64_t last_version = 0;
    std::vector<Vec> gathered;
};

} // namespace gx
