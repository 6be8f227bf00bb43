#pragma once

#include "foundation/core/value_list.h"
#include "foundation/core/weak_ref.h"

class nGeometry;
class nPicture;
class nSound;
class nTexture;

/// Resources that are loaded and dropped together, such as those of one level. The set owns whatever is in its lists,
/// which are in order of creation. It can be emptied at any time, so hold a resource through an `ntWeakRef`.
///
/// Textures and geometries may also be deleted one by one: each remembers its set, and leaves it when it goes.
class nResourceSet : public nWeakTarget {
public:
    nResourceSet() = default;
    ~nResourceSet() { Delete(); }
    nResourceSet(const nResourceSet&) = delete;
    nResourceSet& operator=(const nResourceSet&) = delete;

    /// The first resource of that name, or null.
    nTexture* FindTexture(const nString& name) const;
    nSound* FindSound(const nString& name) const;
    nGeometry* FindGeometry(const nString& name) const;
    nPicture* FindPicture(const nString& name) const;

    /// Deletes every resource but those of a load in progress (see `nLoadScope`). The set can be filled again.
    void Delete();

    ntLinkedList<nTexture*> textures;
    ntLinkedList<nSound*> sounds;
    ntLinkedList<nGeometry*> geometries;
    ntLinkedList<nPicture*> pictures;
};
