#pragma once

#include "foundation/core/nstring.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

class nLinkedList;

/// Base of objects that are linked directly into an `nLinkedList`.
///
/// An entry is in at most one list and knows which, so membership tests and removal take constant time. It leaves its
/// list when it is destroyed. Links are never copied: a copy starts outside any list.
class nLinkedListEntry {
public:
    virtual ~nLinkedListEntry();

    nLinkedListEntry* GetPreviousEntry() const { return previous_entry; }
    nLinkedListEntry* GetNextEntry() const { return next_entry; }
    bool IsInList() const { return containing_list != nullptr; }
    /// Leaves its list, if it is in one, and passes to the caller.
    void Unlink();

protected:
    nLinkedListEntry() = default;
    nLinkedListEntry(const nLinkedListEntry&) {}
    nLinkedListEntry& operator=(const nLinkedListEntry&) { return *this; } // NOLINT(*-self-assignment)

private:
    friend class nLinkedList;

    nLinkedListEntry* previous_entry = nullptr;
    nLinkedListEntry* next_entry = nullptr;
    nLinkedList* containing_list = nullptr;
};

/// An entry that `nLinkedListId` finds by name.
class nLinkedListEntryId : public nLinkedListEntry {
public:
    nString name;
};

/// A position in a list that the list keeps valid; the heart of every range-for over a list.
///
/// While a walk is under way any entry may be removed, the current one included, and the list itself may be destroyed.
/// Entries linked ahead of the position are reached, and so are those linked where a removed current entry was. Walks
/// nest freely and allocate nothing.
class nLinkedListWalk {
public:
    /// A walk that has ended.
    nLinkedListWalk() = default;
    /// Starts at the head.
    explicit nLinkedListWalk(const nLinkedList& walked);
    nLinkedListWalk(const nLinkedListWalk& other) { *this = other; }
    nLinkedListWalk& operator=(const nLinkedListWalk& other);

    ~nLinkedListWalk()
    {
        if (list)
            Detach();
    }

    /// Null at the end.
    nLinkedListEntry* GetEntry() const { return entry; }

    void Step()
    {
        if (!displaced && entry)
            entry = entry->GetNextEntry();
        displaced = false;
    }

private:
    friend class nLinkedList;

    void Attach(const nLinkedList& walked);
    void Detach();

    const nLinkedList* list = nullptr;
    nLinkedListWalk* outer = nullptr; ///< The next of the walks over the same list.
    nLinkedListEntry* entry = nullptr;
    bool displaced = false; ///< The visited entry was removed; `entry` is the one that the next step arrives at.
};

/// A forward iterator over a walk. `Access::Get(entry)` says what an entry reads as.
template <class Access>
class ntListIterator {
public:
    using reference = decltype(Access::Get(nullptr));
    using value_type = std::remove_cvref_t<reference>;
    using pointer = void;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;

    ntListIterator() = default;
    explicit ntListIterator(const nLinkedList& list) : walk(list) {}

    reference operator*() const { return Access::Get(walk.GetEntry()); }
    bool operator==(const ntListIterator& other) const { return walk.GetEntry() == other.walk.GetEntry(); }

    ntListIterator& operator++()
    {
        walk.Step();
        return *this;
    }

    ntListIterator operator++(int)
    {
        ntListIterator before = *this;
        walk.Step();
        return before;
    }

private:
    nLinkedListWalk walk;
};

/// The entries of a list as `T*`, for range-for.
template <class T>
struct ntEntryRange {
    static T* Get(nLinkedListEntry* entry) { return static_cast<T*>(entry); }

    auto begin() const { return ntListIterator<ntEntryRange>(list); }
    auto end() const { return ntListIterator<ntEntryRange>(); }

    const nLinkedList& list;
};

/// State of a step-by-step iteration with `nLinkedList::Pool`. It reads one entry ahead, so only the entry returned
/// last may be removed between steps; range-for has no such limit.
struct nLinkedListPool {
    /// The first step returns the entry behind `start`, or the head when `start` is null.
    explicit nLinkedListPool(nLinkedListEntry* start) : current(start), next(start ? start->GetNextEntry() : nullptr) {}
    nLinkedListPool() = default;

    nLinkedListEntry* current = nullptr;
    nLinkedListEntry* next = nullptr;
};

