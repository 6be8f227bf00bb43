/*
 * Checks how scenes are read from and written to NML files. Most tests put a small file into the
 * test file system, load it through the scene and then compare items, UIDs, links, groups, skins
 * and constraints, or the messages logged on the way. References in a file use the UIDs of that
 * file, so a load has to translate them to the UIDs its items receive in the scene. Proxies, items
 * that stand for another scene file, are expanded later by Setup and not by the load.
 */
#include "support/engine/meshes.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/math_checks.h"
#include "support/foundation/nml_text.h"
#include "support/scene/scene_test.h"

namespace {

const std::string identity = "<BindMatrix=<R0=<X=1.0><Y=0.0><Z=0.0><W=0.0>><R1=<X=0.0><Y=1.0><Z=0.0><W=0.0>>"
                             "<R2=<X=0.0><Y=0.0><Z=1.0><W=0.0>><R3=<X=0.0><Y=0.0><Z=0.0><W=1.0>>>";

// Both arguments are UIDs as written in the file, not those the items get in the scene.
std::string Link(int child, int parent)
{
    return "<Link=<Item=" + std::to_string(child) + "><Link=" + std::to_string(parent) + ">>";
}

// The result goes among an item's own tags; `more` follows as further tags beside the path, not
// inside it.
std::string Proxy(const std::string& path, const std::string& more = {})
{
    return "<Proxy><ProxyScene=\"" + path + "\">" + more;
}

// Lists the UIDs in scene order, each followed by a space, so the order of creation is compared as
// well.
std::string Uids(const nScene& scene)
{
    std::string text;
    for (const nMItem* item : scene.GetItems())
        text += std::to_string(item->uid) + " ";
    return text;
}

class SceneFileTest : public SceneTest {
protected:
    /// Five items, linked in a chain through a trigger, with a skin, a group and a constraint.
    SceneFileTest()
    {
        // The geometry carries the name used by the "body" item below, so the load can find it in
        // the engine; no file of that name is put here.
        nGeometry* skinned = MakeGeometry(engine, BoxMesh(), "skinned.nmg");
        skinned->file_name = skinned->name;
        skinned->bone_ids = {"bone"};
        // Every vertex hangs with its full weight on bone 0.
        skinned->skin_weights.assign(skinned->vertices.size(), {{1, 0, 0, 0}, {}});
        skinned->Setup();

        // The x positions are distinct powers of two, so the sum along a chain of links shows
        // which links are in place.
        const std::string items = ItemText("MCamera", "eye", 0, 1) + ItemText("MObject", "bone", 4, 2) +
                                  ItemText("MObject", "body", 1, 4, "", "<Geometry=\"skinned.nmg\">") +
                                  ItemText("MLight", "lamp", 2, 8) + ItemText("Trigger", "zone", 3, 16);
        // The links run from lamp to zone, bone, body and eye (2, 3, 4, 1, 0). The skin and the
        // constraint name items by the same file UIDs.
        const std::string sections =
            "<Links=" + Link(2, 3) + Link(3, 4) + Link(4, 1) + Link(1, 0) + ">" +
            "<Skins=<Skin=<UId=1><Bone=<Index=0><UId=4>" + identity + ">>>" +
            R"(<Groups=<Group=<Id="pair"><Item=2><Item=1>>> <Globals=<FogFar=50><FogEnable=0>> <CurrentCamera="eye">
               <Shader=<Include="effects.nsl">>
               <Tau=<DistanceConstraint=<Constraint=<Id="rope"><Anchor=4><Target=1>>>>)";
        PutScene("level.nms", items, sections);
    }

    // A failed load is reported but does not stop the test, and then the result is null.
    nGroup* LoadGroup(const char* path, unsigned flags = FlagLoadAll, int proxy_level = 0)
    {
        nGroup* group = nullptr;
        EXPECT_TRUE(scene.FromMetaFileStoreGroup(path, &group, flags, proxy_level));
        return group;
    }

    LogCapture log;
};

