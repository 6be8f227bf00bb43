// Recording and replaying the sprites of a 2D scene.

#include "engine/scene_record.h"
#include "foundation/system/system.h"
#include "ui/scene2d.h"
#include "ui/sprite.h"

#include <unordered_map>

namespace {

struct SpriteBlock {
    static constexpr std::uint32_t id = 500;

    std::uint32_t serial = 0;
    std::array<float, 9> final_matrix{};
    float opacity = 0;
    bool shown = false; ///< The sprite and all its parents.
    std::array<std::uint8_t, 3> padding{};
};
// That is 4 bytes of serial, 36 of matrix, 4 of opacity, 1 of flag and 3 of named padding, so the
// compiler adds no gaps of its own.
static_assert(sizeof(SpriteBlock) == 48);

/// A sample's blocks by the serial of their sprite.
std::unordered_map<std::uint32_t, SpriteBlock> ReadSprites(const nSceneRecordSample& sample)
{
    std::unordered_map<std::uint32_t, SpriteBlock> sprites;
    nSceneRecordBlock block;
    // The null cursor asks for the first block, and a null result ends the loop. When a serial
    // occurs twice, the later block wins.
    for (const std::byte* cursor = nullptr; (cursor = sample.Read(block, cursor));)
        if (const auto sprite = block.As<SpriteBlock>(SpriteBlock::id))
            sprites[sprite->serial] = *sprite;
    return sprites;
}

/// Element by element, so a sprite that turns between two samples shrinks a little on the way.
nMatrix3 BlendMatrices(const SpriteBlock& from, const SpriteBlock& to, float u)
{
    nMatrix3 blend;
    for (std::size_t i = 0; i < blend.m.size(); ++i)
        blend.m[i] = (1 - u) * from.final_matrix[i] + u * to.final_matrix[i];
    return blend;
}

} // namespace

void nScene2D::SetExcludeFromRecord(bool exclude)
{
    for (nSprite2D* sprite : draw_list.Each<nSprite2D>())
        sprite->state.Assign(nSprite2D::NotRecorded, exclude);
}

bool nScene2D::SnapshotToSample(nSceneRecordSample* sample) const
{
    if (!sample)
        return false;

    const nSystemScope area(Area::Scene2D);
    // Hidden sprites are written too, so that a replay can hide them. The matrix is the one that
    // the last `Render` to compute it left behind.
    for (const nSprite2D* sprite : draw_list.Each<nSprite2D>())
        if (!sprite->state.Test(nSprite2D::NotRecorded))
            sample->Write(SpriteBlock::id,
                          SpriteBlock{sprite->serial, sprite->final_matrix.m, sprite->opacity, sprite->IsShown()});
    return true;
}

bool nScene2D::StartReplay()
{
    // The flag makes `Render` take the final matrix as it stands. Without it, `Render` would
    // overwrite what `Replay` sets.
    for (nSprite2D* sprite : draw_list.Each<nSprite2D>())
        if (!sprite->state.Test(nSprite2D::NotRecorded))
            sprite->state.Add(nSprite2D::Replaying);
    return true;
}

void nScene2D::Replay(const nSceneRecord* record, float time)
{
    nSceneRecordSample* earlier = nullptr;
    nSceneRecordSample* later = nullptr;
    if (draw_list.IsEmpty() || !record || !record->GetSample(time, &earlier, &later))
        return;

    const nSystemScope area(Area::Scene2D);
    const float interval = later->time - earlier->time;
    // Samples at 2 and 4 with a time of 2.5 give 0.25. Two samples of the same time would divide
    // by zero, so 0 picks the earlier matrix.
    const float u = interval == 0 ? 0 : (time - earlier->time) / interval;
    const auto before = ReadSprites(*earlier);
    const auto after = ReadSprites(*later);

    for (nSprite2D* sprite : draw_list.Each<nSprite2D>()) {
        const auto from = before.find(sprite->serial);
        const auto to = after.find(sprite->serial);
        // A sprite that the later sample lacks keeps its present state. One that only the later
        // sample has takes that matrix unblended.
        if (to == after.end() || sprite->state.Test(nSprite2D::NotRecorded))
            continue;

        const SpriteBlock& block = to->second;
        sprite->final_matrix =
            from == before.end() ? nMatrix3::FromStored(block.final_matrix) : BlendMatrices(from->second, block, u);
        // Opacity and visibility are not blended: between two samples they already have the later
        // one's values.
        sprite->SetOpacity(block.opacity);
        sprite->state.Assign(nSprite2D::Shown, block.shown);
    }
}

bool nScene2D::EndReplay(const nSceneRecord* record)
{
    // Once the flag is off, `Render` computes the matrix afresh, but the opacity and the `Shown`
    // bit set here remain.
    if (const nSceneRecordSample* last = record ? record->GetLastSample() : nullptr)
        Replay(record, last->time);
    for (nSprite2D* sprite : draw_list.Each<nSprite2D>())
        sprite->state.Remove(nSprite2D::Replaying);
    return true;
}
