/*
 * Checks what a scene hands to the renderer. RenderSetup passes the clear colour, fog, camera and
 * exposure; Render and RenderUI push the items and call the script handlers. In the other
 * direction the renderer asks the scene for lights through a property callback, and the answer
 * comes back in a shared structure. The light tests play the renderer's part and compare the names
 * of the lights they get.
 */
#include "support/engine/meshes.h"
#include "support/scene/scene_test.h"

namespace {

using Request = nRendererPropertyId;

class SceneRenderTest : public SceneTest {
protected:
    // The matrix is computed right away, since no scene update runs between placing a light and
    // asking for it. A range of 0 means no limit.
    nMLight* AddLamp(const char* name, const nVector& position, float range = 0, float priority = 0,
                     nLight::Type type = nLight::Type::Point)
    {
        nMLight* light = scene.AddLight(name, type, priority);
        light->range = range;
        light->SetPosition(position);
        light->ComputeMatrix();
        return light;
    }

    /// Asks as the renderer does, and gives the names of the lights.
    std::string Ask(Request id)
    {
        scene.RegisterAsPropertyCallback(renderer);
        comm.user_data = renderer.property_user_data;
        EXPECT_TRUE(renderer.property_callback(id, comm));
        // The names are joined without a separator, so tests give lights names of one character.
        std::string names;
        for (const nLight* light : std::span(comm.lights).first(comm.light_count))
            names += light->managed_item->name.View();
        return names;
    }

