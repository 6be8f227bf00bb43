// The renderer's queue of objects to draw.

#include "engine/device/renderer.h"
#include "engine/geometry/geometry.h"
#include "engine/geometry/geometry_octree.h"
#include "engine/item/object.h"
#include "foundation/system/log.h"

namespace {

bool IsDrawable(const nObject& object)
{
    const nGeometry* geometry = object.GetGeometry();
    return !object.flags.Test(nItem::Invisible) && geometry && (geometry->renderer_data || geometry->octree);
}

// Takes the geometry's centre to the world and then into the view. The geometry must exist, which
// `PushObject` makes sure of by asking `IsDrawable` first.
float ComputeViewDepth(nObject& object, nItem& view)
{
    return (object.GetGeometry()->centre * object.GetMatrix() * view.GetInverseMatrix()).z;
}

void Cull(nItemStackEntry& entry, const nFrustum& frustum, bool use_proxy)
{
    nObject* object = entry.object;
    // The weak reference is null when the object was deleted after being queued. Such an entry
    // keeps the classification it had.
    const nGeometry* geometry = object ? object->GetGeometry() : nullptr;
    if (!geometry)
        return;

    const nMatrix4& matrix = object->GetMatrix();
    nMinMax bounds;
    object->ComputeMinMax(bounds);
    entry.classification = frustum.ClassifyMinMax(bounds, &matrix);

    // The proxy replaces just the octree to cull; the classification above comes from the object's
    // own bounds.
    if (use_proxy && geometry->lod_proxy)
        geometry = geometry->lod_proxy;
    if (entry.classification != nFrustum::Outside && geometry->octree)
        geometry->octree->Cull(frustum, matrix);
}

} // namespace

void nRenderer::AllocateItemStack(unsigned capacity)
{
    DeleteItemStack();
    stack_entries.reserve(capacity);
    stack_keys.reserve(capacity);
    stack_capacity = capacity;
}

void nRenderer::DeleteItemStack()
{
    // Assigning fresh vectors gives the memory back, where `clear` would keep it.
    stack_entries = std::vector<nItemStackEntry>();
    stack_keys = std::vector<nQuickSortEntry>();
    stack_capacity = 0;
    stack_overflow = false;
}

void nRenderer::PushObject(nObject* object)
{
    ++statistics.object_sent;
    if (!IsDrawable(*object))
        return;

    // Compares with the requested capacity, since `reserve` may provide more. Before any
    // allocation it is 0, and each drawable object is refused.
    if (stack_entries.size() == stack_capacity) {
        LOG_ERROR
            << "Item stack is full! Make more frequent call to CommitDisplay() or increase the display stack size.";
        stack_overflow = true;
        return;
    }

    nQuickSortEntry& sort_entry = stack_keys.emplace_back();
    sort_entry.key = view_item ? ComputeViewDepth(*object, *view_item) : 0.0f;
    // Read before the entry is appended, so it is the entry's own index: the third object gets 2.
    // Sorting moves keys alone, and this index leads back to the entry.
    sort_entry.index = stack_entries.size();
    stack_entries.push_back({object});
}

void nRenderer::ItemStackCull(bool use_proxy)
{
    cull_benchmark.Start();
    for (nItemStackEntry& entry : stack_entries)
        Cull(entry, frustum, use_proxy);
    cull_benchmark.Stop();
}

void nRenderer::ItemStackSort()
{
    nSort::RecQuickSort(stack_keys);
}

void nRenderer::ItemStackReset()
{
    // Clearing keeps the reserved memory for the next batch. The overflow flag also stays, until
    // the stack is deleted or allocated again.
    stack_entries.clear();
    stack_keys.clear();
}
