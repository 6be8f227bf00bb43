/*
 * Releases roots; UnlinkRoot transfers ownership only of a tag it extracted.
 */
#include "foundation/nml/meta_file.h"

std::unique_ptr<nMetaTag> nMetaFile::UnlinkRoot(nMetaTag* tag)
{
    return std::unique_ptr<nMetaTag>(roots.Extract(tag) ? tag : nullptr);
}

void nMetaFile::Free()
{
    roots.DeleteAll();
    name.Empty();
}
