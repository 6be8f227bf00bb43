#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

class nItem;
class nMItem;

/// One of a scene's ordered sets of items. It owns none of them. Every item knows its place for each role, so adding,
/// removing and asking take constant time.
///
///     for (nMItem* item : scene.GetActiveItems())
///
/// Such a loop survives any change to the list. It reaches items that are appended meanwhile, unless that happens while
/// it visits the last one: an item that keeps spawning its successor cannot hold up the frame.
///
/// It is an array, so that a walk knows which items are to come. A large scene does not fit the processor's caches, and
/// following links would wait for memory once per item.
class nItemList {
public:
    enum class Role : std::uint8_t {
        All,
        Active,
        Logic,
        TriggerListener,
        Activation,
        Deactivation,
        Deletion,
    };

    /// For each role, one more than the item's index in that list; 0 when it is not in it.
    using Places = std::array<std::uint32_t, static_cast<std::size_t>(Role::Deletion) + 1>;

    class Iterator {
    public:
        explicit Iterator(const nItemList& walked);
        ~Iterator() { --list.walk_count; }
        Iterator(const Iterator&) = delete;
        Iterator& operator=(const Iterator&) = delete;

        nMItem* operator*() const { return list.slots[index].item; }
        bool operator==(std::default_sentinel_t) const { return index == none; }

        Iterator& operator++()
        {
            MoveTo(next);
            return *this;
        }

        std::size_t GetIndex() const { return index; }

    private:
        void MoveTo(std::size_t start)
        {
            index = list.FindFrom(start);
            next = index == none ? none : list.FindFrom(index + 1);
        }

        const nItemList& list;
        std::size_t index = none;
        std::size_t next = none; ///< As it was when the walk arrived at `index`.
    };

    explicit nItemList(Role list_role) : role(list_role) {}
    nItemList(const nItemList&) = delete;
    nItemList& operator=(const nItemList&) = delete;

    int GetCount() const { return static_cast<int>(count); }
    bool IsEmpty() const { return count == 0; }
    bool Contains(const nMItem& item) const;
    std::vector<nMItem*> ToVector() const;

    /// Appends the item, unless it is in the list already or has been destroyed.
    void Add(nMItem& item);
    void Remove(nMItem& item);
    void Assign(nMItem& item, bool listed) { listed ? Add(item) : Remove(item); }
    void Clear();
    /// Walks that are under way keep to the old order.
    void SortByCreation() { wants_sorting = true; }

    Iterator begin() const { return Iterator(*this); }
    std::default_sentinel_t end() const { return {}; }

    /// The same walk, which also calls `prefetch(const nMItem&, const nItem& base)` for each item a little before it
    /// gets there; see `nItemPrefetch`. That must read neither of them, or it would wait itself.
    template <class Prefetcher, class Visitor>
    void ForEach(Prefetcher prefetch, Visitor visit) const
    {
        for (Iterator walk = begin(); walk != end(); ++walk) {
            LookAhead(walk.GetIndex(), prefetch);
            visit(**walk);
        }
    }

    /// A walk that also reaches what is appended while it visits the last item.
    template <class Prefetcher, class Visitor>
    void ForEachWhileGrowing(Prefetcher prefetch, Visitor visit) const
    {
        const Iterator walk = begin();
        for (std::size_t index = walk.GetIndex(); index != none; index = FindFrom(index + 1)) {
            LookAhead(index, prefetch);
            visit(*slots[index].item);
        }
    }

private:
    struct Slot {
        nMItem* item = nullptr; ///< Null where one was removed.
        const nItem* base = nullptr;
    };

    static constexpr std::size_t none = -1;
    /// In items: enough to cover a trip to main memory.
    static constexpr std::size_t prefetch_distance = 8;

    /// The first slot from `index` on that holds an item, or `none`.
    std::size_t FindFrom(std::size_t index) const
    {
        for (; index < slots.size(); ++index)
            if (slots[index].item)
                return index;
        return none;
    }

    template <class Prefetcher>
    void LookAhead(std::size_t index, Prefetcher& prefetch) const
    {
        if (const std::size_t ahead = index + prefetch_distance; ahead < slots.size() && slots[ahead].item)
            prefetch(*slots[ahead].item, *slots[ahead].base);
    }

    std::uint32_t& PlaceOf(nMItem& item) const;
    /// Closes the gaps once they outnumber the items, and sorts if that was asked for; never under a walk.
    void Tidy() const;

    Role role;
    std::size_t count = 0;
    mutable std::vector<Slot> slots;
    mutable int walk_count = 0;
    mutable bool wants_sorting = false;
};
