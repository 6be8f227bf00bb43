/*
 * Registers the natives by which a script handles several items as one. Apart from `GroupReset`,
 * each is an `nGroup` method handed over as it is, so a change to such a method's parameters or
 * result also changes what scripts call, and the string beside it has to follow.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "physics/dynamics/constraint.h"
#include "scene/group.h"
#include "scene/item/managed_item.h"

void RegisterGroupBinding(ScriptApi& api)
{
    api.BeginArea("Groups");
    api.Function("GroupSetup", ".u", "Enters the members' shapes and bodies into their worlds.", &nGroup::Setup);
    api.Function("GroupSetupScript", ".u", "Opens the members' scripts.", &nGroup::SetupScript);
    // `Reset` takes a flag, which is fixed to false here, so a script cannot ask for `OnReset`
    // through this call.
    api.Function("GroupReset", ".u", "Brings the members' shapes and bodies to where they are. Sends no `OnReset`.",
                 [](nGroup& group) { group.Reset(false); });
    api.Function("GroupGetItemList", ".u", "The members, in order of addition.", &nGroup::GetItems);
    api.Function("GroupGetRootItem", ".u", "The item that `GroupSetRootItem` chose.", &nGroup::GetRootItem);
    // Members that already have a parent keep it, so links inside the group survive.
    api.Function("GroupSetRootItem", ".uu", "Links the members without a parent to an item; `NullItem` frees them.",
                 &nGroup::SetRootItem);
    api.Function("GroupActivate", ".ub", "Activates or deactivates every member.", &nGroup::Activate);
    api.Function("GroupSetInvisible", ".ub", "Hides or shows every member.", &nGroup::SetInvisible);
    api.Function("GroupFindItem", ".us", "The member of that name.", &nGroup::FindItem);
    api.Function("GroupFindConstraint", ".us", "The group's constraint of that name.", &nGroup::FindConstraint);
    api.Function("GroupItemIsMember", ".uu", "Whether an item is in the group.", &nGroup::IsMember);
    api.Function("GroupOffsetMatrix", ".ux", "Moves the whole group by a matrix.", &nGroup::OffsetMatrix);
    api.Function("GroupSetMotion", ".usff", "Has the members play a motion: its name, seconds of fade, and weight.",
                 &nGroup::SetMotion);
    api.Function("GroupSetMotionClockScale", ".uf", "Sets the speed of the members' motions.",
                 &nGroup::SetMotionClockScale);
    // The last number differs in meaning from that of `GroupSetMotion`: 0.5 is a start time here
    // and a weight there.
    api.Function("GroupSetMotionFromIndex", ".uiff",
                 "Has the members play a motion: its index, seconds of fade, and start time.",
                 &nGroup::SetMotionFromIndex);
}
