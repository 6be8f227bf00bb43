#pragma once

#include "foundation/core/prefetch.h"
#include "foundation/core/value_list.h"
#include "foundation/core/weak_ref.h"
#include "foundation/math/bit_flag.h"
#include "foundation/math/matrix4.h"
#include "foundation/math/quaternion.h"

#include <cstdint>
#include <memory>

class nEngine;
class nMetaFile;
class nMetaTag;
class nMItem;
struct nFrustum;
struct nMinMax;

/// Anything placed in a 3D scene: transform channels, a place in the link hierarchy and the matrices they give.
///
///     local = translation * orientation * scale * offset        world = parent's world * local
///
/// Matrices are computed on request. A setter only marks the item and its descendants as out of date.
class nItem : public nWeakTarget {
public:
    /// Which channel gives the rotation.
    enum class OrientationMethod : std::int32_t {
        Euler,
        Matrix,
        Quaternion,
        External, ///< None: the world matrix is whatever `SetMatrix` gave.
    };

    /// The bits of `flags`.
    enum Flag : std::uint32_t {
        HasTarget = 0x01, ///< The z axis is aimed at the target; see `SetTarget`.
        Invisible = 0x02,
        /// Only the position follows the parent. The axes are the item's own orientation, without any scale.
        LinkOnlyPosition = 0x04,
        LocalDirty = 0x08,
        WorldDirty = 0x10,
        InverseDirty = 0x20,
    };

    /// The values that motions animate, relative to the link parent.
    struct Channels {
        nVector position;
        nVector rotation; ///< Euler angles, in radians.
        nVector scale{1, 1, 1};
        nQuaternion orientation;
    };

    /// As a distance given to `ComputeFrustrum`: the item's own clipping plane.
    static constexpr float own_plane = -1.0f;

    explicit nItem(nEngine& owner) : engine(owner) {}
    nItem(const nItem&) = delete;
    nItem& operator=(const nItem&) = delete;
    /// Leaves its parent; its children become roots.
    virtual ~nItem();

    /// A box without size at the stored world position.
    virtual void ComputeMinMax(nMinMax& out) const;
    /// Brings the local and the world matrix up to date, those of the ancestors first. Not the inverse.
    virtual void ComputeMatrix();

    /// Any item can be viewed through. The defaults are those of one that has no lens.
    virtual void ComputeProjectionMatrix(nMatrix4& out) const;
    /// The view volume under the stored world matrix; an item that has none leaves `out` alone.
    virtual void ComputeFrustrum(nFrustum& /*out*/, float /*near_plane*/ = own_plane,
                                 float /*far_plane*/ = own_plane) const
    {
    }
    virtual const nFrustum* GetFrustrum() const { return nullptr; }
    virtual float GetNearClippingPlane() const;
    virtual float GetFarClippingPlane() const;
    virtual void SetNearClippingPlane(float /*distance*/) {}
    virtual void SetFarClippingPlane(float /*distance*/) {}

    const nVector& GetPosition() const { return channels.position; }
    const nVector& GetRotation() const { return channels.rotation; }
    const nVector& GetScale() const { return channels.scale; }
    const nQuaternion& GetOrientationQuaternion() const { return channels.orientation; }
    nMath::rOrder GetRotationOrder() const { return rotation_order; }
    /// In world space. It is kept while `HasTarget` is clear.
    const nVector& GetTarget() const { return target; }
    /// For writing several values in place; follow with one `MarkTransformationDirty`.
    Channels& GetChannels() { return channels; }

    void SetPosition(const nVector& position);
    void SetRotation(const nVector& radians);
    void SetScale(const nVector& scale);
    void SetOrientationQuaternion(const nQuaternion& orientation);
    void SetOrientationMatrix(const nMatrix3& orientation);
    /// The angles are not converted.
    void SetRotationOrder(nMath::rOrder order);
    /// Fills the new method's channel from the orientation matrix as last computed, however long ago that was.
    void SetOrientationMethod(OrientationMethod method);
    /// Aims the item at a point in world space; null ends the aiming.
    void SetTarget(const nVector* point);

    /// The link parent, or null.
    nItem* GetLink() const { return parent; }
    /// In the order they were linked.
    const ntLinkedList<nItem*>& GetChildren() const { return children; }
    /// Links the item under `new_parent`; null unlinks it. The channels stay, so the item moves in the world.
    /// There is never a cycle: a branch below the item that holds `new_parent` first moves up to the item's parent.
    void SetLink(nItem* new_parent);
    /// Makes roots of all children.
    void UnlinkChildren();
    /// Whether `other` is this item or one of its ancestors.
    bool IsLinkedTo(const nItem* other) const;

