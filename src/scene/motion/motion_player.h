#pragma once

#include "foundation/math/vector.h"
#include "scene/motion/motion.h"

#include <array>
#include <variant>

class nItem;

/// The member of an item that a channel drives.
using nAnimableProperty = std::variant<float*, nQuaternion*>;

/// One motion being played.
struct nMotionSlot {
    /// Starts `new_motion` at normal speed, unless the slot plays it already; null empties the slot.
    void SetMotion(nMotion* new_motion, float fade_seconds, float new_weight, float start_time);
    /// Whether the time has left the motion's range in the direction of play. True for an empty slot.
    bool IsMotionDone() const;

    /// Null for an empty slot. It may belong to another item or to a path, and the slot empties when it goes.
    ntWeakRef<nMotion> motion;
    float time = 0;
    float speed = 1; ///< Negative plays backward.
    float weight = 1;
    float fade_elapsed = 0;  ///< In seconds of frame time, whatever the speed.
    float fade_duration = 0; ///< 0 once the motion has faded in.
    nVector last_position;   ///< Of the position channels, which `PropagatePosition` takes differences of.
};

/// Plays up to four motions at once and blends them into the properties of an item.
///
/// The blend is one interpolation per slot, in slot order, not a normalised sum: two slots of equal weight give half of
/// the second, a quarter of the first and a quarter of what the property was. Animations are tuned against this.
class nMotionPlayer {
public:
    static constexpr int slot_count = 4;

    /// The bits of `motion_flags`.
    enum MotionFlag : std::uint32_t {
        /// The position channels move the root of the item's hierarchy by their changes, along the root's own axes.
        PropagatePosition = 0x1,
        PropagateRotation = 0x2, ///< Kept for files and scripts; it has no effect.
        MotionPaused = 0x4,      ///< Time stands still, but values are still written and fades go on.
    };

    virtual ~nMotionPlayer() = default;

    /// Points `out` at the member that `id` drives; false when there is none. It need not mark the item as changed.
    virtual bool GetChannelProperty(nChannelType id, nAnimableProperty& out) = 0;

    /// Writes the properties for the slots' present times, marks `item` once if its transformation was among them,
    /// and then advances by `dt` seconds. Finished motions leave their slots. Nothing happens while the weights sum to
    /// 0.
    void EvaluateMotion(nItem& item, float dt);
    void StopAllMotions();
    void SetPropagationFlag(std::uint32_t bits, bool set);

    /// The owned motion of that name, or at that place in the list; null when there is none.
    nMotion* FindMotion(const nString& motion_name) const;
    nMotion* GetMotion(int index) const;

    /// The tag "MotionPlayer"; false for any other. Flags and motions are added to those that the player has.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    std::uint32_t motion_flags = 0;
    float motion_clock_scale = 1; ///< Multiplies the speed of every slot.
    std::array<nMotionSlot, slot_count> slots;
    nLinkedListId motions; ///< Owns the `nMotion`s that were read with the item.

private:
    struct Frame;

    void PlaySlot(nMotionSlot& slot, float blend, Frame& frame);
    template <typename T>
    T* FindProperty(nChannelType id, Frame& frame);
    void Advance(nMotionSlot& slot, float dt) const;
};
