/*
 * Records the poses of items and the colours of materials, and plays them back. SnapshotToRecord
 * opens a new sample and MaterialSnapshotToRecord adds to the last one, so it needs a snapshot
 * first; FinalizeRecord then completes samples from before an item appeared. StartReplay locks the
 * items, Replay shows one moment, and EndReplay shows the last sample and unlocks them. Blocks
 * name things by numbers from record_handles, and a block whose number finds nothing is skipped.
 */
#include "engine/scene_record.h"

#include "engine/engine.h"
#include "engine/material/material.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "scene/scene.h"

#include <unordered_set>

namespace {

/// An item that moved farther than this between two samples has jumped, and is not swept along the way.
constexpr float position_switch_distance = 200;

// The size is 4 + 3 * 64 + 1 + 3 = 200 bytes. The reserved bytes fill what would else be padding
// after the flag, so that each byte of the block has a set value.
struct ItemBlock {
    static constexpr std::uint32_t id = 1;

    std::uint32_t handle = 0;
    nMatrix4 previous;
    nMatrix4 world;
    nMatrix4 inverse;
    bool active = false;
    std::array<std::uint8_t, 3> reserved{};
};

struct MaterialBlock {
    static constexpr std::uint32_t id = 2;

    std::uint32_t reserved = 0;
    std::uint32_t handle = 0;
    nColor diffuse;
    nColor self_illumination;
};

// Scripts budget their records by the memory that these take.
static_assert(sizeof(ItemBlock) == 200 && sizeof(MaterialBlock) == 40);

template <typename Block, typename Visitor>
void ForEachBlock(const nSceneRecordSample& sample, Visitor visit)
{
    nSceneRecordBlock block;
    // A null cursor starts at the first block, and a null result ends the walk. Blocks of other
    // kinds share the sample; As gives nothing for them.
    for (const std::byte* cursor = nullptr; (cursor = sample.Read(block, cursor));)
        if (const auto data = block.As<Block>(Block::id))
            visit(*data);
}

bool IsRecorded(const nMItem& item)
{
    return item.GetType() != nMItem::ItemTypeTrigger && !item.GetHierarchyExcludeFromRecord();
}

void AddToEarlierSamples(const nSceneRecordSample& sample, const ItemBlock& block)
{
    for (nLinkedListEntry* earlier = sample.GetPreviousEntry(); earlier; earlier = earlier->GetPreviousEntry())
        if (!static_cast<nSceneRecordSample*>(earlier)->Write(ItemBlock::id, block))
            LOG_WARNING << "failed to propagate item creation to record sample.";
}

/// Gives everything in `sample` its recorded state. This sends "OnActivate".
void ApplySample(const nSceneRecordSample& sample, const nRecordHandles& handles)
{
    ForEachBlock<ItemBlock>(sample, [&](const ItemBlock& block) {
        if (nMItem* item = handles.FindItem(block.handle)) {
            // Activated first: a handler for OnActivate may move the item, and the recorded
            // matrices must have the last word.
            item->Activate(block.active);
            item->GetBaseItem()->SetMatrix(block.world);
            item->GetBaseItem()->SetPreviousMatrix(block.previous);
        }
    });
    ForEachBlock<MaterialBlock>(sample, [&](const MaterialBlock& block) {
        if (nMaterial* material = handles.FindMaterial(block.handle)) {
            material->diffuse = block.diffuse;
            material->self_illumination = block.self_illumination;
        }
    });
}

/// Places the item `blend` of the way from its recorded pose `from` to the one that it has.
void BlendItem(nMItem& item, const ItemBlock& from, float blend)
{
    // Expects the item to have the later pose already. A jump is held at the earlier pose until
    // the replay passes to the next pair of samples, instead of showing the item in between.
    nItem& base = *item.GetBaseItem();
    if (nVector::Dist(from.world.GetTranslation(), base.GetStoredPosition()) > position_switch_distance) {
        LOG_PLAIN << "Position switch detected.";
        blend = 0;
    }

    base.SetMatrix(nMatrix4::LerpAsOrthonormalBase(from.world, base.GetStoredMatrix(), blend));
    item.GetScene().EvaluateItem(item, SceneEvaluateFlagItem);
    base.SetPreviousMatrix(nMatrix4::LerpAsOrthonormalBase(from.previous, base.GetPreviousMatrix(), blend));
}

void ShowRecordedItems(const nSceneRecord& record, float time, const nRecordHandles& handles)
{
    nSceneRecordSample* at = nullptr;
    nSceneRecordSample* next = nullptr;
    if (!record.GetSample(time, &at, &next))
        return;

    // Copies, since a handler may add to the record, drop samples or release it.
    const nSceneRecordSample earlier = *at;
    const nSceneRecordSample later = *next;

    // Not clamped: before the first sample, poses are extrapolated.
    const float blend = later.time == earlier.time ? 0 : (time - earlier.time) / (later.time - earlier.time);
    // The later sample goes on first and BlendItem works back from it. With samples at 2 s and 2.5
    // s and a time of 2.1 s, blend is 0.2, so items end a fifth of the way. Material colours and
    // activity are not blended but taken from the later sample.
    ApplySample(later, handles);
    ForEachBlock<ItemBlock>(earlier, [&](const ItemBlock& block) {
        if (nMItem* item = handles.FindItem(block.handle))
            BlendItem(*item, block, blend);
    });
}

} // namespace