    // Kept between calls to Ask, so limits set by a test stay in force and a long answer can go on
    // where the last one stopped.
    nRendererPropertyComm comm;
};

TEST_F(SceneRenderTest, SetupHandsOverTheGlobalsAndTheCamera)
{
    nMCamera* camera = scene.AddCamera("eye");
    camera->fstop = 2.8f;
    scene.SetCurrentCamera(camera);
    scene.background_color = {0.1f, 0.2f, 0.3f, 0};
    scene.target_exposure = 0.75f;
    scene.fog_near = 2;

    scene.renderless = true;
    // A renderless scene hands nothing over, so the renderer still has no view.
    scene.RenderSetup(SceneRenderFlagDefault);
    EXPECT_EQ(renderer.view_item, nullptr);

    scene.renderless = false;
    // Without flags the screen is not cleared, but camera, exposure and f-stop are passed on all
    // the same.
    scene.RenderSetup(SceneRenderFlagNone);
    EXPECT_TRUE(renderer.clears.empty());
    EXPECT_FALSE(renderer.GetFog().enabled);
    EXPECT_EQ(renderer.view_item, camera);
    EXPECT_EQ(renderer.exposure, 0.75f);
    EXPECT_EQ(renderer.f_stop, 2.8f);

    scene.fog_far = 10;
    scene.RenderSetup(SceneRenderFlagDefault);
    // The background's alpha of 0 becomes 1 in the clear colour.
    EXPECT_EQ(renderer.clears, std::vector{nColor(0.1f, 0.2f, 0.3f, 1)});
    EXPECT_TRUE(renderer.GetFog().enabled);
}

TEST_F(SceneRenderTest, WhatIsDrawnAndSentDependsOnViewModeAndFlags)
{
    SetScript(scene.script_unit,
              "function OnRenderDone(s) { Trace(\"done\") } function OnRenderUI(s) { Trace(\"ui\") }");
    ASSERT_TRUE(scene.script_unit.OpenScriptUnit());

    nGeometry* box = MakeGeometry(engine, BoxMesh());
    box->Setup();
    scene.AddObject("plain", box);
    scene.AddObject("gizmo", box)->tool_specific = true;
    scene.AddObject("off", box)->Activate(false);
    scene.DropActivationQueue();
    nCamera foreign_view(engine);

    const struct {
        bool has_view;
        bool renderless;
        nToolMode mode;
        unsigned flags;
        size_t pushed;
        // "done" comes from Render and "ui" from RenderUI. Without a view nothing is pushed and
        // "done" is missing, unless the scene is renderless, which sends both. The edit mode adds
        // the gizmo to the plain object, hence 2; the inactive object is not pushed in either
        // mode.
        const char* sent;
    } cases[] = {
        {true, false, NoTool, 0, 1, "done ui"}, {true, false, ToolEdit, SceneRenderFlagDisableScript, 2, ""},
        {false, false, NoTool, 0, 0, "ui"},     {false, true, NoTool, 0, 0, "done ui"},
        {true, true, NoTool, 0, 0, "done ui"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(&test - cases);
        renderer.ItemStackReset();
        renderer.view_item = test.has_view ? &foreign_view : nullptr;
        scene.renderless = test.renderless;
        nEngine::tool_mode = test.mode;

        scene.Render(test.flags);
        scene.RenderUI(test.flags);
        EXPECT_EQ(renderer.GetItemStack().size(), test.pushed);
        EXPECT_EQ(TakeTrace(), test.sent);
    }
}

TEST_F(SceneRenderTest, LightsComeEightAtATime)
{
    for (const char* name : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
        AddLamp(name, {});
    EXPECT_EQ(Ask(Request::LightsInVolume), "01234567");
    // The first answer leaves a light to resume from in `comm`, which is null again once the last
    // light has been given.
    EXPECT_EQ(Ask(Request::LightsInVolume), "89");
    EXPECT_EQ(comm.resume_light, nullptr);

    comm.max_light_count = 100;
    // Asking for more than eight does not raise the limit.
    EXPECT_EQ(Ask(Request::NearestLights).size(), 8u);
}

TEST_F(SceneRenderTest, OnlyLightsThatReachTheVolumeCount)
{
    AddLamp("E", {0, 0, -9000});
    AddLamp("n", {0, 0, 309}, 10);
    AddLamp("f", {0, 0, 310}, 10);
    AddLamp("t", {0, 0, -5}, 10);
    AddLamp("b", {0, 0, -15}, 10);
    AddLamp("p", {0, 0, -15}, 10, 0, nLight::Type::Parallel);
    AddLamp("s", {0, 0, -15}, 10, 0, nLight::Type::Spot);
    nMLight* turned_away = AddLamp("a", {0, 0, -5}, 10, 0, nLight::Type::Spot);
    turned_away->SetRotation({0, nMath::pi, 0});
    turned_away->ComputeMatrix();
    AddLamp("d", {})->diffuse_intensity = 0;
    // Order matters in the names, as lights come in scene order. "f" is out at distance 310 with
    // range 10 while "n" at 309 is in, and "d" gives no light. "E" counts from 9000 away because
    // it has no range.
    EXPECT_EQ(Ask(Request::LightsInVolume), "Entbpsa");

    nFrustum ahead;
    ahead.SetPerspective(1, 0.1f, 1000);
    comm.volume = &ahead;
    // The frustum starts at the origin and looks along z. "t" reaches z = 5 and stays, "b" ends at
    // -5 and goes. The parallel light is kept wherever it stands, and of the spots the one facing
    // the volume stays while the one turned by half a circle goes. "f" remains out although this
    // volume extends past it.
    EXPECT_EQ(Ask(Request::LightsInVolume), "Entps");
}

TEST_F(SceneRenderTest, PriorityPullsALightForward)
{
    AddLamp("a", {1, 0, 0});
    AddLamp("b", {2, 0, 0}, 0, 0.9f);
    scene.ambient_color = {1, 0.5f, 0};
    scene.ambient_intensity = 0.5f;

    comm.max_light_count = 1;
    // "b" is twice as far away as "a", but its priority of 0.9 puts it first.
    EXPECT_EQ(Ask(Request::NearestLights), "b");
    // The intensity scales alpha as well as the colours, so 1 becomes 0.5.
    EXPECT_EQ(comm.ambient_color, nColor(0.5f, 0.25f, 0, 0.5f));
    comm.max_light_count = 2;
    EXPECT_EQ(Ask(Request::NearestLights), "ab") << "all lights fit, so they are not sorted";

    // The nearest light is the 257th, and is never looked at.
    for (int i = 0; i < 254; ++i)
        AddLamp("x", {9, 0, 0});
    // With "a", "b" and the 254 others, 256 lights come before this one. There are now more lights
    // than the two asked for, so they are sorted, and "b" leads again.
    AddLamp("z", {});
    EXPECT_EQ(Ask(Request::NearestLights), "ba");
}

TEST_F(SceneRenderTest, AnUnknownRequestIsLeftUnanswered)
{
    EXPECT_FALSE(scene.PropertyCallback(Request{4}, comm));
    // A refused request leaves `answered` unset, so the caller can tell it from an answer that
    // happens to be empty.
    EXPECT_FALSE(comm.answered);
    EXPECT_TRUE(scene.PropertyCallback(Request::AmbientColor, comm));
    EXPECT_TRUE(comm.answered);
}

} // namespace
