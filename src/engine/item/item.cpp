/*
 * Keeps each item's transform and works out its matrices on demand. Setters store a value and
 * raise dirty bits on the item and on everything below it; GetMatrix then runs ComputeMatrix,
 * which rebuilds the local matrix, asks the parent for its world matrix by recursion up the links,
 * and clears WorldDirty. The parent pointer, the parent's child list and place_in_parent must
 * agree, so links change through SetLink.
 */
#include "engine/item/item.h"

#include "engine/item/camera.h"
#include "foundation/math/box.h"
#include "foundation/system/log.h"

namespace {

constexpr float default_near_plane = 0.2f;
constexpr float default_far_plane = 500.0f;

constexpr std::uint32_t world_and_inverse = nItem::WorldDirty | nItem::InverseDirty;

} // namespace

nItem::~nItem()
{
    // Children go first, or they would keep a parent pointer to a destroyed item.
    UnlinkChildren();
    SetLink(nullptr);
}

void nItem::ComputeMinMax(nMinMax& out) const
{
    out.min = out.max = GetStoredPosition();
}

void nItem::ComputeProjectionMatrix(nMatrix4& out) const
{
    out = nMatrix4::ScaleMatrix({nCamera::global_aspect_ratio, 1, 1});
}

float nItem::GetNearClippingPlane() const
{
    return default_near_plane;
}

float nItem::GetFarClippingPlane() const
{
    return default_far_plane;
}

void nItem::SetPosition(const nVector& position)
{
    channels.position = position;
    MarkTransformationDirty();
}

void nItem::SetRotation(const nVector& radians)
{
    channels.rotation = radians;
    MarkTransformationDirty();
}

void nItem::SetScale(const nVector& scale)
{
    channels.scale = scale;
    MarkTransformationDirty();
}

void nItem::SetOrientationQuaternion(const nQuaternion& orientation)
{
    channels.orientation = orientation;
    MarkTransformationDirty();
}

void nItem::SetOrientationMatrix(const nMatrix3& orientation)
{
    // Under Euler or Quaternion the next rebuild overwrites this from the channel.
    orientation_matrix = orientation;
    MarkTransformationDirty();
}

void nItem::SetRotationOrder(nMath::rOrder order)
{
    rotation_order = order;
    MarkTransformationDirty();
}

void nItem::SetOrientationMethod(OrientationMethod method)
{
    if (method == OrientationMethod::Euler)
        channels.rotation = orientation_matrix.AsEuler(rotation_order);
    else if (method == OrientationMethod::Quaternion)
        channels.orientation = nQuaternion::FromMatrix3(orientation_matrix);
    orientation_method = method;
    MarkTransformationDirty();
}

void nItem::SetTarget(const nVector* point)
{
    // When aiming ends, Euler and Quaternion items turn back to their channel, while a Matrix item
    // keeps the last aimed orientation, because AimAtTarget wrote it into orientation_matrix.
    if (point)
        target = *point;
    flags.Assign(HasTarget, point != nullptr);
    MarkTransformationDirty();
}

void nItem::SetLink(nItem* new_parent)
{
    if (new_parent == this || new_parent == parent)
        return;
    // Only an item with children can have new_parent below it. The old parent must still be set
    // here, because the lifted branch goes there: with P > A > B > C, linking A under C first puts
    // B under P and ends as P > B > C > A.
    if (new_parent && !children.IsEmpty())
        LiftBranchOf(*new_parent);

    if (parent)
        parent->children.Erase(place_in_parent);
    parent = new_parent;
    place_in_parent = parent ? parent->children.Append(this) : nullptr;
    MarkTransformationDirty();
}

void nItem::LiftBranchOf(nItem& descendant)
{
    nItem* branch = &descendant;
    while (branch && branch->parent != this)
        branch = branch->parent;
    if (!branch)
        return;

    branch->SetLink(parent);
    LOG_WARNING << "Deadlock detected, link chain has been corrected.";
}

void nItem::UnlinkChildren()
{
    for (nItem* child : children)
        child->SetLink(nullptr);
}

bool nItem::IsLinkedTo(const nItem* other) const
{
    for (const nItem* item = this; item; item = item->parent)
        if (item == other)
            return true;
    return false;
}

nItem* nItem::NextBelow(const nItem& root) const
{
    // With R holding A and B, and A holding A1, the walk gives A, A1, B and null. Climbing stops
    // at root before its place_in_parent is read, which may be null and whose siblings lie outside
    // the walk.
    if (const auto* first_child = children.GetHead())
        return first_child->value;
    for (const nItem* item = this; item != &root; item = item->parent)
        if (const auto* sibling = item->place_in_parent->GetNext())
            return sibling->value;
    return nullptr;
}

