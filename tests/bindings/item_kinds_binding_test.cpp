/*
 * Checks the natives for cameras, objects, geometries and lights, using the same script and result
 * pairs as the plain item natives. Where an effect does not show in a script's answer, the code
 * counts renderer calls, reads the C++ object or searches the captured log. The fixture's scene
 * already has a current camera named "camera", which some scripts use as it stands.
 */
#include "engine/material/material.h"
#include "scene/motion/hierarchy_motion.h"
#include "support/bindings/item_api_test.h"
#include "support/engine/meshes.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/nml_text.h"

namespace {

using ItemKindsApi = ItemApiTest;

// The camera stands at z = -10 and the view is square, so half the field of view has tangent 1.
// The point (5, 5, 0) is 10 deep: 5 / 10 = 0.5, which maps to 0.75 across and, as screen y runs
// downwards, 0.25 down. A point behind the camera gives four times -1.
TEST_F(ItemKindsApi, ACameraProjectsBothWays)
{
    renderer.SetDimensions(400, 400);
    runner.Run(R"(c <- SceneAddCamera(g_scene, "c"); CameraSetFov(c, PI / 2)
                  ItemSetPosition(CameraGetItem(c), Vector(0, 0, -10)))");
    Expect({
        {"local p = Round(CameraWorldToScreen(c, Vector(5, 5, 0))); return [p.x, p.y]", "[0.75, 0.25]"},
        {"CameraWorldToScreen(c, Vector(0, 0, -11))", "(-1, -1, -1, -1)"},
        {"Round(CameraScreenToWorldPlane(c, 0.75, 0.25, 10))", "(5, 5, 0, 1)"},
        {"Round(CameraScreenToWorld(c, 0, 1))", "(-1, -1, -9, 1)"},
        {"RendererSetViewItemAndApplyView(g_render, CameraGetItem(c)); return Round(CameraGetFov(c))", "1.571"},
    });
    // The view matrix is the inverse of the camera's placement, so z = -10 turns into a
    // translation of 10.
    EXPECT_EQ(renderer.view_matrix.GetTranslation().z, 10);
}

// Setting a null current camera falls back to the scene's first one. Six calls receive the null
// camera, yet the message is logged exactly twice, so its use is not reported each time.
TEST_F(ItemKindsApi, ANullCameraPicksTheFirstAndHasNoLens)
{
    SetGlobal<nMCamera*>(master, "none", nullptr);
    runner.Run("function Current() { return ItemGetName(CameraGetItem(SceneGetCurrentCamera(g_scene))) }");
    const LogCapture log;
    Expect({
        {R"(SceneSetCurrentCamera(g_scene, SceneAddCamera(g_scene, "second")); return Current())", "second"},
        {"SceneSetCurrentCamera(g_scene, none); return Current()", "camera"},
        {R"(CameraSetFov(none, 1); CameraSetClipping(none, 1, 2)
            return [CameraGetFov(none), CameraGetAspectRatio(none), CameraScreenToWorld(none, 0, 0)])",
         "[-1, -1, (-1, -1, -1, -1)]"},
    });
    EXPECT_EQ(log.Count("Item is NULL."), 2);
}

// With clipping from 1 to 20, the box of half size 0.5 is inside at z = 10 (1), cut by the far
// plane at 20 (2) and outside at 30 (0). Without a geometry the object counts as outside even at z
// = 10.
TEST_F(ItemKindsApi, AnObjectIsCulledByItsGeometry)
{
    SetGlobal(master, "box", MakeGeometry(engine, BoxMesh(), "box"));
    runner.Run(R"(c <- SceneGetCurrentCamera(g_scene); CameraSetClipping(c, 1, 20); Frames(1)
        o <- SceneAddObject(g_scene, "o")
        function At(z) { ItemSetPosition(ObjectGetItem(o), Vector(0, 0, z)); return CameraCullObject(c, o) })");
    Expect({
        {"At(10) == VisibilityOutside", "true"},
        {"ObjectSetGeometry(o, box); return [At(10), At(20), At(30)]", "[1, 2, 0]"},
        {"[GeometryGetName(ObjectGetGeometry(o)), ItemGetMinMax(ObjectGetItem(o)).max]", "[box, (0.5, 0.5, 0.5, 1)]"},
        {"ObjectSetGeometry(o, NullGeometry); return GeometryIsValid(ItemGetGeometry(ObjectGetItem(o)))", "false"},
    });
    // One geometry is set up once for the whole run; taking it off the object adds no further
    // setup.
    EXPECT_EQ(renderer.Count("SetupGeometry"), 1);
}

