/*
 * Runs one frame of a scene. `nScene::Evaluate` applies the queued activations and deletions, then
 * `AdvanceFrame`, if there is a current camera, takes the items through physics, collision events,
 * triggers, commands, scripts, logic and their own evaluation. Poses are saved at the start,
 * because the velocities derived at the end come from the difference. Physics drives the items it
 * poses, and the others drive their collision shapes and bodies. `nTauScriptEvent::PhysicStep`
 * passes physics steps on to the scripts of the bodies' owners.
 */
#include "engine/engine.h"
#include "engine/item/camera.h"
#include "foundation/system/system.h"
#include "scene/item/item_prefetch.h"
#include "scene/item/trigger.h"
#include "scene/scene.h"

namespace {

/// In seconds. A long stall must not reach physics, logic and commands as one huge step.
constexpr float max_frame_time = 0.2f;

/// Whether physics gives the item its orientation as well as its position.
bool IsPosedByPhysics(const TauItem& body)
{
    // `EvaluateItem` must not write such an item's pose back into its body.
    return body.mode == TauItem::Mode::Rigid && !body.flags.Test(TauItem::Mobile);
}

/// Places the item between its body's last two states; `lead` is the weight of the earlier.
void FollowBody(nItem& item, const TauItem& body, float lead)
{
    // With a `lead` of 0.25, a body that went from 10 to 12 puts its item at 12 * 0.75 + 10 * 0.25
    // = 11.5.
    const float t = 1 - lead;
    item.SetPosition(body.position * t + body.previous.position * lead);
    // A mobile body decides the position only; the item keeps its own orientation.
    if (body.flags.Test(TauItem::Mobile))
        return;
    item.SetOrientationMethod(nItem::OrientationMethod::Quaternion);
    item.SetOrientationQuaternion(nQuaternion::Slerp(t, body.previous.orientation, body.orientation));
}

void MoveCollisionAndBodyTo(nMItem& item)
{
    nVector position;
    nVector scale;
    nMatrix3 rotation;
    item.GetBaseItem()->GetMatrix().Decompose(&position, &scale, &rotation);
    item.collision.SynchronizeState(position, &rotation, &scale);
    // The collision shape follows in any case, but a mobile body keeps its own state.
    if (item.body.flags.Test(TauItem::Mobile))
        return;
    item.body.position = position;
    item.body.orientation_matrix = rotation;
}

} // namespace

void nTauScriptEvent::PhysicStep(void* scene, bool solved)
{
    // Destroyed items are still looked at below, to ask whether they are destroyed, so their
    // memory must outlast the loop.
    const nEventScope running;
    // The events wake bodies and put them to sleep, so they go by a copy of both lists.
    std::vector<nMItem*> items = std::move(spare_items);
    // `spare_items` only saves allocations. It is moved out while in use, so a nested call would
    // start with a list of its own instead of changing this one.
    const Tau& physics = static_cast<nScene*>(scene)->GetPhysicInterface();
    for (const nLinkedList* list : {&physics.GetList(), &physics.GetSleepingList()})
        for (const TauItem* body : list->Each<TauItem>())
            items.push_back(static_cast<nMItem*>(body->owner));

    // Awake bodies were copied first, so the index tells which event is due: with 3 awake and 2
    // asleep, items 0 to 2 get "OnPhysicStep" and items 3 and 4 the sleeping one, even if an event
    // changes a body's state meanwhile.
    const std::size_t awake_count = physics.GetList().GetCount();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->IsDestroyed())
            continue;
        nManagerScriptUnit& unit = items[i]->script_unit;
        if (i < awake_count)
            unit.dispatcher->OnPhysicStep(unit, solved);
        else
            unit.dispatcher->OnPhysicSleepStep(unit);
    }
    items.clear();
    spare_items = std::move(items);
}

void nScene::Evaluate(unsigned flags)
{
    const nEventScope running;
    const nSystemScope area(Area::Scene3D);
    DropActivationQueue();
    // The queues are applied even if there is no camera and the frame goes no further.
    if (!deletion_hold)
        DropDeletionQueue();
    GetScriptMaster().event_call_count = 0;

    benchmarks.evaluate.Start();
    if (current_camera)
        AdvanceFrame(flags);
    benchmarks.evaluate.Stop();
}

void nScene::AdvanceFrame(unsigned flags)
{
    RememberPreviousPoses();
    if (flags & SceneEvaluateFlagScript)
        script_unit.dispatcher->OnUpdate(script_unit);
    // After a stall of 1.5 seconds the frame still advances by 0.2 only.
    const float dt = nMath::Clamp(nEngine::GetDeltaClockf(), 0, max_frame_time);

    benchmarks.physic.Start();
    if (flags & SceneEvaluateFlagPhysic)
        StepPhysics(dt);
    benchmarks.physic.Stop();
    if (flags & SceneEvaluateFlagCollision)
        SendCollisionEvents();
    if (flags & SceneEvaluateFlagTrigger)
        TestTriggers();

    // Commands, the AI world and the `Update` hooks run whatever the flags say.
    active_items.ForEach(nItemPrefetch::Commands, [dt](nMItem& item) { nACEManager::UpdateACEUnit(&item, dt); });
    if (flags & SceneEvaluateFlagScript) {
        SendUpdates();
        RunLogic(dt);
    }
    ai_world.Update();

    active_items.ForEach(nItemPrefetch::Hooks, [](nMItem& item) { item.Update(); });
    active_items.ForEach(nItemPrefetch::Evaluation, [&](nMItem& item) { EvaluateItem(item, flags); });
    // Only now have the items been evaluated, so overlaps are looked for where this frame leaves
    // them.
    if (flags & SceneEvaluateFlagCollision)
        SolveOverlaps();
    DeriveVelocities(dt);
}

