/*
 * Registers the natives that play, stop and query the motions in an item's slots. Natives that
 * take a slot index find the slot through `FindSlot`, so a null item or a wrong index gives a
 * fixed answer or has no effect. The others treat the item as a whole, either walking over its
 * slots or setting what applies to all of them.
 */
#include "bindings/item_binding.h"
#include "bindings/toolkit.h"

#include <algorithm>

namespace {

/// Null for a null item, and for an index that is no slot's.
nMotionSlot* FindSlot(nMItem* item, unsigned index)
{
    // The item is tested first, before its slots are touched. The index is unsigned, so -1 arrives
    // as a huge number and the one comparison rejects it as well; with four slots, 3 is the last
    // that is found.
    return item && index < item->slots.size() ? &item->slots[index] : nullptr;
}

/// A native that gives what `read` makes of a slot, or `otherwise` when there is no such slot.
template <typename Read, typename Result>
auto SlotGetter(Read read, Result otherwise)
{
    // Captures by copy, because the native outlives this call. `std::invoke` lets `read` be a
    // field, a method or a free function, and the type of `otherwise` fixes what the native
    // returns.
    return [=](nMItem* item, unsigned index) -> Result {
        const nMotionSlot* slot = FindSlot(item, index);
        return slot ? Result(std::invoke(read, *slot)) : otherwise;
    };
}

auto SlotSetter(float nMotionSlot::*field)
{
    return [field](nMItem* item, unsigned index, float value) {
        if (nMotionSlot* slot = FindSlot(item, index))
            slot->*field = value;
    };
}

// Holding a motion is enough: one that has reached its end still counts, so a slot can be playing
// and done at once.
bool IsPlaying(const nMotionSlot& slot)
{
    return slot.motion != nullptr;
}

bool IsAnyPlaying(const nMItem& item)
{
    return std::any_of(item.slots.begin(), item.slots.end(), IsPlaying);
}

// Not the opposite of `IsAnyPlaying`. For an item whose only motion has ended but is still in its
// slot, both are true.
bool AreAllDone(const nMItem& item)
{
    return std::all_of(item.slots.begin(), item.slots.end(), std::mem_fn(&nMotionSlot::IsMotionDone));
}

// The speed is written after `SetMotion`, so it stands whatever that call does to the slot.
void Play(nMItem* item, unsigned index, nMotion* motion, float fade, float weight, float start, float speed)
{
    if (nMotionSlot* slot = FindSlot(item, index)) {
        slot->SetMotion(motion, fade, weight, start);
        slot->speed = speed;
    }
}

void Stop(nMItem* item, unsigned index)
{
    if (nMotionSlot* slot = FindSlot(item, index))
        slot->SetMotion(nullptr, 0, 1, 0);
}

// The start of 0 is replaced by the source's time right after each motion is set. Slots that are
// empty in the source become empty here, while fade, weight and speed are not taken over. The loop
// runs to the first item's slot count, so the source must have at least as many.
void Replicate(nMItem& item, const nMItem& source)
{
    for (std::size_t i = 0; i < item.slots.size(); ++i) {
        item.slots[i].SetMotion(source.slots[i].motion, 0, 1, 0);
        item.slots[i].time = source.slots[i].time;
    }
}

void SetPropagation(nMItem& item, bool position, bool rotation)
{
    item.SetPropagationFlag(nMItem::PropagatePosition, position);
    item.SetPropagationFlag(nMItem::PropagateRotation, rotation);
}

void BindPlayer(ScriptApi& api)
{
    api.Function("ItemGetMotion", ".us", "The item's own motion of that name.",
                 [](nMItem& item, const char* name) { return item.FindMotion(name); });
    api.Function("ItemGetMotionFromIndex", ".ui", "The item's own motion at that place, from 0.",
                 [](nMItem& item, int index) { return item.GetMotion(index); });
    api.Function("ItemStopMotion", ".u", "Empties all four slots.", ItemMethod(&nMItem::StopAllMotions));
    api.Function("ItemIsMotionPlaying", ".u", "Whether any slot holds a motion.", IsAnyPlaying);
    api.Function("ItemIsMotionDone", ".u", "Whether every slot is empty or at its end.", AreAllDone, IfNull(true));
    api.Function("ItemReplicateItemMotion", ".uu", "Has the first item play what the second does, from the same times.",
                 Replicate);
    api.Function("ItemMotionGetClockScale", ".u", "The factor on the speed of all slots.",
                 ItemGetter(&nMItem::motion_clock_scale), IfNull(-1.0f));
    api.Function("ItemMotionSetClockScale", ".uf", "Sets the factor on the speed of all slots.",
                 ItemSetter(&nMItem::motion_clock_scale));
    api.Function("ItemMotionGetPaused", ".u", "Whether its motions stand still.",
                 [](nMItem& item) { return (item.motion_flags & nMItem::MotionPaused) != 0; });
    api.Function("ItemMotionSetPaused", ".ub", "Holds its motions, or lets them go on.",
                 [](nMItem& item, bool paused) { SetBits(item.motion_flags, nMItem::MotionPaused, paused); });
    api.Function("ItemMotionSetPropagation", ".ubb", "Has motions move its topmost parent; the second flag is unused.",
                 SetPropagation);
}

void BindSlots(ScriptApi& api)
{
    // The last four arguments are all numbers, so only their order, that of the parameters of
    // `Play`, tells fade, weight, start and speed apart.
    api.Function("ItemMotionSlotSet", ".uiuffff", "Plays a motion in a slot (0 to 3): fade, weight, start, speed.",
                 Play);
    api.Alias("ItemSetMotion", "ItemMotionSlotSet");
    api.Function("ItemMotionSlotStop", ".ui", "Empties a slot.", Stop);
    // The cast gives the null a type; a bare `nullptr` would make the native's return type
    // `std::nullptr_t` instead of a motion.
    api.Function("ItemMotionSlotGet", ".ui", "The motion in a slot.",
                 SlotGetter(&nMotionSlot::motion, static_cast<nMotion*>(nullptr)));
    api.Function("ItemMotionSlotIsPlaying", ".ui", "Whether a slot holds a motion.", SlotGetter(IsPlaying, false));
    // A missing slot counts as done and, above, as not playing, so a script that waits for either
    // does not hang.
    api.Function("ItemMotionSlotIsDone", ".ui", "Whether a slot is empty or at its end.",
                 SlotGetter(&nMotionSlot::IsMotionDone, true));
    api.Function("ItemMotionSlotGetTime", ".ui", "A slot's time, in seconds.", SlotGetter(&nMotionSlot::time, -1.0f));
    api.Function("ItemMotionSlotSetTime", ".uif", "Winds a slot to a time.", SlotSetter(&nMotionSlot::time));
    // A missing slot gives 0, which a slot set to speed 0 gives too; the time getter's -1 is the
    // clearer sign.
    api.Function("ItemMotionSlotGetClockScale", ".ui", "A slot's speed.", SlotGetter(&nMotionSlot::speed, 0.0f));
    api.Function("ItemMotionSlotSetClockScale", ".uif", "Sets a slot's speed; a negative one plays backward.",
                 SlotSetter(&nMotionSlot::speed));
}

} // namespace

void RegisterItemMotionBinding(ScriptApi& api)
{
    api.BeginArea("Items: motion");
    BindPlayer(api);
    BindSlots(api);
}
