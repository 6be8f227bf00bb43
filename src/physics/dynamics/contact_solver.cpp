/*
 * Takes away the speed with which bodies in contact approach, working on several nodes side by
 * side in lanes. `Solve` first gives the nodes levels, keeping each body's running level in its
 * `solver_level`, then packs the sorted entries into batches and runs the passes over those. Arms,
 * masses and factors are computed while packing and stay fixed. Velocities are loaded from the
 * bodies when a batch starts and stored when it ends, so the next batch builds on them.
 */
#include "physics/dynamics/contact_solver.h"

#include "physics/collision/collision_item.h"
#include "physics/collision/contact.h"
#include "physics/dynamics/lanes.h"
#include "physics/dynamics/world.h"

#include <tuple>

namespace {

/// The part of a penetration that is undone in a step.
constexpr float depth_recovery = 0.125f;
/// The part of the sliding speed that a pass takes away, at a friction of 1.
constexpr float friction_share = 0.45f;

/// A contact slower (squared) and shallower than this is at rest, and is corrected gently to keep it from jittering.
constexpr float resting_speed = 0.01f;
constexpr float resting_depth = 0.01f;
constexpr float resting_share = 0.25f;

/// Contact points as the bodies on one side see them.
struct Points {
    LaneVector arm;
    /// Of a static or sleeping body, which impulses do not speed up; else zero.
    LaneVector fixed_velocity;
};

// Working copies for one run of a batch; the bodies see no change before `Side::Store`.
struct Velocities {
    LaneVector linear;
    LaneVector angular;
};

/// The bodies on one side of a batch's nodes.
class Side {
public:
    // `other` is the body across the contact: if it is a ghost, this one takes no impulse. A
    // static body leaves its lane at the defaults, so nothing is stored for it.
    void SetBody(unsigned lane, TauItem& body, const TauItem& other)
    {
        if (body.IsStatic())
            return;

        bodies[lane] = &body;
        has_bodies = true;
        inverse_mass[lane] = body.inverse_mass;
        inverse_inertia.Set(lane, body.inverse_inertia);
        // A sleeping body still gathers impulses in its stored velocity, but with these masks
        // clear `VelocityAt` goes on answering with what `SetPoint` saw.
        moves[lane] = LaneBits(body.awake);
        turns[lane] = LaneBits(body.awake && !body.flags.Test(TauItem::Mobile));
        is_pushed[lane] = LaneBits(!other.flags.Test(TauItem::Ghost));
    }

    Velocities Load() const
    {
        if (!has_bodies)
            return {};
        return {Gather(&TauItem::linear_velocity), Gather(&TauItem::angular_velocity)};
    }

    void Store(const Velocities& velocities) const
    {
        // Two nodes that share a non-static body are never in one batch, as their levels differ.
        // Otherwise the later lane would overwrite the result of the earlier.
        for (unsigned lane = 0; has_bodies && lane < lane_count; ++lane)
            if (TauItem* body = bodies[lane]) {
                body->linear_velocity.SetXYZ(velocities.linear.Get(lane));
                body->angular_velocity.SetXYZ(velocities.angular.Get(lane));
            }
    }

    /// As `TauItem::PointVelocity`.
    [[gnu::always_inline]] LaneVector VelocityAt(const Points& points, const Velocities& velocities) const
    {
        if (!has_bodies)
            return points.fixed_velocity;
        // In a lane either the masks are clear or `fixed_velocity` is zero, so no motion counts
        // twice.
        return Keep(moves, velocities.linear) + points.fixed_velocity +
               Keep(turns, velocities.angular.Cross(points.arm));
    }

    /// As `TauItem::Push`, in the lanes of `where`.
    [[gnu::always_inline]] void Push(LaneMask where, const Points& points, const LaneVector& impulse,
                                     Velocities& velocities) const
    {
        if (!has_bodies)
            return;
        const LaneVector applied = Keep(where & is_pushed, impulse);
        velocities.linear = velocities.linear + applied * inverse_mass;
        velocities.angular = velocities.angular + points.arm.Cross(applied) * inverse_inertia;
    }

    /// As `TauItem::InverseMassAlong`; zero for a static body.
    Lanes InverseMassAlong(const Points& points, const LaneVector& direction) const
    {
        if (!has_bodies)
            return Lanes{};
        // A unit impulse at the arm causes a spin, and that spin moves the point itself. Its speed
        // along `direction` adds to the inverse mass, so an off-centre hit meets less resistance.
        return inverse_mass + direction.Dot((points.arm.Cross(direction) * inverse_inertia).Cross(points.arm));
    }

private:
    LaneVector Gather(nVector TauPhysicState::*field) const
    {
        static constexpr nVector zero;
        // Lanes without a body read a shared zero, which spares the transposition below a branch
        // for each component.
        const auto in = [&](unsigned lane) -> const nVector& { return bodies[lane] ? bodies[lane]->*field : zero; };
        const nVector &a = in(0), &b = in(1), &c = in(2), &d = in(3);
        return {Lanes{a.x, b.x, c.x, d.x}, Lanes{a.y, b.y, c.y, d.y}, Lanes{a.z, b.z, c.z, d.z}};
    }

