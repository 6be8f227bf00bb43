/*
 * Runs short scripts against a small scene and compares the text of each result with an expected
 * string, which pins down how the item natives answer. The pairs given to Expect run in order on
 * one script state, so the globals, positions and playing motions left by one pair are the
 * starting point of the next. C++ code prepares items, lights and motions and hands them to the
 * script as globals. Frames(n) moves the scene on, and the timings here work out at 50 frames to a
 * second. The result "ended" stands where a call gives no value because its handle is dead or of
 * the wrong kind.
 */
#include "support/bindings/item_api_test.h"
#include "support/scene/motions.h"

namespace {

using ItemApi = ItemApiTest;

// Deletion is deferred: right after SceneDeleteObject the handle is still valid, and the Frames(1)
// in the second pair is what kills it. The later pairs depend on that frame having run. The dead
// handle then equals no_item, and its matrix acts as the identity, leaving (1, 2, 3) unchanged.
TEST_F(ItemApi, ADeletedItemGivesTheDefaultsOfANullOne)
{
    runner.Run(R"(local o = SceneAddObject(g_scene, "o"); i <- ObjectGetItem(o); SceneDeleteObject(g_scene, o))");
    Expect({
        {"ItemIsValid(i)", "true"},
        {"Frames(1); return [ItemIsValid(i), ItemCompare(i, no_item), ItemGetName(i), ItemGetType(i)]",
         "[false, true, 0x0: Item pointer is null., 0]"},
        {"[ItemGetAlpha(i), ItemGetRotationOrder(i), ItemGetScriptLogicFrequency(i), ItemMotionGetClockScale(i)]",
         "[-1, 4, -1, -1]"},
        {"[ItemIsInvisible(i), ItemIsCommandListDone(i), ItemIsMotionDone(i), ItemIsActive(i), ItemIsSleeping(i)]",
         "[true, true, true, false, false]"},
        {"[ItemGetTarget(i), ItemGetPhysicPosition(i), ItemGetMinMax(i).max, Vector(1, 2, 3) * ItemGetMatrix(i)]",
         "[(0, 0, 0, 1), (0, 0, 0, 1), (0, 0, 0, 1), (1, 2, 3, 1)]"},
        {"ItemGetScriptInstance(i)", "ended"},
        {"ItemCastToLight(i)", "ended"},
    });
    // The name is pasted into the call, so "Pivot" runs ItemGetPivot(i). These getters share the
    // default (-1, -1, -1), while the target and the physic position above fall back to the
    // origin.
    for (const std::string name :
         {"Position", "Scale", "Rotation", "Pivot", "WorldPosition", "PreviousWorldPosition", "TargetOffsetRotation"})
        EXPECT_EQ(runner.Eval("ItemGet" + name + "(i)"), "(-1, -1, -1, 1)") << name;
}

// A camera handle is not accepted where an item is wanted until it is cast. Casting to the wrong
// kind has two outcomes: the casts to light and camera end the script, while ItemCastToObject
// returns an invalid handle that can be tested.
TEST_F(ItemApi, HandlesChangeKindOnlyThroughCasts)
{
    SetGlobal(master, "light", scene.AddLight("light"));
    // The explicit template argument publishes the trigger as a plain item handle, so the item
    // natives take it without a cast.
    SetGlobal<nMItem*>(master, "trigger", scene.AddTrigger("trigger"));
    runner.Run("camera <- SceneGetCurrentCamera(g_scene); lamp <- LightGetItem(light)");
    Expect({
        {"ItemGetName(camera)", "ended"},
        {"ItemGetName(ItemDerivedCastToItem(camera))", "camera"},
        {"ItemIsValid(ItemDerivedCastToItem(g_scene))", "false"},
        {"[ItemGetType(CameraGetItem(camera)), ItemGetType(lamp), ItemGetType(trigger)]", "[1, 3, 4]"},
        {"[ObjectIsSame(ItemCastToLight(lamp), light), ObjectIsValid(ItemCastToObject(lamp))]", "[true, false]"},
        {"ObjectIsSame(ItemCastToCamera(CameraGetItem(camera)), camera)", "true"},
        {"ItemCastToCamera(lamp)", "ended"},
        {"ItemCastToLight(trigger)", "ended"},
        {"[ObjectIsSame(ItemGetScene(lamp), g_scene), GeometryIsValid(ItemGetGeometry(lamp))]", "[true, false]"},
        {R"(ItemSetName(lamp, "n" + 5); return ItemGetName(lamp))", "n5"},
    });
}

// The child sits at (0, 0, 1) under a parent scaled by 2, turned a quarter about Y and placed at x
// = 10. Scaling gives (0, 0, 2), the turn gives (2, 0, 0) and the move gives (12, 0, 0).
TEST_F(ItemApi, ALinkedItemIsPlacedThroughItsParent)
{
    runner.Run(R"(
        parent <- NewItem("parent"); child <- NewItem("child")
        ItemSetPosition(parent, Vector(10, 0, 0)); ItemSetRotation(parent, Vector(0, PI / 2, 0))
        ItemSetScale(parent, Flat(2, 2, 2)); ItemSetPosition(child, Flat(0, 0, 1)); ItemSetParent(child, parent))");
    // The snapshot converts a world matrix to the parent's space: x = 16 is 6 from the parent, and
    // 6 / 2 gives z = 3, with scale 1 / 2 = 0.5. Unlinking then keeps these local values, so (0,
    // 0, 3) becomes the world position.
    Expect({
        {"[ItemGetPosition(child), ItemGetScale(parent), ItemGetName(ItemGetParent(child))]",
         "[(0, 0, 1, 1), (2, 2, 2, 0), parent]"},
        {"Round(ItemGetWorldPosition(child))", "(12, 0, 0, 1)"},
        {"Round(Vector(0, 0, 1) * ItemGetRotationMatrix(child))", "(2, 0, 0, 1)"},
        {"[Round(Vector() * ItemGetLocalMatrix(child)), Round(Vector(14, 0, 0) * ItemGetInverseMatrix(child))]",
         "[(0, 0, 1, 1), (0, 0, 1, 1)]"},
        {"Frames(1); ItemSetPosition(child, Vector()); return Round(ItemGetPreviousWorldPosition(child))",
         "(12, 0, 0, 1)"},
        {R"(local mark = NewItem("mark"); ItemSetPosition(mark, Vector(16, 0, 0))
            ItemSnapshotMatrix(child, ItemGetMatrix(mark))
            return [Round(ItemGetPosition(child)), Round(ItemGetScale(child))])",
         "[(0, 0, 3, 1), (0.5, 0.5, 0.5, 1)]"},
        {"ItemSetLink(child, no_item); return [Round(ItemGetWorldPosition(child)), ItemIsValid(ItemGetParent(child))]",
         "[(0, 0, 3, 1), false]"},
    });
}

