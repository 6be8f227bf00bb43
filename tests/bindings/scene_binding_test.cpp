/*
 * Runs snippets of script against a game project and compares their printed results with expected
 * text, so the native functions are tested through the language that calls them. ProjectApi gives
 * scripts their helpers, and SceneApi adds a loaded level on top. The cases of one Expect list
 * share one script state and run in order: globals made with <- in one case, and the deletions and
 * settings it leaves behind, are what later cases start from. Reordering or dropping a case can
 * therefore break those after it. Effects that a script result does not show are read from the
 * project, the renderer or the log.
 */
#include "scene/item/managed_object.h"
#include "scene/scene.h"
#include "support/bindings/binding_test.h"
#include "support/bindings/bound_game.h"
#include "support/foundation/log_capture.h"

#include <gmock/gmock.h>

namespace {

/// Scripts have `Names(items)`, and `Heard()`, which gives the events named in `wanted` since it was last called.
class ProjectApi : public ConsoleTest, public BoundGame {
protected:
    ProjectApi()
    {
        // OnEvent keeps only the names found in `wanted`, which starts empty, so nothing is
        // recorded until a test fills it. Heard swaps in a new array before returning the old one,
        // so two calls in a row do not report the same event twice.
        runner.Run(R"(
            function Names(items) { return items.map(ItemGetName) }
            wanted <- []; heard <- []
            function OnEvent(name, handle) { if (::wanted.find(name) != null) ::heard.append(name) }
            function Heard() { local events = ::heard; ::heard = []; return events })");
    }

    // A script error that no case noticed still fails the test here.
    void TearDown() override { EXPECT_EQ(runner.GetErrors(), ""); }
    void Expect(std::initializer_list<ScriptCase> cases) { ExpectResults(runner, cases); }

    LogCapture log;
};

/// The level is loaded, as the script's `scene`, with its `ball`, `crate` and `props`.
class SceneApi : public ProjectApi {
protected:
    SceneApi()
    {
        // The <- operator creates slots that outlive this snippet, which is how later snippets can
        // use `scene`, `ball`, `crate` and `props`. A `local` would be gone when the snippet ends.
        runner.Run(R"(
            scene <- ProjectSceneGetInstance(ProjectInstantiateScene(g_project, "level.nms", 1))
            ball <- SceneFindItem(scene, "ball"); crate <- SceneFindItem(scene, "crate")
            props <- SceneFindGroup(scene, "props"))");
    }

    // Gives the same scene that scripts know as `scene`. The lookup result is dereferenced
    // unchecked, so call it only while level.nms is instantiated.
    nScene& Scene() const { return *project.FindSceneInstance("level.nms")->GetScene(); }
};

TEST_F(ProjectApi, SystemFunctions)
{
    // A sleep of 250 ms is a quarter of the clock frequency, and times 100 gives 25 at any
    // frequency; the sleep of -1 must add nothing. Draw reseeds first, so both calls yield the
    // same 20 numbers if the bound 6.9 is cut to 6. A number outside 0 to 5 is returned in place
    // of the list, which shows the culprit. A generator stuck at 0 or 1 would sum to at most 20,
    // hence the test for more.
    Expect({
        {R"([SystemCacheFile("red.tga"), SystemCacheFile("missing"), SystemGetLocale()])", "[true, null, EN]"},
        {"local t = SystemGetClock(); SystemSleep(250); SystemSleep(-1);"
         "return (SystemGetClock() - t) * 100 / SystemGetClockFrequency()",
         "25"},
        {"local Draw = function(n) { SystemSeedRand(7.5); return array(20, n).map(SystemRand) };"
         "local whole = Draw(6), cut = Draw(6.9), sum = 0;"
         "foreach (i, n in whole) { if (n != cut[i] || n < 0 || n > 5) return n; sum += n };"
         "return [sum > 20, SystemRand(0)]",
         "[true, 0]"},
    });
}

TEST_F(ProjectApi, ScenesAreLoadedActivatedAndUnloaded)
{
    // The level has type 0 and the menu type 1, and ProjectSceneSetGlobal leaves g_scene null for
    // the menu. Deactivating also sends OnActivateScene, and affects the level alone. Unloading
    // the level invalidates g_scene as well, since that was set to it just before.
    Expect({
        {R"([ProjectFindScene(g_project, "level.nms"), ProjectInstantiateScene(g_project, "a", 1)].map(ObjectIsValid))",
         "[false, false]"},
        {R"(level <- ProjectInstantiateScene(g_project, "level.nms", ProjectInstantiateLayerFront)
            menu <- ProjectInstantiateScene(g_project, "menu.nms", ProjectInstantiateLayerNone)
            return [ObjectIsSame(level, ProjectFindScene(g_project, "level.nms")), [level, menu].map(ProjectSceneGetType),
                    SceneGetName(ProjectSceneGetInstance(level)), UIGetInternalResolution(ProjectSceneGetInstance(menu))])",
         "[true, [0, 1], level.nms, (1280, 960, 0, 1)]"},
        {"[ProjectGetScriptInstance(g_project), ProjectSceneGetScriptInstance(level),"
         " ProjectSceneGetScriptInstance(menu)].map(@(instance) instance instanceof Reporter)",
         "[true, true, true]"},
        {R"(wanted = ["OnActivateScene"]; ProjectActivateScene(g_project, level, false)
            return [Heard(), ProjectIsSceneActive(g_project, level), ProjectSceneIsActive(g_project, menu)])",
         "[[OnActivateScene], false, true]"},
        {"g_scene = null; ProjectSceneSetGlobal(menu); local before = g_scene; ProjectSceneSetGlobal(level);"
         "return [before, SceneGetName(g_scene)]",
         "[null, level.nms]"},
        {"ProjectUnloadScene(g_project, level); return [ObjectIsValid(g_scene), ProjectSceneGetScriptInstance(level)]",
         "[false, 0]"},
    });
    // Comes from the first case, where instantiating the unknown scene gave an invalid handle and
    // no script error.
    EXPECT_TRUE(log.Contains("Scene 'a' does not exist in project."));
}

