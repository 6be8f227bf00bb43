/*
 * Finds resources by name and empties the set, sparing what nLoadScope holds. Textures and
 * geometries leave their lists when they are deleted, whereas pictures and sounds have to be
 * unlinked first, hence the two deleting helpers.
 */
#include "engine/resource/resource_set.h"

#include "engine/geometry/geometry.h"
#include "engine/resource/load_scope.h"
#include "engine/resource/sound.h"
#include "engine/resource/texture.h"

namespace {

template <typename Resource>
Resource* FindByName(const ntLinkedList<Resource*>& list, const nString& name)
{
    const auto* item = list.FindIf([&](const Resource* resource) { return resource->name == name; });
    return item ? item->value : nullptr;
}

/// For resources that leave the list by themselves, and may take others with them as a geometry does its leaves.
template <typename Resource>
void DeleteEach(const ntLinkedList<Resource*>& list)
{
    // The destructor edits this very list, so the loop depends on an iteration that survives
    // removals, including those of entries other than the current one.
    for (Resource* resource : list)
        if (!nLoadScope::Holds(*resource))
            delete resource;
}

template <typename Resource>
void UnlinkAndDelete(ntLinkedList<Resource*>& list)
{
    // Unlinking comes before deletion, so the list is not left with a pointer to a dead resource.
    for (Resource* resource : list)
        if (!nLoadScope::Holds(*resource) && list.Remove(resource))
            delete resource;
}

} // namespace

nTexture* nResourceSet::FindTexture(const nString& name) const
{
    return FindByName(textures, name);
}

nSound* nResourceSet::FindSound(const nString& name) const
{
    return FindByName(sounds, name);
}

nGeometry* nResourceSet::FindGeometry(const nString& name) const
{
    return FindByName(geometries, name);
}

nPicture* nResourceSet::FindPicture(const nString& name) const
{
    return FindByName(pictures, name);
}

void nResourceSet::Delete()
{
    DeleteEach(textures);
    UnlinkAndDelete(pictures);
    UnlinkAndDelete(sounds);
    DeleteEach(geometries);
}
