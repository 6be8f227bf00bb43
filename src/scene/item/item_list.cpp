/*
 * Keeps the slots of an item list and the places noted in the items in step. Removal just empties
 * a slot, so indexes held by running walks stay good; `Tidy` later closes the gaps and renumbers.
 */
#include "scene/item/item_list.h"

#include "scene/item/managed_item.h"

#include <algorithm>
#include <utility>

nItemList::Iterator::Iterator(const nItemList& walked) : list(walked)
{
    // Has to come before the count goes up, since `Tidy` does nothing during a walk.
    list.Tidy();
    ++list.walk_count;
    MoveTo(0);
}

std::uint32_t& nItemList::PlaceOf(nMItem& item) const
{
    return item.list_places[static_cast<std::size_t>(role)];
}

bool nItemList::Contains(const nMItem& item) const
{
    const std::size_t place = item.list_places[static_cast<std::size_t>(role)];
    return place > 0 && place <= slots.size() && slots[place - 1].item == &item;
}

std::vector<nMItem*> nItemList::ToVector() const
{
    std::vector<nMItem*> result;
    result.reserve(count);
    for (nMItem* item : *this)
        result.push_back(item);
    return result;
}

void nItemList::Add(nMItem& item)
{
    if (item.IsDestroyed() || Contains(item))
        return;
    // Closing gaps may spare the array from growing.
    if (slots.size() == slots.capacity())
        Tidy();
    slots.push_back({&item, item.GetBaseItem()});
    PlaceOf(item) = static_cast<std::uint32_t>(slots.size());
    ++count;
}

void nItemList::Remove(nMItem& item)
{
    if (!Contains(item))
        return;
    slots[std::exchange(PlaceOf(item), 0) - 1] = {};
    --count;
}

void nItemList::Clear()
{
    // The places may stay as they are: `Contains` only believes one whose slot agrees.
    std::fill(slots.begin(), slots.end(), Slot{});
    count = 0;
    Tidy();
}

void nItemList::Tidy() const
{
    // With 4 items, 8 slots are left alone and 9 are compacted, so the cost is spread over many
    // removals.
    if (walk_count > 0 || (slots.size() <= 2 * count && !wants_sorting))
        return;

    std::erase_if(slots, [](const Slot& slot) { return !slot.item; });
    if (std::exchange(wants_sorting, false))
        std::sort(slots.begin(), slots.end(),
                  [](const Slot& a, const Slot& b) { return nMItem::IsOlder(a.item, b.item); });
    // Places count from 1, as 0 means not listed.
    std::uint32_t place = 0;
    for (const Slot& slot : slots)
        PlaceOf(*slot.item) = ++place;
}