void nScene::DropActivationQueue()
{
    // Keeps four things in step: the item's flag, the active list, and whether its body and its
    // collision shape are frozen.
    const auto apply = [this](nMItem& item, bool on) {
        item.active = on;
        active_items.Assign(item, on);
        physics.FreezeItem(item.body, !on);
        collision_world.FreezeItem(item.collision, !on);
    };
    for (nMItem* item : activation_queue) {
        // The item may have been moved while inactive, so its matrix is brought up to date before
        // its collision shape takes part again.
        item->GetBaseItem()->ComputeMatrix();
        item->logic_phase = 0;
        apply(*item, true);
    }
    // Applied second, so an item found in both queues ends up inactive.
    for (nMItem* item : deactivation_queue)
        apply(*item, false);
    activation_queue.Clear();
    deactivation_queue.Clear();
}

void nScene::RememberPreviousPoses()
{
    active_items.ForEach(nItemPrefetch::Pose,
                         [](nMItem& item) { item.GetBaseItem()->SetPreviousMatrix(item.GetBaseItem()->GetMatrix()); });
}

void nScene::StepPhysics(float dt)
{
    const float lead = physics.Update(dt);
    // Sleeping bodies are not in this list, so their items keep the pose they have.
    for (const TauItem* body : physics.GetList().Each<TauItem>())
        if (body->owner->isActive())
            FollowBody(*body->owner->GetBaseItem(), *body, lead);
}

void nScene::TestTriggers()
{
    for (nTrigger* trigger : GetTriggers()) {
        if (!trigger->isActive())
            continue;
        trigger->ReadyItemList();
        for (nMItem* item : trigger_listeners) {
            // Only the item's position counts, not its extent: a large item is inside once its own
            // origin is.
            if (!item->isActive() || !trigger->IsInside(item->GetBaseItem()->GetMatrix().GetTranslation()))
                continue;
            trigger->MarkItem(item);
            // Marking an item can lead to the trigger's own end, after which no more items are
            // tested.
            if (trigger->IsDestroyed())
                break;
        }
        trigger->PurgeItemList();
    }
}

void nScene::SendUpdates()
{
    benchmarks.script.Start();
    active_items.ForEach(nItemPrefetch::UpdateEvent,
                         [](nMItem& item) { item.script_unit.dispatcher->OnUpdate(item.script_unit); });
    benchmarks.script.Stop();
}

void nScene::RunLogic(float dt)
{
    benchmarks.logic_callback.Start();
    for (nMItem* item : logic_items)
        if (item->isActive())
            item->RunLogic(dt);
    // A second pass, so that no item's logic runs while some poses are already interpolated and
    // others are not. Items with a rigid body are left out, as their pose comes from
    // `StepPhysics`.
    for (nMItem* item : logic_items)
        if (item->isActive() && item->body.mode != TauItem::Mode::Rigid)
            item->InterpolateLogicPose();
    benchmarks.logic_callback.Stop();
}

void nScene::EvaluateItem(nMItem& item, unsigned flags)
{
    if (flags & SceneEvaluateFlagMotion)
        item.EvaluateMItem();
    if (flags & SceneEvaluateFlagItem) {
        // `AdvanceFrame` starts with a camera, but an event since then may have removed it.
        if (item.item_flags.Test(nMItem::ItemFlagBillboard) && current_camera)
            FaceCamera(*item.GetBaseItem());
        item.Evaluate();
    }
    // Last, so that collision gets the pose left by motion, billboard and `Evaluate`. An item
    // posed by physics is skipped, or its interpolated pose would overwrite the body's real one.
    // With physics switched off for the frame, even a rigid body follows its item.
    if ((flags & SceneEvaluateFlagCollision) && !((flags & SceneEvaluateFlagPhysic) && IsPosedByPhysics(item.body)))
        MoveCollisionAndBodyTo(item);
}

/// The item keeps its position, its scale and its roll, and its channels do not change.
void nScene::FaceCamera(nItem& item) const
{
    nVector position;
    nVector scale;
    item.GetMatrix().Decompose(&position, &scale, nullptr);
    const nMatrix3 axes =
        nMatrix3::FromMatrix4(current_camera->GetMatrix()) * nMatrix3::RotationMatrixZAxis(item.GetRotation().z);
    item.SnapshotTransformation(nMatrix4::TransformationMatrix(position, axes, scale), false, true);
}

/// Bodies that physics does not move thus bring the speed of their scripted or animated motion into collisions.
void nScene::DeriveVelocities(float dt)
{
    active_items.ForEach(nItemPrefetch::Velocity, [dt](nMItem& item) {
        if (item.body.mode != TauItem::Mode::None)
            return;
        nItem& base = *item.GetBaseItem();
        const nVector travel = base.GetMatrix().GetTranslation() - base.GetPreviousMatrix().GetTranslation();
        // A move of 0.5 in 0.1 seconds gives a speed of 5. A frame of no length gives zero instead
        // of a division by zero.
        item.body.linear_velocity = dt > 0 ? travel / dt : nVector();
    });
}
