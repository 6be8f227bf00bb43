/*
 * Exposes the renderer and the textures to scripts, as two areas with a register function each.
 * The renderer's natives cover the view and fog, two words of flag bits, the queue of objects with
 * debug lines and statistics, and text written with raster fonts. Most work directly on the
 * renderer object they are given and keep nothing here. On the texture side, a script fetches a
 * texture's picture, draws into it with the picture natives and then calls `TextureUpdate` to send
 * the pixels to the renderer.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "bindings/toolkit.h"
#include "engine/device/media_stream.h"
#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "engine/resource/raster_font.h"
#include "engine/resource/texture.h"
#include "foundation/system/log.h"
#include "scene/item/managed_item.h"

namespace {

/// Bits of the control word, for renderers that have such effects.
enum ControlFlag {
    // Each value is a single bit, so scripts can combine them: motion blur and bloom together are
    // 0x9.
    RenderMotionBlur = 0x1,
    RenderShadowMapping = 0x2,
    RenderBloom = 0x8,
    RenderDepthOfField = 0x20,
    RenderVSync = 0x800,
};

// Turns parts of the frame into whole pixels: on a frame 1280 wide, x = 0.5 becomes 640. Position
// and size are converted separately, each by ToInteger.
void SetViewport(nRenderer& renderer, float x, float y, float w, float h)
{
    const nVector2 size = renderer.GetFrameSize();
    renderer.SetViewport(ToInteger(x * size.x), ToInteger(y * size.y), ToInteger(w * size.x), ToInteger(h * size.y));
}

// Not the inverse of SetViewport: it answers in pixels, not in parts of the frame, and reports the
// output's full size whatever viewport was set before.
nVector GetViewport(const nRenderer& renderer)
{
    const nVector2 size = renderer.GetDimensions();
    return {0, 0, size.x, size.y};
}

void SetViewItemAndApplyView(nRenderer& renderer, const nMItem& item)
{
    // The item has to be in place before ApplyView, which sets up the view from it.
    renderer.view_item = item.GetBaseItem();
    renderer.ApplyView();
}

void DrawColoredCross(nRenderer& renderer, nVector centre, nVector color)
{
    // The renderer takes the colour by pointer, so a local is made from the script's vector and
    // lives just for this call. The uncoloured natives pass no colour and leave the choice to the
    // renderer.
    const nColor opaque(Point(color));
    renderer.DrawCross(Point(centre), 1, &opaque);
}

void DrawColoredLine(nRenderer& renderer, nVector from, nVector to, nVector color)
{
    const nColor opaque(Point(color));
    renderer.Line3D(Point(from), Point(to), &opaque);
}

// Exists to turn the colour, which arrives by value, into the pointer that the renderer's Write
// expects; the other arguments pass straight through.
void Write(nRenderer& renderer, const nRasterFont& font, const char* text, float x, float y, float size,
           bool keep_aspect, nRenderer::WriterAlignment alignment, nColor color)
{
    renderer.Write(font, text, x, y, size, keep_aspect, alignment, &color);
}

// Takes a pointer so that a null renderer can be answered with default counts instead of failing.
// The counts are copied into a new table, so a table that a script keeps does not follow later
// drawing. Scripts pass just the renderer; the virtual machine is supplied by the binding.
ScriptTable GetStatistics(SQVM* vm, const nRenderer* renderer)
{
    const nRenderer::Statistics counts = renderer ? renderer->statistics : nRenderer::Statistics();
    return ScriptTable(vm)
        .Set("object_sent", counts.object_sent)
        .Set("object_drawn", counts.object_drawn)
        .Set("triangle_drawn", counts.triangle_drawn);
}

void RewindStream(const nTexture& texture)
{
    // A texture may have no stream interface, and an interface may have no stream yet; in both
    // cases there is nothing to rewind.
    if (texture.stream_interface && texture.stream_interface->stream)
        texture.stream_interface->stream->Rewind();
}

void TextureUpdate(nTexture& texture)
{
    // The upload reads the pixels from main memory, so a texture that keeps none there is logged
    // and left as it is.
    if (!texture.isValid()) {
        LOG_ERROR << "Cannot update texture, CPU-side data missing.";
        return;
    }
    nRenderer& renderer = texture.GetEngine().GetRenderer();
    // Sends the whole picture, placed at 0, 0, however little of it a script has changed. One call
    // after all drawing is done is therefore enough.
    renderer.BlitToTexture(&texture, texture.GetData().data(), texture.GetWidth(), texture.GetHeight(), 0, 0);
}

void BindView(ScriptApi& api)
{
    api.Function("RendererSetViewport", ".uffff", "Sets the viewport: x, y, width and height as parts of the frame.",
                 SetViewport);
    // A null renderer gives four zeros, so a script can read the size without testing the handle
    // first.
    api.Function("RendererGetViewport", ".u", "The output's size in pixels, as (0, 0, width, height).", GetViewport,
                 IfNull(nVector(0, 0, 0, 0)));
    api.Function("RendererSetViewItemAndApplyView", ".uu", "Draws what follows as seen through an item.",
                 SetViewItemAndApplyView);
    // Red, green and blue come from the script, while alpha is fixed at 1.
    api.Function("RendererClearFrame", ".ufff", "Clears depth, and colour to red, green and blue.",
                 [](nRenderer& renderer, float r, float g, float b) { renderer.Clear(r, g, b, 1, false); });
    // The pointer is stored as given, null included.
    api.Function("RendererSetOutputTexture", ".uu", "Makes the renderer report a texture's size as its own.",
                 [](nRenderer& renderer, nTexture* texture) { renderer.output_texture = texture; });
    api.Function("RendererGetFogNear", ".u", "The distance at which the fog starts.",
                 [](nRenderer& renderer) { return renderer.GetFog().start; });
    api.Function("RendererGetFogFar", ".u", "The distance at which the fog is complete.",
                 [](nRenderer& renderer) { return renderer.GetFog().end; });
    api.Function("RendererSetFog", ".ubxff", "Sets the fog: on, colour, start and end.",
                 [](nRenderer& renderer, bool on, nColor color, float start, float end) {
                     renderer.SetFog(on, &color, start, end);
                 });
}

void BindFlagWords(ScriptApi& api)
{
    // Bits outside the mask keep their value: with flags 0x9, clearing mask 0x8 leaves 0x1.
    api.Function("RendererSetControlFlag", ".uib", "Sets or clears `Render...` bits; the console has no such effects.",
                 [](nRenderer& renderer, std::uint32_t mask, bool on) { SetBits(renderer.control_flags, mask, on); });
    api.Alias("RendererSetControlWord", "RendererSetControlFlag");
    // True as soon as one bit of the mask is set. With only bloom on, mask 0x9 gives true, so a
    // script that needs both bits must ask for each; a mask of 0 gives false.
    api.Function("RendererGetControlFlag", ".ui", "Whether any of the `Render...` bits is set.",
                 [](nRenderer& renderer, std::uint32_t mask) { return (renderer.control_flags & mask) != 0; });
    api.Alias("RendererGetControlWord", "RendererGetControlFlag");
    api.Function("RendererSetSystemWord", ".uib", "Sets or clears bits of the system word.",
                 [](nRenderer& renderer, std::uint32_t mask, bool on) { SetBits(renderer.system_word, mask, on); });
    api.Function("RendererGetSystemWord", ".ui", "Whether any of the bits is set in the system word.",
                 [](nRenderer& renderer, std::uint32_t mask) { return (renderer.system_word & mask) != 0; });

    api.Constant("RenderMotionBlur", RenderMotionBlur);
    api.Constant("RenderShadowMapping", RenderShadowMapping);
    api.Constant("RenderBloom", RenderBloom);
    api.Constant("RenderDepthOfField", RenderDepthOfField);
    api.Constant("RenderVSync", RenderVSync);
}

// Shares its name with a function of the picture binding; the unnamed namespace keeps the two
// apart at link time.
void BindDrawing(ScriptApi& api)
{
    api.Function("RendererRenderQueue", ".u", "Draws the queued objects.", &nRenderer::RenderQueue);
    api.Function("RendererRenderQueueReset", ".u", "Empties the queue of objects.", &nRenderer::ItemStackReset);
    api.Function("RendererDrawCross", ".ux", "A debug cross; the console draws none.",
                 [](nRenderer& renderer, nVector centre) { renderer.DrawCross(Point(centre)); });
    api.Function(
        "RendererDrawLine", ".uxx", "A debug line; the console draws none.",
        [](nRenderer& renderer, nVector from, nVector to) { renderer.Line3D(Point(from), Point(to), nullptr); });
    api.Function("RendererDrawCrossColored", ".uxx", "A debug cross in a colour.", DrawColoredCross);
    api.Function("RendererDrawLineColored", ".uxxx", "A debug line in a colour.", DrawColoredLine);
    api.Function("RendererGetStatistics", ".u", "This frame's `object_sent`, `object_drawn` and `triangle_drawn`.",
                 GetStatistics);
    // Assigning an empty value replaces the whole structure, so counters added to it later are
    // reset too.
    api.Function("RendererResetStatistics", ".u", "Sets the counts to 0.",
                 [](nRenderer& renderer) { renderer.statistics = {}; });
    api.Function("RendererGrabDisplayToPicture", ".uu", "Copies the frame to a picture; the console does not.",
                 [](nRenderer& renderer, nPicture& picture) { renderer.GrabDisplay(&picture); });
}

void BindWriter(ScriptApi& api)
{
    // The font that this returns is the second argument of `RendererWrite`.
    api.Function("RendererLoadWriterFont", ".uss", "A raster font from its description and the stem of its pages.",
                 &nRenderer::LoadRasterFont);
    api.Function("RendererWrite", ".uusfffbix", "Draws text at x, y (0 to 1): size, keep aspect, alignment, colour.",
                 Write);
    api.Function("WriterFontGetLineHeight", ".u", "The distance between lines.", &nRasterFont::GetHeight);
    api.Function("WriterFontGetBaseline", ".u", "The height of the base line.", &nRasterFont::GetBaseLine);

    api.Constant("WriterAlignLeft", nRenderer::WriterAlignLeft);
    api.Constant("WriterAlignMiddle", nRenderer::WriterAlignMiddle);
    api.Constant("WriterAlignRight", nRenderer::WriterAlignRight);
}

} // namespace

void RegisterRendererBinding(ScriptApi& api)
{
    api.BeginArea("Renderer");
    BindView(api);
    BindFlagWords(api);
    BindDrawing(api);
    BindWriter(api);
}

// A separate area with its own entry point, so it can be registered independently of the
// renderer's.
void RegisterTextureBinding(ScriptApi& api)
{
    api.BeginArea("Textures");
    api.Function("TextureSetStreamState", ".ui", "Plays or pauses the texture's video, if it has one.",
                 &nTexture::SetStreamInterfaceState);
    api.Function("TextureRewindStream", ".u", "Restarts the texture's video, if it has one.", RewindStream);
    // A texture is itself a picture, so this returns the same object under its base type. The
    // explicit return type matters: without it the lambda would yield a texture pointer. Nothing
    // is copied or handed over, and drawing into the result changes the texture's own pixels.
    api.Function("TextureGetPicture", ".u", "The texture's own picture; only a canvas keeps its pixels.",
                 [](nTexture& texture) -> nPicture* { return &texture; });
    api.Function("TextureUpdate", ".u", "Shows the picture's pixels from the next frame on.", TextureUpdate);

    api.Constant("StreamPlaying", nTextureStreamInterface::StreamPlaying);
    api.Constant("StreamPaused", nTextureStreamInterface::StreamPaused);
    // A null that carries the texture type, unlike a plain null.
    api.NullConstant("NullTexture", SqSafePtrType::Texture);
}