TEST_F(ProjectApi, TheProjectsEventsAboutASceneMayUnloadIt)
{
    // The new OnEvent captures `event` and unloads the level as soon as that event arrives, while
    // the project is still busy sending it. It replaces the recording handler, so Heard is of no
    // use in this test.
    runner.Run(R"(
        function UnloadOn(event) {
            ::level <- ProjectInstantiateScene(g_project, "level.nms", ProjectInstantiateLayerFront)
            ::OnEvent = function(name, handle) { if (name == event) ProjectUnloadScene(g_project, ::level) }
        })");
    for (const char* event : {"OnRenderScene", "OnActivateScene"}) {
        SCOPED_TRACE(event);
        runner.Run(std::string("UnloadOn(\"") + event + "\")");
        Frames(2);
        // Deactivating sends OnActivateScene, which the second pass waits for. In the first pass
        // the event comes from drawing the frames above, and this call gets the handle of a scene
        // that was told to unload.
        runner.Run("ProjectActivateScene(g_project, level, false)");
        Frames(1);
        // The script's handle and the project's own search by name must both report the scene
        // gone. The next pass instantiates level.nms again under the same name.
        EXPECT_EQ(runner.Eval(R"([ObjectIsValid(level), ObjectIsValid(ProjectFindScene(g_project, "level.nms"))])"),
                  "[false, false]");
    }
}

TEST_F(ProjectApi, LayersAreOrderedAndShifted)
{
    // The list runs from back to front, and a higher number lies further back: layer 2 comes
    // before layer 1. The menu is instantiated with 0 and so has no layer of its own, which leaves
    // just the two added here. Adding a layer with 0 gives an invalid handle.
    Expect({
        {R"(level <- ProjectInstantiateScene(g_project, "level.nms", 1)
            menu <- ProjectInstantiateScene(g_project, "menu.nms", 0)
            front <- ProjectAddLayer(g_project, menu, 1); back <- ProjectAddLayer(g_project, menu, 2)
            Order <- @() ProjectGetSceneLayerList(g_project, menu).map(@(l) ObjectIsSame(l, front) ? "front" : "back")
            return [ObjectIsValid(ProjectAddLayer(g_project, menu, 0)), Order(),
                    ObjectIsSame(ProjectLayerGetScene(front), menu)])",
         "[false, [back, front], true]"},
        {"ProjectLayerMoveToBack(g_project, front); return Order()", "[front, back]"},
        {"ProjectLayerMoveToFront(g_project, front); return Order()", "[back, front]"},
    });

    // The offset is given in units of the menu's internal resolution of 1280 by 960 and stored as
    // a fraction of it: 1280 / 1280 = 1 and -240 / 960 = -0.25. These land in elements 2 and 5 of
    // the matrix.
    runner.Run("ProjectSetAll2DLayerOffset(g_project, 1280, -240.0)");
    const nMatrix3& offset = project.FindSceneInstance("menu.nms")->GetScene2D()->offset;
    EXPECT_THAT(offset.m, testing::ElementsAre(1, 0, 1, 0, 1, -0.25f, 0, 0, 1));
    // The interface that belongs to a 3D scene is not shifted along with the 2D scenes.
    EXPECT_EQ(project.FindSceneInstance("level.nms")->GetScene()->GetUI().offset.m[2], 0);
}

