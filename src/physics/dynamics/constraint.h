#pragma once

#include "foundation/core/linked_list.h"
#include "foundation/core/weak_ref.h"
#include "foundation/math/matrix3.h"

#include <cstdint>
#include <functional>
#include <memory>

class Tau;
class TauConstraint;
class TauItem;

/// Finds the body of the item that a file calls `uid`, which is never negative but may be anything else; null when
/// there is none. Translating the file's UIDs into the scene's is the resolver's business.
using TauBodyResolver = std::function<TauItem*(int uid)>;

/// Lists a constraint somewhere besides its world's list, so that removing a body searches for nothing.
struct TauConstraintLink : nLinkedListEntry {
    explicit TauConstraintLink(TauConstraint& linked) : constraint(linked) {}

    TauConstraint& constraint;
};

/// Ties up to two bodies, the anchor and the target, by changing their velocities. A side without a body is the world.
///
/// A constraint acts once it is handed to `Tau::AddConstraint`. Corrections are not divided by the length of the step,
/// so all constraints are springy; games are tuned to that.
class TauConstraint : public nLinkedListEntryId, public nWeakTarget {
public:
    enum class Type : std::int32_t { Distance = 1, Velocity, Position, Hinge };

    TauConstraint(const TauConstraint&) = delete;
    TauConstraint& operator=(const TauConstraint&) = delete;

    TauItem* GetAnchor() const { return anchor; }
    TauItem* GetTarget() const { return target; }
    float GetStrength() const { return strength; }

    /// The hook stays as it is, so that it becomes a point in the world when the body is null.
    virtual void SetAnchor(TauItem* body);
    virtual void SetTarget(TauItem* body);
    virtual void SetStrength(float value) { strength = value; }
    /// Takes `body` off whichever side it is on.
    void Detach(const TauItem& body);

    /// On a side without a body these set the world hook too.
    void SetAnchorHook(const nVector& hook);
    void SetTargetHook(const nVector& hook);

    /// Prepares a series of `Process` calls. Without `recompute_hooks` the world hooks are taken as they are.
    /// The base derives the effective mass and no more.
    virtual void Transform(bool recompute_hooks);
    /// One pass of the solver.
    virtual void Process() = 0;

    /// Each kind reads and writes its own tag, the base the `<Constraint>` inside it. False for any other tag.
    virtual bool FromMetaTag(nMetaFile& file, const nMetaTag& tag, const TauBodyResolver& find_body);
    virtual std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    Tau& world;
    const Type type;
    bool enable = true;

    /// In the body's frame, or in the world on a side without one.
    nVector anchor_hook;
    nVector target_hook;
    /// In the world, as last computed.
    nVector anchor_hook_world;
    nVector target_hook_world;

    /// Hinges: the frame of the anchor's side, in the anchor's axes.
    nMatrix3 anchor_rotation;
    /// Distance constraints: act only along `correction_vector`, a unit vector in the world.
    bool use_correction_vector = false;
    nVector correction_vector;
    /// Distance constraints: the largest correction, in units per second; no limit unless positive.
    float max_error_correction = -1.0f;

protected:
    TauConstraint(Tau& owning_world, Type kind);

    /// For constructors. A null hook is the origin.
    void Connect(TauItem* anchor_body, TauItem* target_body, const nVector* on_anchor, const nVector* on_target);
    /// The common work of `Transform`; while `is_needed` is false, `Process` finds an effective mass of 0.
    void Prepare(bool is_needed, bool recompute_hooks);
    /// How far the target's hook moves relative to the anchor's in one step.
    nVector RelativeMotion() const;
    /// Pushes the anchor's hook by one pass's share of `excess`, and the target's the other way.
    void Correct(const nVector& excess);

    float effective_mass = 0; ///< Of both bodies, along the line between the hooks.

private:
    friend class Tau;

    void Attach(TauConstraintLink& link, TauItem* body);
    void UpdateOrphanLink();

    TauItem* anchor = nullptr;
    TauItem* target = nullptr;
    float strength = 1.0f;

    TauConstraintLink anchor_link{*this};
    TauConstraintLink target_link{*this};
    TauConstraintLink orphan_link{*this};
};

/// Keeps the hooks between `min` and `max` apart. A negative bound is no bound.
class TauDistanceConstraint final : public TauConstraint {
public:
    explicit TauDistanceConstraint(Tau& owning_world, TauItem* anchor_body = nullptr, TauItem* target_body = nullptr,
                                   const nVector* on_anchor = nullptr, const nVector* on_target = nullptr,
                                   float min_distance = 0, float max_distance = 0);

    void Transform(bool recompute_hooks) override;
    void Process() override;
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag, const TauBodyResolver& find_body) override;
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

    float min;
    float max;

private:
    nVector Project(const nVector& v) const;
};

/// Drives chosen components of the anchor's velocities, in its own axes, towards set values. It has no target.
class TauVelocityConstraint final : public TauConstraint {
public:
    /// The bits of `mask`.
    enum Component : std::uint32_t {
        LinearX = 0x01,
        LinearY = 0x02,
        LinearZ = 0x04,
        AngularX = 0x08,
        AngularY = 0x10,
        AngularZ = 0x20,
    };

    explicit TauVelocityConstraint(Tau& owning_world, TauItem* anchor_body = nullptr, const nVector* linear = nullptr,
                                   const nVector* angular = nullptr,
                                   std::uint32_t components = AngularX | AngularY | AngularZ);

    void Transform(bool /*recompute_hooks*/) override {}
    void Process() override;
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag, const TauBodyResolver& find_body) override;
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

    std::uint32_t mask;
    nVector linear_target;
    nVector angular_target;
};

/// Pulls the hooks together.
class TauPositionConstraint final : public TauConstraint {
public:
    /// The bits of `dof`: axes of the anchor along which the target is free.
    enum Freedom : std::uint32_t { FreeX = 0x1, FreeY = 0x2, FreeZ = 0x4 };

    explicit TauPositionConstraint(Tau& owning_world, TauItem* anchor_body = nullptr, TauItem* target_body = nullptr,
                                   const nVector* on_anchor = nullptr, const nVector* on_target = nullptr,
                                   std::uint32_t free_axes = 0);

    void Transform(bool recompute_hooks) override;
    void Process() override;
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag, const TauBodyResolver& find_body) override;
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

    std::uint32_t dof;
};

/// Keeps `axis` of the target in line with that of the anchor's side, by pinning both its ends. It does not hold the
/// target in place.
class TauHingeConstraint final : public TauConstraint {
public:
    explicit TauHingeConstraint(Tau& owning_world, TauItem* anchor_body = nullptr, TauItem* target_body = nullptr,
                                const nVector* on_anchor = nullptr, const nVector* on_target = nullptr,
                                const nVector* hinge_axis = nullptr);

    void SetAnchor(TauItem* body) override;
    void SetTarget(TauItem* body) override;
    void SetStrength(float value) override;
    void Transform(bool recompute_hooks) override;
    void Process() override;
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag, const TauBodyResolver& find_body) override;
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const override;

    nVector axis{0, 0, 1};

private:
    void PlacePin(TauDistanceConstraint& pin, const nVector& end);

    TauDistanceConstraint first_pin{world};
    TauDistanceConstraint second_pin{world};
};
