/*
 * Links entries into a list through pointers inside the entries themselves, and keeps running
 * walks valid while the list changes. Every insertion ends in `Link` and every removal in
 * `Extract`; both patch the neighbours through `Join`, adjust `count` and then or beforehand
 * correct the walks chained from `walks`. Sorting alone goes around them, through `Relink`,
 * because membership stays the same.
 */
#include "foundation/core/linked_list.h"

#include "foundation/system/log.h"

nLinkedListEntry::~nLinkedListEntry()
{
    Unlink();
}

void nLinkedListEntry::Unlink()
{
    if (containing_list)
        containing_list->Extract(this);
}

nLinkedListWalk::nLinkedListWalk(const nLinkedList& walked) : entry(walked.head)
{
    Attach(walked);
}

nLinkedListWalk& nLinkedListWalk::operator=(const nLinkedListWalk& other)
{
    // `Detach` clears `list`, so on self-assignment there would be no list left to attach to
    // again.
    if (this == &other)
        return *this;

    if (list)
        Detach();
    if (other.list)
        Attach(*other.list);
    entry = other.entry;
    displaced = other.displaced;
    return *this;
}

void nLinkedListWalk::Attach(const nLinkedList& walked)
{
    list = &walked;
    outer = walked.walks;
    walked.walks = this;
}

void nLinkedListWalk::Detach()
{
    // Walks may end in any order, so the chain is searched for the link that leads to this one.
    nLinkedListWalk** link = &list->walks;
    while (*link != this)
        link = &(*link)->outer;
    *link = outer;
    list = nullptr;
}

nLinkedList::~nLinkedList()
{
    DeleteAll();
    // `DeleteAll` has moved each walk to the end, so a detached one reads as finished and its
    // destructor no longer touches the list.
    while (walks)
        walks->Detach();
}

nLinkedListEntry* nLinkedList::Get(int index) const
{
    if (index < 0 || index >= count) {
        LOG_ERROR << "out of bound linked list access.";
        return nullptr;
    }

    nLinkedListEntry* entry = head;
    for (; index > 0; --index)
        entry = entry->next_entry;
    return entry;
}

nLinkedListEntry* nLinkedList::Add(nLinkedListEntry* entry, bool at_tail)
{
    if (entry && !Belong(entry))
        Link(*entry, at_tail ? nullptr : head);
    return entry;
}

nLinkedListEntry* nLinkedList::Before(nLinkedListEntry* entry, nLinkedListEntry* anchor)
{
    if (!entry || Belong(entry) || !Belong(anchor))
        return nullptr;
    Link(*entry, anchor);
    return entry;
}

nLinkedListEntry* nLinkedList::After(nLinkedListEntry* entry, nLinkedListEntry* anchor)
{
    if (!entry || Belong(entry) || !Belong(anchor))
        return nullptr;
    Link(*entry, anchor->next_entry);
    return entry;
}

void nLinkedList::Splice(nLinkedList& other)
{
    // `Link` extracts the entry from `other`, which moves `other.head` on and ends the loop.
    // Spliced into itself, a list would rotate forever.
    while (&other != this && other.head)
        Link(*other.head, nullptr);
}

bool nLinkedList::Extract(nLinkedListEntry* entry)
{
    if (!Belong(entry))
        return false;

    for (nLinkedListWalk* walk = walks; walk; walk = walk->outer) {
        if (walk->entry != entry)
            continue;
        walk->entry = entry->next_entry;
        walk->displaced = true;
    }

    // The neighbours are joined while the entry still knows them; its links are cleared only
    // afterwards.
    Join(entry->previous_entry, entry->next_entry);
    entry->previous_entry = nullptr;
    entry->next_entry = nullptr;
    entry->containing_list = nullptr;
    --count;
    return true;
}

bool nLinkedList::Delete(nLinkedListEntry* entry, bool destroy)
{
    // Extracting first means that the entry's destructor finds no list to leave.
    if (!Extract(entry))
        return false;
    if (destroy && ownership == Ownership::Owner)
        delete entry;
    return true;
}

void nLinkedList::DeleteAll(bool destroy)
{
    // The head is read afresh each round, so a destructor may remove further entries.
    while (head)
        Delete(head, destroy);
}

nLinkedListEntry* nLinkedList::Pool(nLinkedListPool& pool) const
{
    // At the last entry `next` is null, so the following step returns null and the one after it
    // restarts at the head.
    pool = nLinkedListPool(pool.current ? pool.next : head);
    return pool.current;
}

void nLinkedList::Link(nLinkedListEntry& entry, nLinkedListEntry* successor)
{
    if (entry.containing_list)
        entry.containing_list->Extract(&entry);

    // For an empty list and a null `successor`, the two joins set `head` and `tail` to the entry.
    Join(successor ? successor->previous_entry : tail, &entry);
    Join(&entry, successor);
    entry.containing_list = this;
    ++count;

    // A walk whose entry was removed stands where that entry was, in front of its successor, or at the end for the
    // tail; `entry` now lies between the two, ahead of the walk.
    for (nLinkedListWalk* walk = walks; walk; walk = walk->outer)
        if (walk->displaced && walk->entry == successor)
            walk->entry = &entry;
}

void nLinkedList::Join(nLinkedListEntry* first, nLinkedListEntry* second)
{
    (first ? first->next_entry : head) = second;
    (second ? second->previous_entry : tail) = first;
}

void nLinkedList::Relink(std::span<nLinkedListEntry* const> order)
{
    // `order` must hold each entry of this list exactly once, since `count` and the entries'
    // `containing_list` are left alone.
    nLinkedListEntry* previous = nullptr;
    for (nLinkedListEntry* entry : order) {
        Join(previous, entry);
        previous = entry;
    }
    Join(previous, nullptr);
}

nLinkedListEntryId* nLinkedListId::Find(const nString& name, bool log) const
{
    for (nLinkedListEntry* entry = GetHead(); entry; entry = entry->GetNextEntry())
        if (auto* named = static_cast<nLinkedListEntryId*>(entry); named->name == name)
            return named;

    if (log)
        LOG_WARNING << "LListID failed to find '" << name << "'.";
    return nullptr;
}
