/*
 * Turns frame time into fixed steps and solves each step in two rounds. `Update` notes each moving
 * body's state in `previous` and adds gravity. `SolveSystem` then moves the bodies to predicted
 * poses, resolves the contacts found there, goes back to `previous`, applies the forces for good,
 * and collides and solves again before the last move. Each phase relies on the velocities, forces
 * and nodes that the one before it left, so their order is fixed. The phases that move bodies go
 * through `step_bodies`, since the world's own lists change as bodies wake and sleep.
 */
#include "engine/item/item.h"
#include "foundation/core/convert.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "physics/body_owner.h"
#include "physics/collision/collision_world.h"
#include "physics/dynamics/contact_solver.h"
#include "physics/dynamics/world.h"

namespace {

/// The real time that one `Update` may take, in clock units.
constexpr std::uint32_t update_time_limit = System::clock_frequency / 60;

/// Squared. A sleeping body ignores anything weaker.
constexpr float waking_force = 1e-4f;
/// Scales of the velocity thresholds. It takes a little more to wake a neighbour than to stay awake.
constexpr float sleep_scale = 2000;
constexpr float wake_scale = 2100;

void MoveItemToBody(TauItem& body)
{
    nItem& item = *body.owner->GetBaseItem();
    item.SetPosition(body.position);
    item.SetOrientationQuaternion(body.orientation);
    item.ComputeMatrix();
    if (body.flags.Test(TauItem::Mobile))
        body.orientation_matrix = item.GetOrientationMatrix();
}

void MoveForOneStep(TauItem& body)
{
    body.UpdatePosition(1);
    body.ComputeAuxilliaryDatas();
    body.SynchronizeCollision();
}

bool Disturbs(const TauItem& body, const TauItem& touched)
{
    return !touched.IsActive() && !body.flags.Test(TauItem::Ghost) && !body.TestVelocityThreshold(wake_scale);
}

} // namespace

float Tau::Update(float dt)
{
    nSystemScope area(Area::Physics);
    update_timer.Start();
    const std::uint32_t start = System::GetClock();
    const float step = GetStepLength();

    stepped = false;
    time_ahead -= dt;
    // At 75 steps per second a step is 0.0133 s. From 0, a frame of 0.0167 s leaves -0.0167; two
    // steps bring that to 0.01, and the result is 0.01 * 75 = 0.75.
    while (time_ahead <= 0) {
        BeginStep();
        SolveSystem();
        stepped = true;
        time_ahead += step;
        // Tested after a step is solved, so at least one due step runs before the rest are
        // dropped.
        if (System::GetClock() - start > update_time_limit)
            DropOverdueSteps(step);
    }

    update_timer.Stop();
    UpdateStatistics();
    return time_ahead * frequency;
}

void Tau::BeginStep()
{
    for (TauItem* body : awake_bodies.Each<TauItem>()) {
        MoveItemToBody(*body);
        if (body->IsStatic())
            continue;

        // Must come before anything in the step changes the body: the pose is put back to this
        // state twice, and the velocities once.
        body->previous = *body;
        // Dividing by the inverse mass turns the acceleration into a force. Static bodies have
        // left the loop by then.
        if (!body->flags.Test(TauItem::NoGravity))
            body->ApplyLinearForce(gravity * body->gravity_scale / body->inverse_mass);
    }
}

void Tau::DropOverdueSteps(float step)
{
    LOG_WARNING << "Physic skipping " << ToInteger(-time_ahead / step) << " update(s)...";
    while (time_ahead <= 0) {
        if (listener)
            listener->PhysicStep(listener_data, false);

        // After an absurdly long frame a step is lost in the rounding, and the time owed would never be made up.
        const float later = time_ahead + step;
        time_ahead = later == time_ahead ? step : later;
    }
}

void Tau::UpdateStatistics()
{
    statistics = {.nodes = node_count, .sleeping = static_cast<unsigned>(sleeping_bodies.GetCount())};
    for (const GColNode& node : GetNodes())
        statistics.contacts += node.contact_count;
}