    /// Calls `visit(nItem&)` for all items below this one, depth first in link order. It must not change any link.
    template <class Visitor>
    void ForEachDescendant(Visitor visit) const
    {
        for (nItem* item = NextBelow(*this); item; item = item->NextBelow(*this))
            visit(*item);
    }

    /// Says that the channels changed or, with `children_only`, that just the descendants have to follow.
    void MarkTransformationDirty(bool children_only = false);
    /// Says that the world matrix is out of date, though the local one is not.
    void MarkWorldTransformationDirty();
    void ComputeLocalMatrix();

    /// These bring the matrix up to date first.
    const nMatrix4& GetMatrix();
    void GetMatrix(nMatrix4& out) { out = GetMatrix(); }
    const nMatrix4& GetLocalMatrix();
    const nMatrix3& GetOrientationMatrix();
    const nMatrix4& GetInverseMatrix();
    /// The world matrix as last computed or set.
    const nMatrix4& GetStoredMatrix() const { return world_matrix; }
    nVector GetStoredPosition() const { return world_matrix.GetTranslation(); }

    /// For a walk over many items: fetches what `GetMatrix` and `GetPreviousMatrix` read of one that has not moved.
    void PrefetchPose() const { Prefetch(flags, previous_matrix, local_matrix, orientation_method); }

    /// The world matrix of the previous frame, which the scene keeps here.
    const nMatrix4& GetPreviousMatrix() const { return previous_matrix; }
    void SetPreviousMatrix(const nMatrix4& matrix) { previous_matrix = matrix; }

    /// Sets the world matrix and its inverse, past the channels. A linked item keeps it until it is next marked. A
    /// root goes back to its local matrix at the next `ComputeMatrix`, unless it is `External` or has a `replay_lock`.
    void SetMatrix(const nMatrix4& matrix);
    /// Makes `matrix`, a world matrix unless `is_local`, the item's placement. Unless `keep_channels` is set, the
    /// channels are derived from it, without taking the offset matrix out.
    void SnapshotTransformation(const nMatrix4& matrix, bool is_local = false, bool keep_channels = false);

    /// Reads an `<Item>` tag: the placement, without the link. False, and nothing changes, for any other tag.
    bool FromMetaTag(nMetaFile& file, const nMetaTag& tag);
    std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const;

    nEngine& engine;
    /// The scene's shell around this item, if it has one.
    nMItem* managed_item = nullptr;
    nBitFlag flags{LocalDirty | WorldDirty | InverseDirty};
    /// Opacity, 0 to 1.
    float alpha = 1.0f;
    /// The channels are in world space even under a parent, as they are while physics drives the item.
    bool link_ignored = false;
    /// `ComputeMatrix` leaves all matrices alone, so that a replay can set them.
    bool replay_lock = false;
    /// The pivot transform, applied before the channels. A change shows once the item is marked.
    nMatrix4WithInverse offset_matrix;
    /// Kept for scripts and files; aiming does not use it.
    nVector target_offset_rotation;

private:
    /// The item that follows this one in a depth-first walk below `root`; null at the end.
    nItem* NextBelow(const nItem& root) const;
    /// Moves the child whose branch holds `descendant`, if any, up to this item's parent.
    void LiftBranchOf(nItem& descendant);

    void RebuildOrientationMatrix();
    void ComputeWorldMatrix();
    void Follow(const nMatrix4& parent_matrix);
    void AimAtTarget();
    /// Sets all channels from the local matrix.
    void DeriveChannels();
    void ResetPlacement();

    // Every frame reads these, also of an item at rest, so they lie together.
    nMatrix4 previous_matrix;
    nMatrix4 world_matrix;
    nMatrix4 local_matrix;
    nItem* parent = nullptr;
    OrientationMethod orientation_method = OrientationMethod::Euler;

    nMath::rOrder rotation_order = nMath::rOrder::Default;
    ntLinkedList<nItem*> children;
    ntLinkedListItem<nItem*>* place_in_parent = nullptr; ///< This item's entry in the parent's `children`.

    Channels channels;
    nMatrix3 orientation_matrix;
    nMatrix4 inverse_matrix;
    nVector target{0, 0, 1};
};