// A rotation counts only under its own orientation method, so the first quaternion call leaves
// Forward() at (0, 0, 1). A target overrides the method while set. Clearing it brings the
// quaternion's direction back, though the old target can still be read.
TEST_F(ItemApi, EachWayOfTurningAnItemTakesEffect)
{
    runner.Run(R"(i <- NewItem("i"); function Forward() { return Round(Vector(0, 0, 1) * ItemGetMatrix(i)) })");
    Expect({
        {"ItemSetRotationQuaternion(i, Vector(0, PI / 2, 0)); return Forward()", "(0, 0, 1, 1)"},
        {R"(ItemSetOrientationMethod(i, OrientationQuaternion); ItemSetRotationQuaternion(i, Vector(0, PI / 2, 0))
            return Forward())",
         "(1, 0, 0, 1)"},
        {"ItemSetTarget(i, Vector(-5, 0, 0)); return Forward()", "(-1, 0, 0, 1)"},
        {"ItemSetNoTarget(i); return [Forward(), ItemGetTarget(i)]", "[(1, 0, 0, 1), (-5, 0, 0, 1)]"},
        {R"(ItemSetOrientationMethod(i, OrientationMatrix)
            ItemSetRotationMatrix(i, ItemGetRotationMatrix(no_item)); ItemSetPivot(i, Flat(0, 3, 0))
            return [Forward(), ItemGetPivot(i)])",
         "[(0, 3, 1, 1), (0, 3, 0, 1)]"},
    });
}

// The items form the chain top, child, grandchild, with "other" unlinked as a control. The plain
// call runs before its hierarchy version, since the other order would hide whether the plain one
// reached the children.
TEST_F(ItemApi, OnlyTheHierarchyCallsReachDescendants)
{
    runner.Run(R"(
        all <- [NewItem("top"), NewItem("child"), NewItem("grandchild"), NewItem("other")]
        ItemSetLink(all[1], all[0]); ItemSetLink(all[2], all[1]))");
    Expect({
        {"ItemSetInvisible(all[0], true); return all.map(@(i) ItemIsInvisible(i))", "[true, false, false, false]"},
        {"ItemHierarchySetInvisible(all[0], true); return all.map(@(i) ItemIsInvisible(i))",
         "[true, true, true, false]"},
        {"ItemActivate(all[0], false); return all.map(@(i) ItemIsActive(i))", "[false, true, true, true]"},
        {"ItemActivateHierarchy(all[0], false); return all.map(@(i) ItemIsActive(i))", "[false, false, false, true]"},
    });
}