TEST_F(SceneApi, AnExtraFrameIsShownWithoutSceneEvents)
{
    // OnRenderScene and OnRenderDone are wanted too, so their absence from the result shows that
    // they were not sent.
    EXPECT_EQ(runner.Run(R"(wanted = ["OnRender", "OnRenderScene", "OnRenderDone"]
                            ProjectRender(g_project); return Heard())"),
              "[OnRender]");
    // The fixture runs no frame of its own, so the one frame counted is that of ProjectRender.
    EXPECT_EQ(renderer.Count("ShowFrame"), 1);
    EXPECT_EQ(renderer.calls.back(), "Refresh");
}

TEST_F(ProjectApi, AScriptRunsASceneOfItsOwnUntilItLetsGo)
{
    // SceneRender sends OnRenderDone before OnRenderUI. In the second case two calls together send
    // one of each, since the flag holds back script events. In the last case the handler drops
    // `own` during OnRenderDone: the scene lasts until its rendering is over, OnRenderUI still
    // arrives, and then comes OnDelete. That g_scene is invalid afterwards shows that it does not
    // keep the scene alive.
    Expect({
        {R"(own <- ProjectNewScene(g_project); SceneSetScript(own, "reporter.nut", "Reporter"); SceneSetGlobal(own)
            wanted = ["OnSetup", "OnReset", "OnUpdate", "OnRenderDone", "OnRenderUI", "OnDelete"]
            SceneAddCamera(own, "eye"); SceneSetup(own); SceneReset(own); SceneUpdate(own); SceneRender(own, 1)
            return [Heard(), SceneGetScriptInstance(own) instanceof Reporter])",
         "[[OnSetup, OnReset, OnUpdate, OnRenderDone, OnRenderUI], true]"},
        {"SceneRender(own, SceneRenderFlagDisableScript); SceneRenderToQueue(own); return Heard()",
         "[OnRenderUI, OnRenderDone]"},
        {R"(local Report = OnEvent
            OnEvent = function(name, scene) { ::own = null; Report(name, scene) }
            SceneRender(g_scene, 1); return [Heard(), ObjectIsValid(g_scene)])",
         "[[OnRenderDone, OnRenderUI, OnDelete], false]"},
    });
    // Four renderings took place, and the number of clears matches the two that were given 1.
    EXPECT_EQ(renderer.clears.size(), 2u);
}

TEST_F(SceneApi, ItemsAreFoundCopiedAndLoadedIntoGroups)
{
    // A null parent makes SceneFindItemChild find the flag although it belongs to the crate, while
    // the children list of a null parent is empty. A copy keeps its name and parent, so names need
    // not be unique. Deleting the group takes its loaded items along at the next update, leaving
    // the 6 original items and the copied flag, 7 in all. The last load brings a second "pin", and
    // the group finds its own while the scene search gives another.
    Expect({
        {"Names(SceneGetItemList(scene))", "[camera, lamp, ball, crate, flag, zone]"},
        {R"([Names(SceneGetItemChildrenList(scene, crate)), SceneGetItemChildrenList(scene, NullItem),
             [crate, ball, NullItem].map(@(parent) ItemIsValid(SceneFindItemChild(scene, parent, "flag")))])",
         "[[flag], [], [true, false, true]]"},
        {R"(SceneDuplicateItem(scene, SceneFindItem(scene, "flag")); return Names(SceneGetItemChildrenList(scene, crate)))",
         "[flag, flag]"},
        {R"(more <- SceneFromNMLStoreGroup(scene, "level.nms", FlagLoadObject); return Names(GroupGetItemList(more)))",
         "[ball, crate, flag]"},
        {"SceneDeleteGroup(scene, more); SceneUpdate(scene); return [ObjectIsValid(more), "
         "SceneGetItemList(scene).len()]",
         "[false, 7]"},
        {R"(local all = SceneFromFileStoreGroup(scene, "level.nms", 0xFFFFFFFF), pin = GroupFindConstraint(all, "pin")
            return [ObjectIsValid(pin), ObjectIsSame(pin, SceneFindConstraint(scene, "pin"))])",
         "[true, false]"},
        {R"([SceneFromFile(scene, "none"), ObjectIsValid(SceneFindGroup(scene, "none"))])", "[false, false]"},
    });
    EXPECT_TRUE(log.Contains("group 'none' not found in scene 'level.nms'."));
}

