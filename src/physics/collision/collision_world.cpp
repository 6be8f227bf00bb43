/*
 * Keeps the items of a collision world and runs the passes over them. An unfrozen item is in a
 * list and also in the `sap` array, and its `slot` must be its index there; a frozen one has no
 * slot. A pass refreshes the boxes, finds the item pairs that overlap, tests their shapes into the
 * caller's buffers and, in sorted mode, records the touching pairs. Items have to be synchronised
 * before a pass, since one without active items ends early.
 */
#include "physics/collision/collision_world.h"

#include "foundation/system/log.h"
#include "foundation/system/system.h"

#include <limits>
#include <tuple>

GCollide::~GCollide()
{
    // `Free` leaves the frozen items alone, so they are let go separately. Otherwise their
    // destructors would call into a world that is gone.
    Free();
    Release(frozen);
}

void GCollide::AddItem(GColItem& item)
{
    // Room is checked before the item leaves its old world, so a full world leaves it where it
    // was.
    if (item.world == this || !HasRoom())
        return;
    if (item.world)
        item.world->RemoveItem(item);
    Admit(item);
}

void GCollide::RemoveItem(GColItem& item)
{
    if (item.world != this)
        return;
    // Only an item found in the unfrozen list has a slot to give back.
    if (unfrozen.Extract(&item))
        ReleaseSlot(item);
    frozen.Extract(&item);
    pairs.Remove(item);
    item.world = nullptr;
}

bool GCollide::FreezeItem(GColItem& item, bool freeze)
{
    if (freeze && unfrozen.Belong(&item)) {
        // Unlike removal, freezing keeps the item's `world` and its cached pairs.
        ReleaseSlot(item);
        frozen.Add(&item);
        return true;
    }
    if (!freeze && frozen.Belong(&item) && HasRoom()) {
        Admit(item);
        return true;
    }
    return false;
}

bool GCollide::HasRoom()
{
    // Frozen items take up no room, which is why thawing one has to ask for it again.
    if (sap.size() < sap_capacity)
        return true;
    if (!std::exchange(warned_of_items, true))
        LOG_WARNING << "The collision world is full at " << sap_capacity << " item(s); further ones will not collide.";
    return false;
}

void GCollide::Admit(GColItem& item)
{
    nSystemScope area(Area::Collision);
    unfrozen.Add(&item, false);
    item.world = this;
    // The index that the `push_back` below is about to fill.
    item.slot = static_cast<unsigned>(sap.size());
    sap.push_back(&item);
    tree.Invalidate();
}

void GCollide::ReleaseSlot(GColItem& item)
{
    // The last item fills the gap: with five items, releasing slot 1 moves the item from slot 4 to
    // 1. If the item is itself the last, it is assigned to itself and then popped. This breaks the
    // order along x until the next sort.
    sap[item.slot] = sap.back();
    sap[item.slot]->slot = item.slot;
    sap.pop_back();
    tree.Invalidate();
}

void GCollide::Release(nLinkedList& items)
{
    // The pointers are cleared while the list can still be walked. The list does not own the
    // items, so emptying it destroys none.
    for (GColItem* item : items.Each<GColItem>())
        item->world = nullptr;
    items.DeleteAll();
}

void GCollide::Free()
{
    pairs.DeleteAll();
    Release(unfrozen);
    sap.clear();
}

void GCollide::Reset()
{
    for (GColItem* item : sap)
        item->Reset();
}

void GCollide::SAP_Allocate(unsigned size)
{
    sap_capacity = std::max(size, static_cast<unsigned>(sap.size()));
}

void GCollide::SAP_Free()
{
    Free();
    sap.shrink_to_fit();
    sap_capacity = 0;
}

void GCollide::SAP_Sort()
{
    sort_keys.clear();
    for (GColItem* item : sap) {
        const float start = item->world_box.min.x;
        // A NaN would break the strict ordering that `std::sort` relies on. As infinity it goes to
        // the end.
        sort_keys.push_back({std::isnan(start) ? std::numeric_limits<float>::infinity() : start, item->slot, item});
    }

    // The old slot breaks ties: that is stable without the buffer that std::stable_sort allocates.
    const auto is_before = [](const SortKey& a, const SortKey& b) {
        return a.start < b.start || (a.start == b.start && a.slot < b.slot);
    };
    // When the order still holds, the slots are right as they are and nothing has to be rewritten.
    if (std::is_sorted(sort_keys.begin(), sort_keys.end(), is_before))
        return;
    std::sort(sort_keys.begin(), sort_keys.end(), is_before);

    for (unsigned slot = 0; slot < sap.size(); ++slot) {
        sap[slot] = sort_keys[slot].item;
        sap[slot]->slot = slot;
    }
}

