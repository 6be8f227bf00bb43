/*
 * Stores an object as a tag that nests the base item's tag and refers to the geometry and occluder
 * by name, so reading one back goes through the engine's loader.
 */
#include "engine/item/object.h"

#include "engine/engine.h"
#include "engine/geometry/geometry.h"
#include "foundation/nml/fields.h"

bool nObject::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "Object")
        return false;

    // It governs the loading of the geometry, which may come first.
    const nMetaTag* cache = tag.GetTag("CacheGeometry;", &file);
    cache_geometry = !cache || cache->GetBool();

    const auto load = [&](const nMetaTag& path, bool share) { return engine.LoadGeometry(path.GetString(), share); };
    // `SetGeometry` rebinds by default, so the skin is sized, with its bones unbound, as soon as
    // the geometry is read. The occluder is shared whatever `CacheGeometry` says.
    ReadFields(file, tag,
               {
                   {"Item", static_cast<nItem&>(*this)},
                   {"CacheGeometry", IgnoreTag},
                   {"Geometry", [&](const nMetaTag& child) { SetGeometry(load(child, cache_geometry)); }},
                   {"Occluder", [&](const nMetaTag& child) { occluder = load(child, true); }},
               });
    return true;
}

std::unique_ptr<nMetaTag> nObject::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "Object");
    out.Add(nItem::AsMetaTag(file));
    // Written only when false, because a missing tag reads as true.
    out.WriteUnless("CacheGeometry", cache_geometry, true);
    if (geometry)
        out.Write("Geometry", geometry->name);
    if (occluder)
        out.Write("Occluder", occluder->name);
    return out.Finish();
}
