/*
 * Path forms work on a temporary nMetaFile, which the file forms fill from AsMetaTag or pass to
 * FromMetaTag.
 */
#include "foundation/nml/meta_object.h"

#include "foundation/nml/parser.h"

bool nMetaObject::ToMetaFile(const char* path) const
{
    nMetaFile file;
    return ToMetaFile(file) && nMetaParser::Save(path, file);
}

bool nMetaObject::ToMetaFile(nMetaFile& file) const
{
    // A null tag adds no root, so the path form then saves nothing.
    return file.AddRoot(AsMetaTag(file)) != nullptr;
}

bool nMetaObject::FromMetaFile(const char* path)
{
    nMetaFile file;
    return nMetaParser::Load(path, file) && FromMetaFile(file);
}

bool nMetaObject::FromMetaFile(nMetaFile& file)
{
    nMetaPool pool;
    const nMetaTag* root = file.Pool(pool);
    return root && FromMetaTag(file, *root);
}