void nItem::MarkTransformationDirty(bool children_only)
{
    if (!children_only)
        flags.Add(LocalDirty | world_and_inverse);
    ForEachDescendant([](nItem& item) { item.flags.Add(world_and_inverse); });
}

void nItem::MarkWorldTransformationDirty()
{
    flags.Add(world_and_inverse);
    MarkTransformationDirty(true);
}

void nItem::ComputeLocalMatrix()
{
    if (!flags.Test(LocalDirty))
        return;

    // An aimed item's orientation matrix already holds the last aim, which a rebuild from the
    // channels would undo.
    if (!flags.Test(HasTarget))
        RebuildOrientationMatrix();
    local_matrix =
        nMatrix4::TransformationMatrix(channels.position, orientation_matrix, channels.scale) * offset_matrix.Get();
    flags.Remove(LocalDirty);
}

void nItem::RebuildOrientationMatrix()
{
    if (orientation_method == OrientationMethod::Euler)
        orientation_matrix = nMatrix3::FromEuler(channels.rotation, rotation_order);
    else if (orientation_method == OrientationMethod::Quaternion)
        orientation_matrix = channels.orientation.AsMatrix3();
}

void nItem::ComputeMatrix()
{
    if (!replay_lock && orientation_method != OrientationMethod::External)
        ComputeWorldMatrix();
    // Cleared last, since ComputeWorldMatrix tests the bit to decide whether to follow the parent.
    flags.Remove(WorldDirty);
}

void nItem::ComputeWorldMatrix()
{
    // The aim lives in the world matrix alone, so an aimed item that has not changed must be left as it is.
    const bool aimed = flags.Test(HasTarget);
    if (aimed && !flags.Test(LocalDirty | WorldDirty))
        return;

    ComputeLocalMatrix();
    if (!parent || link_ignored)
        world_matrix = local_matrix;
    else if (flags.Test(WorldDirty))
        Follow(parent->GetMatrix());

    if (aimed)
        AimAtTarget();
}

void nItem::Follow(const nMatrix4& parent_matrix)
{
    world_matrix = parent_matrix * local_matrix;
    // GetStoredPosition reads the world matrix just assigned, so the full product has to come
    // first.
    if (flags.Test(LinkOnlyPosition))
        world_matrix = nMatrix4::FromMatrix3(orientation_matrix, GetStoredPosition());
}

void nItem::AimAtTarget()
{
    nMatrix3 present;
    world_matrix.Decompose(nullptr, nullptr, &present);
    orientation_matrix = nMatrix3::FromOrthonormalBasis(target - GetStoredPosition());
    // With uniform scale the old rotation R cancels: T * R * S * (transposed R * new) = T * S *
    // new, which keeps place and size.
    world_matrix = world_matrix * nMatrix4::FromMatrix3(present.Transpose() * orientation_matrix);
}

const nMatrix4& nItem::GetMatrix()
{
    ComputeMatrix();
    return world_matrix;
}

const nMatrix4& nItem::GetLocalMatrix()
{
    ComputeMatrix();
    return local_matrix;
}

const nMatrix3& nItem::GetOrientationMatrix()
{
    ComputeMatrix();
    return orientation_matrix;
}

const nMatrix4& nItem::GetInverseMatrix()
{
    if (flags.Test(InverseDirty)) {
        inverse_matrix = GetMatrix().FastInverse();
        flags.Remove(InverseDirty);
    }
    return inverse_matrix;
}

void nItem::SetMatrix(const nMatrix4& matrix)
{
    world_matrix = matrix;
    inverse_matrix = world_matrix.FastInverse();
    world_matrix.Decompose(nullptr, nullptr, &orientation_matrix);
    flags.Remove(world_and_inverse);
    MarkTransformationDirty(true);
}

void nItem::SnapshotTransformation(const nMatrix4& matrix, bool is_local, bool keep_channels)
{
    // From world = parent * local follows local = inverse parent * world: under an unrotated,
    // unscaled parent at x = 10, a world x of 12 gives a local x of 2.
    local_matrix = parent && !is_local ? parent->GetInverseMatrix() * matrix : matrix;
    // Stops ComputeLocalMatrix from rebuilding the matrix out of the channels. With keep_channels,
    // the next setter call brings the old channels back.
    flags.Remove(LocalDirty);
    if (!keep_channels)
        DeriveChannels();
    MarkWorldTransformationDirty();
}

void nItem::DeriveChannels()
{
    local_matrix.Decompose(&channels.position, &channels.scale, &orientation_matrix);
    channels.rotation = orientation_matrix.AsEuler(rotation_order);
    channels.orientation = nQuaternion::FromMatrix3(orientation_matrix);
}