void Tau::SolveSystem()
{
    WakePushedBodies();
    if (!collision_world || awake_bodies.IsEmpty()) {
        // Keeps `GetNodes` from showing the contacts of an earlier step.
        node_count = 0;
        return;
    }

    const auto awake = awake_bodies.Each<TauItem>();
    // Taken after the pushed bodies wake, so that they join this step, and before the touched ones
    // do.
    step_bodies.assign(awake.begin(), awake.end());

    PredictPoses();
    FindContacts();
    WakeTouchedBodies();
    Solver(false);

    IntegrateForces();
    FindContacts();
    Solver(true);

    MoveToFinalPoses();
    if (listener)
        listener->PhysicStep(listener_data, true);
    SettleBodies();
}

void Tau::WakePushedBodies()
{
    for (TauItem* body : sleeping_bodies.Each<TauItem>()) {
        // A force of length 0.01 has the square 1e-4, which is the limit. Weaker ones are cleared,
        // or they could add up over many steps and wake the body.
        if (body->force.Len2() > waking_force)
            Wake(body);
        else
            body->ResetForces();
    }
}

/// Moves the bodies to where they would go unhindered, but leaves them the velocities that they hit things with.
void Tau::PredictPoses()
{
    for (TauItem* body : step_bodies) {
        // The forces are not reset here, because `IntegrateForces` applies them again from the
        // same starting pose.
        body->UpdateVelocity();
        MoveForOneStep(*body);
        body->linear_velocity = body->previous.linear_velocity;
        body->angular_velocity = body->previous.angular_velocity;
    }
}

void Tau::FindContacts()
{
    collision_timer.Start(stepped);
    PopulateCollision();
    collision_timer.Stop();
}

void Tau::PopulateCollision()
{
    node_count = collision_world ? collision_world->PopulateSystemCollision(nodes, contacts) : 0;
}

void Tau::WakeTouchedBodies()
{
    for (const GColNode& node : GetNodes()) {
        TauItem& a = BodyOf(*node.a);
        TauItem& b = BodyOf(*node.b);
        if (Disturbs(b, a))
            Wake(&a);
        else if (Disturbs(a, b))
            Wake(&b);
    }
}

void Tau::Solver(bool second)
{
    solver_timer.Start(stepped);
    const auto phase = second ? TauContactSolver::Phase::Stop : TauContactSolver::Phase::Bounce;
    contact_solver->Solve(*this, phase);

    TransformConstraints();
    for (int pass = 0; pass < constraint_iteration && !constraints.IsEmpty(); ++pass)
        for (TauConstraint* constraint : constraints.Each<TauConstraint>())
            constraint->Process();
    solver_timer.Stop();
}

void Tau::IntegrateForces()
{
    for (TauItem* body : step_bodies) {
        // Only the pose goes back. The velocities keep what the first solver run made of them, and
        // the forces now add to that.
        body->CopyPose(body->previous);
        body->UpdateVelocity();
        body->ResetForces();
        MoveForOneStep(*body);
        body->SetCollisionActive(true);
    }
}

void Tau::MoveToFinalPoses()
{
    for (TauItem* body : step_bodies) {
        // The second solver run has changed the velocities, so the move is made anew from the
        // starting pose.
        body->CopyPose(body->previous);
        body->UpdatePosition(1);
    }
}

void Tau::SettleBodies()
{
    // 0.75 s at 75 steps per second is 56.25, so about 56 slow steps in a row. One faster step
    // sets the counter back to zero.
    const int steps_to_sleep = ToInteger(time_to_sleep * frequency);
    for (TauItem* body : step_bodies) {
        // The listener may have taken it away, or put it to sleep.
        if (!body || !Contains(*body))
            continue;

        body->ComputeAuxilliaryDatas();
        body->SynchronizeCollision();
        if (!body->awake)
            body->SetCollisionActive(false);

        if (!sleeping_enabled || !body->TestVelocityThreshold(sleep_scale))
            body->sleep_counter = 0;
        else if (++body->sleep_counter >= steps_to_sleep) {
            body->linear_velocity = body->angular_velocity = {};
            Sleep(body);
        }
        // A factor per step, not per second: at 75 steps per second, 0.99 leaves about 0.47 of the
        // speed after one second.
        body->linear_velocity *= body->linear_damping;
        body->angular_velocity *= body->angular_damping;
    }
}
