/*
 * Registers the natives through which scripts read and change scene items, one subject at a time,
 * on the `ScriptApi` that `RegisterItemBinding` is given. A native is a free helper, a lambda, a
 * member pointer or a wrapper from the shared header, which picks the base item, body, collision
 * part or the item itself by the class its member pointer names. The natives keep no state of
 * their own: what they write goes to the item, its base item or its scene. Where a null item has
 * an answer, it is passed last, as an `IfNull`. Registration ends by handing the same `ScriptApi`
 * to the motion and body natives.
 */
#include "bindings/item_binding.h"

#include "bindings/areas.h"
#include "bindings/toolkit.h"
#include "engine/engine.h"
#include "engine/geometry/geometry.h"
#include "foundation/system/log.h"
#include "scene/item/managed_light.h"
#include "scene/item/managed_object.h"
#include "scene/scene.h"

namespace {

/// What the getters of a placement give for a null item.
const IfNull nowhere(nVector(-1, -1, -1));

// Both pivot natives use this one row, so what `ItemSetPivot` writes is what `ItemGetPivot` reads
// back.
constexpr unsigned pivot_row = nMatrix4::translation_row;

// Dereferences the pointer unchecked, so an item must have its base item before any native that
// goes through here is called on it.
nItem& Base(nMItem& item)
{
    return *item.GetBaseItem();
}

// The type is checked before the downcast, so a camera or a light gives null instead of being read
// as an object.
nGeometry* GetGeometry(nMItem& item)
{
    const nMObject* object = ItemAs<nMObject>(&item, nMItem::ItemTypeObject);
    return object ? object->GetGeometry() : nullptr;
}

// Takes the raw handle because a script may pass any kind. The tag has to be tested before the
// pointer is cast: a geometry handle, for example, ends in the default case and gives null, while
// a trigger is accepted like the other items.
nMItem* DerivedCastToItem(SqSafePtr handle)
{
    switch (handle.kind) {
    case SqSafePtrType::Item:
    case SqSafePtrType::Camera:
    case SqSafePtrType::Object:
    case SqSafePtrType::Light:
    case SqSafePtrType::Trigger: return ScriptType<nMItem*>::Cast(handle.object);
    default: return nullptr;
    }
}

// The box is filled through an out parameter and returned by value. It is computed afresh on each
// call, so a script that needs it often does well to keep the result.
nMinMax GetMinMax(nMItem& item)
{
    nMinMax box;
    Base(item).ComputeMinMax(box);
    return box;
}

// The three angles go to `FromEuler` as x, y and z, with no rotation order, so the order set by
// `ItemSetRotationOrder` is not consulted here.
void SetRotationQuaternion(nMItem& item, nVector angles)
{
    Base(item).SetOrientationQuaternion(nQuaternion::FromEuler(angles.x, angles.y, angles.z));
}

// The matrix is taken by value on purpose of use: `ItemSnapshotTransformation` passes the item's
// own world matrix, and the copy stays intact while the item's placement is rewritten from it.
void SnapshotMatrix(nMItem& item, nMatrix4 world)
{
    Base(item).SnapshotTransformation(world);
}

void SetInvisible(nMItem& item, bool invisible)
{
    Base(item).flags.Assign(nItem::Invisible, invisible);
}

// Writes the flag into each item and remembers no earlier state. If a child was hidden by itself,
// hiding and then showing its parent through here leaves the child visible. An item that is linked
// later is not reached and keeps its own flag.
void SetHierarchyInvisible(nMItem& item, bool invisible)
{
    SetInvisible(item, invisible);
    for (nMItem* descendant : item.GetScene().GetLinkedItems(item, true))
        SetInvisible(*descendant, invisible);
}

// The scene's command manager reads the text and the item is passed as its target. Progress is
// then asked of the item, as `ItemIsCommandListDone` does.
void SetCommandList(nMItem& item, const char* text)
{
    item.GetScene().GetCommandManager().LoadACECommandList(text, &item);
}

// Both names are stored before `MakeReady` runs `Setup` and `Reset`, so these already see the new
// script. Creating the instance is left to `ItemSetupScript`.
void SetScript(nMItem& item, const char* file, const char* class_name)
{
    item.script_unit.script = file;
    item.script_unit.class_name = class_name;
    MakeReady(&item);
}

// After a leading dot, the second argument of `Function` has one letter per script argument, so it
// must change together with the native's parameters. A native that takes `nMItem&` can't be handed
// a null item, and `IfNull` says what a script gets then. One that takes `nMItem*` deals with null
// itself, as `ItemCompare` must to find two null items equal.
void BindIdentity(ScriptApi& api)
{
    api.Function("ItemGetType", ".u", "The item's `ItemType...`.", &nMItem::GetType);
    api.Function("ItemCompare", ".uu", "Whether both are the same item, or both null.",
                 [](nMItem* a, nMItem* b) { return a == b; });
    api.Function("ItemGetName", ".u", "The item's name.", ItemGetter(&nMItem::name),
                 IfNull("0x0: Item pointer is null."));
    api.Function("ItemSetName", ".us", "Renames the item.", ItemSetter(&nMItem::name));
    // The address is returned because a lambda with a deduced return type would turn the reference
    // into a copy of the scene.
    api.Function("ItemGetScene", ".u", "The scene it belongs to.", [](nMItem& item) { return &item.GetScene(); });
    api.Function("ItemGetEngine", ".u", "The engine it runs on.", [](nMItem& item) { return &item.GetEngine(); });
    api.Function("ItemGetGeometry", ".u", "What an object shows; a null geometry for other items.", GetGeometry);
    api.Function("ItemDerivedCastToItem", ".u", "A camera, object, light or item as an item; else a null item.",
                 DerivedCastToItem);
    // Stricter than `ItemDerivedCastToItem`: a camera passed here makes `ItemAs` give null, and
    // the native then returns `EndCall` where the other would return an item.
    api.Function("ItemCastToLight", ".u", "The item as a light. Any other item ends the script call.",
                 CastOrEndCall<nMLight, nMItem::ItemTypeLight>);
    // Takes a pointer so that a null item can be printed too; `%p` expects a `void*`, hence the
    // cast.
    api.Function("ItemPrint", ".u", "Writes the item's address to the log.",
                 [](nMItem* item) { LOG_INFO << nString::Format("Item: %p", static_cast<void*>(item)); });

    api.Constant("ItemTypeNone", nMItem::ItemTypeNone);
    api.Constant("ItemTypeCamera", nMItem::ItemTypeCamera);
    api.Constant("ItemTypeObject", nMItem::ItemTypeObject);
    api.Constant("ItemTypeLight", nMItem::ItemTypeLight);
    api.Constant("ItemTypeTrigger", nMItem::ItemTypeTrigger);
    api.NullConstant("NullGeometry", SqSafePtrType::Geometry);
}

void BindState(ScriptApi& api)
{
    // A lambda fixes the number of arguments. A bare member pointer would carry no default
    // argument, and would be ambiguous if `Activate` were overloaded.
    api.Function("ItemActivate", ".ub", "Switches the item on or off; a change sends `OnActivate`.",
                 [](nMItem& item, bool on) { item.Activate(on); });
    api.Function("ItemActivateHierarchy", ".ub", "Switches the item and all that is linked below it on or off.",
                 [](nMItem& item, bool on) { item.Activate(on, true); });
    api.Function("ItemIsActive", ".u", "Whether it is switched on; a light must shine as well.", &nMItem::isActive);
    api.Function("ItemSetup", ".u", "Enters its shapes and its body into the scene's worlds.", &nMItem::Setup);
    api.Function("ItemReset", ".u", "Brings its shapes and its body to rest where the item is.", &nMItem::Reset);
    api.Function("ItemSetPriority", ".uf", "Ranks a light; the highest come first.", &nMItem::SetPriority);
    api.Function("ItemGetFlags", ".u", "The `ItemFlag...` bits.", [](nMItem& item) { return item.item_flags.word; });
    // These bits are in the managed item's own word. Hiding and position-only linking are kept in
    // the flags of the base item, so they can't be reached from here.
    api.Function("ItemSetFlags", ".uib", "Sets or clears `ItemFlag...` bits.",
                 [](nMItem& item, std::uint32_t bits, bool on) { item.item_flags.Assign(bits, on); });
    api.Function("ItemSetExcludeFromRecord", ".ub", "Keeps the item and all below it out of scene records.",
                 ItemSetter(&nMItem::exclude_from_record));
    // Reads one field and does not look at the parents: a child of an excluded item can give false
    // and still be kept out of a record.
    api.Function("ItemGetExcludeFromRecord", ".u", "Whether the item itself is marked to stay out of records.",
                 ItemGetter(&nMItem::exclude_from_record));

    api.Constant("ItemFlagNone", nMItem::ItemFlagNone);
    api.Constant("ItemFlagBillboard", nMItem::ItemFlagBillboard);
    api.Constant("ItemFlagSolveOverlap", nMItem::ItemFlagSolveOverlap);
}

// The getters that use `nowhere` give (-1, -1, -1) for a null item. That is also a possible
// position, so the result alone doesn't tell a script that the item is null.
void BindPlacement(ScriptApi& api)
{
    api.Function("ItemGetPosition", ".u", "The position, relative to the parent.", ItemMethod(&nItem::GetPosition),
                 nowhere);
    api.Function("ItemSetPosition", ".ux", "Moves the item, relative to its parent.",
                 [](nMItem& item, nVector position) { Base(item).SetPosition(Point(position)); });
    api.Function("ItemGetScale", ".u", "The scale along its own axes.", ItemMethod(&nItem::GetScale), nowhere);
    api.Function("ItemSetScale", ".ux", "Scales the item along its own axes.", ItemMethod(&nItem::SetScale));
    api.Function(
        "ItemGetPivot", ".u", "The offset that is applied before scale and rotation.",
        [](nMItem& item) { return Base(item).offset_matrix.GetRow(pivot_row); }, nowhere);
    // Writes the row straight into the matrix and calls nothing that would move the item, which is
    // why the change does not show at once.
    api.Function("ItemSetPivot", ".ux", "Sets that offset; it shows once the item is next moved.",
                 [](nMItem& item, nVector pivot) { Base(item).offset_matrix.SetRow(pivot_row, pivot, true); });
    // Read from the world matrix, so the parents count. With an unturned, unscaled parent at (10,
    // 0, 0) and a child at (1, 0, 0) without pivot, this gives (11, 0, 0) where `ItemGetPosition`
    // gives (1, 0, 0).
    api.Function(
        "ItemGetWorldPosition", ".u", "The position in the world.",
        [](nMItem& item) { return Base(item).GetMatrix().GetTranslation(); }, nowhere);
    api.Function(
        "ItemGetPreviousWorldPosition", ".u", "The position in the world one frame ago.",
        [](nMItem& item) { return Base(item).GetPreviousMatrix().GetTranslation(); }, nowhere);
    api.Function("ItemGetMinMax", ".u", "The bounds of an object's geometry, in its own space.", GetMinMax);
    api.Function("ItemRecordLocation", ".u", "Makes the present placement the one a reset of the scene returns to.",
                 &nMItem::SetInitialTransformation);
}

// Euler angles, quaternion and matrix are separate inputs, and the orientation method decides
// which of them turns the item. A script that sets one of them has to see that the matching
// `Orientation...` is chosen as well.
void BindOrientation(ScriptApi& api)
{
    api.Function("ItemGetRotation", ".u", "The Euler angles, in radians.", ItemMethod(&nItem::GetRotation), nowhere);
    api.Function("ItemSetRotation", ".ux", "Sets the Euler angles, in radians.", ItemMethod(&nItem::SetRotation));
    api.Function("ItemSetRotationQuaternion", ".ux", "Sets what `OrientationQuaternion` uses, from Euler angles.",
                 SetRotationQuaternion);
    // Because scale is included, an item scaled by 2 gives axes of length 2. The result is a pure
    // rotation only where the item and its parents are unscaled.
    api.Function("ItemGetRotationMatrix", ".u", "The item's axes in the world, scale included.",
                 [](nMItem& item) { return nMatrix3::FromMatrix4(Base(item).GetMatrix()); });
    api.Function("ItemSetRotationMatrix", ".ux", "Sets the matrix that `OrientationMatrix` uses.",
                 ItemMethod(&nItem::SetOrientationMatrix));
    api.Function("ItemGetRotationOrder", ".u", "The `RotationOrder...` of its Euler angles.",
                 ItemMethod(&nItem::GetRotationOrder), IfNull(nMath::rOrder::Default));
    // The stored numbers stay and take on a new meaning. With only the x angle set the order makes
    // no difference; with several angles set the item generally turns to another orientation.
    api.Function("ItemSetRotationOrder", ".ui", "Sets the `RotationOrder...`; the angles are not converted.",
                 ItemMethod(&nItem::SetRotationOrder));
    api.Function("ItemSetOrientationMethod", ".ui", "Chooses, by an `Orientation...`, what turns the item.",
                 ItemMethod(&nItem::SetOrientationMethod));

    api.Constant("OrientationEuler", nItem::OrientationMethod::Euler);
    api.Constant("OrientationMatrix", nItem::OrientationMethod::Matrix);
    api.Constant("OrientationQuaternion", nItem::OrientationMethod::Quaternion);
    api.Constant("OrientationExternal", nItem::OrientationMethod::External);
    api.Constant("RotationOrderDefault", nMath::rOrder::Default);
    api.Constant("RotationOrderZYX", nMath::rOrder::ZYX);
    api.Constant("RotationOrderYZX", nMath::rOrder::YZX);
    api.Constant("RotationOrderZXY", nMath::rOrder::ZXY);
    api.Constant("RotationOrderXZY", nMath::rOrder::XZY);
    api.Constant("RotationOrderYXZ", nMath::rOrder::YXZ);
    api.Constant("RotationOrderXYZ", nMath::rOrder::XYZ);
    api.Constant("RotationOrderXY", nMath::rOrder::XY);
}

void BindMatrices(ScriptApi& api)
{
    api.Function("ItemGetMatrix", ".u", "From the item's space to the world.",
                 [](nMItem& item) { return Base(item).GetMatrix(); });
    api.Function("ItemGetInverseMatrix", ".u", "From the world to the item's space.",
                 ItemMethod(&nItem::GetInverseMatrix));
    api.Function("ItemGetLocalMatrix", ".u", "From the item's space to its parent's.",
                 ItemMethod(&nItem::GetLocalMatrix));
    api.Function("ItemSetMatrix", ".ux", "Sets the world matrix alone; it lasts under `OrientationExternal`.",
                 ItemMethod(&nItem::SetMatrix));
    api.Function("ItemSnapshotMatrix", ".ux", "Derives position, rotation and scale from a world matrix.",
                 SnapshotMatrix);
    // Feeds the item's matrix back into its placement. This lets a script keep, as position,
    // rotation and scale, a matrix it has set under `OrientationExternal`.
    api.Function("ItemSnapshotTransformation", ".u", "Derives position, rotation and scale from its own world matrix.",
                 [](nMItem& item) { SnapshotMatrix(item, Base(item).GetMatrix()); });
    api.Function("ItemSetLogicTransformation", ".ux", "Jumps to a local matrix, with no gliding between logic updates.",
                 &nMItem::SetLogicTransformation);
    // One empty native serves all three names, so a script may call them before reading a matrix
    // or bounds, or leave them out, with the same result.
    for (const char* name : {"ItemComputeMatrix", "ItemComputeLocalMatrix", "ItemComputeMinMax"})
        api.Function(name, ".u", "Does nothing: matrices and bounds are computed when they are read.", [](nMItem&) {});
}

void BindHierarchy(ScriptApi& api)
{
    // The link is held between base items, while scripts hold managed items, so the linked base
    // item has to be traced back to its managed one.
    api.Function("ItemGetParent", ".u", "The item it is linked below; a null item for none, and for a trigger.",
                 [](nMItem& item) { return nScene::LocateManagedItem(Base(item).GetLink()); });
    // The parent is a pointer and the item a reference, since a null parent is a valid request
    // here and reaches `SetLink` as null.
    api.Function("ItemSetLink", ".uu", "Links the first item below the second; a null item unlinks it.",
                 [](nMItem& item, nMItem* parent) { Base(item).SetLink(parent ? parent->GetBaseItem() : nullptr); });
    api.Alias("ItemSetParent", "ItemSetLink");
    api.Function("ItemSetLinkInheritsPositionOnly", ".ub", "Has it follow its parent without turning or scaling.",
                 [](nMItem& item, bool on) { Base(item).flags.Assign(nItem::LinkOnlyPosition, on); });
}

void BindTarget(ScriptApi& api)
{
    // The address is that of a parameter, which is gone when the lambda returns, so `SetTarget`
    // may read the point only during the call. Null in its place is what ends the aiming.
    api.Function("ItemSetTarget", ".ux", "Keeps the item's z axis aimed at a point in the world.",
                 [](nMItem& item, nVector point) { Base(item).SetTarget(&point); });
    api.Function("ItemSetNoTarget", ".u", "Ends the aiming.", [](nMItem& item) { Base(item).SetTarget(nullptr); });
    api.Function("ItemGetTarget", ".u", "The point it is, or last was, aimed at.", ItemMethod(&nItem::GetTarget));
    api.Function("ItemSetTargetOffsetRotation", ".ux", "Stores angles with the target; aiming does not use them.",
                 [](nMItem& item, nVector angles) { Base(item).target_offset_rotation = Point(angles); });
    api.Function("ItemGetTargetOffsetRotation", ".u", "The angles stored with the target.",
                 ItemGetter(&nItem::target_offset_rotation), nowhere);
}

void BindVisibility(ScriptApi& api)
{
    // Tests the item's own flag alone, so hiding just the parent does not change the answer for a
    // child. A null item counts as hidden.
    api.Function(
        "ItemIsInvisible", ".u", "Whether it is hidden.",
        [](nMItem& item) { return Base(item).flags.Test(nItem::Invisible); }, IfNull(true));
    api.Function("ItemSetInvisible", ".ub", "Hides or shows this item alone.", SetInvisible);
    api.Function("ItemHierarchySetInvisible", ".ub", "Hides or shows the item and all that is linked below it.",
                 SetHierarchyInvisible);
    // The setter below keeps opacity within 0 to 1, so -1 stands apart from any value set through
    // it.
    api.Function("ItemGetAlpha", ".u", "The opacity.", ItemGetter(&nItem::alpha), IfNull(-1.0f));
    // Values outside the range are pulled to its ends: 1.5 is stored as 1, and -0.2 as 0.
    api.Function("ItemSetAlpha", ".uf", "Sets the opacity, from 0 to 1.",
                 [](nMItem& item, float alpha) { Base(item).alpha = nMath::Clamp(alpha, 0, 1); });
}

void BindCommands(ScriptApi& api)
{
    api.Function("ItemSetCommandList", ".us", "Starts timed commands, such as `toalpha 2, 0;`.", SetCommandList);
    api.Function("ItemResetCommandList", ".u", "Drops the timed commands.", ItemMethod(&nMItem::ResetCommandList));
    // A null item counts as done, so a script that waits for the commands to end does not wait on
    // it forever.
    api.Function(
        "ItemIsCommandListDone", ".u", "Whether no timed command is left to run.",
        [](nMItem& item) { return !item.IsRunningCommands(); }, IfNull(true));
}

// The natives build on each other: `ItemSetScript` names the class, `ItemSetupScript` makes the
// instance, and only then has `ItemGetScriptInstance` one to give.
void BindScript(ScriptApi& api)
{
    api.Function("ItemSetScript", ".uss", "Names its script file and class; follow with `ItemSetupScript`.", SetScript);
    api.Function("ItemSetupScript", ".u", "Makes the instance of its class and sends `OnSetup`, unless it has one.",
                 &nMItem::SetupScript);
    // Null already means that the item has no instance, so a null item is answered differently, by
    // ending the call.
    api.Function(
        "ItemGetScriptInstance", ".u", "The instance of its class, or null. A null item ends the script call.",
        [](nMItem& item) { return item.script_unit.GetInstance(); }, IfNull(EndCall()));
    api.Function("ItemGetScriptLogicFrequency", ".u", "How often a second it gets `OnLogicUpdate`.",
                 ItemGetter(&nMItem::script_logic_fq), IfNull(-1.0f));
    api.Function("ItemSetScriptLogicFrequency", ".uf", "Sets how often a second it gets `OnLogicUpdate`.",
                 ItemSetter(&nMItem::script_logic_fq));
}

} // namespace

void RegisterItemBinding(ScriptApi& api)
{
    api.BeginArea("Items");
    BindIdentity(api);
    BindState(api);
    BindPlacement(api);
    BindOrientation(api);
    BindMatrices(api);
    BindHierarchy(api);
    BindTarget(api);
    BindVisibility(api);
    BindCommands(api);
    BindScript(api);

    // These two open areas of their own, so they come last: an item native registered after them
    // would no longer fall under "Items".
    RegisterItemMotionBinding(api);
    RegisterItemBodyBinding(api);
}
