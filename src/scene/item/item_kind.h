/*
 * Maps an item's type to its scene file tag and load flag.
 */
#pragma once

#include "scene/item/managed_item.h"

/// How a kind of item appears in scene files.
struct nItemKind {
    nMItem::ItemType type;
    const char* tag_name;
    SceneLoadFlag load_flag;
};

// Must follow the order of `ItemType` from `ItemTypeCamera` on, without gaps: `KindOf` uses the
// difference as index.
inline constexpr nItemKind item_kinds[] = {
    {nMItem::ItemTypeCamera, "MCamera", FlagLoadCamera},
    {nMItem::ItemTypeObject, "MObject", FlagLoadObject},
    {nMItem::ItemTypeLight, "MLight", FlagLoadLight},
    {nMItem::ItemTypeTrigger, "Trigger", FlagLoadTrigger},
};

inline const nItemKind& KindOf(const nMItem& item)
{
    return item_kinds[item.GetType() - nMItem::ItemTypeCamera];
}
