#include "scene/item/item_list.h"

#include "scene/item/managed_item.h"

bool nItemList::Contains(const nMItem& item) const
{
    return links.Belong(&item.list_links[static_cast<std::size_t>(role)]);
}

std::vector<nMItem*> nItemList::ToVector() const
{
    std::vector<nMItem*> result;
    result.reserve(GetCount());
    for (nMItem* item : *this)
        result.push_back(item);
    return result;
}

void nItemList::Add(nMItem& item)
{
    if (!item.IsDestroyed())
        links.Add(&item.list_links[static_cast<std::size_t>(role)]);
}

void nItemList::Remove(nMItem& item)
{
    links.Extract(&item.list_links[static_cast<std::size_t>(role)]);
}

void nItemList::SortByCreation()
{
    links.Sort<Link>([](const Link& a, const Link& b) { return nMItem::IsOlder(a.item, b.item); });
}
