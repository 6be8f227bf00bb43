/*
 * Runs the life of a scene item around its engine item, its script, its collision item and its
 * body. `Setup` and `SetupScript` register it with the scene's worlds and lists, and `Reset`
 * brings all parts to the same placement. After that, `RunLogic` calls the script at a fixed rate
 * and `InterpolateLogicPose` smooths the result between those calls. Script calls may destroy the
 * item, so code that follows them checks `IsDestroyed`.
 */
#include "scene/item/managed_item.h"

#include "engine/engine.h"
#include "foundation/system/rand.h"
#include "scene/item/trigger.h"
#include "scene/scene.h"

namespace {

constexpr float min_logic_frequency = 0.1f;
/// A period far below one tick of the clock would be lost in rounding, and the updates would never catch up.
constexpr float max_logic_frequency = nEngine::ticks_per_second;

std::uint32_t next_serial = 1;

float* FindComponent(nItem::Channels& channels, nChannelType channel)
{
    // Must keep the order of the channel types from `ChannelXPos` to `ChannelZScl`, as the
    // difference is the index.
    float* const components[] = {&channels.position.x, &channels.position.y, &channels.position.z,
                                 &channels.rotation.x, &channels.rotation.y, &channels.rotation.z,
                                 &channels.scale.x,    &channels.scale.y,    &channels.scale.z};
    return channel >= ChannelXPos && channel <= ChannelZScl ? components[channel - ChannelXPos] : nullptr;
}

} // namespace

nMItem::nMItem(nScene& owner, ItemType kind)
    : script_unit(owner.GetScriptMaster()), body(owner.GetPhysicInterface()), collision(this, &body), scene(owner),
      item_type(kind), serial(next_serial++)
{
    // Body and collision item point back into this object, so it has to stay at its address.
    body.owner = this;
    body.collision_item = &collision;
    script_unit.SetInterfaceObject(this, SqSafePtrType::Item);
}

nMItem::~nMItem() = default;

void nMItem::Retire()
{
    life = Life::Destroyed;
    // Relies on an entry taking itself out of `trigger_entries` when deleted; otherwise the loop
    // would not end.
    while (!trigger_entries.empty())
        delete trigger_entries.back();
    motions.DeleteAll();

    // The object still exists here, but weak references to it, its base item and its shapes must
    // already read as gone.
    InvalidateWeakRefs();
    base_item->InvalidateWeakRefs();
    for (GColShape* shape : collision.GetShapes())
        shape->InvalidateWeakRefs();
}

void nMItem::Activate(bool on, bool descendants)
{
    const nEventScope running;
    // The item ends up in one queue and out of the other, so the last of several calls decides.
    scene.activation_queue.Assign(*this, on);
    scene.deactivation_queue.Assign(*this, !on);
    // The script hears of real changes only, and does so while `active` still holds the old value.
    if (on != active)
        script_unit.dispatcher->OnActivate(script_unit, on);
    active = on;

    if (!descendants)
        return;
    for (nMItem* item : scene.GetLinkedItems(*this, true))
        if (!item->IsDestroyed())
            item->Activate(on);
}

void nMItem::SetPriority(float value)
{
    priority = value;
    if (item_type == ItemTypeLight)
        nScene::SortItemListByPriority(scene.lights);
}

void nMItem::Setup()
{
    if (!collision.shapes.IsEmpty()) {
        collision.SynchronizeState(base_item->GetPosition(), &base_item->GetOrientationMatrix(),
                                   &base_item->GetScale());
        collision.Setup();
        scene.collision_world.AddItem(collision);
    }

    if (body.mode == TauItem::Mode::None) {
        // Makes a repeated `Setup` work after the mode was changed to `None`.
        scene.physics.RemoveItem(body, false);
        return;
    }
    const nItem::Channels pose = base_item->GetChannels();
    body.Reset(&pose.position, &pose.rotation);
    body.Setup();
    scene.physics.AddItem(body);
}

