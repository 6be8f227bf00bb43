/*
 * Blends the motions in the slots into the properties of an item and moves their clocks on. One
 * evaluation sums the weights, lets each occupied slot write its values, updates the item once for
 * all of them, and advances the times last, so that the start time given to a slot is itself
 * played. A `Frame` gathers what the slots have in common, and a slot with nothing left to play is
 * emptied on the way.
 */
#include "scene/motion/motion_player.h"

#include "engine/item/item.h"
#include "foundation/nml/fields.h"

namespace {

// `MotionPaused` is not in this table, so a pause is neither read from a file nor saved.
constexpr nNamedFlag flag_names[] = {
    {"PropagatePosition", nMotionPlayer::PropagatePosition},
    {"PropagateRotation", nMotionPlayer::PropagateRotation},
};

bool IsPositionChannel(nChannelType id)
{
    return id >= ChannelXPos && id <= ChannelZPos;
}

bool IsTransformChannel(nChannelType id)
{
    // Relies on the enumeration keeping these channels in one run: an id inserted between the two
    // ends would mark the item's transformation as changed.
    return id >= ChannelOrientation && id <= ChannelZScl;
}

/// Orientation keys count only in a motion that has nothing else.
bool GetPlayedRange(const nMotion& motion, float range[2])
{
    if (motion.GetTimeRange(range))
        return true;

    const auto keys = motion.quaternion_channel.GetKeys();
    if (!motion.has_quaternion || keys.empty())
        return false;
    range[0] = keys.front().time;
    range[1] = keys.back().time;
    return true;
}

float GetFadeFactor(const nMotionSlot& slot)
{
    // Half a second into a fade of two gives 0.25. The comparison comes first because a duration
    // of 0 must give 1 and never reach the division.
    return slot.fade_elapsed >= slot.fade_duration ? 1 : slot.fade_elapsed / slot.fade_duration;
}

void Stop(nMotionSlot& slot)
{
    slot.SetMotion(nullptr, 0, 1, 0);
}

void MoveRoot(nItem& item, const nVector& local_offset)
{
    // The offset is in the root's own axes, so it is turned by the root's orientation before it is
    // added to the position.
    nItem* root = &item;
    while (root->GetLink())
        root = root->GetLink();
    root->SetPosition(root->GetPosition() + local_offset * root->GetOrientationMatrix());
    root->ComputeMatrix();
}

} // namespace

void nMotionSlot::SetMotion(nMotion* new_motion, float fade_seconds, float new_weight, float start_time)
{
    // A script may thus ask for the same motion in each frame without restarting it, but a new
    // weight, fade or start time is ignored as well.
    if (new_motion == motion)
        return;

    motion = new_motion;
    time = start_time;
    speed = 1;
    weight = new_weight;
    fade_elapsed = 0;
    fade_duration = fade_seconds;
    // Takes the position at the start time as the base for `PropagatePosition`, so that the first
    // frame moves the root by a change and not by the whole position.
    if (motion)
        motion->EvaluatePosition(time, last_position);
}

bool nMotionSlot::IsMotionDone() const
{
    float range[2];
    if (!motion || !GetPlayedRange(*motion, range))
        return true;
    // Both comparisons are strict, so a time exactly on the last knot is not done yet. A speed of
    // 0 is judged like backward play.
    return speed > 0 ? time > range[1] : time < range[0];
}

/// What the slots have done so far in one evaluation.
struct nMotionPlayer::Frame {
    bool transformed = false;
    nVector root_offset;
};

void nMotionPlayer::EvaluateMotion(nItem& item, float dt)
{
    float total_weight = 0;
    for (const nMotionSlot& slot : slots)
        if (slot.motion)
            total_weight += slot.weight;
    if (total_weight == 0)
        return;

    Frame frame;
    // Weights of 1 and 3 give shares of 0.25 and 0.75, and a slot halfway through its fade gets
    // half of its share. The total is fixed before the loop, so a slot that empties here does not
    // change the shares of those after it.
    for (nMotionSlot& slot : slots)
        if (slot.motion)
            PlaySlot(slot, GetFadeFactor(slot) * (slot.weight / total_weight), frame);

    if (frame.transformed)
        item.MarkTransformationDirty();
    if (motion_flags & PropagatePosition)
        MoveRoot(item, frame.root_offset);

    // The slots are tested again, since `PlaySlot` may have emptied some.
    for (nMotionSlot& slot : slots)
        if (slot.motion)
            Advance(slot, dt);
}