TEST_F(SceneApi, DeletionsWaitForAnUpdateOfTheOwnerExceptThoseOfLights)
{
    // A scene refuses to delete an item that it does not own, so the ball outlives both updates.
    // With the deletion queue enabled, deletions are held back even from a flush and an update;
    // the first update after disabling it carries them out. Lights go at once, without an update.
    // Deleting the content empties the scene but leaves its script instance.
    Expect({
        {R"(local other = ProjectNewScene(g_project)
            SceneDeleteItem(other, ball); SceneUpdate(other); SceneUpdate(scene); return ItemIsValid(ball))",
         "true"},
        {"SceneEnableItemDeletionQueue(scene, true); SceneDeleteItem(scene, ball); SceneFlushDeletionQueue(scene);"
         "SceneUpdate(scene); return ItemIsValid(ball)",
         "true"},
        {"SceneEnableItemDeletionQueue(scene, false); SceneUpdate(scene); return ItemIsValid(ball)", "false"},
        {R"(wanted = ["OnDelete"]; added <- SceneAddLight(scene, "added"); SceneDeleteLight(scene, "lamp")
            return [Heard(), ObjectIsValid(added)])",
         "[[OnDelete], true]"},
        {"SceneDeleteAllLights(scene); return Names(SceneGetItemList(scene))", "[camera, crate, flag, zone]"},
        {"SceneDeleteContent(scene); return [SceneGetItemList(scene), SceneGetScriptInstance(scene) != null]",
         "[[], true]"},
    });
    // Only the first case used the wrong owner; the later deletion of the same ball must not
    // repeat the message.
    EXPECT_EQ(log.Count("Deleting item 'ball' (uid=2) using the wrong owner scene '' (current owner is scene "
                        "'level.nms')."),
              1);
}

/// What the lamp does in its first update, after it has queued its own deletion.
class LightDeletionApi : public SceneApi, public testing::WithParamInterface<const char*> {};

TEST_P(LightDeletionApi, ALightDeletedDuringItsOwnEventGoesOnce)
{
    // The lamp is first queued for deletion and then deleted directly by the parameter, all inside
    // its own OnUpdate. OnDelete arrives while that handler is still running, so it is counted
    // before the line that returns early. `acted` is set before the deletions to keep the handler
    // from repeating them. The parameter has no semicolon: the line break that opens the next
    // literal ends its statement.
    runner.Run(std::string(R"(
        lamp <- SceneFindItem(scene, "lamp"); acted <- false; found <- null; deletions <- 0
        OnEvent = function(name, handle) {
            if (name == "OnDelete" && ObjectIsSame(handle, lamp)) ++deletions
            if (name != "OnUpdate" || acted || !ObjectIsSame(handle, lamp)) return
            acted = true; SceneDeleteItem(scene, lamp); )") +
               GetParam() + R"(
            found = [ItemIsValid(SceneFindItem(scene, "lamp")), ItemIsValid(handle)]
        })");
    // The extra frames give the queued deletion its chance to run after the direct one, which
    // would raise `deletions` to 2 if the lamp were still in the queue.
    Frames(3);
    EXPECT_EQ(runner.Eval("[acted, found, deletions, ItemIsValid(lamp)]"), "[true, [false, false], 1, false]");
}

// Each parameter is script text. The three ways differ in reach: one light by name, all lights, or
// everything in the scene.
INSTANTIATE_TEST_SUITE_P(Deletions, LightDeletionApi,
                         testing::Values(R"(SceneDeleteLight(scene, "lamp"))", "SceneDeleteAllLights(scene)",
                                         "SceneDeleteContent(scene)"));

