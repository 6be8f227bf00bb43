/*
 * Compares each requested raster state with the last one sent and makes OpenGL calls only for the
 * differences. This holds as long as nobody else changes these settings. The scissor test is
 * tracked apart from the rest, because `OpenUp` turns it off and the next `Send` turns it on
 * again.
 */
#include "platform/gx/host/raster.h"

#include <epoxy/gl.h>

#include <utility>

namespace gx {
namespace {

// Each in the order of its enumeration.
constexpr GLenum comparisons[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
constexpr GLenum blend_factors[] = {GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

void Switch(GLenum feature, bool on)
{
    if (on)
        glEnable(feature);
    else
        glDisable(feature);
}

} // namespace

RasterUnit::RasterUnit()
{
    // The picture is drawn upside down, so what runs clockwise on the TV runs the other way here.
    glFrontFace(GL_CCW);
    glDisable(GL_DITHER);
    // Nothing has been sent yet, so every field goes out without comparison.
    Send({}, true);
}

void RasterUnit::OpenUp()
{
    Raster open = sent;
    open.color_update = true;
    open.depth_update = true;
    // Must precede switching the scissor off, since `Send` switches it on. Starting from `sent`
    // means that only the write masks can change.
    Apply(open);
    glDisable(GL_SCISSOR_TEST);
    scissor_enabled = false;
}

void RasterUnit::Send(const Raster& raster, bool everything)
{
    // True if one of the fields differs, for calls that take several values at once.
    const auto changed = [&](auto... field) { return everything || ((raster.*field != sent.*field) || ...); };
    // The rectangle survives while the test is off, so it need not be sent again.
    if (!std::exchange(scissor_enabled, true))
        glEnable(GL_SCISSOR_TEST);
    if (changed(&Raster::viewport))
        glViewport(raster.viewport.left, raster.viewport.top, raster.viewport.width, raster.viewport.height);
    if (changed(&Raster::scissor))
        glScissor(raster.scissor.left, raster.scissor.top, raster.scissor.width, raster.scissor.height);
    if (changed(&Raster::near_depth, &Raster::far_depth))
        glDepthRange(raster.near_depth, raster.far_depth);
    if (changed(&Raster::cull))
        Switch(GL_CULL_FACE, raster.cull == GX_CULL_BACK);
    if (changed(&Raster::depth_test))
        Switch(GL_DEPTH_TEST, raster.depth_test);
    if (changed(&Raster::depth_compare))
        glDepthFunc(comparisons[raster.depth_compare]);
    if (changed(&Raster::depth_update))
        glDepthMask(raster.depth_update);
    if (changed(&Raster::blend))
        Switch(GL_BLEND, raster.blend == GX_BM_BLEND);
    if (changed(&Raster::source_factor, &Raster::destination_factor))
        glBlendFunc(blend_factors[raster.source_factor], blend_factors[raster.destination_factor]);
    if (changed(&Raster::color_update))
        glColorMask(raster.color_update, raster.color_update, raster.color_update, raster.color_update);
    // Last, because the comparisons above need the old values.
    sent = raster;
}

} // namespace gx