void nMItem::SetupScript()
{
    const nEventScope running;
    // An already open script is not set up a second time. The lists below are brought up to date
    // regardless, so that passes over them skip items without such a handler.
    if (!script_unit.IsOpen() && script_unit.OpenScriptUnit() && !IsDestroyed())
        script_unit.dispatcher->OnSetup(script_unit);
    scene.logic_items.Assign(*this, !script_unit.methods.on_logic_update.IsNull());
    scene.trigger_listeners.Assign(*this, !script_unit.methods.on_trigger.IsNull());
}

void nMItem::Reset()
{
    // The parent must count while the placement is read. Afterwards the link is ignored for items
    // with a physics body, whose placement comes from the simulation.
    base_item->link_ignored = false;
    const nVector position = base_item->GetMatrix().GetTranslation();
    const nVector rotation = base_item->GetRotation();
    collision.SynchronizeState(position, &base_item->GetOrientationMatrix(), &base_item->GetScale(), true);
    body.Reset(&position, &rotation);
    base_item->link_ignored = body.mode != TauItem::Mode::None;

    // Makes both logic poses equal, or the item would glide in from where it was before the reset.
    SetLogicTransformation(base_item->GetLocalMatrix());
    // A random start spreads the items' logic updates over the frames.
    logic_phase = nRand::FRand(GetLogicPeriod());
}

void nMItem::ResetScript()
{
    script_unit.dispatcher->OnReset(script_unit);
}

void nMItem::SetInitialTransformation()
{
    base_item->ComputeLocalMatrix();
    // The offset is divided out on the left although it was multiplied in on the right; scenes are placed to suit.
    initial_matrix = base_item->offset_matrix.GetInverse() * base_item->GetLocalMatrix();
}

void nMItem::ResetToInitialTransformation()
{
    if (initial_matrix)
        base_item->SnapshotTransformation(*initial_matrix, true);
}

void nMItem::EvaluateMItem()
{
    EvaluateMotion(*base_item, nEngine::GetDeltaClockf());
}

// Hands out pointers into the live channels of the base item, so writing through the property
// changes the item. Derived kinds handle their own channels and pass the rest on to this method.
bool nMItem::GetChannelProperty(nChannelType channel, nAnimableProperty& property)
{
    nItem::Channels& channels = base_item->GetChannels();
    if (channel == ChannelOrientation)
        property = &channels.orientation;
    else if (float* component = FindComponent(channels, channel))
        property = component;
    else
        return false;
    return true;
}

float nMItem::GetLogicPeriod() const
{
    // The clamp also prevents division by zero: a frequency of 0 becomes 0.1, a period of 10
    // seconds.
    return 1 / nMath::Clamp(script_logic_fq, min_logic_frequency, max_logic_frequency);
}

void nMItem::RunLogic(float dt)
{
    const nEventScope running;
    const float period = GetLogicPeriod();
    logic_phase -= dt;
    // Catches up after a long frame. With a period of 0.1, a phase of 0.03 and `dt` 0.25, the
    // phase drops to -0.22 and three updates bring it to 0.08, the time left until the next.
    while (logic_phase <= 0 && !IsDestroyed()) {
        logic_phase += period;
        older_logic_pose = newer_logic_pose;
        script_unit.dispatcher->OnLogicUpdate(script_unit, period);
        newer_logic_pose = base_item->GetLocalMatrix();
    }
}

void nMItem::InterpolateLogicPose()
{
    // The share of a period still to go, so the shown pose trails the logic: a phase of 0.08 at 10
    // updates per second gives 0.8, mostly the older pose. The lower bound is 0 here, so a
    // frequency of 0 shows the newest pose at once.
    const float lag = logic_phase * nMath::Clamp(script_logic_fq, 0, max_logic_frequency);
    base_item->SnapshotTransformation(nMatrix4::LerpAsOrthonormalBase(newer_logic_pose, older_logic_pose, lag), true);
}

void nMItem::SetLogicTransformation(const nMatrix4& local)
{
    older_logic_pose = newer_logic_pose = local;
}

bool nMItem::GetHierarchyExcludeFromRecord() const
{
    const nMItem* item = this;
    // Climbs from the item itself through its parents and stops at the first one excluded, so
    // excluding a parent covers all below it.
    while (item && !item->exclude_from_record)
        item = nScene::LocateManagedItem(item->base_item->GetLink());
    return item != nullptr;
}