TEST_F(SceneApi, SettingsAreKeptUnlessTheyAreSenseless)
{
    // Turning fog off still stores the colour, but the distances read as 0 whatever was passed. A
    // Vector made from three numbers has 1 as its fourth. Frequencies of 0 and below are ignored,
    // so 120 remains.
    Expect({
        {"Fog <- @() [SceneGetFogColor(scene), SceneGetFogNear(scene), SceneGetFogFar(scene)];"
         "SceneSetFog(scene, true, Vector(1, 0, 0, 0.5), 1.0, 50.0); return Fog()",
         "[(1, 0, 0, 0.5), 1, 50]"},
        {"SceneSetFog(scene, false, Vector(0, 1, 0), 1.0, 50.0); return Fog()", "[(0, 1, 0, 1), 0, 0]"},
        {"foreach (f in [120.0, 0.0, -5.0]) SceneSetPhysicFrequency(scene, f); return SceneGetPhysicFrequency(scene)",
         "120"},
    });
    // The two counts differ so that a mix-up of the solvers would show, and the negative values
    // must leave both untouched.
    runner.Run(R"(
        SceneSetPhysicContactSolverIteration(scene, 3); SceneSetPhysicConstraintSolverIteration(scene, 5)
        SceneSetPhysicContactSolverIteration(scene, -1); SceneSetPhysicConstraintSolverIteration(scene, -1))");
    EXPECT_EQ(Scene().GetPhysicInterface().GetContactIteration(), 3);
    EXPECT_EQ(Scene().GetPhysicInterface().GetConstraintIteration(), 5);
}

TEST_F(SceneApi, RaysHaveAStartAndADirection)
{
    // The ray starts at x = 2 and meets the ball at x = 9, so the distance is 7, and the normal of
    // -1 faces back along the ray. Limited to cuboids, it passes the ball and reaches the crate. A
    // miss gives a table with `hit` alone, so scripts must test it before reading other fields.
    // For triggers a length of -1 means no limit: the zone is found within 20 but not within 5.
    Expect({
        {"Cast <- @(mask, kinds) SceneCollisionRaytrace(scene, Vector(2, 0, 0), Vector(1, 0, 0), mask, kinds);"
         "local r = Cast(0xFFFFFFFF, CollisionTraceAll);"
         "return [r.hit, r.d, r.p.x, r.n.x, ItemGetName(r.item), ObjectIsSame(ShapeGetItem(r.shape), ball),"
         "        ObjectIsValid(r.material)]",
         "[true, 7, 9, -1, ball, true, false]"},
        {"ItemGetName(Cast(-1, CollisionTraceCuboid).item)", "crate"},
        {"[Cast(2, -1).hit, Cast(2, -1).len()]", "[false, 1]"},
        {"[-1, 20, 5].map(@(length) ItemIsValid(SceneRaytraceTriggerList(scene, Vector(), Vector(1, 0, 0), length)))",
         "[true, true, false]"},
    });
}

TEST_F(SceneApi, ARecordIsReplayed)
{
    EXPECT_EQ(runner.Run("record <- SceneRecordNew(); return SceneRecordMemoryFootPrint(record)"), "24");
    for (int second = 1; second <= 3; ++second) {
        // The test sets the clock itself, so the samples lie at exactly 1, 2 and 3 seconds, with
        // the crate at x = 10, 20 and 30.
        nEngine::gtick = second * nEngine::ticks_per_second;
        Scene().Object("crate")->SetPosition({10.0f * second, 0, 0});
        runner.Run("SceneUpdate(scene); SceneRecordSnapshot(scene, record)");
    }
    // The duration runs from the first sample to the last, 3 - 1 = 2. Replay times are those of
    // the clock, not counted from the start of the record: 1.5 lies halfway between the samples at
    // 1 and 2 seconds, giving x = 15. Ending the replay restores the crate to 30. Dropping what is
    // older than 1.5 removes one sample and leaves 3 - 2 = 1 second.
    Expect({
        {"[SceneRecordGetDuration(record), SceneRecordMemoryFootPrint(record) == 24 + 3 * (40 + 4096)]", "[2, true]"},
        {"SceneRecordFinalize(scene, record); SceneRecordStartReplay(scene, record);"
         "SceneRecordReplay(scene, record, 1.5); return ItemGetWorldPosition(crate).x",
         "15"},
        {"SceneRecordEndReplay(scene, record); return ItemGetWorldPosition(crate).x", "30"},
        {"[SceneRecordDropOlderSamples(record, 1.5), SceneRecordGetDuration(record)]", "[1, 1]"},
    });
}

