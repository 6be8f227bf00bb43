/*
 * Keeps a sprite's transform, turns it into a matrix to device coordinates and draws the sprite as
 * two triangles. Rotation and position are stored ready in the local matrix, while scale and pivot
 * join in when the matrix to the parent is built. `Render` walks up the parents and multiplies
 * their matrices and opacities, so a change to a parent reaches its children at their next update
 * without any notice. During a replay that walk is skipped, and the final matrix and opacity are
 * used as they were set. The walks rely on a chain of parents without loops, which `SetParent`
 * preserves.
 */
#include "ui/sprite.h"

#include "engine/device/renderer.h"
#include "engine/material/material.h"
#include "engine/resource/texture.h"
#include "ui/approach.h"
#include "ui/scene2d.h"

namespace {

constexpr float sprite_depth = 0.75f;
constexpr float shaded_opacity = 0.5f;

/// Scales each axis, then moves.
constexpr nMatrix3 ScaleAndMove(const nVector2& scale, const nVector2& move)
{
    // The moves sit in elements 2 and 5, the same ones that `SetPosition` writes.
    return nMatrix3::FromStored({scale.x, 0, move.x, 0, scale.y, move.y, 0, 0, 1});
}

/// The texture coordinates of the two ends of an axis, at one texel per pixel.
std::pair<float, float> MapAxis(float pixels, unsigned texels, bool flipped)
{
    // 16 pixels of a texture 64 wide end at 0.25, and 128 pixels end at 2. A width of 0 counts as
    // 1 to avoid dividing by zero.
    const float extent = pixels / static_cast<float>(std::max(texels, 1u));
    return flipped ? std::pair(extent, 0.0f) : std::pair(0.0f, extent);
}

} // namespace

nSprite2D::nSprite2D(nScene2D& owner, nTexture* first_texture, nSprite2D* first_parent, int sprite_id,
                     const nVector2* first_position, const nVector2* first_size)
    : texture(first_texture), scene(owner), id(sprite_id), parent(first_parent)
{
    if (first_position)
        position = *first_position;
    if (first_size)
        size = *first_size;
    // This must follow the assignment of the position, which it copies into the matrix.
    ComputeMatrix();
}

nTexture* nSprite2D::GetTexture() const
{
    return texture;
}

void nSprite2D::SetTexture(nTexture* new_texture)
{
    if (!AsWindow())
        texture = new_texture;
}

bool nSprite2D::SetParent(nSprite2D* new_parent)
{
    // If A is the parent of B, making B the parent of A would close a loop and `UpdateMatrices`
    // would never end. A sprite is within itself, so it cannot become its own parent either.
    if (new_parent && new_parent->IsWithin(*this))
        return false;
    parent = new_parent;
    return true;
}

bool nSprite2D::IsWithin(const nSprite2D& ancestor) const
{
    const nSprite2D* sprite = this;
    while (sprite && sprite != &ancestor)
        sprite = sprite->parent;
    return sprite != nullptr;
}

bool nSprite2D::IsShown() const
{
    const nSprite2D* sprite = this;
    while (sprite && sprite->state.Test(Shown))
        sprite = sprite->parent;
    // Null means that the walk passed the topmost parent without meeting a hidden sprite.
    return sprite == nullptr;
}

void nSprite2D::SetPosition(float x, float y)
{
    position = {x, y};
    local_matrix.m[2] = x;
    local_matrix.m[5] = y;
}

void nSprite2D::SetRotation(float angle)
{
    rotation = angle;
    ComputeMatrix();
}

void nSprite2D::ComputeMatrix()
{
    // This replaces the whole matrix, including the moves, so the position has to be put back
    // afterwards.
    local_matrix = nMatrix3::RotationMatrixZAxis(rotation);
    SetPosition(position.x, position.y);
}

void nSprite2D::SetOpacity(float value)
{
    // NaN fails the comparison and becomes 0, whereas `std::clamp` would let it through.
    opacity = value > 0 ? std::min(value, 1.0f) : 0;
}

nRect<int> nSprite2D::GetRect() const
{
    return {0, 0, ToInteger(size.x), ToInteger(size.y)};
}

float nSprite2D::GetVisibleHeight() const
{
    return state.Test(Shaded) ? static_cast<float>(scene.GetSkin().Height(nWindowSkin::Top)) : size.y;
}

