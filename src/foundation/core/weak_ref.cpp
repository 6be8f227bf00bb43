#include "foundation/core/weak_ref.h"

void nWeakAnchor::Release(nWeakAnchor* anchor)
{
    if (anchor && --anchor->holders == 0)
        delete anchor;
}

void nWeakTarget::InvalidateWeakRefs()
{
    if (!weak_anchor)
        return;
    weak_anchor->target = nullptr;
    nWeakAnchor::Release(std::exchange(weak_anchor, nullptr));
}

nWeakAnchor* nWeakTarget::CreateAnchor() const
{
    // The object is itself a holder, so that the anchor is made only once.
    weak_anchor = new nWeakAnchor{const_cast<nWeakTarget*>(this), 1};
    return weak_anchor;
}