TEST_F(SceneApi, AGroupActsOnItsMembers)
{
    // OnReset is wanted but not heard, so GroupReset does not send it, whereas OnActivate comes
    // once for the ball and once for the crate. The root item becomes the parent of the members
    // until a null root detaches them. The same last two numbers act differently in the motion
    // calls: started by name the motion is at time 0, started by index it is at 1.
    Expect({
        {R"([GroupItemIsMember(props, ball), GroupItemIsMember(props, NullItem), ItemIsValid(GroupFindItem(props, "flag"))])",
         "[true, false, false]"},
        {R"(wanted = ["OnReset", "OnActivate"]; GroupReset(props); GroupActivate(props, false); return Heard())",
         "[OnActivate, OnActivate]"},
        {"local up = Matrix4(); up.SetRow(3, Vector(0, 3, 0)); GroupOffsetMatrix(props, up); return "
         "ItemGetPosition(ball)",
         "(10, 3, 0, 1)"},
        {R"(GroupSetRootItem(props, SceneFindItem(scene, "lamp")); return Names([GroupGetRootItem(props), ItemGetParent(ball)]))",
         "[lamp, lamp]"},
        {"GroupSetRootItem(props, NullItem); return ItemIsValid(ItemGetParent(ball))", "false"},
        {R"(GroupSetMotion(props, "slide", 0.2, 1.0); return [ItemIsMotionPlaying(crate), ItemMotionSlotGetTime(crate, 0)])",
         "[true, 0]"},
        {"ItemStopMotion(crate); GroupSetMotionFromIndex(props, 0, 0.2, 1.0); return ItemMotionSlotGetTime(crate, 0)",
         "1"},
    });
}

TEST_F(SceneApi, PathsLoopAndFindTheirNearestPoint)
{
    // A motion with nothing but a name, to see what a path without any points answers.
    files.Put("stub.nms", R"(<NML=1.0><Scene=<Motions=<Motion=<Id="stub">>>>)");
    // The road moves 4 units a second along x and repeats after 2 seconds: time 3.5 becomes 1.5
    // and gives x = 6, and time 3 becomes 1 and gives 4. The point nearest to (2, 5, 0) is x = 2,
    // reached at 0.5. The closest time is -1 for a path without points but 0 for a null path.
    Expect({
        {R"(road <- SceneAIPathFind(scene, "road"); local motion = AIPathGetMotion(road)
            return [MotionGetName(motion), MotionGetLength(motion), MotionEvaluatePosition(motion, 3.5)])",
         "[road, 2, (6, 0, 0, 1)]"},
        {"[AIPathGetPosition(road, 3), AIPathGetClosestPoint(road, Vector(2, 5, 0)), AIPathGetClosestTime(road, "
         "Vector(2, 5, 0))]",
         "[(4, 0, 0, 1), (2, 0, 0, 1), 0.5]"},
        {R"(SceneLoadAIPath(scene, "stub.nms"); local stub = SceneFindAIPath(scene, "stub"), v = Vector(1, 2, 3)
            return [AIPathGetClosestTime(stub, v), AIPathGetClosestPosition(stub, v), AIPathGetClosestTime(NullPath, v)])",
         "[-1, (0, 0, 0, 1), 0]"},
    });
}

TEST_F(ProjectApi, BackgroundLoadsEndAtOnce)
{
    // The handles count as done although they are not valid objects, so a script that polls them
    // stops at once. No frame runs before the second case, which finds the geometry, the six items
    // and the picture already there.
    Expect({
        {R"(own <- ProjectNewScene(g_project)
            local loads = [EngineLoadGeometryThreaded(g_engine, "box.nmg"), SceneFromNMLThreaded(own, "level.nms"),
                           WindowSystemLoadBitmapThreaded(SceneGetUI(own), "red.tga")]
            return loads.map(@(load) LoadThreadIsDone(load) && !ObjectIsValid(load)))",
         "[true, true, true]"},
        {R"([EngineGetManagerGeometryList(g_engine).len(), SceneGetItemList(own).len(), EngineUnloadPicture(g_engine, "red.tga")])",
         "[1, 6, true]"},
    });
}

} // namespace