    std::array<TauItem*, lane_count> bodies{}; ///< Null for a static one.
    bool has_bodies = false;
    Lanes inverse_mass{};
    LaneMatrix inverse_inertia;
    LaneMask moves{};
    LaneMask turns{};
    LaneMask is_pushed{};
};

void SetPoint(Points& points, unsigned lane, const TauItem& body, const nVector& point)
{
    const nVector arm = body.ArmTo(point);
    points.arm.Set(lane, arm);
    // The velocity of an awake body changes between passes, so it is read afresh and not fixed
    // here.
    if (body.awake && !body.IsStatic())
        return;

    nVector velocity;
    body.PointVelocity(arm, velocity);
    points.fixed_velocity.Set(lane, velocity);
}

} // namespace

/// The nth contact of each node of a batch.
struct TauContactSolver::Row {
    Points a;
    Points b;
    Lanes effective_mass{};
    LaneMask is_used{};
};

/// Up to `lane_count` nodes of one level, with all that stays the same from pass to pass.
struct TauContactSolver::Batch {
    void SetNode(unsigned lane, const GColNode& node, Phase phase, float frequency);
    void Solve(std::span<const Row> all_rows, bool backwards) const;
    void SolveRow(const Row& row, Velocities& of_a, Velocities& of_b) const;

    Side a;
    Side b;
    LaneVector normal; ///< From a to b.
    LaneVector bias;   ///< The change of velocity that works against the penetration.
    Lanes rebound{};   ///< The change of the approaching velocity, as a factor of it.
    Lanes friction{};
    LaneMask is_shallow{};
    // An index and not a pointer, because `rows` may move while later batches are added.
    std::size_t first_row = 0;
    std::size_t row_count = 0;
};

void TauContactSolver::Batch::SetNode(unsigned lane, const GColNode& node, Phase phase, float frequency)
{
    a.SetBody(lane, BodyOf(*node.a), BodyOf(*node.b));
    b.SetBody(lane, BodyOf(*node.b), BodyOf(*node.a));
    normal.Set(lane, node.normal);
    // The product of both frictions counts: 0.5 and 0.5 give 0.45 * 0.25 = 0.1125 of the sliding
    // speed per pass.
    friction[lane] = friction_share * node.a->dynamic_friction * node.b->dynamic_friction;
    is_shallow[lane] = LaneBits(node.depth < resting_depth);
    // A factor of -1 just cancels the approach. When bouncing, restitutions of 0.3 and 0.4 make it
    // -1.7, so the bodies part at 0.7 of the speed; the clamp keeps it from going beyond -2.
    rebound[lane] = -1;
    if (phase == Phase::Bounce) {
        rebound[lane] -= nMath::Clamp(node.a->restitution + node.b->restitution, 0.0f, 1.0f);
        bias.Set(lane, node.normal * node.depth * frequency * depth_recovery);
    }
}

[[gnu::always_inline]] inline void TauContactSolver::Batch::SolveRow(const Row& row, Velocities& of_a,
                                                                     Velocities& of_b) const
{
    const LaneVector relative = a.VelocityAt(row.a, of_a) - b.VelocityAt(row.b, of_b);
    const Lanes approach_speed = relative.Dot(normal);
    // Separating contacts are left alone, as are lanes whose node has fewer contacts than the
    // batch has rows. A speed of exactly 0 still counts, so friction acts on bodies that merely
    // slide.
    const LaneMask is_approaching = row.is_used & (approach_speed >= 0);
    if (!AnyLane(is_approaching))
        return;

    const LaneVector approach = normal * approach_speed;
    const LaneVector slide = relative - approach;
    // Compares squares: 0.01 stands for a relative speed of 0.1. The gentler share applies to the
    // approach alone, not to friction.
    const LaneMask is_resting = is_shallow & (relative.Dot(relative) < resting_speed);
    const Lanes share = is_resting ? rebound * resting_share : rebound;
    // The bracket is a change of relative velocity, which the effective mass turns into an
    // impulse. That mass was computed along the normal, so for the sliding part it is an
    // approximation.
    const LaneVector impulse = (approach * share - slide * friction + bias) * row.effective_mass;
    a.Push(is_approaching, row.a, impulse, of_a);
    b.Push(is_approaching, row.b, impulse.Reverse(), of_b);
}

