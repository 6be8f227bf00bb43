/*
 * Writes two reports on a scene to the log and changes nothing in it. Audit goes through the
 * geometries of the engine's current resource set and names the objects that show each, then
 * compares the objects with one another for likely duplicates. DumpContentToLog prints the names
 * by kind, followed by the active items and their parents.
 */
#include "engine/engine.h"
#include "engine/geometry/geometry.h"
#include "foundation/system/log.h"
#include "scene/item/managed_object.h"
#include "scene/scene.h"

namespace {

void LogUsers(const nGeometry& geometry, ntEntryRange<nMObject> objects)
{
    // Matches by address, so two geometries with the same name are counted apart. One that no
    // object shows is still reported, with 0 objects.
    std::vector<const nMObject*> users;
    std::copy_if(objects.begin(), objects.end(), std::back_inserter(users),
                 [&](const nMObject* object) { return object->GetGeometry() == &geometry; });

    LOG_PLAIN << "'" << geometry.name << "' used by " << users.size() << " object(s).";
    for (const nMObject* user : users)
        LOG_PLAIN << " - Object '" << user->name << "'";
}

/// Scale is not compared.
bool LookAlike(const nObject& a, const nObject& b)
{
    // The first test keeps two objects without any geometry from counting as alike.
    return a.GetGeometry() && a.GetGeometry() == b.GetGeometry() && a.GetPosition() == b.GetPosition() &&
           a.GetRotation() == b.GetRotation();
}

void LogNames(const char* title, const nLinkedListId& list)
{
    LOG_INFO << title << " list follows (" << list.GetCount() << " entries) :";
    // Reads the name from the common list entry, which is why groups can be listed as well as
    // items.
    for (const nLinkedListEntryId* entry : list.Each<nLinkedListEntryId>())
        LOG_INFO << "  - " << entry->name;
    LOG_INFO << "\n";
}

const char* YesOrNo(bool value)
{
    return value ? "yes" : "no";
}

void LogItem(const nMItem& item)
{
    // Dereferenced untested, so every item passed in must have a base item.
    const nItem& base = *item.GetBaseItem();
    // A root has no link, for which the lookup gives null; it is logged by name alone, without the
    // active and invisible states.
    if (const nMItem* parent = nScene::LocateManagedItem(base.GetLink()))
        LOG_INFO << "  - " << item.name << " (Linked to '" << parent->name
                 << "'), (Active: " << YesOrNo(item.isActive())
                 << ", Invisible: " << YesOrNo(base.flags.Test(nItem::Invisible)) << ")";
    else
        LOG_INFO << "  - " << item.name << " ";
}

} // namespace

void nScene::Audit() const
{
    // The search is quadratic, and only the log would see its result.
    if (!g_engine_log->IsEnabled())
        return;

    LOG_PLAIN << "\nRunning scene audit:\n--------------------\n\n(1/2) Geometry usage:\n\n";
    for (const nGeometry* geometry : engine.GetResourceSet().geometries)
        LogUsers(*geometry, GetObjects());

    LOG_PLAIN << "\n(2/2) Check for duplicate geometries:\n\n";
    // Visits each pair in both orders, so two matching objects give two warnings and three give
    // six.
    for (const nMObject* first : GetObjects())
        for (const nMObject* second : GetObjects())
            if (first != second && LookAlike(*first, *second))
                LOG_WARNING << "'" << first->name << "' and '" << second->name << "' might be duplicates.";

    LOG_PLAIN << "\nAudit complete.\n\n";
}

void nScene::DumpContentToLog() const
{
    LOG_INFO << "Dumping scene content\n\n";
    LogNames("Camera", cameras);
    LogNames("Object", objects);
    LogNames("Light", lights);
    LogNames("Group", groups);

    LOG_INFO << "-------------------\n\n";
    LOG_INFO << "-------------------\n\n";
    // Covers the active items only; a deactivated camera, object or light appears just in the
    // lists above.
    LOG_INFO << "Global item list follows (" << active_items.GetCount() << " entries) :";
    for (const nMItem* item : active_items)
        LogItem(*item);
    LOG_INFO << "\n";
}
