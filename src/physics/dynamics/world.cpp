/*
 * Keeps the world's bodies in three lists, its constraints in a fourth, and the buffers that
 * collision passes fill. A body changes state by being added to another list, which relies on
 * `Add` taking it out of the one it was in. Waking goes through `EndSleep`, so that the body's
 * flags, its collision and its list change together. Settings are checked before they are stored,
 * and a refused value leaves the old one in force.
 */
#include "physics/dynamics/world.h"

#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "physics/collision/collision_item.h"
#include "physics/collision/contact.h"
#include "physics/dynamics/contact_solver.h"

namespace {

/// The sizes on the console, where the figure in the log counts against the memory plan.
constexpr int logged_node_size = 64;
// The log uses these figures and not `sizeof`: the default buffers give 4096 * 20 + 2048 * 64 =
// 212992 bytes.
constexpr int logged_contact_size = 20;

/// Even a step that is dropped takes time, so at a rate without limit a frame would never end.
constexpr float max_frequency = System::clock_frequency;

bool SetPassCount(int& count, int passes)
{
    if (passes < 0 || passes > Tau::max_passes) {
        LOG_WARNING << "Invalid iteration count " << passes << " ignored.";
        return false;
    }
    // Zero is accepted; for constraints it means that none is processed.
    count = passes;
    return true;
}

} // namespace

Tau::Tau() : contact_solver(std::make_unique<TauContactSolver>())
{
    AllocateCollisionNode(default_node_capacity, default_contact_capacity);
}

// Defined here because the header only declares `TauContactSolver`, and `std::unique_ptr` needs
// the whole type to delete it.
Tau::~Tau() = default;

void Tau::Reset()
{
    // With no time in hand, the next `Update` runs a step even if its `dt` is 0.
    time_ahead = 0;
    node_count = 0;
    for (TauItem* body : sleeping_bodies.Each<TauItem>())
        Wake(body);
}

void Tau::Free()
{
    awake_bodies.DeleteAll();
    sleeping_bodies.DeleteAll();
    frozen_bodies.DeleteAll();
    for (TauConstraint* constraint : constraints.Each<TauConstraint>())
        DeleteConstraint(*constraint);
}

bool Tau::Contains(const TauItem& body) const
{
    return awake_bodies.Belong(&body) || sleeping_bodies.Belong(&body) || frozen_bodies.Belong(&body);
}

void Tau::AddItem(TauItem& body)
{
    if (!Contains(body))
        awake_bodies.Add(&body, false);
}

bool Tau::RemoveItem(TauItem& body, bool detach)
{
    if (detach) {
        // Detaching comes first, as it is what can leave a constraint without a body and so among
        // the orphans.
        body.DetachConstraints();
        for (TauConstraintLink* orphan : orphans.Each<TauConstraintLink>())
            DeleteConstraint(orphan->constraint);
    }
    return awake_bodies.Extract(&body) || sleeping_bodies.Extract(&body) || frozen_bodies.Extract(&body);
}

bool Tau::FreezeItem(TauItem& body, bool freeze)
{
    if (freeze) {
        // A body outside the world is left out of the frozen list, though the result is still
        // true.
        if (Contains(body))
            frozen_bodies.Add(&body);
        return true;
    }

    if (sleeping_bodies.Belong(&body))
        EndSleep(body);
    else if (frozen_bodies.Belong(&body))
        awake_bodies.Add(&body);
    body.WakeUp();
    return true;
}

void Tau::Wake(TauItem* body)
{
    // Makes the call harmless for a body that is awake, frozen or not in the world. `FreezeItem`
    // calls `EndSleep` directly and so skips the test of the mode.
    if (sleeping_bodies.Belong(body) && body->mode != TauItem::Mode::None)
        EndSleep(*body);
}

void Tau::EndSleep(TauItem& body)
{
    body.WakeUp();
    body.SetCollisionActive(true);
    body.SynchronizeCollision();
    awake_bodies.Add(&body);
}

void Tau::Sleep(TauItem* body)
{
    // `SettleBodies` can ask this of a body that the listener has already put to sleep or frozen;
    // it then stays in its list.
    if (!awake_bodies.Belong(body))
        return;

    body->awake = false;
    body->SetCollisionActive(false);
    sleeping_bodies.Add(body);
}

TauConstraint* Tau::AddConstraint(std::unique_ptr<TauConstraint> constraint)
{
    TauConstraint* added = constraints.Add(std::move(constraint));
    added->UpdateOrphanLink();
    return added;
}

void Tau::DeleteConstraint(TauConstraint& constraint)
{
    // The notice goes out first, while the constraint can still be read.
    if (on_constraint_deleted)
        on_constraint_deleted(constraint);
    constraints.Delete(&constraint);
}

void Tau::TransformConstraints()
{
    for (TauConstraint* constraint : constraints.Each<TauConstraint>())
        constraint->Transform(true);
}

bool Tau::SetFrequency(float steps_per_second)
{
    // NaN passes both comparisons, so `isnormal` has to catch it, along with zero and subnormal
    // values: 1e-40 would make the step length 1 / 1e-40 overflow to infinity.
    if (steps_per_second < 0 || steps_per_second > max_frequency || !std::isnormal(steps_per_second)) {
        LOG_WARNING << "Invalid physic frequency " << steps_per_second << " ignored.";
        return false;
    }
    frequency = steps_per_second;
    return true;
}

bool Tau::SetContactIteration(int passes)
{
    return SetPassCount(contact_iteration, passes);
}

bool Tau::SetConstraintIteration(int passes)
{
    return SetPassCount(constraint_iteration, passes);
}

bool Tau::AllocateCollisionNode(int node_capacity, int contact_capacity)
{
    // Checked before the sizes reach the vectors, where a negative one would turn into a huge
    // unsigned count. The upper limit also keeps the logged sum within an `int`.
    if (std::min(node_capacity, contact_capacity) < 0 || std::max(node_capacity, contact_capacity) > max_capacity) {
        LOG_WARNING << "Invalid buffer sizes ignored (" << node_capacity << " node(s), " << contact_capacity
                    << " contact(s)).";
        return false;
    }

    nSystemScope area(Area::Physics);
    nodes = std::vector<GColNode>(node_capacity);
    contacts = std::vector<GColContact>(contact_capacity);
    // The new nodes are blank, so none may count as found. Spans handed out earlier point into the
    // old buffers and are no longer valid.
    node_count = 0;
    LOG_PLAIN << "Tau alloc = " << contact_capacity * logged_contact_size + node_capacity * logged_node_size
              << " byte(s) (" << node_capacity << " node(s), " << contact_capacity << " contact(s)).";
    return true;
}

std::span<const GColNode> Tau::GetNodes() const
{
    return std::span(nodes).first(node_count);
}

std::span<const GColContact> Tau::GetContacts(const GColNode& node) const
{
    // Nodes share one contact buffer, each with a run of its own: first 6 and count 3 give
    // contacts 6, 7 and 8. The node must come from the latest pass.
    return std::span(contacts).subspan(node.first_contact, node.contact_count);
}
