#pragma once

#include "foundation/system/benchmark.h"
#include "physics/dynamics/body.h"
#include "physics/dynamics/constraint.h"

#include <span>
#include <vector>

class GCollide;
class nRenderer;
class TauContactSolver;
struct GColContact;
struct GColNode;

/// Hears of every step. It may do anything to the world but destroy it.
class TauEvent {
public:
    virtual ~TauEvent() = default;

    /// `solved` is false for a step that was dropped for lack of time. A step with no awake body is not reported.
    virtual void PhysicStep(void* user_data, bool solved) = 0;
};

/// Hears of a constraint that is in its world's list.
using TauConstraintNotice = std::function<void(TauConstraint&)>;

/// The physics world of a scene: rigid bodies and constraints, advanced in fixed steps.
///
/// A body is awake, sleeping or frozen, and in the list of that name. The world owns its constraints, never its bodies.
class Tau {
public:
    /// As of the end of the last `Update`.
    struct Statistics {
        unsigned nodes = 0;
        unsigned contacts = 0;
        unsigned resting = 0; ///< Always 0; the scene's profile shows it.
        unsigned sleeping = 0;
    };

    static constexpr int default_node_capacity = 2048;
    static constexpr int default_contact_capacity = 4096;
    /// Of either buffer. More would not fit in memory.
    static constexpr int max_capacity = 1 << 21;
    /// Of either kind, in one run of the solver. A step cannot be cut short, so more would freeze the game.
    static constexpr int max_passes = 1024;

    Tau();
    Tau(const Tau&) = delete;
    Tau& operator=(const Tau&) = delete;
    /// Sends no notices.
    ~Tau();

    /// Forgets the time owed and the contacts, and wakes every sleeping body.
    void Reset();
    /// Lets go of all bodies and deletes all constraints. The buffers stay.
    void Free();

    /// Puts the body first among the awake ones, unless it is in the world already.
    void AddItem(TauItem& body);
    /// False when the body was not in the world. With `detach`, constraints let go of it, and all those that then hold
    /// no body are deleted.
    bool RemoveItem(TauItem& body, bool detach);
    /// Takes the body out of the simulation, or puts it back, awake. Always true.
    bool FreezeItem(TauItem& body, bool freeze);
    /// Only for a sleeping body that has a mode. It starts from rest.
    void Wake(TauItem* body);
    /// Only for an awake body.
    void Sleep(TauItem* body);

    /// Lists of `TauItem`: `for (TauItem* body : world.GetList().Each<TauItem>())`. This one has the awake bodies.
    const nLinkedList& GetList() const { return awake_bodies; }
    const nLinkedList& GetSleepingList() const { return sleeping_bodies; }
    const nLinkedList& GetFrozenList() const { return frozen_bodies; }

    /// Takes a constraint that was made for this world; it is solved last.
    TauConstraint* AddConstraint(std::unique_ptr<TauConstraint> constraint);
    /// Of `TauConstraint`, in the order of solving.
    const nLinkedListId& GetConstraints() const { return constraints; }
    /// Readies every constraint for a run of the solver, its hooks placed where the bodies are now.
    void TransformConstraints();

    /// Steps per second.
    float GetFrequency() const { return frequency; }
    /// In seconds.
    float GetStepLength() const { return 1 / frequency; }
    /// Passes of the solver, which runs twice in a step.
    int GetContactIteration() const { return contact_iteration; }
    int GetConstraintIteration() const { return constraint_iteration; }

    /// These refuse, with a warning, a count outside 0 to `max_passes`, and a frequency that is not positive or is
    /// above that of the system clock.
    bool SetFrequency(float steps_per_second);
    bool SetContactIteration(int passes);
    bool SetConstraintIteration(int passes);
    /// Replaces the buffers that a collision pass fills; what does not fit in them is not solved. Sizes outside
    /// 0 to `max_capacity` are refused.
    bool AllocateCollisionNode(int node_capacity, int contact_capacity);

    /// Runs the steps that fall due in `dt` seconds, dropping those left after 1/60 s of real time. Returns the
    /// fraction of a step, above 0 and up to 1, by which the simulation is then ahead: the weight of the previous state
    /// in the pose to show.
    float Update(float dt);
    /// One step, from the bodies' previous states. Gravity is not its business but `Update`'s.
    void SolveSystem();
    /// Resolves the contacts of the last collision pass, then the constraints. The first run in a step bounces bodies
    /// and pushes them out of each other; the second only stops them.
    void Solver(bool second);
    /// A collision pass outside any step, which also refills the collision world's monitor.
    void PopulateCollision();

    /// What the last collision pass found. The shapes that the nodes name may be gone since.
    std::span<const GColNode> GetNodes() const;
    std::span<const GColContact> GetContacts(const GColNode& node) const;
    const Statistics& GetStatistics() const { return statistics; }

    /// Reads a `<Tau>` tag; false for any other. Its constraints are added to those there are, and `on_added` hears of
    /// each.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag, const TauBodyResolver& find_body,
                     const TauConstraintNotice& on_added = {});
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    /// Draws each contact as a cross with a red normal, flipped to point up.
    void DBG_Contact(nRenderer& renderer, float size) const;
    /// Draws each awake body's centre of mass as a cross that darkens as the body gets sleepy.
    void DBG_Body(nRenderer& renderer, float size) const;

    /// Without one, nothing moves.
    GCollide* collision_world = nullptr;
    TauEvent* listener = nullptr;
    void* listener_data = nullptr;
    /// Called just before the world deletes a constraint.
    TauConstraintNotice on_constraint_deleted;

    nVector gravity{0, -9.8f, 0};
    bool sleeping_enabled = true;
    int sleep_delay = 0; ///< Only stored.

    nBenchmark collision_timer;
    nBenchmark solver_timer;
    nBenchmark update_timer;

private:
    friend class TauConstraint;

    /// How long a body must be slow before it sleeps, in seconds.
    static constexpr float time_to_sleep = 0.75f;

    bool Contains(const TauItem& body) const;
    void EndSleep(TauItem& body);
    void DeleteConstraint(TauConstraint& constraint);

    void BeginStep();
    void DropOverdueSteps(float step);
    void UpdateStatistics();

    void WakePushedBodies();
    void PredictPoses();
    void FindContacts();
    void WakeTouchedBodies();
    void IntegrateForces();
    void MoveToFinalPoses();
    void SettleBodies();

    nLinkedList awake_bodies{nLinkedList::Ownership::NotOwner};
    nLinkedList sleeping_bodies{nLinkedList::Ownership::NotOwner};
    nLinkedList frozen_bodies{nLinkedList::Ownership::NotOwner};
    /// Of `TauConstraintLink`: the constraints that hold no body.
    nLinkedList orphans{nLinkedList::Ownership::NotOwner};
    nLinkedListId constraints;

    float frequency = 75.0f;
    int contact_iteration = 16;
    int constraint_iteration = 16;

    float time_ahead = 0; ///< Of the simulation over the frame, in seconds; a step is due unless it is positive.
    bool stepped = false; ///< The current `Update` has solved a step.
    /// The bodies that were awake when the step began. Those that it wakes start moving in the next.
    std::vector<ntWeakRef<TauItem>> step_bodies;

    std::vector<GColNode> nodes;
    std::vector<GColContact> contacts;
    unsigned node_count = 0;
    std::unique_ptr<TauContactSolver> contact_solver;
    Statistics statistics;
};
