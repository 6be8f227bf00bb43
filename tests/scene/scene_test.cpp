/*
 * Checks how a scene finds, links, sorts, copies and deletes its items, what setup does with
 * geometries, scripts and proxies, and how a group acts on its members. SetLink points a child at
 * its parent, and several cases build such a chain before they ask the scene or the group about
 * it. Results are compared as returned pointers, as lists of names in order, or as captured log
 * text. The order of calls is part of many cases: links, priorities and the tool mode are set
 * before the call whose effect is checked.
 */
#include "support/scene/scene_test.h"

#include "engine/geometry/geometry_octree.h"
#include "script/binder/script_api.h"
#include "support/engine/meshes.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/math_checks.h"

#include <limits>

namespace {

TEST_F(SceneTest, FindPrefersCamerasAndLooksOnlyOneLevelBelowAParent)
{
    nMObject* object = scene.AddObject("x");
    nMLight* light = scene.AddLight("x");
    nTrigger* trigger = scene.AddTrigger("top");
    EXPECT_EQ(scene.Find("x"), light);
    nMCamera* camera = scene.AddCamera("x");
    EXPECT_EQ(scene.Find("x"), camera);

    // The camera and the object, both named "x", now hang from the light. The search below a
    // parent gives the object, so the preference for cameras seen above does not carry over to it.
    camera->SetLink(light);
    object->SetLink(light);
    light->name = "middle";
    light->SetLink(trigger);
    EXPECT_EQ(scene.Find("x", light), object);
    const LogCapture log;
    scene.SetFilePath("level.nms");
    // The trigger's direct child is "middle"; both items named "x" sit one level further down, so
    // the search fails and logs the scene's path and the parent's name.
    EXPECT_FALSE(scene.Find("x", trigger));
    EXPECT_TRUE(log.Contains("No item named 'x' in scene 'level.nms'. (Being linked to 'top')\n"));

    nMItem* located = nullptr;
    EXPECT_EQ(scene.LocateItem(trigger, &located), nMItem::ItemTypeTrigger);
    EXPECT_EQ(located, trigger);
    EXPECT_FALSE(nScene::LocateManagedItem(trigger));
    EXPECT_EQ(nScene(engine, master).LocateItem(trigger), nMItem::ItemTypeNone);

    // The chain is now object, camera, light, trigger. A flag on the trigger at its top does not
    // count for the object, while one on the light does, two links up.
    object->SetLink(camera);
    trigger->exclude_from_record = true;
    EXPECT_FALSE(object->GetHierarchyExcludeFromRecord());
    light->exclude_from_record = true;
    EXPECT_TRUE(object->GetHierarchyExcludeFromRecord());
}

TEST_F(SceneTest, UnlinkingAnItemsChildrenLeavesItsOwnLinkAndTheirsBelow)
{
    nMLight* root = scene.AddLight("root");
    nMObject* parent = scene.AddObject("parent");
    nMObject* child = scene.AddObject("child");
    nMCamera* sibling = scene.AddCamera("sibling");
    nMObject* grandchild = scene.AddObject("grandchild");
    parent->SetLink(root);
    child->SetLink(parent);
    sibling->SetLink(parent);
    grandchild->SetLink(child);

    // Another scene on the same engine does not hold these items, so its call must leave their
    // links alone.
    nScene(engine, master).UnlinkItemChilds(*parent);
    EXPECT_EQ(child->GetLink(), parent);
    EXPECT_EQ(sibling->GetLink(), parent);

    scene.UnlinkItemChilds(*parent);
    EXPECT_EQ(parent->GetLink(), root);
    EXPECT_FALSE(child->GetLink());
    EXPECT_FALSE(sibling->GetLink());
    EXPECT_EQ(grandchild->GetLink(), child);
}

TEST_F(SceneTest, TheTriggerRayTakesTheFirstInListOrder)
{
    nTrigger* distant = scene.AddTrigger("distant");
    distant->SetPosition({10, 0, 0});
    distant->SetScale({4, 4, 4});
    nTrigger* close = scene.AddTrigger("close");
    close->SetPosition({3, 0, 0});

    nVector hit;
    // The scale of 4 puts the near face of `distant` at 10 - 4 / 2 = 8. It wins over the nearer
    // trigger because it was added first; a ray of length 5 ends before it and so reaches `close`.
    EXPECT_EQ(scene.RaytraceTriggerList({}, {1, 0, 0}, nScene::endless_ray, &hit), distant);
    EXPECT_TRUE(Near(hit, {8, 0, 0}));
    EXPECT_EQ(scene.RaytraceTriggerList({}, {1, 0, 0}, 5), close);
    EXPECT_FALSE(scene.RaytraceTriggerList({}, {1, 0, 0}, 2));
    EXPECT_FALSE(scene.RaytraceTriggerList({}, {-1, 0, 0}, nScene::endless_ray));
}

TEST_F(SceneTest, LightsAreSortedStablyAndDimOnesAreInactive)
{
    // Higher priorities come first, equal ones keep their order ("three" before "also"), and a
    // NaN, which compares false with everything, must end up last.
    const std::pair<const char*, float> lights[] = {
        {"one", 1}, {"nan", std::numeric_limits<float>::quiet_NaN()}, {"three", 3}, {"also", 3}, {"two", 2}};
    for (const auto& [name, priority] : lights)
        scene.AddLight(name, nLight::Type::Spot, priority);
    Start();
    EXPECT_EQ(Names(scene.GetLights()), "three also two one nan");
    nMLight* light = scene.Light("one");
    // Sorting starts from the present order, not the order of creation: "one" goes behind the two
    // lights that already have 3, though it was added before them.
    light->SetPriority(3);
    EXPECT_EQ(Names(scene.GetLights()), "three also one two nan");

    light->diffuse_intensity = 0.001f;
    EXPECT_FALSE(light->isActive());
    light->specular_intensity = 0.002f;
    EXPECT_TRUE(light->isActive());
}

TEST_F(SceneTest, ADuplicateSharesNameUidSettingsAndParent)
{
    nMObject* parent = scene.AddObject("parent");
    nMLight* source = scene.AddLight("lamp", nLight::Type::Spot, 7);
    source->range = 12;
    source->SetLink(parent);
    AddShape(*source, GColShape::Type::Cuboid, 5);

    auto* copy = dynamic_cast<nMLight*>(scene.DuplicateItem(source));
    ASSERT_TRUE(copy);
    EXPECT_EQ(Names(scene.GetLights()), "lamp lamp");
    EXPECT_EQ(copy->uid, source->uid);
    // Two items now have this uid and the lookup gives the source, so the copy cannot be reached
    // by its uid.
    EXPECT_EQ(scene.FindFromUid(copy->uid), source);
    EXPECT_EQ(copy->type, nLight::Type::Spot);
    EXPECT_EQ(copy->range, 12);
    EXPECT_EQ(copy->GetPriority(), 7);
    EXPECT_EQ(copy->collision.GetTotalMass(), 5);
    EXPECT_EQ(copy->GetLink(), parent);
    EXPECT_EQ(scene.AddTrigger("next")->uid, 3);
}

TEST_F(SceneTest, OnlyLargeUnsharedGeometriesGetOctrees)
{
    TestMesh large = GridMesh(64);
    nGeometry* at_limit = MakeGeometry(engine, large);
    // `at_limit` has to be made before this quad is added, as the extra quad is what takes the
    // later geometries over the limit.
    large.Append(QuadMesh());
    nGeometry* single = MakeGeometry(engine, large);
    nGeometry* shared = MakeGeometry(engine, large, "shared");
    nGeometry* unused = MakeGeometry(engine, large);
    // `shared` is listed twice and so has two users; `unused` has none.
    for (nGeometry* geometry : {at_limit, single, shared, shared})
        scene.AddObject("object", geometry);
    // These two proxies form a cycle, which Setup must get through without running forever. The
    // shadow proxy that points at its own geometry is cleared instead.
    at_limit->lod_proxy = shared;
    shared->lod_proxy = at_limit;
    unused->shadow_proxy = unused;

    const LogCapture log;
    scene.Setup(true, 1024);
    EXPECT_TRUE(single->octree);
    EXPECT_FALSE(at_limit->octree || shared->octree || unused->octree);
    EXPECT_TRUE(log.Contains("Geometry 'shared' should be optimized but will not be"));
    EXPECT_FALSE(unused->shadow_proxy);
}

TEST_F(SceneTest, TheEditorGetsNeitherScriptsNorProxies)
{
    nMObject* item = scene.AddObject("item");
    item->proxy.enabled = true;
    item->proxy.scene_file = "part.nms";
    SetScript(item->script_unit, "");
    // The mode has to be set before Start, which would otherwise open the script and expand the
    // proxy.
    nEngine::tool_mode = ToolEdit;
    Start();
    EXPECT_FALSE(item->script_unit.IsOpen() || item->proxy.expanded);
}

TEST_F(SceneTest, TheGlobalSceneIsTheLastOneNamed)
{
    ScriptApi(master.GetVM()).Function("SceneName", ".u", "", &nScene::GetName, IfNull("null"));
    {
        nScene other(engine, master);
        other.SetFilePath("other");
        other.SetAsScriptGlobalScene();
        EXPECT_EQ(runner.Eval("SceneName(g_scene) + g_clock_fq"), "other10000");
    }
    // The global does not fall back to the fixture's scene: once `other` is destroyed, the handle
    // is null and IfNull supplies the text.
    EXPECT_EQ(runner.Eval("SceneName(g_scene)"), "null");
}

// Gives each case a group of three objects. `group` must stay declared first, since members are
// initialised in order of declaration and the other three are added to it.
class GroupTest : public SceneTest {
protected:
    nGroup* group = scene.AddGroup("group");
    nMItem* a = group->Add(scene.AddObject("a"));
    nMItem* b = group->Add(scene.AddObject("b"));
    nMItem* c = group->Add(scene.AddObject("c"));
};

TEST_F(GroupTest, DuplicatesAreLegalUnlessRefused)
{
    EXPECT_FALSE(group->Add(a, true));
    // Appending a group to itself must copy just the members it had at the start, giving "a b c a
    // b c". Remove then takes out the first "a" alone.
    group->AppendGroup(*group);
    EXPECT_TRUE(group->Remove(a));
    EXPECT_EQ(Names(group->GetItems()), "b c a b c");
    // Unlike Remove, destroying an item drops each of its entries in the group.
    scene.DestroyItem(b);
    EXPECT_EQ(Names(group->GetItems()), "c a c");
    EXPECT_TRUE(group->Remove(a));
    EXPECT_FALSE(group->Remove(a) || group->IsMember(a) || group->FindItem("a"));

    // The group now holds "c" twice, which must still be deleted once. "a" survives because it was
    // removed before.
    scene.DeleteGroupAndMembers(group);
    EXPECT_FALSE(scene.Group("group"));
    Frames();
    EXPECT_EQ(Names(scene.GetItems()), "a");
}

TEST_F(GroupTest, RootsAndOffsetsLeaveOtherLinksAlone)
{
    nItem* outside = scene.AddObject("outside");
    c->GetBaseItem()->SetLink(outside);
    group->SetRootItem(a);
    EXPECT_EQ(b->GetBaseItem()->GetLink(), a->GetBaseItem());
    // The new root must lose its link to the old one, or `a` and `b` would be each other's parent.
    group->SetRootItem(b);
    EXPECT_EQ(a->GetBaseItem()->GetLink(), b->GetBaseItem());
    EXPECT_EQ(c->GetBaseItem()->GetLink(), outside);

    b->GetBaseItem()->SetPosition({1, 0, 0});
    // Only the root is moved, from 1 to 1 * 2 = 2 in x and to 5 in y, and `a` follows through its
    // link. Were `a` offset as well, its y would be 15.
    group->OffsetMatrix(nMatrix4::TranslationMatrix({0, 5, 0}) * nMatrix4::ScaleMatrix({2, 2, 2}));
    EXPECT_TRUE(Near(a->GetBaseItem()->GetMatrix().GetTranslation(), {2, 5, 0}));
    EXPECT_TRUE(Near(c->GetBaseItem()->GetMatrix(), nMatrix4()));

    group->SetRootItem(nullptr);
    EXPECT_FALSE(a->GetBaseItem()->GetLink() || group->GetRootItem());
}

TEST_F(GroupTest, MotionsStartOnTheMembersThatOwnThem)
{
    nMotion* walk = a->motions.Add(std::make_unique<nMotion>("walk"));
    nMotion* run = a->motions.Add(std::make_unique<nMotion>("run"));
    const nMotionSlot& slot = a->slots[0];

    // The third argument is the weight here, but the start time in SetMotionFromIndex below, which
    // leaves the weight at 1.
    group->SetMotion("run", 0.5f, 2);
    EXPECT_EQ(std::tuple(slot.motion.Get(), slot.fade_duration, slot.weight, slot.time), std::tuple(run, 0.5f, 2, 0));
    group->SetMotionFromIndex(0, 0.5f, 2);
    EXPECT_EQ(std::tuple(slot.motion.Get(), slot.fade_duration, slot.weight, slot.time), std::tuple(walk, 0.5f, 1, 2));
    EXPECT_FALSE(b->slots[0].motion);
    // The speed reaches slots without a motion too, even on `b`, which owns none.
    group->SetMotionClockScale(3);
    EXPECT_EQ(b->slots[3].speed, 3);
}

} // namespace