bool nScene::SnapshotToRecord(nSceneRecord* record)
{
    if (!record)
        return false;

    const nSystemScope area(Area::Scene3D);
    record_handles.ForgetDead();
    nSceneRecordSample* sample = record->CreateNewSample(nEngine::GetClockf());
    for (nMItem* item : active_items) {
        if (!IsRecorded(*item))
            continue;
        nItem& base = *item->GetBaseItem();
        sample->Write(ItemBlock::id, ItemBlock{.handle = record_handles.Enter(*item),
                                               .previous = base.GetPreviousMatrix(),
                                               .world = base.GetMatrix(),
                                               .inverse = base.GetInverseMatrix(),
                                               .active = item->isActive()});
    }
    return ui.SnapshotToSample(sample);
}

bool nScene::MaterialSnapshotToRecord(nSceneRecord* record, nMaterial* material)
{
    if (!record || !material || record->IsEmpty())
        return false;

    const nSystemScope area(Area::Scene3D);
    record->GetLastSample()->Write(MaterialBlock::id, MaterialBlock{.handle = record_handles.Enter(*material),
                                                                    .diffuse = material->diffuse,
                                                                    .self_illumination = material->self_illumination});
    return true;
}

bool nScene::FinalizeRecord(nSceneRecord* record)
{
    if (!record)
        return false;

    const nSystemScope area(Area::Scene3D);
    LOG_HEADING << "Finalizing scene record...\n\n";
    std::unordered_set<std::uint32_t> met;
    for (const nSceneRecordSample* sample : record->Each<nSceneRecordSample>()) {
        ForEachBlock<ItemBlock>(*sample, [&](ItemBlock block) {
            const nMItem* item = record_handles.FindItem(block.handle);
            // The insert must come before the test for the first sample, so that items found there
            // count as met and are not propagated from the second. Dead items are left out.
            if (!item || !met.insert(block.handle).second || sample == record->GetFirstSample())
                return;

            LOG_PLAIN << "Propagating (probably) runtime created item '" << item->name << "' to record.";
            // An item first met in the third sample is written to the second and the first as
            // well, inactive and in the same pose, so that replaying those moments switches it off
            // instead of leaving it as it is.
            block.active = false;
            AddToEarlierSamples(*sample, block);
        });
    }
    return true;
}

bool nScene::StartReplay(nSceneRecord* record)
{
    if (!record)
        return false;

    const nSystemScope area(Area::Scene3D);
    const nEventScope running;
    const ntWeakRef<nSceneRecord> wanted = record;
    if (!EndReplay(replay_record))
        UnlockReplayedItems(); // A replay whose record was released has left its locks behind.

    for (nMItem* item : active_items) {
        if (!item->GetHierarchyExcludeFromRecord()) {
            item->GetBaseItem()->replay_lock = true;
            replay_locked_items.emplace_back(item->GetBaseItem());
        }
    }
    replay_record = wanted;
    return ui.StartReplay();
}

bool nScene::EndReplay(nSceneRecord* record)
{
    if (!record || record != replay_record)
        return false;

    const nSystemScope area(Area::Scene3D);
    const nEventScope running;
    // Cleared before the last Replay, so that a handler that calls EndReplay meanwhile gets false
    // and does not start the ending again.
    const ntWeakRef<nSceneRecord> ending = std::exchange(replay_record, nullptr);
    if (const nSceneRecordSample* last = record->GetLastSample())
        Replay(record, last->time);

    UnlockReplayedItems();
    ui.EndReplay(ending);
    return true;
}

void nScene::UnlockReplayedItems()
{
    for (nItem* item : replay_locked_items)
        if (item)
            item->replay_lock = false;
    replay_locked_items.clear();
}

void nScene::Replay(nSceneRecord* record, float time)
{
    const nSystemScope area(Area::Scene3D);
    const nEventScope running;
    const ntWeakRef<nSceneRecord> shown = record;

    benchmarks.evaluate.Start();
    // Reset so that no figures from normal running stay on show during a replay; script is timed
    // anew in UpdateItemsInReplay.
    for (nBenchmark* idle :
         {&benchmarks.script, &benchmarks.collision_callback, &benchmarks.logic_callback, &benchmarks.physic})
        idle->Reset();
    if (!current_camera) {
        benchmarks.evaluate.Stop();
        return;
    }

    // The current pose becomes the previous one before new poses come in. Recorded items then get
    // their previous matrix from the record, and this one serves the others.
    for (nMItem* item : active_items)
        if (item->isActive())
            item->GetBaseItem()->SetPreviousMatrix(item->GetBaseItem()->GetMatrix());
    if (record)
        ShowRecordedItems(*record, time, record_handles);
    UpdateItemsInReplay();
    benchmarks.evaluate.Stop();

    // Tests the weak reference, not record, because handlers may have released the record by now.
    if (shown)
        ui.Replay(shown, time);
}

void nScene::UpdateItemsInReplay()
{
    benchmarks.script.Start();
    for (nMItem* item : active_items) {
        item->script_unit.dispatcher->OnUpdate(item->script_unit);
        // OnUpdate may have destroyed the item. Locked items keep the pose from the record, the
        // others are evaluated as usual.
        if (!item->IsDestroyed() && !item->GetBaseItem()->replay_lock)
            EvaluateItem(*item, SceneEvaluateFlagItem);
    }
    benchmarks.script.Stop();
}
