/*
 * Turns the collision monitor's pairs into script events and pushes overlapping items apart.
 * `nScene::SendCollisionEvents` reads the pairs already in the monitor and calls both owners of
 * each; `nScene::SolveOverlaps` empties the monitor, has physics fill it anew and moves the
 * owners. A frame sends the events right after the physics step and solves overlaps near its end,
 * once the items have been evaluated.
 */
#include "scene/scene.h"

namespace {

nMItem& OwnerOf(const GColItem* collision)
{
    return static_cast<nMItem&>(*collision->owner);
}

bool WantsContacts(const nMItem& item)
{
    return !item.script_unit.methods.on_collision_ex.IsNull();
}

bool WantsCollisions(const nMItem& item)
{
    return WantsContacts(item) || !item.script_unit.methods.on_collision.IsNull();
}

ScriptTable MakeContactTable(SQVM* vm, const GColPair& pair)
{
    // The pair's arrays may have room for more contacts than it has, so only the first `count` go
    // out: with a count of 2, the script gets two points and two normals.
    const auto used = [&](const auto& values) { return std::vector(values.begin(), values.begin() + pair.count); };
    ScriptTable table(vm);
    table.Set("count", pair.count).Set("p", used(pair.points)).Set("n", used(pair.normals));
    return table;
}

void SendCollision(nMItem& item, nMItem& other, const SquirrelObject& contacts, bool is_lower)
{
    // An event sent just before may have destroyed either item, hence the test ahead of each call.
    // The receiver must also be active; the other item need not be.
    if (!item.isActive() || item.IsDestroyed() || other.IsDestroyed())
        return;
    nManagerScriptUnit& unit = item.script_unit;
    if (WantsContacts(item))
        unit.Send(unit.methods.on_collision_ex, &other, contacts, is_lower);
    else
        unit.Send(unit.methods.on_collision, &other);
}

/// The move of the higher item that takes it out along each contact's normal in turn.
nVector ComputePush(const GColPair& pair)
{
    // Each contact adds what the push so far lacks along its normal. Two contacts with normal (0,
    // 1, 0) and depth 0.2 give 0.2 in all, not 0.4, as the second adds 0.2 - 0.2 = 0. This holds
    // for normals of length 1.
    nVector push;
    for (unsigned i = 0; i < pair.count; ++i)
        push += pair.normals[i] * (pair.depths[i] - pair.normals[i].Dot(push));
    return push;
}

void Displace(nMItem& item, const nVector& push, float share)
{
    if (share != 0 && item.body.mode == TauItem::Mode::None && item.item_flags.Test(nMItem::ItemFlagSolveOverlap))
        item.GetBaseItem()->SetPosition(item.GetBaseItem()->GetPosition() + push * share);
}

void PushApart(const GColPair& pair)
{
    nMItem& lower = OwnerOf(pair.lower);
    nMItem& higher = OwnerOf(pair.higher);
    if (lower.item_flags.Test(nMItem::ItemFlagGhost) || higher.item_flags.Test(nMItem::ItemFlagGhost))
        return;
    const float lower_mass = lower.collision.GetTotalMass();
    const float higher_mass = higher.collision.GetTotalMass();
    const float total = lower_mass + higher_mass;
    // Without any mass there are no shares to work out, and the divisions below would be by zero.
    if (total == 0)
        return;

    // Each item moves by its own share of the mass: the heavier goes further, and one without mass stays put.
    const nVector push = ComputePush(pair);
    Displace(lower, push, -lower_mass / total);
    Displace(higher, push, higher_mass / total);
}

} // namespace

void PushContactStructure(SQVM* vm, const GColPair& pair)
{
    PushValue(vm, MakeContactTable(vm, pair));
}

void nScene::SendCollisionEvents()
{
    benchmarks.collision_callback.Start();
    // A copy, since an event that updates the scene refills the cache.
    std::vector<GColPair> pairs;
    for (const GColPair& pair : collision_world.GetCollisionMonitor())
        if (WantsCollisions(OwnerOf(pair.lower)) || WantsCollisions(OwnerOf(pair.higher)))
            pairs.push_back(pair);

    for (const GColPair& pair : pairs) {
        nMItem& lower = OwnerOf(pair.lower);
        nMItem& higher = OwnerOf(pair.higher);
        SquirrelObject contacts;
        // Built once for both items, and only if one of them takes contacts; otherwise
        // `SendCollision` leaves the empty object unused.
        if (WantsContacts(lower) || WantsContacts(higher))
            contacts = MakeContactTable(GetScriptMaster().GetVM(), pair);
        SendCollision(lower, higher, contacts, true);
        SendCollision(higher, lower, contacts, false);
    }
    benchmarks.collision_callback.Stop();
}

void nScene::SolveOverlaps()
{
    collision_world.GetCollisionMonitor().DeleteAll();
    physics.PopulateCollision();
    for (const GColPair& pair : collision_world.GetCollisionMonitor())
        PushApart(pair);
}
