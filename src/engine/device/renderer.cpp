/*
 * Holds the renderer state that needs no particular device: registration with the engine, view,
 * fog and texture sizing. `ApplyView` reads the view item and passes its matrices to the derived
 * renderer, then stores the frustum that culling uses, so it has to run before `ItemStackCull`.
 */
#include "engine/device/renderer.h"

#include "engine/engine.h"
#include "engine/item/item.h"
#include "engine/resource/raster_font.h"
#include "engine/resource/texture.h"

#include <algorithm>

nRenderer::nRenderer(nEngine& owner, bool make_current) : engine(owner)
{
    if (make_current)
        engine.renderer = this;
}

nRenderer::~nRenderer()
{
    if (engine.renderer == this)
        engine.renderer = engine.null_renderer.get();
}

nVector2 nRenderer::GetDimensions() const
{
    if (output_texture)
        return {static_cast<float>(output_texture->GetWidth()), static_cast<float>(output_texture->GetHeight())};
    return {width, height};
}

void nRenderer::ApplyView()
{
    if (!view_item)
        return;

    SetViewMatrix(view_item->GetInverseMatrix());
    nMatrix4 projection;
    view_item->ComputeProjectionMatrix(projection);
    SetProjectionMatrix(projection);
    view_item->ComputeFrustrum(frustum);
}

void nRenderer::SetFog(bool enabled, const nColor* color, float start, float end)
{
    constexpr float min_distance = 0.001f;

    fog.enabled = enabled;
    if (color)
        fog.color = *color;
    if (start >= min_distance)
        fog.start = start;
    // Uses the start just stored, or the old one if it was kept: start 10 and end 5 give an end of
    // 10.001.
    fog.end = std::max(fog.start + min_distance, end);
}

std::unique_ptr<nRasterFont> nRenderer::LoadRasterFont(const char* description_path, const char* page_stem)
{
    auto font = std::make_unique<nRasterFont>(engine);
    if (!font->Load(description_path, page_stem))
        return nullptr;
    return font;
}

unsigned nRenderer::GetPow2(unsigned n, bool exact)
{
    constexpr unsigned largest = 1u << 31;

    unsigned power = 1;
    // Inexact sizes switch at one and a half times a power: 6 gives 4 and 7 gives 8, while exact
    // gives 8 for both. Stopping at `largest` keeps the doubling from wrapping to 0 and looping
    // forever.
    while (power < largest && (exact ? power : power + power / 2) < n)
        power *= 2;
    if (exact)
        return power;

    power = std::min(power, map_sizemax);
    return loq_texture ? power / 2 : power;
}
