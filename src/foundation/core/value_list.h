#pragma once

#include "foundation/core/linked_list.h"

#include <type_traits>
#include <utility>

/// The place of one value in an `ntLinkedList`. It is valid until that value is removed, so it can be kept as a handle.
template <class T>
class ntLinkedListItem final : public nLinkedListEntry {
public:
    explicit ntLinkedListItem(T object) : value(std::move(object)) {}

    T Object() const { return value; }
    ntLinkedListItem* GetPrevious() const { return static_cast<ntLinkedListItem*>(GetPreviousEntry()); }
    ntLinkedListItem* GetNext() const { return static_cast<ntLinkedListItem*>(GetNextEntry()); }

    T value;
};

/// State of a step-by-step iteration with `ntLinkedList::Pool`; see `nLinkedListPool` for its limits.
template <class T>
struct ntLinkedListPool : nLinkedListPool {
    explicit ntLinkedListPool(ntLinkedListItem<T>* start = nullptr) : nLinkedListPool(start) {}

    /// The value returned last; null before the first step and after the last.
    T GetCurrent() const { return current ? static_cast<ntLinkedListItem<T>*>(current)->value : T(); }
};

/// A doubly linked list of values, mostly pointers. It owns its items, never what a raw pointer in them points to.
///
///     for (nItem* item : items)
///         item->SendEvent();
///
/// Such a loop survives the removal of any value and the destruction of the list, and it reaches values appended
/// meanwhile (see `nLinkedListWalk`). A loop variable that is a reference dies with its item: copy it where the body
/// can remove values.
///
/// Operations that take a value to look for scan the list; those that take an `Item` take constant time.
template <class T>
class ntLinkedList {
    template <class Reference>
    struct Access {
        static Reference Get(nLinkedListEntry* entry) { return static_cast<ntLinkedListItem<T>*>(entry)->value; }
    };

public:
    using Item = ntLinkedListItem<T>;
    using value_type = T;
    using iterator = ntListIterator<Access<T&>>;
    using const_iterator = ntListIterator<Access<const T&>>;

    ntLinkedList() = default;
    ntLinkedList(const ntLinkedList& other) { *this = other; }
    ntLinkedList(ntLinkedList&& other) noexcept { items.Splice(other.items); }

    ntLinkedList& operator=(const ntLinkedList& other)
    {
        if (this == &other)
            return *this;
        Clear();
        for (const T& value : other)
            Append(value);
        return *this;
    }

    ntLinkedList& operator=(ntLinkedList&& other) noexcept
    {
        if (this == &other)
            return *this;
        Clear();
        items.Splice(other.items);
        return *this;
    }

    int GetCount() const { return items.GetCount(); }
    bool IsEmpty() const { return items.IsEmpty(); }
    Item* GetHead() const { return static_cast<Item*>(items.GetHead()); }
    Item* GetTail() const { return static_cast<Item*>(items.GetTail()); }
    /// Takes `index` steps from the head; null and an error in the log when the list is shorter.
    Item* Get(int index) const { return static_cast<Item*>(items.Get(index)); }

    /// The first item whose value satisfies `matches`.
    template <class Predicate>
    Item* FindIf(Predicate matches) const
    {
        Item* item = GetHead();
        while (item && !matches(std::as_const(item->value)))
            item = item->GetNext();
        return item;
    }

    /// The first item that holds `wanted`. An empty `nString` is never found.
    template <class Key = T>
    Item* Find(const Key& wanted) const
    {
        if constexpr (std::is_same_v<Key, nString>)
            if (wanted.IsEmpty())
                return nullptr;
        return FindIf([&](const T& value) { return value == wanted; });
    }

    template <class Key = T>
    bool Contains(const Key& wanted) const
    {
        return Find(wanted) != nullptr;
    }

    /// Adds `value` unless it is there already (or `no_check` is set), and returns the item that holds it.
    Item* Add(T value, bool at_tail = true, bool no_check = false)
    {
        if (Item* existing = no_check ? nullptr : Find(value))
            return existing;
        return at_tail ? Append(std::move(value)) : Prepend(std::move(value));
    }

    /// Inserts `value` behind `after`, or at the tail, without looking for duplicates.
    Item* Append(T value, Item* after = nullptr)
    {
        Item* item = new Item(std::move(value));
        if (!items.After(item, after))
            items.Add(item, true);
        return item;
    }

    /// Inserts `value` in front of `before`, or at the head, without looking for duplicates.
    Item* Prepend(T value, Item* before = nullptr)
    {
        Item* item = new Item(std::move(value));
        if (!items.Before(item, before))
            items.Add(item, false);
        return item;
    }

    /// False when `item` is null or belongs to another list.
    bool Erase(Item* item) { return items.Delete(item); }
    /// Removes the first item that holds `value`; false when there is none.
    template <class Key = T>
    bool Remove(const Key& value)
    {
        return Erase(Find(value));
    }

    void Clear() { items.DeleteAll(); }

    /// Stable sort by `is_less(const T&, const T&)`. Handles stay valid.
    template <class Less>
    void Sort(Less is_less)
    {
        items.Sort<Item>([&](const Item& a, const Item& b) { return is_less(a.value, b.value); });
    }

    /// The next value, or null at the end; a further step then starts again at the head.
    T Pool(ntLinkedListPool<T>& pool) const
    {
        items.Pool(pool);
        return pool.GetCurrent();
    }

    iterator begin() { return iterator(items); }
    iterator end() { return {}; }
    const_iterator begin() const { return const_iterator(items); }
    const_iterator end() const { return {}; }

private:
    nLinkedList items;
};