TEST_F(SceneFileTest, ASecondLoadConnectsItsOwnCopies)
{
    ASSERT_TRUE(scene.FromMetaFile("level.nms"));
    nGroup* copies = LoadGroup("level.nms");
    // The second load adds 5, one more than the highest UID in use, to each UID of the file: 0 4 1
    // 2 3 becomes 5 9 6 7 8. The next free UID is then 10.
    EXPECT_EQ(Uids(scene), "0 4 1 2 3 5 9 6 7 8 ");
    EXPECT_EQ(scene.AddObject("next")->uid, 10);
    // The plain load makes no group of its own; the other one adds a group named after the path
    // ahead of the copied "pair".
    EXPECT_EQ(Names(scene.GetGroups()), "pair level.nms pair");
    EXPECT_EQ(Names(copies->GetItems()), "eye bone body lamp zone");
    EXPECT_EQ(scene.GetName(), "level.nms");
    EXPECT_EQ(scene.fog_far, 50);
    EXPECT_TRUE(log.Contains("Group 'level.nms': 5 item(s), 1 constraint(s)."));

    auto* body = static_cast<nMObject*>(copies->FindItem("body"));
    nMItem* bone = copies->FindItem("bone");
    EXPECT_EQ(bone->GetBaseItem()->GetLink(), body);
    EXPECT_EQ(body->GetBones().GetItem(0), bone->GetBaseItem());
    // The lamp's place includes the whole chain, 8 + 16 + 2 + 4 + 1 = 31. A link to the first set
    // of items would not show here, which is why the links are also compared by pointer.
    EXPECT_EQ(copies->FindItem("lamp")->GetBaseItem()->GetStoredPosition().x, 31);
    EXPECT_EQ(copies->FindConstraint("rope")->GetAnchor(), &bone->body);
    EXPECT_TRUE(scene.IsBoneHint(bone));
    EXPECT_FALSE(scene.IsBoneHint(body));

    // Destroying the bone must clear its slot in the skin. The constraint outlives its anchor here
    // and leaves the group once the target is destroyed too.
    scene.DestroyItem(bone);
    EXPECT_FALSE(body->GetBones().GetItem(0));
    EXPECT_TRUE(copies->FindConstraint("rope"));
    scene.DestroyItem(body);
    EXPECT_TRUE(copies->GetConstraints().empty());
}

TEST_F(SceneFileTest, WhatIsWrittenReadsBackTheSame)
{
    scene.FromMetaFile("level.nms");
    // Turning an item in the middle of the chain makes the matrices compared below depend on
    // rotation and links, not just on offsets.
    scene.Object("bone")->SetRotation({0.5f, 1, 0});
    EXPECT_EQ(ChildNames(*WrittenTag(scene)),
              "Shader Items Links Skins Paths Groups Globals CurrentCamera GCollide Tau");
    ASSERT_TRUE(scene.ToMetaFile("saved.nms"));

    nScene copy(engine, master);
    ASSERT_TRUE(copy.FromMetaFile("saved.nms"));
    // An empty scene has no UIDs to avoid, so the copy keeps those of the file.
    EXPECT_EQ(Uids(copy), Uids(scene));
    for (const nMItem* item : scene.GetItems())
        EXPECT_TRUE(Near(copy.FindFromUid(item->uid)->GetBaseItem()->GetMatrix(), item->GetBaseItem()->GetMatrix()));
    EXPECT_EQ(copy.Object("body")->GetBones().GetItem(0), copy.Object("bone"));
    EXPECT_EQ(Names(copy.Group("pair")->GetItems()), "lamp body");
    EXPECT_EQ(copy.GetPhysicInterface().GetConstraints().GetCount(), 1);
    EXPECT_EQ(copy.fog_far, 50);

    nMetaFile file;
    nGroup* group = scene.Group("pair");
    group->Add(scene.Trigger("zone"));
    const auto part = scene.AsMetaTag(file, group, FlagLoadAll);
    // Writing a group leaves out the sections that concern the whole scene. A link is kept only
    // when both ends are in the group, so of the four just lamp to zone remains. The body's skin
    // is written without its bone, which is outside. The items come in scene order, not in the
    // order they joined the group.
    EXPECT_EQ(ChildNames(*part), "Shader Items Links Skins Paths");
    EXPECT_EQ(ChildNames(*part->GetTag("Items;")), "MObject MLight Trigger");
    EXPECT_EQ(Describe(*part->GetTag("Links;")), "<Links=" + Link(2, 3) + ">");
    EXPECT_EQ(Describe(*part->GetTag("Skins;")), "<Skins=<Skin=<UId=1>>>");
}

TEST_F(SceneFileTest, ShadersLoadIntoTheRendererThatAsksForLightsOrElseTheCurrentOne)
{
    files.Put("effects.nsl", R"(<NML=1.0><Default=<Shader=<Name="glow"><Vertex="v"><Pixel="p">>>)");
    RecordingRenderer asking(engine, false);
    for (RecordingRenderer* device : {&renderer, &asking})
        device->has_shaders = true;

    scene.FromMetaFile("level.nms");
    EXPECT_EQ(renderer.GetShaderList().GetCount(), 1);
    scene.RegisterAsPropertyCallback(asking);
    scene.FromMetaFile("level.nms");
    EXPECT_EQ(asking.GetShaderList().GetCount(), 1);
    // Each load adds its include to the scene's list, so loading the same file twice writes the
    // entry twice.
    EXPECT_EQ(Describe(*WrittenTag(scene)->GetTag("Shader;")),
              R"(<Shader=<Include="effects.nsl"><Include="effects.nsl">>)");
}