TEST_F(ItemKindsApi, ASkinMotionPlaysOnTheBones)
{
    nGeometry* geometry = MakeGeometry(engine, BoxMesh());
    // Both arrays need an entry for bone 0 before BindBone(0, ...) is called.
    geometry->bone_ids.resize(1);
    geometry->bone_bounds.resize(1);
    nMObject* object = scene.AddObject("o", geometry);
    ASSERT_TRUE(object->BindBone(0, &AddItem("bone")));
    auto* wave = object->skin_motions.Add(std::make_unique<nHierarchyMotion>());
    // The entry's index 0 ties its motion to bone 0, which is how playing "wave" on the object
    // reaches the item "bone". An unknown name such as "bow" starts nothing.
    ASSERT_TRUE(ReadFromText(*wave, R"(<HierarchyMotion=<Id="wave"><Count=1><Entry=<Index=0><Motion>>>)"));
    SetGlobal(master, "o", object);
    Expect({
        {R"(ObjectSetSkinMotion(o, "bow", 0.0, 1.0, 3.0, true); return ItemIsMotionPlaying(bone))", "false"},
        {R"(ObjectSetSkinMotion(o, "wave", 0.0, 1.0, 3.0, true); ObjectSetSkinMotionClockScale(o, 2.0)
            return [ItemMotionSlotGetTime(bone, 0), ItemMotionSlotGetClockScale(bone, 0)])",
         "[3, 2]"},
        {"ObjectStopAllSkinMotion(o); return ItemIsMotionPlaying(bone)", "false"},
    });
}

// Lookups that miss, by name or by index, return an invalid handle and do not end the script. A
// null geometry counts -1 materials but still lists as an empty array, so a loop over the list
// needs no check.
TEST_F(ItemKindsApi, AGeometryListsItsMaterials)
{
    nGeometry* geometry = MakeGeometry(engine, BoxMesh());
    geometry->AllocateMaterials(2);
    geometry->materials[0]->name = "wood";
    geometry->materials[1]->name = "iron";
    SetGlobal(master, "g", geometry);
    Expect({
        {"GeometryGetMaterialList(g).map(@(m) MaterialGetName(m))", "[wood, iron]"},
        {R"(ObjectIsSame(GeometryGetMaterial(g, "iron"), GeometryGetMaterialFromIndex(g, 1)))", "true"},
        {R"([ObjectIsValid(GeometryGetMaterial(g, "tin")), ObjectIsValid(GeometryGetMaterialFromIndex(g, -1))])",
         "[false, false]"},
        {"[GeometryGetMaterialCount(g), GeometryGetMaterialCount(NullGeometry), GeometryGetMaterialList(NullGeometry)]",
         "[2, -1, []]"},
    });
}

// Each setter notifies the renderer once, hence two updates. Flat supplies no alpha of 1, yet the
// stored colour has it.
TEST_F(ItemKindsApi, TheRendererHearsOfEachChangeToALight)
{
    nMLight* light = scene.AddLight("light");
    SetGlobal(master, "light", light);
    runner.Run("LightSetDiffuseColor(light, Flat(1, 0.5, 0)); LightSetDiffuseIntensity(light, 2.0)");
    EXPECT_EQ(light->diffuse_color.g, 0.5f);
    EXPECT_EQ(light->diffuse_color.a, 1);
    EXPECT_EQ(light->diffuse_intensity, 2);
    EXPECT_EQ(renderer.Count("UpdateLight"), 2);
}

TEST_F(ItemKindsApi, ASceneDoesNotDeleteAnothersObject)
{
    nScene other(engine, master);
    SetGlobal(master, "o", other.AddObject("o"));
    const LogCapture log;
    // The frame matters: deletion is deferred, so without it the object would still be valid even
    // if the request had been accepted.
    EXPECT_EQ(runner.Run("SceneDeleteObject(g_scene, o); Frames(1); return ObjectIsValid(o)"), "true");
    EXPECT_TRUE(log.Contains("wrong owner scene"));
}

} // namespace
