/*
 * Applies one motion operation to the managed item of each bone in a hierarchy. The public
 * functions differ in the visitor that they hand to a shared loop, which passes the bone's index
 * along so that it can be matched with a motion.
 */
#include "engine/item/hierarchy.h"
#include "scene/motion/hierarchy_motion.h"
#include "scene/scene.h"

namespace {

/// Calls `visit(nMItem&, unsigned index)` for each bone that has a managed item.
template <typename Visitor>
void ForEachBone(const nHierarchy& bones, Visitor visit)
{
    for (unsigned i = 0; i < bones.GetCount(); ++i)
        if (nMItem* bone = nScene::LocateManagedItem(bones.GetItem(i)))
            visit(*bone, i);
}

} // namespace

void SetHierarchyMotion(const nHierarchy& bones, const nHierarchyMotion* motion, float fade_duration, float weight,
                        float start_time, bool)
{
    if (!motion)
        return;

    ForEachBone(bones, [&](nMItem& bone, unsigned index) {
        // A bone without a motion keeps what its slot 0 was playing, so a partial table replaces
        // the motion of some bones and leaves the rest running.
        if (nMotion* bone_motion = motion->GetMotion(index))
            bone.slots[0].SetMotion(bone_motion, fade_duration, weight, start_time);
    });
}

void SetHierarchyMotionClockScale(const nHierarchy& bones, float speed)
{
    ForEachBone(bones, [&](nMItem& bone, unsigned) { bone.slots[0].speed = speed; });
}

void StopAllHierarchyMotion(const nHierarchy& bones)
{
    ForEachBone(bones, [](nMItem& bone, unsigned) { bone.StopAllMotions(); });
}
