/*
 * Turns items and materials into numbers and back, through weak references, so that a dead object
 * is found as null. An item's handle is its serial, while materials draw theirs from one counter
 * shared by all instances.
 */
#include "scene/record_handles.h"

#include "engine/material/material.h"
#include "scene/item/managed_item.h"

std::uint32_t nRecordHandles::Enter(nMItem& item)
{
    // An existing entry is left as it is, so entering an item again returns the same handle.
    return items.try_emplace(item.GetSerial(), &item).first->first;
}

std::uint32_t nRecordHandles::Enter(nMaterial& material)
{
    for (const MaterialEntry& entry : materials)
        if (entry.material == &material)
            return entry.handle;

    materials.push_back({next_material_handle++, &material});
    return materials.back().handle;
}

nMItem* nRecordHandles::FindItem(std::uint32_t handle) const
{
    const auto found = items.find(handle);
    return found != items.end() ? found->second.Get() : nullptr;
}

nMaterial* nRecordHandles::FindMaterial(std::uint32_t handle) const
{
    for (const MaterialEntry& entry : materials)
        if (entry.handle == handle)
            return entry.material;
    return nullptr;
}

void nRecordHandles::ForgetDead()
{
    std::erase_if(items, [](const auto& entry) { return !entry.second; });
    // The counter never steps back, so removing an entry does not free its handle for another
    // material.
    std::erase_if(materials, [](const MaterialEntry& entry) { return !entry.material; });
}