/// Null when `id` drives nothing, or something of another type.
template <typename T>
T* nMotionPlayer::FindProperty(nChannelType id, Frame& frame)
{
    nAnimableProperty property;
    if (!GetChannelProperty(id, property) || !std::holds_alternative<T*>(property))
        return nullptr;
    // Set only once a property has been found, so a channel that drives nothing here leaves the
    // item unmarked.
    frame.transformed |= IsTransformChannel(id);
    return std::get<T*>(property);
}

void nMotionPlayer::PlaySlot(nMotionSlot& slot, float blend, Frame& frame)
{
    const nMotion& motion = *slot.motion;
    bool running = false;
    nVector offset;

    for (const nChannel& channel : motion.GetChannels()) {
        float value = 0;
        // One running channel is enough to keep the whole slot going.
        running |= channel.Evaluate(slot.time, &value, nCurve::Behavior::Own, slot.speed >= 0);
        // With propagation on, a position channel bypasses the item's property. If x was 5 in the
        // last frame and is 7 now, the offset is 2, and 7 is stored for the next difference.
        if ((motion_flags & PropagatePosition) && IsPositionChannel(channel.id)) {
            const unsigned axis = channel.id - ChannelXPos;
            offset[axis] = value - std::exchange(slot.last_position[axis], value);
        } else if (auto* property = FindProperty<float>(channel.id, frame)) {
            *property = value * blend + *property * (1 - blend);
        }
    }

    // Unlike the last knot of a curve, the last orientation key is never applied.
    nQuaternion orientation;
    if (motion.has_quaternion && motion.quaternion_channel.Evaluate(slot.time, orientation)) {
        running = true;
        if (auto* property = FindProperty<nQuaternion>(ChannelOrientation, frame))
            *property = nQuaternion::Slerp(blend, *property, orientation);
    }

    if (running)
        frame.root_offset += offset * blend;
    else
        Stop(slot);
}

void nMotionPlayer::Advance(nMotionSlot& slot, float dt) const
{
    // Time follows both the clock scale and the speed, whereas the fade below uses plain `dt`:
    // with a scale of 2, a speed of -0.5 and a `dt` of 0.1, time goes back by 0.1 while the fade
    // gains 0.1.
    if (!(motion_flags & MotionPaused))
        slot.time += motion_clock_scale * dt * slot.speed;

    if (slot.fade_duration > 0) {
        slot.fade_elapsed += dt;
        if (slot.fade_elapsed > slot.fade_duration)
            slot.fade_duration = 0;
    }
}

void nMotionPlayer::StopAllMotions()
{
    for (nMotionSlot& slot : slots)
        Stop(slot);
}

void nMotionPlayer::SetPropagationFlag(std::uint32_t bits, bool set)
{
    SetBits(motion_flags, bits, set);
}

nMotion* nMotionPlayer::FindMotion(const nString& motion_name) const
{
    return static_cast<nMotion*>(motions.Find(motion_name));
}

nMotion* nMotionPlayer::GetMotion(int index) const
{
    // The cast relies on the list holding nothing but `nMotion` entries.
    return index >= 0 && index < motions.GetCount() ? static_cast<nMotion*>(motions.Get(index)) : nullptr;
}

bool nMotionPlayer::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "MotionPlayer")
        return false;

    // The motion joins the list before its tag is read; "NewMotion" is the name it carries until
    // its "Id" replaces it.
    const auto read_motion = [&](const nMetaTag& child) {
        motions.Add(std::make_unique<nMotion>("NewMotion"))->FromMetaTag(file, child);
    };
    const auto read_motions = [&](const nMetaTag& list) { ReadFields(file, list, {{"Motion", read_motion}}); };
    ReadFields(file, tag, {{"Flag", Flags(motion_flags, flag_names)}, {"Motions", read_motions}});
    return true;
}

std::unique_ptr<nMetaTag> nMotionPlayer::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, "MotionPlayer");
    nMetaWriter flag_list = out.List("Flag");
    for (const nNamedFlag& flag : flag_names)
        flag_list.WritePresence(flag.name, motion_flags & flag.value);

    nMetaWriter motion_list = out.List("Motions");
    for (const nMotion* motion : motions.Each<nMotion>())
        motion_list.Add(motion->AsMetaTag(file));
    return out.Finish();
}
