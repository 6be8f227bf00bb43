#include "engine/resource/resource_set.h"

#include "engine/geometry/geometry.h"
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
void DeleteUntilEmpty(const ntLinkedList<Resource*>& list)
{
    while (!list.IsEmpty())
        delete list.GetHead()->value;
}

template <typename Resource>
void UnlinkAndDelete(ntLinkedList<Resource*>& list)
{
    while (auto* head = list.GetHead()) {
        const std::unique_ptr<Resource> resource(head->value);
        list.Erase(head);
    }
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
    DeleteUntilEmpty(textures);
    UnlinkAndDelete(pictures);
    UnlinkAndDelete(sounds);
    DeleteUntilEmpty(geometries);
}
