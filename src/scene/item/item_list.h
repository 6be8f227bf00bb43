#pragma once

#include "foundation/core/linked_list.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class nMItem;

/// One of a scene's ordered sets of items. It owns none of them, and allocates nothing: every item carries a link for
/// each role, so all operations take constant time.
///
///     for (nMItem* item : scene.GetActiveItems())
///
/// Such a loop survives any change to the list. It reaches items that are appended meanwhile, unless that happens while
/// it visits the last one: an item that keeps spawning its successor cannot hold up the frame.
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
    static constexpr std::size_t role_count = static_cast<std::size_t>(Role::Deletion) + 1;

    struct Link : nLinkedListEntry {
        static nMItem* Get(nLinkedListEntry* entry) { return entry ? static_cast<Link*>(entry)->item : nullptr; }

        nMItem* item = nullptr;
    };

    class Iterator {
    public:
        explicit Iterator(const nLinkedList& list) : walk(list), at_last(IsLast()) {}

        nMItem* operator*() const { return Link::Get(walk.GetEntry()); }
        bool operator==(std::default_sentinel_t) const { return ended || !walk.GetEntry(); }

        Iterator& operator++()
        {
            ended = at_last;
            walk.Step();
            at_last = IsLast();
            return *this;
        }

    private:
        bool IsLast() const { return walk.GetEntry() && !walk.GetEntry()->GetNextEntry(); }

        nLinkedListWalk walk;
        bool at_last;
        bool ended = false;
    };

    explicit nItemList(Role list_role) : role(list_role) {}

    int GetCount() const { return links.GetCount(); }
    bool IsEmpty() const { return links.IsEmpty(); }
    /// Null when the list is empty.
    nMItem* GetFirst() const { return Link::Get(links.GetHead()); }
    bool Contains(const nMItem& item) const;
    std::vector<nMItem*> ToVector() const;

    /// Appends the item, unless it is in the list already or has been destroyed.
    void Add(nMItem& item);
    void Remove(nMItem& item);
    void Assign(nMItem& item, bool listed) { listed ? Add(item) : Remove(item); }
    void Clear() { links.DeleteAll(); }
    void SortByCreation();

    Iterator begin() const { return Iterator(links); }
    std::default_sentinel_t end() const { return {}; }

    /// A walk that also reaches what is appended while it visits the last item.
    template <class Visitor>
    void ForEachWhileGrowing(Visitor visit) const
    {
        for (nLinkedListEntry* link : links)
            visit(*Link::Get(link));
    }

private:
    Role role;
    nLinkedList links{nLinkedList::Ownership::NotOwner};
};
