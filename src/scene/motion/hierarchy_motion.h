#pragma once

#include "scene/motion/motion.h"

class nHierarchy;

/// A named animation of a skeleton: motion i belongs to bone i of an `nHierarchy`.
class nHierarchyMotion : public nLinkedListEntryId {
public:
    /// The most bones that a file may announce.
    static constexpr int max_motion_count = 65'536;

    /// Replaces the motions with `count` null entries.
    void Allocate(unsigned count);
    void Free() { Allocate(0); }

    unsigned GetCount() const { return static_cast<unsigned>(motions.size()); }
    /// Null for a bone that has no motion or is beyond the table.
    nMotion* GetMotion(unsigned index) const { return index < motions.size() ? motions[index].get() : nullptr; }

    /// The tag "HierarchyMotion". False for any other, and without a plausible "Count"; faulty entries are skipped.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

private:
    void ReadEntry(nMetaFile& file, const nMetaTag& entry);

    std::vector<std::unique_ptr<nMotion>> motions;
};

/// Starts each bone's motion in slot 0 of its managed item; see `nMotionSlot::SetMotion`. A null `motion` does nothing.
/// Scripts pass a last flag that has no effect.
void SetHierarchyMotion(const nHierarchy& bones, const nHierarchyMotion* motion, float fade_duration, float weight,
                        float start_time, bool = false);
/// Sets the speed of slot 0 of every bone.
void SetHierarchyMotionClockScale(const nHierarchy& bones, float speed);
/// Empties all slots of every bone.
void StopAllHierarchyMotion(const nHierarchy& bones);
