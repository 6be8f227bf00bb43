/*
 * Lets scripts create and delete a scene's objects, give them a geometry and play skin motions on
 * them. An object and its item are two views of one thing: ObjectGetItem always succeeds for an
 * object, while ItemCastToObject checks the type first. The skin functions all act on the bones of
 * the object, and a motion is looked up by name among the object's own skin motions.
 */
#include "bindings/areas.h"
#include "bindings/item_binding.h"
#include "engine/geometry/geometry.h"
#include "foundation/system/log.h"
#include "scene/item/managed_object.h"
#include "scene/motion/hierarchy_motion.h"
#include "scene/scene.h"

namespace {

nMObject* ItemCastToObject(nMItem* item)
{
    // The type constant and the template argument must name the same class, as the constant is
    // what the item is checked against.
    auto* object = ItemAs<nMObject>(item, nMItem::ItemTypeObject);
    if (!object)
        LOG_ERROR << "Incorrect cast, item is not an object.";
    return object;
}

void SetGeometry(nMObject* object, nGeometry* geometry)
{
    // Setup comes first so that the object receives a geometry that is already set up. The two
    // tests are separate: a null geometry still reaches the object and clears what it shows.
    if (geometry)
        geometry->Setup();
    if (object)
        object->SetGeometry(geometry);
}

void SetSkinMotion(nMObject& object, const char* name, float fade, float weight, float start, bool flag)
{
    // The cast is unchecked, so skin_motions must hold nothing but hierarchy motions.
    const auto* motion = static_cast<const nHierarchyMotion*>(object.skin_motions.Find(name));
    SetHierarchyMotion(object.GetBones(), motion, fade, weight, start, flag);
}

} // namespace

void RegisterObjectBinding(ScriptApi& api)
{
    api.BeginArea("Objects");
    api.Function("SceneAddObject", ".us", "A new object of that name, which shows nothing yet.",
                 [](nScene& scene, const char* name) { return MakeReady(scene.AddObject(name)); });
    api.Function("SceneDeleteObject", ".uu", "Has the next frame delete one of the scene's objects.",
                 [](nScene& scene, nMObject& object) { scene.DeleteItem(&object); });
    api.Function("ObjectGetItem", ".u", "The object as an item.", [](nMObject* object) -> nMItem* { return object; });
    api.Function("ItemCastToObject", ".u", "The item as an object; a null object for any other item.",
                 ItemCastToObject);
    api.Function("ObjectSetGeometry", ".uu", "Has the object show a geometry; a null one shows nothing.", SetGeometry);
    api.Function("ObjectGetGeometry", ".u", "The geometry it shows.",
                 [](nMObject& object) { return object.GetGeometry(); });
    api.Function("ObjectSetSkinMotion", ".usfffb", "Plays a skin motion by name: fade, weight, start, an unused flag.",
                 SetSkinMotion);
    // Takes no motion name; it applies to the bones as a whole.
    api.Function("ObjectSetSkinMotionClockScale", ".uf", "Sets the speed of the skin motion that is playing.",
                 [](nMObject& object, float speed) { SetHierarchyMotionClockScale(object.GetBones(), speed); });
    api.Function("ObjectStopAllSkinMotion", ".u", "Stops all motions of its bones.",
                 [](nMObject& object) { StopAllHierarchyMotion(object.GetBones()); });
}