TEST_F(SceneFileTest, AnItemKeepsEveryFieldOfItsTag)
{
    const std::string fields = R"(<Id="a"><UId=0><Proxy><ProxyScene="p"><ProxyGroup="g"><ProxyFlag=-1>)"
                               R"(<ProxyRootParamTo="r"><Active><Billboard><SolveOverlap><Ghost>)";
    Load("<MObject=<MItem=" + fields + "<Priority=2><ScriptLogicFq=30><Odd>><SkinMotion=<HierarchyMotion=<Count=0>>>>" +
         R"(<MObject=<MItem=<Id="dormant"><UId=1>>>)");
    const auto written = WrittenTag(*scene.Object("a"));
    EXPECT_EQ(ChildNames(*written), "MItem Object SkinMotion");
    // The fields come back in the order given, with numbers such as 2 written as 2.0. The unknown
    // tag is logged and not kept.
    EXPECT_TRUE(Describe(*written).starts_with("<MObject=<MItem=" + fields + "<Priority=2.0><ScriptLogicFq=30.0>"))
        << Describe(*written);
    EXPECT_TRUE(log.Contains("Unknown tag 'Odd' in <MItem>."));

    // An item without an <Active> tag has its flag off, yet the list of active items still names
    // it at this point, so the two must not be taken for the same thing.
    EXPECT_FALSE(scene.Object("dormant")->isActive());
    EXPECT_EQ(Names(scene.GetActiveItems()), "a dormant");
}

TEST_F(SceneFileTest, FlagsAndToolModeSelectWhatIsRead)
{
    EXPECT_EQ(Names(LoadGroup("level.nms", FlagLoadObject)->GetItems()), "bone body");
    // Of the four links only bone to body has both ends among the objects; the other three involve
    // the lamp, the zone or the camera.
    EXPECT_EQ(log.Count("Link item masked out during import."), 3);
    EXPECT_EQ(scene.Object("bone")->GetLink(), scene.Object("body"));
    EXPECT_EQ(scene.fog_far, 0);
    EXPECT_TRUE(scene.GetPhysicInterface().GetConstraints().IsEmpty());
    scene.visualisation_scale = 2;
    // Flags of 0 still read the globals, and a null group pointer is accepted. The scale, which
    // the file does not mention, returns to 1 instead of keeping the 2 set above.
    scene.FromMetaFileStoreGroup("level.nms", nullptr, 0);
    EXPECT_EQ(scene.fog_far, 50);
    EXPECT_EQ(scene.visualisation_scale, 1);

    PutScene("tool.nms", ItemText("MObject", "gizmo", 0, 0, "<ToolSpecific>"));
    EXPECT_EQ(Names(LoadGroup("tool.nms")->GetItems()), "");
    // A tool item is read only in the edit mode and only at proxy level 0, so the same file gives
    // nothing at level 1.
    nEngine::tool_mode = ToolEdit;
    EXPECT_EQ(Names(LoadGroup("tool.nms")->GetItems()), "gizmo");
    EXPECT_EQ(Names(LoadGroup("tool.nms", FlagLoadAll, 1)->GetItems()), "");
}

TEST_F(SceneFileTest, FaultyEntriesAreSkipped)
{
    // The highest valid UID is 2, so the item without one gets 3 and later items start at 4. "a"
    // and "twin" share UID 1, and links and groups then find the first of them, "a".
    Load(R"(<MObject=<MItem=<Id="nameless">>><Sound>)" + ItemText("MObject", "a", 1) + ItemText("MLight", "twin", 1) +
             ItemText("MObject", "b", 2, 0, "", "<Geometry=\"skinned.nmg\">"),
         "<Links=" + Link(2, 1) + Link(1, 99) + Link(-5, 1) + R"(<Link=<Item="x"><Link=1>><Link=<Item=1>>>
          <Groups=<Group=<Item=1>><Group=<Id="g"><Item=-7><Item=1><Item=2000000000>>>
          <Skins=<Skin=<UId=3>><Skin=<UId=0>><Skin=<UId=1>><Skin=<UId=2><Bone=<Index=0>>
                 <Bone=<Index=-1><UId=1><BindMatrix>><Bone=<Index=0><UId=9><BindMatrix>>>>
          <Tau=<DistanceConstraint=<Constraint=<Anchor=77>>>>)");
    EXPECT_EQ(Uids(scene), "3 1 1 2 ");
    EXPECT_EQ(scene.AddObject("next")->uid, 4);
    EXPECT_EQ(scene.Object("b")->GetLink(), scene.Object("a"));
    EXPECT_EQ(Names(scene.Group("g")->GetItems()), "a");
    // Each of the bone entries for "b" is faulty in its own way: no item, a negative index, an
    // unknown UID. The slot therefore stays empty.
    EXPECT_FALSE(scene.Object("b")->GetBones().GetItem(0));
    for (const char* message :
         {"Corrupt item 'nameless' source UID (-1/3)", "Unexpected <Sound> sub-tag in <Items>.", "Incomplete link tag.",
          "no identifier found.", "skin information, item UID out of bound.", "item UID does not exist (0).",
          "object 'a' is not bound", "incomplete bone tag.", "bone index out of bound.",
          "bone information, item UID out of bound."})
        EXPECT_EQ(log.Count(message), 1) << message;

    // This one can be read but holds no scene, which fails just as a missing file does.
    files.Put("other.nms", "<NML=1.0><Project>");
    EXPECT_FALSE(scene.FromMetaFileStoreGroup("other.nms", nullptr, FlagLoadAll));
    EXPECT_FALSE(scene.FromMetaFileStoreGroup("missing.nms", nullptr, FlagLoadAll));
}

