#pragma once

#include "foundation/core/linked_list.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

/// State of a step-by-step iteration with `ntPairList::Pool`. Pairs may be dropped between steps.
struct ntPairListPool {
    nLinkedListWalk walk;
    bool started = false;
};

/// One `Pair` for each unordered pair of `Item`s asked for, in the order in which they were first asked for.
///
///     for (const GColPair& pair : world.GetCollisionMonitor())
///
/// Such a loop is handed copies and survives any change to the list, so its body may run scripts. Entries are recycled:
/// a list that is emptied and refilled allocates nothing.
template <class Pair, class Item>
class ntPairList {
    struct Entry;

    /// An entry's place among the pairs of one of its items.
    struct Link : nLinkedListEntry {
        Entry* entry = nullptr;
    };

    struct Entry : nLinkedListEntry {
        Pair pair;
        std::uint32_t key = 0;
        Entry* next_in_bucket = nullptr;
        Link lower_link;
        Link higher_link;
    };

    struct Copy {
        static Pair Get(nLinkedListEntry* entry) { return static_cast<Entry*>(entry)->pair; }
    };

public:
    int GetCount() const { return used.GetCount(); }

    /// The pair of the two items, made if it is new. The reference is good until the pair is dropped.
    Pair& FindOrAdd(Item& a, Item& b)
    {
        Item& lower = a.GetSerial() < b.GetSerial() ? a : b;
        Item& higher = &lower == &a ? b : a;
        const std::uint32_t key = Hash(Hash(lower.GetSerial()) + higher.GetSerial());
        for (Entry* entry = Bucket(key); entry; entry = entry->next_in_bucket)
            if (entry->key == key && entry->pair.lower == &lower && entry->pair.higher == &higher)
                return entry->pair;
        return Add(lower, higher, key).pair;
    }

    /// Drops every pair that names `item`.
    void Remove(Item& item)
    {
        while (nLinkedListEntry* link = item.pair_links.GetHead())
            Drop(*static_cast<Link*>(link)->entry);
    }

    void DeleteAll()
    {
        while (nLinkedListEntry* entry = used.GetTail())
            Drop(*static_cast<Entry*>(entry));
    }

    /// The next pair, good until it is dropped; null after the last.
    Pair* Pool(ntPairListPool& pool) const
    {
        if (pool.started)
            pool.walk.Step();
        else
            pool = {nLinkedListWalk(used), true};
        auto* entry = static_cast<Entry*>(pool.walk.GetEntry());
        return entry ? &entry->pair : nullptr;
    }

    auto begin() const { return ntListIterator<Copy>(used); }
    auto end() const { return ntListIterator<Copy>(); }

private:
    static constexpr std::size_t first_bucket_count = 64;

    /// Robert Jenkins' integer hash, of the low 32 bits.
    static std::uint32_t Hash(std::uint64_t value)
    {
        const auto shift = [](std::uint32_t bits, int by) {
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(bits) >> by);
        };
        auto a = static_cast<std::uint32_t>(value);
        a = (a + 0x7ED55D16) + (a << 12);
        a = (a ^ 0xC761C23C) ^ shift(a, 19);
        a = (a + 0x165667B1) + (a << 5);
        a = (a + 0xD3A2646C) ^ (a << 9);
        a = (a + 0xFD7046C5) + (a << 3);
        return (a ^ 0xB55A4F09) ^ shift(a, 16);
    }

    Entry*& Bucket(std::uint32_t key) { return buckets[key & (buckets.size() - 1)]; }
    void Index(Entry& entry) { entry.next_in_bucket = std::exchange(Bucket(entry.key), &entry); }

    Entry& Add(Item& lower, Item& higher, std::uint32_t key)
    {
        if (static_cast<std::size_t>(GetCount()) == buckets.size()) {
            buckets.assign(2 * buckets.size(), nullptr);
            for (Entry* entry : used.Each<Entry>())
                Index(*entry);
        }

        Entry& entry = spare.IsEmpty() ? storage.emplace_back() : *static_cast<Entry*>(spare.GetTail());
        entry.pair.lower = &lower;
        entry.pair.higher = &higher;
        entry.key = key;
        entry.lower_link.entry = entry.higher_link.entry = &entry;
        lower.pair_links.Add(&entry.lower_link);
        higher.pair_links.Add(&entry.higher_link);
        used.Add(&entry);
        Index(entry);
        return entry;
    }

    void Drop(Entry& entry)
    {
        Entry** place = &Bucket(entry.key);
        while (*place != &entry)
            place = &(*place)->next_in_bucket;
        *place = entry.next_in_bucket;

        entry.pair.lower->pair_links.Extract(&entry.lower_link);
        entry.pair.higher->pair_links.Extract(&entry.higher_link);
        entry.pair = {};
        spare.Add(&entry);
    }

    std::deque<Entry> storage;
    nLinkedList used{nLinkedList::Ownership::NotOwner};
    nLinkedList spare{nLinkedList::Ownership::NotOwner};
    std::vector<Entry*> buckets = std::vector<Entry*>(first_bucket_count); ///< A power of two of them.
};