TEST_F(ItemApi, FlagsAlphaAndTimedCommands)
{
    AddItem("i");
    // Clearing one flag out of 32 set bits gives -2, so the billboard flag is bit 0. Setting
    // PhysicFlagNone leaves the ghost bit, because the call adds bits and does not replace them.
    // The alpha fade from 1 to 0 takes one second, so 25 frames reach 0.5, and resetting the list
    // leaves it there.
    Expect({
        {"ItemSetFlags(i, 0xFFFFFFFF, true); ItemSetFlags(i, ItemFlagBillboard, false); return ItemGetFlags(i)", "-2"},
        {"ItemPhysicSetFlag(i, PhysicFlagGhost); ItemPhysicSetFlag(i, PhysicFlagNone); return ItemPhysicGetFlag(i)",
         "8"},
        {"return [-2.0, 0.25, 1.5].map(function(a) { ItemSetAlpha(i, a); return ItemGetAlpha(i) })", "[0, 0.25, 1]"},
        {R"(ItemSetCommandList(i, "toalpha 1, 0;"); Frames(25)
            return [Round(ItemGetAlpha(i)), ItemIsCommandListDone(i)])",
         "[0.5, false]"},
        {"ItemResetCommandList(i); Frames(5); return [Round(ItemGetAlpha(i)), ItemIsCommandListDone(i)]",
         "[0.5, true]"},
    });
}

// Setting the script creates no instance; ItemSetupScript does. The second setup call has no
// effect, which is why the trace holds "setup" once. At 10 updates a second, 50 frames give 10
// ticks.
TEST_F(ItemApi, AScriptStartsWhenItIsSetUp)
{
    AddItem("i");
    files.Put("counter.nut", R"(class Counter {
        ticks = 0
        function OnSetup(item) { Trace("setup") }
        function OnLogicUpdate(item, period) { ++ticks }
    })");
    Expect({
        {R"(ItemSetScriptLogicFrequency(i, 10.0); ItemSetScript(i, "counter.nut", "Counter")
            return ItemGetScriptInstance(i))",
         "null"},
        {"ItemSetupScript(i); ItemSetupScript(i); Frames(50); return ItemGetScriptInstance(i).ticks", "10"},
    });
    EXPECT_EQ(TakeTrace(), "setup");
}

// The event deletes the scene's content while the native that raised it is still running, so the
// native must not touch its item after the call returns.
TEST_F(ItemApi, AnEventMayDestroyTheItemThatANativeWasGiven)
{
    ScriptApi(master.GetVM()).Function("DestroyAll", ".", "", [this] { scene.Delete(true); });
    SetScript(AddItem("a").script_unit, "function OnSetup(item) { DestroyAll() }");
    EXPECT_EQ(runner.Run("ItemSetupScript(a); return ItemIsValid(a)"), "false");

    // The linked child gives the hierarchy walk a further item to visit after OnActivate has
    // destroyed them both.
    SetScript(AddItem("b").script_unit, "function OnActivate(item, on) { DestroyAll() }");
    EXPECT_EQ(runner.Run(R"(ItemSetLink(NewItem("child"), b); ItemSetupScript(b); ItemActivateHierarchy(b, false)
                            return ItemIsValid(b))"),
              "false");
}

TEST_F(ItemApi, MotionsPlayInSlots)
{
    auto slide = std::make_unique<nMotion>("slide");
    // The value equals the time, x = t, so a position shows directly which motion time was
    // applied.
    AddLinearChannel(*slide, ChannelXPos, {{0, 0}, {10, 10}});
    AddItem("i").motions.Add(std::move(slide));
    AddItem("copy");
    // Slot 1 starts at 3 s with clock scale 2, so 25 frames add 0.5 × 2 and reach 4. The position
    // reads 3.96 because it is one 0.04 step behind the clock. On the copy, the scale 0.5 replaces
    // the slot's 2: 4 + 1 × 0.5 = 4.5. Pausing or stopping one item leaves the other's playback
    // alone.
    Expect({
        {R"(m <- ItemGetMotion(i, "slide")
            return [ObjectIsSame(m, ItemGetMotionFromIndex(i, 0)), ObjectIsValid(ItemGetMotionFromIndex(i, -1))])",
         "[true, false]"},
        {"foreach (slot in [-1, 4]) ItemSetMotion(i, slot, m, 0.0, 1.0, 0.0, 1.0); return ItemIsMotionPlaying(i)",
         "false"},
        {"[ItemMotionSlotGetTime(i, 7), ItemMotionSlotIsDone(i, -1), ItemMotionSlotGetClockScale(i, 4)]",
         "[-1, true, 0]"},
        {R"(ItemMotionSlotSet(i, 1, m, 0.0, 1.0, 3.0, 2.0); Frames(25)
            return [Round(ItemMotionSlotGetTime(i, 1)), Round(ItemGetPosition(i).x), ItemIsMotionDone(i)])",
         "[4, 3.96, false]"},
        {"ItemMotionSetPaused(i, true); Frames(5); return [ItemMotionGetPaused(i), Round(ItemMotionSlotGetTime(i, 1))]",
         "[true, 4]"},
        {R"(ItemReplicateItemMotion(copy, i); ItemMotionSetClockScale(copy, 0.5); Frames(50)
            return [ObjectIsSame(ItemMotionSlotGet(copy, 1), m), Round(ItemMotionSlotGetTime(copy, 1))])",
         "[true, 4.5]"},
        {"ItemMotionSlotStop(copy, 1); return [ItemMotionSlotIsPlaying(copy, 1), ItemMotionSlotIsPlaying(i, 1)]",
         "[false, true]"},
    });
}

} // namespace