unsigned GCollide::PopulateSystemCollision(std::span<GColNode> nodes, std::span<GColContact> contacts, bool quiet)
{
    nSystemScope area(Area::Collision);
    // Without an active item the callback is not called either, though stale boxes have been
    // refreshed by then.
    if (!PrepareItems())
        return 0;

    GColBuffers buffers(nodes, contacts, &shape_search);
    if (use_sap)
        CollideSorted(buffers);
    else
        CollideExhaustively(buffers);

    if (buffers.HasOverflowed() && !std::exchange(warned_of_buffers, true))
        LOG_WARNING << "Collision buffers of " << nodes.size() << " node(s) and " << contacts.size()
                    << " contact(s) are full; contacts are being dropped.";
    if (!quiet && CB_Collision)
        CB_Collision(buffers.GetNodes(), buffers.GetContacts());
    return buffers.GetNodeCount();
}

bool GCollide::PrepareItems()
{
    bool any_active = false;
    for (GColItem* item : sap) {
        // A forced synchronisation can leave an item inactive with a stale box, so `active` alone
        // would miss it.
        if (item->active || item->box_is_stale)
            item->UpdateWorldBox();
        if (item->active) {
            item->collided = false;
            any_active = true;
        }
    }
    return any_active;
}

void GCollide::CollideSorted(GColBuffers& buffers)
{
    // Has to come first: the slots it assigns decide the order of the pairs below.
    SAP_Sort();

    // The masks and the solver depend on the order in which a sweep along x would meet the pairs.
    using Overlap = OverlapTree::Overlap;
    const std::span<Overlap> overlaps = tree.FindOverlaps(sap);
    // A pair found as slots (7, 3) becomes (3, 7), and is then tested after (3, 5) and before (4,
    // 5).
    for (Overlap& overlap : overlaps)
        if (overlap.a->slot > overlap.b->slot)
            std::swap(overlap.a, overlap.b);
    std::sort(overlaps.begin(), overlaps.end(), [](const Overlap& p, const Overlap& q) {
        return std::tie(p.a->slot, p.b->slot) < std::tie(q.a->slot, q.b->slot);
    });

    for (const Overlap& overlap : overlaps) {
        // Nodes from this index on belong to the pair about to be tested. If the buffers are full
        // there may be none, and the pair is then recorded without contacts.
        const unsigned first_node = buffers.GetNodeCount();
        if (PopulateItemCollision(*overlap.a, *overlap.b, buffers))
            RecordPair(*overlap.a, *overlap.b, buffers, first_node);
    }
}

void GCollide::CollideExhaustively(GColBuffers& buffers)
{
    // Starting at the entry after `a` meets each pair once and never an item with itself. The
    // order is that of the list, not that along x.
    for (GColItem* a : unfrozen.Each<GColItem>())
        for (nLinkedListEntry* later = a->GetNextEntry(); later; later = later->GetNextEntry()) {
            auto& b = static_cast<GColItem&>(*later);
            if ((a->active || b.active) && a->world_box.Overlaps(b.world_box))
                PopulateItemCollision(*a, b, buffers);
        }
}

void GCollide::RecordPair(GColItem& a, GColItem& b, const GColBuffers& buffers, unsigned first_node)
{
    GColPair& pair = pairs.FindOrAdd(a, b);
    for (const GColNode& node : buffers.GetNodes().subspan(first_node)) {
        const bool with_mesh = node.b->type == GColShape::Type::Mesh;
        // The items of a pair are told apart by serial, while `a` and `b` follow the slots, so the
        // normal may have to be turned round. With serials 4 and 9 and `node.a` owned by 9, it is
        // kept if `node.b` is a mesh and reversed otherwise. The sign of the depth depends on the
        // mesh too: 0.1 is stored as 0.1 or as -0.1.
        const GColItem* normal_starts_at = with_mesh ? pair.higher : pair.lower;
        const nVector normal = node.a->owner == normal_starts_at ? node.normal : node.normal.Reverse();
        for (const GColContact& contact : buffers.GetContacts(node))
            pair.StoreContact(contact.point, normal, with_mesh ? node.depth : -node.depth);
    }
    a.collided = b.collided = true;
}
