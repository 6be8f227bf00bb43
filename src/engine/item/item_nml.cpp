/*
 * Reads and writes an item's placement as an Item tag. Reading first resets the placement, because
 * writing leaves out several values that equal their defaults, then fills in the fields that the
 * tag holds and marks the item so that its matrices are rebuilt. The field names in the reader and
 * the writer have to stay in step.
 */
#include "engine/item/item.h"

#include "foundation/nml/fields.h"

namespace {

// The dirty bits have no name here, so they are not saved.
constexpr nNamedFlag flag_names[] = {
    {"HasTarget", nItem::HasTarget},
    {"Invisible", nItem::Invisible},
    {"LinkOnlyPosition", nItem::LinkOnlyPosition},
};

// External has no name, so it reads back as Euler.
constexpr ntNamedValue<nItem::OrientationMethod> method_names[] = {
    {"Euler", nItem::OrientationMethod::Euler},
    {"Matrix", nItem::OrientationMethod::Matrix},
    {"Quaternion", nItem::OrientationMethod::Quaternion},
};

constexpr ntNamedValue<nMath::rOrder> order_names[] = {
    {"ZYX", nMath::rOrder::ZYX}, {"YZX", nMath::rOrder::YZX}, {"ZXY", nMath::rOrder::ZXY}, {"XZY", nMath::rOrder::XZY},
    {"YXZ", nMath::rOrder::YXZ}, {"XYZ", nMath::rOrder::XYZ}, {"XY", nMath::rOrder::XY},
};

void ReadTranslation(const nMetaTag& tag, nMatrix4WithInverse& matrix)
{
    nVector translation;
    translation.FromMetaTag(tag);
    matrix.SetRow(nMatrix4::translation_row, translation, true);
}

} // namespace

void nItem::ResetPlacement()
{
    // This also clears the dirty bits, so the caller has to mark the item afterwards. Target and
    // target_offset_rotation are not reset and keep their old values if a tag lacks them;
    // AsMetaTag writes both every time.
    flags = {};
    alpha = 1.0f;
    channels = {};
    orientation_matrix = nMatrix3::static_identity;
    offset_matrix = {};
    rotation_order = nMath::rOrder::Default;
    orientation_method = OrientationMethod::Euler;
}

bool nItem::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != "Item")
        return false;

    ResetPlacement();
    ReadFields(file, tag,
               {
                   {"OffsetPosition", [&](const nMetaTag& child) { ReadTranslation(child, offset_matrix); }},
                   {"OffsetMatrix", offset_matrix},
                   {"Position", channels.position},
                   {"Rotation", channels.rotation},
                   {"Scale", channels.scale},
                   {"OrientationQuaternion", channels.orientation},
                   {"OrientationMatrix", orientation_matrix},
                   {"ItemFlag", Flags(flags.word, flag_names)},
                   {"Target", target},
                   {"TargetOffsetRotation", target_offset_rotation},
                   {"OrientationMethod", Named(orientation_method, method_names, "orientation method")},
                   {"RotationOrder", Named(rotation_order, order_names, "rotation order")},
               });
    MarkTransformationDirty();
    return true;
}

std::unique_ptr<nMetaTag> nItem::AsMetaTag(nMetaFile& file) const
{
    // A default Channels holds the values that ResetPlacement restores: a scale of 1, 1, 1 is not
    // written and reads back as 1, 1, 1.
    const Channels rest;
    nMetaWriter out(file, "Item");
    // An offset close enough to the identity is dropped and reads back as exactly the identity.
    if (!offset_matrix.Get().IsNearIdentity())
        out.Write("OffsetMatrix", offset_matrix);
    out.WriteUnless("Position", channels.position, rest.position);
    out.WriteUnless("Rotation", channels.rotation, rest.rotation);
    out.WriteUnless("Scale", channels.scale, rest.scale);
    out.Write("OrientationQuaternion", channels.orientation);
    out.Write("OrientationMatrix", orientation_matrix);
    out.WriteFlags("ItemFlag", flags.word, flag_names);
    out.Write("Target", target);
    out.Write("TargetOffsetRotation", target_offset_rotation);
    // Euler needs no entry, since ResetPlacement sets it before the fields are read.
    if (orientation_method != OrientationMethod::Euler)
        out.WriteNamed("OrientationMethod", orientation_method, method_names);
    out.WriteNamed("RotationOrder", rotation_order, order_names);
    return out.Finish();
}