void TauContactSolver::Batch::Solve(std::span<const Row> all_rows, bool backwards) const
{
    // The rows share these copies, so a contact already feels the impulses of those solved before
    // it in the same pass.
    Velocities of_a = a.Load();
    Velocities of_b = b.Load();
    for (std::size_t i = 0; i < row_count; ++i)
        SolveRow(all_rows[first_row + (backwards ? row_count - 1 - i : i)], of_a, of_b);
    a.Store(of_a);
    b.Store(of_b);
}

// Neither pointer is checked, so the shape needs an owner that has a body.
TauItem& BodyOf(const GColShape& shape)
{
    return *shape.owner->body;
}

// Defined here because destroying the vectors needs the complete `Row` and `Batch`, which the
// header only declares.
TauContactSolver::TauContactSolver() = default;
TauContactSolver::~TauContactSolver() = default;

void TauContactSolver::Solve(const Tau& world, Phase phase)
{
    SortIntoLevels(world.GetNodes());
    BuildBatches(world, phase);

    const std::size_t count = batches.size();
    for (int pass = 0; pass < world.GetContactIteration() && count > 0; ++pass) {
        // Batches and their rows are reversed together, so a backward pass is the exact mirror of
        // a forward one. The first pass runs backwards.
        const bool backwards = pass % 2 == 0;
        for (std::size_t i = 0; i < count; ++i)
            batches[backwards ? count - 1 - i : i].Solve(rows, backwards);
    }
}

void TauContactSolver::SortIntoLevels(std::span<const GColNode> nodes)
{
    // Levels left from an earlier solve would push these nodes needlessly high.
    for (const GColNode& node : nodes)
        BodyOf(*node.a).solver_level = BodyOf(*node.b).solver_level = 0;

    entries.clear();
    for (const GColNode& node : nodes) {
        TauItem& a = BodyOf(*node.a);
        TauItem& b = BodyOf(*node.b);
        if (a.IsStatic() && b.IsStatic())
            continue;

        // Static bodies stay at 0, so nodes that share just the ground can share a level. The
        // nodes A-B, B-C, D-E and C-ground get the levels 1, 2, 1 and 3.
        const std::uint32_t level = std::max(a.solver_level, b.solver_level) + 1;
        for (TauItem* body : {&a, &b})
            if (!body->IsStatic())
                body->solver_level = level;
        entries.push_back({level, node.contact_count, &node});
    }

    // Nodes with equally many contacts leave no lane of a batch idle.
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
        return std::tie(x.level, x.contact_count) < std::tie(y.level, y.contact_count);
    });
}

void TauContactSolver::BuildBatches(const Tau& world, Phase phase)
{
    // Clearing keeps the capacity, which later solves reuse.
    batches.clear();
    rows.clear();
    for (std::span<const Entry> rest = entries; !rest.empty();) {
        std::size_t size = 1;
        while (size < lane_count && size < rest.size() && rest[size].level == rest[0].level)
            ++size;
        AddBatch(world, phase, rest.first(size));
        rest = rest.subspan(size);
    }
}

void TauContactSolver::AddBatch(const Tau& world, Phase phase, std::span<const Entry> members)
{
    Batch& batch = batches.emplace_back();
    batch.first_row = rows.size();
    // Entries of a level are sorted by contact count, so the last has the most. Counts of 1, 2, 4
    // and 4 take 4 rows, and the first lane is used in just one of them.
    batch.row_count = members.back().contact_count;
    rows.resize(batch.first_row + batch.row_count);
    const std::span<Row> own_rows = std::span(rows).subspan(batch.first_row);

    // Lanes beyond the last member keep an empty `is_used`, so `SolveRow` does nothing in them.
    for (unsigned lane = 0; lane < members.size(); ++lane) {
        const GColNode& node = *members[lane].node;
        batch.SetNode(lane, node, phase, world.GetFrequency());
        auto row = own_rows.begin();
        for (const GColContact& contact : world.GetContacts(node)) {
            SetPoint(row->a, lane, BodyOf(*node.a), contact.point);
            SetPoint(row->b, lane, BodyOf(*node.b), contact.point);
            row->is_used[lane] = LaneBits(true);
            ++row;
        }
    }

    for (Row& row : own_rows) {
        const Lanes response =
            batch.a.InverseMassAlong(row.a, batch.normal) + batch.b.InverseMassAlong(row.b, batch.normal);
        // Lanes without a body to move have a response of 0; the mask turns their infinite
        // quotient into 0.
        row.effective_mass = Keep(response != 0, 1 / response);
    }
}
