/*
 * Gathers immediate primitives into one batch while their draw state stays equal, and hands lists,
 * copies and cache upkeep to the units below it. Drawing, copying and lending all send the waiting
 * batch first, which keeps the console's drawing order. Clears and copies obey scissor and write
 * masks, so the raster unit is opened before them.
 */
#include "platform/gx/host/device.h"

namespace gx {

Device::Device()
{
    console::SetMemoryObserver(this);
    raster.OpenUp();
    frame_buffers.Clear({}, true);
}

Device::~Device()
{
    console::SetMemoryObserver(nullptr);
    // A program deleted while current lingers, so it is let go before the members are destroyed.
    glUseProgram(0);
}

void Device::DrawPrimitive(const DrawState& draw, GXPrimitive primitive, const VertexReader& reader,
                           std::span<const std::uint8_t> vertices)
{
    // With an empty batch `batch_state` proves nothing: a list or a copy may have changed the host
    // since.
    if (batch.indices.empty() || draw != batch_state) {
        Apply(draw);
        batch_state = draw;
    }

    // Taken after `Apply`, which may empty the batch. With 4 vertices waiting, a triangle's 0, 1,
    // 2 become 4, 5, 6.
    const auto first = static_cast<std::uint32_t>(batch.positions.size());
    for (std::size_t offset = 0; offset < vertices.size(); offset += reader.VertexSize()) {
        batch.positions.push_back(reader.ReadPosition(&vertices[offset]));
        batch.attributes.push_back(reader.ReadAttributes(&vertices[offset]));
    }
    const auto count = static_cast<std::uint32_t>(batch.positions.size()) - first;
    batch.AddPrimitive(primitive, count, [&](std::uint32_t i) { return first + i; });
}

void Device::DrawList(const DrawState& draw, std::span<const std::uint8_t> list, const VertexArray& positions)
{
    Apply(draw);
    meshes.Draw(list, positions);
}

void Device::CopyDisplay(const void* external, const DisplayCopy& copy, bool clear_depth, bool clear_color)
{
    DrawBatch();
    raster.OpenUp();
    frame_buffers.CopyTo(external, copy, clear_color);
    if (clear_depth)
        frame_buffers.Clear(copy, clear_color);
}

void Device::Flush()
{
    DrawBatch();
    glFlush();
}

void Device::Lend(const std::function<void()>& use)
{
    DrawBatch();
    raster.OpenUp();
    use();
    frame_buffers.BindEmbedded();
}

void Device::OnMemoryFlushed(const void* start, std::size_t size)
{
    if (textures.Overlaps(start, size)) {
        // The waiting batch may sample these textures, so it is drawn before they go.
        DrawBatch();
        textures.Forget(start, size);
    }
    meshes.Forget(start, size);
}

void Device::OnMemoryFreed(const void* watched)
{
    // One byte is enough, since an entry goes as soon as the range touches it.
    OnMemoryFlushed(watched, 1);
    frame_buffers.Forget(watched, 1);
}

void Device::Apply(const DrawState& draw)
{
    DrawBatch();
    raster.Apply(draw.raster);
    Program& program = programs.Use(draw.shading);
    program.Send(draw.constants);
    for (int map = 0; map < GX_MAX_TEXMAP; ++map)
        if (program.GetMaps() >> map & 1)
            textures.Bind(map, draw.maps[map]);
}

void Device::DrawBatch()
{
    if (!batch.indices.empty()) {
        batch_buffers.Upload(batch, GL_STREAM_DRAW);
        batch_buffers.Draw();
    }
    batch.Clear();
}

} // namespace gx
