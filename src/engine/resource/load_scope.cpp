/*
 * Tracks the resources of nested loads in one shared list, which grows with each scope and is
 * emptied when the outermost one ends.
 */
#include "engine/resource/load_scope.h"

#include "foundation/core/weak_ref.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<ntWeakRef<nWeakTarget>> held;

} // namespace

nLoadScope::nLoadScope(nWeakTarget& resource) : outermost(held.empty())
{
    held.emplace_back(&resource);
}

nLoadScope::~nLoadScope()
{
    if (outermost)
        held.clear();
}

bool nLoadScope::Holds(const nWeakTarget& resource)
{
    // Entries are weak, so a resource destroyed meanwhile no longer matches.
    return std::find(held.begin(), held.end(), &resource) != held.end();
}