TEST_F(SceneFileTest, HugeUidsStillLink)
{
    // The largest int leaves no room for adding an offset or even 1, so the items are numbered
    // afresh: "a" and "b" become 0 and 1, then 2 and 3. The link must follow that numbering.
    constexpr int huge = 2147483647;
    for (int load = 0; load < 2; ++load)
        Load(ItemText("MObject", "a", huge) + ItemText("MObject", "b", 0), "<Links=" + Link(0, huge) + ">");
    EXPECT_EQ(Uids(scene), "0 1 2 3 ");
    EXPECT_EQ(scene.FindFromUid(3)->GetBaseItem()->GetLink(), scene.FindFromUid(2)->GetBaseItem());
}

TEST_F(SceneFileTest, NestedProxiesLandAtTheProductOfTheirMatrices)
{
    PutScene("room.nms", ItemText("MLight", "unwanted", 0) + ItemText("MObject", "table", 1, 10, Proxy("cup.nms")));
    PutScene("cup.nms", ItemText("MObject", "cup", 0, 1));
    Load(ItemText("MObject", "room", 0, 100, Proxy("room.nms", "<ProxyRootParamTo=\"table\">")),
         R"(<Groups=<Group=<Id="house"><Item=0><Item=0>>>)");
    nMObject* room = scene.Object("room");
    room->SetScale({2, 2, 2});
    room->script_unit.AddParameter("health").SetInteger(3);
    // The second call must find the proxies already expanded and add nothing.
    scene.Setup(false, 0);
    scene.Setup(false, 0);

    EXPECT_EQ(Names(scene.GetItems()), "room table cup");
    // The room stands at 100 with scale 2, the table at 10 inside it and the cup at 1 from the
    // table, so x = 100 + 2 * (10 + 1) = 122.
    EXPECT_TRUE(Near(scene.Object("cup")->GetMatrix().GetTranslation(), {122, 0, 0}));
    EXPECT_EQ(Names(scene.Group("room")->GetItems()), "table cup");
    // The group keeps both entries for the room, but what the room's proxy brings in joins it
    // once.
    EXPECT_EQ(Names(scene.Group("house")->GetItems()), "room room table cup");
    // The parameter set on the room arrives on the item named by ProxyRootParamTo.
    EXPECT_EQ(scene.Object("table")->script_unit.parameters.size(), 1u);
    EXPECT_EQ(scene.GetName(), "cup.nms");
}

TEST_F(SceneFileTest, ProxiesThatFormACycleOrNameNoFileEnd)
{
    PutScene("a.nms", ItemText("MObject", "a", 0, 0, Proxy("b.nms")));
    PutScene("b.nms", ItemText("MObject", "b", 0, 0, Proxy("a.nms")));
    Load(ItemText("MObject", "lost", 0, 0, Proxy("missing.nms")) + ItemText("MObject", "top", 1, 0, Proxy("a.nms")));
    scene.Setup(false, 0);
    // "top" brings in "a" and that brings in "b", whose proxy leads back to a.nms and is not
    // followed again. "lost" stays as an item although its file is missing.
    EXPECT_EQ(Names(scene.GetItems()), "lost top a b");
    EXPECT_TRUE(log.Contains("could not spawn 'missing.nms', failed to load file."));
}

TEST_F(SceneFileTest, PreloadingLoadsGeometriesButNoItems)
{
    files.Put("box.nmg", GeometryText(BoxMesh()));
    PutScene("boxes.nms", ItemText("MObject", "box", 0, 0, "", "<Geometry=\"box.nmg\">"));
    EXPECT_TRUE(scene.PreloadResources("boxes.nms"));
    EXPECT_TRUE(engine.GetResourceSet().FindGeometry("box.nmg"));
    EXPECT_TRUE(scene.GetItems().IsEmpty());
    EXPECT_FALSE(scene.PreloadResources("missing.nms"));
}

} // namespace