/// A doubly linked list of objects that derive from `nLinkedListEntry`.
///
///     for (nTexture* texture : textures.Each<nTexture>())
///
/// Such a loop survives any change to the list (see `nLinkedListWalk`). Linking an entry that is in another list takes
/// it out of that one.
class nLinkedList {
public:
    enum class Ownership : bool {
        Owner,    ///< Entries come from `new`, and the destroying operations delete them.
        NotOwner, ///< Entries are only ever unlinked.
    };

    nLinkedList() = default;
    explicit nLinkedList(Ownership kind) : ownership(kind) {}
    nLinkedList(const nLinkedList&) = delete;
    nLinkedList& operator=(const nLinkedList&) = delete;
    ~nLinkedList();

    int GetCount() const { return count; }
    bool IsEmpty() const { return count == 0; }
    nLinkedListEntry* GetHead() const { return head; }
    nLinkedListEntry* GetTail() const { return tail; }
    /// Takes `index` steps from the head; null and an error in the log when the list is shorter.
    nLinkedListEntry* Get(int index) const;
    bool Belong(const nLinkedListEntry* entry) const { return entry && entry->containing_list == this; }

    /// Links `entry` at the tail or the head and returns it. One that is already in this list stays where it is.
    nLinkedListEntry* Add(nLinkedListEntry* entry, bool at_tail = true);

    /// Hands `entry` to a list that owns its entries.
    template <class T>
    T* Add(std::unique_ptr<T> entry, bool at_tail = true)
    {
        return static_cast<T*>(Add(entry.release(), at_tail));
    }

    /// Link `entry` next to `anchor` and return it; null when `entry` is in this list already or `anchor` is not.
    nLinkedListEntry* Before(nLinkedListEntry* entry, nLinkedListEntry* anchor);
    nLinkedListEntry* After(nLinkedListEntry* entry, nLinkedListEntry* anchor);
    /// Moves all entries of `other` to the tail of this list.
    void Splice(nLinkedList& other);

    /// Unlinks `entry`, which passes to the caller; false when it is not in this list.
    bool Extract(nLinkedListEntry* entry);
    /// `Extract`, then deletes the entry if `destroy` is set and the list owns it.
    bool Delete(nLinkedListEntry* entry, bool destroy = true);
    /// `Delete` of every entry, from the head.
    void DeleteAll(bool destroy = true);

    /// Stable sort by `is_less(const T&, const T&)`, which must not change the list.
    template <class T, class Less>
    void Sort(Less is_less)
    {
        const auto compare = [&](const nLinkedListEntry* a, const nLinkedListEntry* b) {
            return is_less(*static_cast<const T*>(a), *static_cast<const T*>(b));
        };
        if (std::is_sorted(begin(), end(), compare))
            return;

        std::vector<nLinkedListEntry*> order(begin(), end());
        std::stable_sort(order.begin(), order.end(), compare);
        Relink(order);
    }

    /// The next entry, or null at the end; a further step then starts again at the head.
    nLinkedListEntry* Pool(nLinkedListPool& pool) const;

    /// The entries as `T*`; all of them must be `T`s.
    template <class T>
    ntEntryRange<T> Each() const
    {
        return {*this};
    }

    using Iterator = ntListIterator<ntEntryRange<nLinkedListEntry>>;
    Iterator begin() const { return Iterator(*this); }
    Iterator end() const { return {}; }

private:
    friend class nLinkedListWalk;

    /// Links `entry`, which is not in this list, in front of `successor` (null: at the tail).
    void Link(nLinkedListEntry& entry, nLinkedListEntry* successor);
    /// Makes two entries neighbours; null stands for an end of the list.
    void Join(nLinkedListEntry* first, nLinkedListEntry* second);
    void Relink(std::span<nLinkedListEntry* const> order);

    nLinkedListEntry* head = nullptr;
    nLinkedListEntry* tail = nullptr;
    mutable nLinkedListWalk* walks = nullptr; ///< The walks under way, innermost first.
    int count = 0;
    Ownership ownership = Ownership::Owner;
};

/// A list whose entries all derive from `nLinkedListEntryId`.
class nLinkedListId : public nLinkedList {
public:
    using nLinkedList::nLinkedList;

    /// The first entry of that name; with `log`, a miss leaves a warning.
    nLinkedListEntryId* Find(const nString& name, bool log = false) const;
};
