/*
 * Reads a camera from its tag and writes it back, using the same child names in both directions.
 * Reading binds each name to a member, or to a function where the value needs adjusting. Writing
 * leaves out most values that equal their defaults, so a reader must start from those same
 * defaults to get the camera back.
 */
#include "engine/item/camera.h"

#include "foundation/nml/fields.h"

#include <algorithm>

namespace {

/// Above the default, so a near plane that a file states is never as close as one that it leaves out.
constexpr float min_stated_near = 0.2f;

} // namespace

bool nCamera::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "Camera")
        return false;

    // Cleared before the fields are read, so a tag without them means zero even on a camera that
    // already held other values.
    fstop = 0;
    focal_distance = 0;
    // A stated near plane of 0.05 is raised to 0.2, while 0.5 is kept.
    ReadFields(file, tag,
               {
                   {"Item", static_cast<nItem&>(*this)},
                   {"ZNear", [&](const nMetaTag& child) { z_near = std::max(child.GetFloat(), min_stated_near); }},
                   {"ZFar", z_far},
                   {"ZoomFactor", zoom},
                   {"ViewportOrigin", viewport_origin},
                   {"ViewportSize", viewport_size},
                   {"Orthographic", Presence(orthographic)},
                   {"OrthographicWidth", orthographic_width},
                   {"OrthographicHeight", orthographic_height},
                   {"FStop", fstop},
                   {"FocalDistance", focal_distance},
               });
    return true;
}

std::unique_ptr<nMetaTag> nCamera::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "Camera");
    out.Add(nItem::AsMetaTag(file));
    // The defaults given here must match the member initialisers, since an omitted field leaves a
    // new camera at its initial value.
    out.WriteUnless("ZNear", z_near, default_near);
    out.Write("ZFar", z_far);
    out.WriteUnless("ZoomFactor", zoom, default_zoom);
    out.WriteUnless("ViewportOrigin", viewport_origin, {0, 0});
    out.WriteUnless("ViewportSize", viewport_size, {1, 1});
    out.WritePresence("Orthographic", orthographic);
    out.WriteUnless("OrthographicWidth", orthographic_width, 1);
    out.WriteUnless("OrthographicHeight", orthographic_height, 1);
    out.WriteUnless("FStop", fstop, 0);
    out.WriteUnless("FocalDistance", focal_distance, 0);
    return out.Finish();
}
