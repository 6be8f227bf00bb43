/*
 * Creates and destroys the scene object, fills it with items and groups, and picks its current
 * camera. Every new item passes through AddItem and OnCreateMItem, which put it into the list of
 * its kind, which owns it, and into the lists of all and of active items, and then see that it has
 * a UID. Loading a copy in DuplicateItem takes the same path.
 */
#include "scene/scene.h"

#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "engine/geometry/geometry.h"
#include "foundation/io/base_fs.h"
#include "foundation/nml/meta_file.h"
#include "foundation/system/system.h"
#include "scene/item/managed_camera.h"
#include "scene/item/managed_light.h"
#include "scene/item/managed_object.h"
#include "scene/item/trigger.h"

#include <cmath>
#include <limits>

nScene::nScene(nEngine& owner, nScriptMaster& master)
    : script_unit(master), engine(owner), ui(owner, master), profiler_font(owner)
{
    script_unit.SetInterfaceObject(this, SqSafePtrType::Scene);
    nMItem::DefineCommands(command_manager);
    physics.collision_world = &collision_world;
    physics.listener = &step_listener;
    physics.listener_data = this;
}

nScene::~nScene()
{
    Delete();
    InvalidateWeakRefs();
    // Another scene may have registered since, and its callback must stay.
    if (property_renderer && property_renderer->property_user_data == this) {
        property_renderer->property_callback = nullptr;
        property_renderer->property_user_data = nullptr;
    }
}

void nScene::SetFilePath(const char* path)
{
    file_path = path;
    name = file_path;
    // Strips the copy only; `file_path` keeps the path as it was given.
    nIOBaseFS::StripSearchPath(name);
}

nLinkedListId& nScene::GetOwningList(nMItem::ItemType type)
{
    switch (type) {
    case nMItem::ItemTypeCamera: return cameras;
    case nMItem::ItemTypeLight: return lights;
    case nMItem::ItemTypeTrigger: return triggers;
    default: return objects;
    }
}

template <class Item>
Item* nScene::AddItem(const char* item_name)
{
    const nSystemScope area(Area::Scene3D);
    // Owned by nobody until OnCreateMItem adds it to the list of its kind.
    auto* item = new Item(*this);
    item->name = item_name;
    OnCreateMItem(*item);
    return item;
}

void nScene::OnCreateMItem(nMItem& item)
{
    GetOwningList(item.GetType()).Add(&item);
    items.Add(item);
    active_items.Add(item);
    AssignItemUId(&item);
}

void nScene::AssignItemUId(nMItem* item)
{
    if (!item || item->uid != nMItem::no_uid)
        return;
    item->uid = next_item_uid;
    // Stops at the largest int instead of overflowing: 2147483646 is given once, and every later
    // item gets 2147483647.
    if (next_item_uid < std::numeric_limits<int>::max())
        ++next_item_uid;
}

nMCamera* nScene::AddCamera(const char* item_name)
{
    auto* camera = AddItem<nMCamera>(item_name);
    // The reference is weak, so once the current camera has died, the next one added takes its
    // place.
    if (!current_camera)
        current_camera = camera;
    return camera;
}

nMObject* nScene::AddObject(const char* item_name, nGeometry* geometry)
{
    const nSystemScope area(Area::Scene3D);
    auto* object = AddItem<nMObject>(item_name);
    object->SetGeometry(geometry);
    return object;
}

nMLight* nScene::AddLight(const char* item_name, nLight::Type type, float priority)
{
    auto* light = AddItem<nMLight>(item_name);
    light->type = type;
    light->priority = priority;
    return light;
}

nTrigger* nScene::AddTrigger(const char* item_name)
{
    return AddItem<nTrigger>(item_name);
}

nMItem* nScene::AddItemOfType(nMItem::ItemType type, const char* item_name)
{
    switch (type) {
    case nMItem::ItemTypeCamera: return AddCamera(item_name);
    case nMItem::ItemTypeLight: return AddLight(item_name);
    case nMItem::ItemTypeTrigger: return AddTrigger(item_name);
    default: return AddObject(item_name);
    }
}

nGroup* nScene::AddGroup(const char* group_name)
{
    const nSystemScope area(Area::Scene3D);
    nGroup* group = groups.Add(std::make_unique<nGroup>());
    group->name = group_name;
    return group;
}

nMItem* nScene::DuplicateItem(nMItem* source)
{
    if (!source)
        return nullptr;
    // Scripts may destroy the copy while it loads; the scope keeps its memory, so that IsDestroyed
    // can still be asked.
    const nEventScope loading;
    const nSystemScope area(Area::Scene3D);
    nMetaFile file;
    // The name is a placeholder until the tag brings the source's own.
    nMItem* copy = AddItemOfType(source->GetType(), "_");
    copy->FromMetaTag(file, *source->AsMetaTag(file));
    if (copy->IsDestroyed())
        return nullptr;

    const auto* object = dynamic_cast<nMObject*>(copy);
    if (object && !object->cache_geometry && object->GetGeometry())
        object->GetGeometry()->Setup();
    copy->GetBaseItem()->SetLink(source->GetBaseItem()->GetLink());
    return copy;
}

void nScene::SetCurrentCamera(nCamera* camera)
{
    // Null in a scene without cameras changes nothing.
    if (camera)
        current_camera = camera;
    else if (!cameras.IsEmpty())
        current_camera = *GetCameras().begin();
}

void nScene::SortItemListByPriority(nLinkedListId& list)
{
    // NaN compares false with everything, which would break the ordering that a sort relies on. It
    // ranks lowest instead: priorities 1, NaN, 3 come out as 3, 1, NaN.
    const auto rank = [](const nMItem& item) {
        return std::isnan(item.GetPriority()) ? -std::numeric_limits<float>::infinity() : item.GetPriority();
    };
    list.Sort<nMItem>([&](const nMItem& a, const nMItem& b) { return rank(a) > rank(b); });
}