bool nSprite2D::ExecCommand(nACECommand* command, float dt)
{
    const auto step = [&](float value, float target) { return Approach(value, target, *command, dt); };
    const auto& target = command->arguments;
    switch (const auto kind = static_cast<n2DCommand>(command->id)) {
    case n2DCommand::ToAlpha: opacity = step(opacity, target[0]); break;
    case n2DCommand::ToPosition: SetPosition(step(position.x, target[0]), step(position.y, target[1])); break;
    case n2DCommand::ToScale: SetScale(step(scale.x, target[0]), step(scale.y, target[1])); break;
    case n2DCommand::ToAngle: SetRotation(step(rotation, nMath::Radians(target[0]))); break;
    case n2DCommand::Show:
    case n2DCommand::Hide:
        state.Assign(Shown, kind == n2DCommand::Show);
        // There is nothing to approach gradually, so the command is used up at once.
        command->remaining = 0;
        break;
    default: return nACEUnit::ExecCommand(command, dt);
    }
    return true;
}

void nSprite2D::Render(nRenderer* renderer)
{
    if (!state.Test(Shown) || opacity == 0 || !texture)
        return;

    // A record has the visibility of the parents folded in, though not their opacity.
    const bool replaying = state.Test(Replaying);
    const float alpha = replaying ? opacity : UpdateMatrices(renderer);
    // A hidden parent prevents the drawing but not the update above, so the world matrix stays
    // current.
    if (renderer && (replaying || IsShown()))
        DrawQuad(*renderer, alpha);
}

nMatrix3 nSprite2D::ToParent() const
{
    // This brings the pivot to the origin before the turn, so that it lands on the position. A
    // pivot at 8 with a scale of 2 gives 8 * 2 - 16 = 0.
    return local_matrix * ScaleAndMove(scale, {-pivot.x * scale.x, -pivot.y * scale.y});
}

nMatrix3 nSprite2D::ToDevice(const nRenderer* renderer) const
{
    // With a reference of 800 by 600, the point (400, 300) lands on (0, 0), and the top-left
    // corner on (-1, 1).
    if (!style.Test(StyleResolutionInvariant))
        return ScaleAndMove({2 / scene.reference_resolution.x, -2 / scene.reference_resolution.y}, {-1, 1});
    if (!renderer)
        return ScaleAndMove({2, -2}, {-1, 1});

    const nVector2 output = renderer->GetDimensions();
    // The output then spans plus or minus `undo_aspect` across, so a later horizontal scaling by
    // the aspect scale brings it back to -1..1.
    const float undo_aspect = 1 / scene.GetAspectScale(output);
    return ScaleAndMove({2 * undo_aspect / output.x, -2 / output.y}, {-undo_aspect, 1});
}

float nSprite2D::UpdateMatrices(const nRenderer* renderer)
{
    float alpha = opacity;
    nMatrix3 to_world = ToParent();
    // Each parent multiplies from the left, so the sprite's own transform applies first. The
    // product of opacities is returned, not stored: 0.5 under a parent of 0.5 gives 0.25 and
    // leaves both as they are.
    for (const nSprite2D* ancestor = parent; ancestor; ancestor = ancestor->parent) {
        alpha *= ancestor->opacity;
        to_world = ancestor->ToParent() * to_world;
    }
    world_matrix = to_world;
    final_matrix = scene.offset * ToDevice(renderer) * to_world;
    return alpha;
}

void nSprite2D::DrawQuad(nRenderer& renderer, float alpha) const
{
    struct Corner {
        nVector position;
        nUV uv;
    };
    const auto corner = [this](float x, float y, nUV uv) {
        const nVector at = nVector(x, y, 1) * final_matrix;
        return Corner{{at.x, at.y, sprite_depth}, uv};
    };

    const nColor color(1, 1, 1, state.Test(Shaded) ? alpha * shaded_opacity : alpha);
    const std::uint32_t render_word = nMaterial::NoZTest | (style.Test(StyleBlendAdditive) ? nMaterial::Additive : 0u);
    const auto draw = [&](const Corner& a, const Corner& b, const Corner& c) {
        const nVector positions[] = {a.position, b.position, c.position};
        const nColor colors[] = {color, color, color};
        const nUV uvs[] = {a.uv, b.uv, c.uv};
        renderer.Triangle3D(positions, colors, uvs, texture, render_word);
    };

    // Corners and texture coordinates share this height, so a shaded sprite shows a strip of its
    // texture instead of squeezing it all in: 20 pixels of a texture 100 high cover 0 to 0.2.
    const float height = GetVisibleHeight();
    const auto [left, right] = MapAxis(size.x, texture->GetWidth(), state.Test(FlippedHorizontally));
    const auto [top, bottom] = MapAxis(height, texture->GetHeight(), state.Test(FlippedVertically));
    const Corner top_right = corner(size.x, 0, {right, top});
    const Corner bottom_left = corner(0, height, {left, bottom});
    // The two triangles share the diagonal from top right to bottom left, and list their corners
    // in the same direction round.
    draw(corner(0, 0, {left, top}), top_right, bottom_left);
    draw(top_right, corner(size.x, height, {right, bottom}), bottom_left);
}
