/*
 * Drives a project made of in-memory files and follows its script events through loading,
 * evaluating, drawing and closing. The handlers append to a script string, and a Hook attaches
 * statements to one event, so a test can load or unload scenes from inside a handler. The fixture
 * writes the files, reads the project and opens it; Frame then runs one Evaluate and one Render
 * and returns their events. What was drawn is read from the recording renderer.
 */
#include "scene/project/project.h"

#include "scene/item/managed_camera.h"
#include "scene/item/managed_object.h"
#include "scene/item/trigger.h"
#include "scene/scene.h"
#include "script/binder/script_api.h"
#include "support/engine/engine_test.h"
#include "support/engine/meshes.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/nml_text.h"
#include "support/script/script_runner.h"

namespace {

constexpr auto front = nProject::ProjectInstantiateLayerFront;
constexpr auto back = nProject::ProjectInstantiateLayerBack;

void RegisterTestApi(SQVM* vm)
{
    RegisterBasicBindings(vm);
    ScriptApi api(vm);
    // Scripts load into the front layers only; tests that need the back call the C++ helper.
    api.Function("Load", ".us", "",
                 [](nProject& project, const char* uri) { return project.Instantiate(project.FindScene(uri), front); });
    api.Function("Unload", ".us", "",
                 [](nProject& project, const char* uri) { project.Unload(project.FindSceneInstance(uri)); });
    api.Function("ToFront", ".uu", "", &nProject::MoveLayerToFront);
    api.Function("Uri", ".u", "", [](nProjectSceneInstance& instance) { return instance.GetRecord().uri; });
    api.Function("SceneName", ".u", "", [](nScene& scene) { return scene.GetName(); });
}

/// Every event notes itself in `trace`, and then runs the function of that name in `hooks`, if there is one.
constexpr const char* game_script = R"(
    trace <- ""
    hooks <- {}
    function Note(event, argument = null) {
        ::trace += event + " "
        if (event in ::hooks)
            ::hooks[event](argument)
    }
    class Game {
        function OnSetup(project) { Note("setup") }
        function OnClose(project) { Note("close") }
        function OnUpdate(project) { Note("update") }
        function OnRender(project) { Note("render") }
        function OnRenderScene(project, instance, layer) { Note("layer:" + Uri(instance), layer) }
        function OnActivateScene(project, instance, on) { Note("activate:" + on) }
    }
    class Level {
        function OnSetup(scene) { Note("setup:" + SceneName(g_scene)) }
        function OnReset(scene) { Note("reset:" + SceneName(g_scene)) }
        function OnUpdate(scene) { Note("update:" + SceneName(g_scene)) }
        function OnRenderDone(scene) { Note("drawn:" + SceneName(g_scene)) }
        function OnRenderUI(scene) { Note("ui") }
        function OnDelete(scene) { Note("delete:" + SceneName(g_scene)) }
    }
    class Menu {
        function OnSetup(scene) { Note("setup:menu") }
        function OnUpdate(scene) { Note("update:menu") }
        function OnDelete(scene) { Note("delete:menu") }
    }
    class Stone {
        function OnTrigger(item, trigger) {}
        function OnEnterTrigger(item, trigger) { Note("enter") }
        function OnExitTrigger(item, trigger) { Note("exit") }
    }
)";

/// A project that knows the 3D scenes "a" (red) and "b" (green), the 2D scene "menu", and "missing", which has no file.
class ProjectTest : public EngineTest {
protected:
    // The scripts and scenes must be in place before the project is read and opened. UnitText and
    // SaveLevel already need the project's script master, which exists because the members are
    // built before this body runs.
    ProjectTest()
    {
        files.Put("game.nut", game_script);
        files.Put("menu", "<NML=1.0><Scene2d=" + UnitText("Menu") + ">");
        files.Put("game.ngp", R"(<NML=1.0><Environment=<Scenes=<URI="a"><URI="b"><URI="missing">
            <Scene=<URI="menu"><Type="2d">>>)" +
                                  UnitText("Game") + ">");
        SaveLevel("a", nColor::Red);
        SaveLevel("b", nColor::Green);
        EXPECT_TRUE(project.FromMetaFile("game.ngp"));
        EXPECT_TRUE(project.Open(true));
    }

    // Every test thus also fails on a script error that its trace would not show.
    ~ProjectTest() override { EXPECT_EQ(script.GetErrors(), ""); }

    static void SetClass(nScriptUnit& unit, const char* class_name)
    {
        unit.script = "game.nut";
        unit.class_name = class_name;
    }

    std::string UnitText(const char* class_name)
    {
        nScriptUnit unit(project.GetScriptMaster());
        SetClass(unit, class_name);
        return Describe(*WrittenTag(unit));
    }

    void SaveLevel(const char* uri, const nColor& background, const std::function<void(nScene&)>& fill = {})
    {
        // The scene is temporary and only serves to write the file; Load later builds a new one
        // from it.
        nScene scene(engine, project.GetScriptMaster());
        scene.background_color = background;
        scene.AddCamera("eye")->SetPosition({0, 0, -10});
        SetClass(scene.script_unit, "Level");
        if (fill)
            fill(scene);
        ASSERT_TRUE(scene.ToMetaFile(uri));
    }

    nProjectSceneInstance* Load(const char* uri, nProject::InstantiateFlag where = front)
    {
        return project.Instantiate(project.FindScene(uri), where);
    }

    // Note passes its argument on to the statements, for instance the layer in a "layer:" event.
    void Hook(const std::string& event, const std::string& statements)
    {
        script.Run("hooks[\"" + event + "\"] <- function(argument) { " + statements + " }");
    }

    /// The events since the last call.
    std::string Trace() { return script.Run("local seen = rstrip(trace); ::trace = \"\"; return seen"); }

    std::string Frame()
    {
        // Events from before the frame are dropped, as are the recorded render calls, so results
        // cover this frame alone.
        Trace();
        renderer.Forget();
        // One fiftieth of a second per frame.
        nEngine::dt_clock = nEngine::ticks_per_second / 50;
        project.Evaluate(SceneEvaluateFlagAll);
        project.Render();
        return Trace();
    }

    // Must stay ahead of the runner, which is built on this project's script master and has to be
    // destroyed before it.
    nProject project{engine, RegisterTestApi};
    ScriptRunner script{project.GetScriptMaster()};
};

TEST_F(ProjectTest, AGameGetsItsEventsInOrder)
{
    Hook("setup", R"(Load(g_project, "a"); Load(g_project, "menu"))");
    project.Setup();
    Load("b", back);
    EXPECT_EQ(Trace(), "setup setup:a reset:a setup:menu setup:b reset:b");

    // Scenes update in the order they were loaded but are drawn from back to front. The 2D menu
    // updates only when its layer is drawn.
    EXPECT_EQ(Frame(), "update update:a update:b render layer:b drawn:b layer:a drawn:a layer:menu update:menu");
    // The bottom layer clears to its background colour. The two layers above it clear depth only,
    // so what lies beneath stays visible.
    EXPECT_EQ(renderer.clears, (std::vector{nColor::Green, nColor::Black, nColor::Black}));
    EXPECT_EQ(renderer.Count("Clear depth"), 2);

    project.Render(nProject::RenderFlagDisableScript);
    // Without scripts the layers and scenes are silent, while the project's own render event still
    // comes.
    EXPECT_EQ(Trace(), "render");
    // Two 3D scenes in each of two renders; nothing was forgotten in between.
    EXPECT_EQ(renderer.Count("RenderQueue"), 4);

    project.Close(false);
    EXPECT_EQ(Trace(), "close delete:a delete:menu delete:b");
    EXPECT_EQ(project.FindScene("a"), nullptr);
    // Close(false) drops the scenes and their records but leaves the script master open, which
    // blocks opening again.
    EXPECT_FALSE(project.Open(true)) << "the master is still open";
}

TEST_F(ProjectTest, ABodyFallsThroughATriggerAndIsDrawnOncePerLayer)
{
    files.Put("stone.nmg", GeometryText(BoxMesh()));
    SaveLevel("a", nColor::Red, [&](nScene& scene) {
        nMObject* stone = scene.AddObject("stone", engine.LoadGeometry("stone.nmg"));
        stone->body.mode = TauItem::Mode::Rigid;
        // Stone has an empty OnTrigger because enter and exit events reach only items that define
        // it.
        SetClass(stone->script_unit, "Stone");
        scene.AddTrigger("gate")->SetPosition({0, -2, 0});
    });
    // Load has already added a layer, so the same instance now has two.
    project.AddLayer(Load("a"), front);
    Frame();
    EXPECT_EQ(renderer.draws.size(), 2u);

    // Falling 1.5 m takes 0.55 s, and 2.5 m 0.71 s.
    int entered = 0;
    // Both counters sum the frames in which the event appears. One event gives its frame number; a
    // second would push the sum out of range, and none would leave 0.
    int left = 0;
    for (int frame = 2; frame < 50; ++frame) {
        const std::string events = Frame();
        // The match spans from the update to the render event, so it also proves that two layers
        // don't lead to two updates.
        entered += events.find("update:a enter render") != std::string::npos ? frame : 0;
        left += events.find("update:a exit render") != std::string::npos ? frame : 0;
    }
    // The gate is one unit high around -2, so the stone is inside from -1.5 to -2.5. The times fit
    // its position, not the edge of its box.
    EXPECT_NEAR(entered / 50.0, 0.55, 0.06);
    EXPECT_NEAR(left / 50.0, 0.71, 0.06);
}

TEST_F(ProjectTest, InactiveAndEmptyLayersAreSkipped)
{
    project.AddLayer(nullptr, front);
    project.Activate(*Load("a"), false);
    Load("menu");
    EXPECT_EQ(Trace(), "setup:a reset:a activate:false setup:menu");

    EXPECT_EQ(Frame(), "update render layer:menu update:menu");
    // The inactive scene is not drawn, so the menu is the bottom layer and does the only clear.
    EXPECT_EQ(renderer.clears, std::vector{nColor::Black});
    EXPECT_EQ(renderer.Count("Clear depth"), 0);
}

TEST_F(ProjectTest, ASceneIsLoadedOnceEvenWithoutAFile)
{
    nProjectSceneInstance* instance = Load("missing");
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->GetScene()->GetItems().IsEmpty());
    // A second load returns the existing instance, and the trace below shows that it adds no
    // further layer.
    EXPECT_EQ(Load("missing", back), instance);
    EXPECT_EQ(Frame(), "update render layer:missing");
}

TEST_F(ProjectTest, OnlyTheProjectsOwnEventsMayLoadAndUnload)
{
    project.AddLayer(Load("a"), back);
    Load("menu");
    const std::string swap = R"(Unload(g_project, "a"); Load(g_project, "b"))";
    for (const char* event : {"update:a", "drawn:a", "update:menu"})
        Hook(event, swap);
    // Unload and Load have no effect inside scene events: a is still drawn in both its layers, and
    // b doesn't appear.
    EXPECT_EQ(Frame(), "update update:a render layer:a drawn:a layer:a drawn:a layer:menu update:menu");

    // The kept handle outlives the unloading. Asking for its name then gives an empty text and no
    // script error.
    Hook("update", "::kept <- g_scene; " + swap + R"(; Note("kept:" + SceneName(kept)))");
    // One Unload removes both layers of a. The new scene is set up at once, updates in the same
    // frame and is drawn in front of the menu.
    EXPECT_EQ(Frame(), "update delete:a setup:b reset:b kept: update:b render layer:menu update:menu layer:b drawn:b");
}

TEST_F(ProjectTest, AHandlerMayUnloadTheLayerBeingDrawnOrTheNext)
{
    for (const char* uri : {"a", "menu", "b"})
        Load(uri);
    Hook("layer:a", R"(Unload(g_project, "a"); Unload(g_project, "menu"))");
    EXPECT_EQ(Frame(), "update update:a update:b render layer:a delete:a delete:menu layer:b drawn:b");
    // The layer event comes before the clear, so neither of the unloaded layers has cleared
    // anything and b becomes the bottom one.
    EXPECT_EQ(renderer.clears, std::vector{nColor::Green});
}

TEST_F(ProjectTest, LayersMovedWhileDrawingAreDrawnOnce)
{
    Load("a");
    Load("b");
    Hook("layer:a", "ToFront(g_project, argument)");
    // The move doesn't disturb the drawing under way: a is not drawn again and b is not skipped.
    // The new order shows in the next frame.
    EXPECT_EQ(Frame(), "update update:a update:b render layer:a drawn:a layer:b drawn:b");
    EXPECT_EQ(Frame(), "update update:a update:b render layer:b drawn:b layer:a drawn:a");
}

TEST_F(ProjectTest, ASceneMayBeUnloadedByTheEventsOfItsLoading)
{
    for (const auto& [event, uri] : {std::pair{"setup:", "a"}, {"reset:", "b"}, {"setup:", "menu"}}) {
        const std::string name = uri;
        Hook(event + name, "Unload(g_project, \"" + name + "\")");
        // Load must notice that a handler removed its instance and return null, not a dangling
        // pointer.
        EXPECT_EQ(Load(uri), nullptr) << uri;
    }
    // Scene a goes during its setup and so gets no reset, while b goes during its reset.
    EXPECT_EQ(Trace(), "setup:a delete:a setup:b reset:b delete:b setup:menu delete:menu");
    EXPECT_EQ(Frame(), "update render");

    Hook("activate:true", R"(Unload(g_project, "missing"))");
    // The scene is active already, but Activate raises the event all the same, and the hook
    // deletes the instance during the call.
    project.Activate(*Load("missing"), true);
    EXPECT_EQ(project.FindSceneInstance("missing"), nullptr);
}

TEST_F(ProjectTest, ClosingEndsEvenWhenASceneLoadsItselfAgain)
{
    Load("a");
    // Each deletion asks for the scene again, so Close would not end if it went on until no load
    // was requested.
    Hook("delete:a", R"(Load(g_project, "a"))");
    project.Close(false);
    EXPECT_EQ(project.FindSceneInstance("a"), nullptr);
}

TEST_F(ProjectTest, ScriptsSeeTheOutputAndTheClock)
{
    EXPECT_EQ(script.Eval("[g_width, g_height, g_context_project, g_dt_frame * 60]"), "[608, 456, true, 1]");

    nEngine::dt_clock = 2500;
    nEngine::raw_dt_clock = 5000;
    nEngine::gtick = 12345;
    // The clock update sets only variables that exist, so a deleted one is not created anew.
    script.Run("delete getroottable().g_dt_frame");
    project.UpdateScriptClock();
    // 5000 ticks make 0.5 s, which puts a second at 10,000 ticks.
    EXPECT_EQ(script.Eval(R"(["g_dt_frame" in getroottable(), g_raw_dt_frame, g_clock])"), "[false, 0.5, 12345]");
}

TEST_F(ProjectTest, IncludesRunInOrderAndOnce)
{
    files.Put("one.nut", "order <- 1");
    files.Put("two.nut", "order = order * 10 + 2");
    // Unlike Close(false), this also closes the script master, so the project can be opened again.
    project.Close(true);
    ReadFromText(project, R"(<Environment=<Include=<URI="one.nut"><URI="two.nut"><URI="one.nut">>>)");
    ASSERT_TRUE(project.Open(false));
    // The second file needs the variable from the first, 1 * 10 + 2 = 12. Running the first file
    // again would have set it back to 1.
    EXPECT_EQ(script.Eval("[order, g_context_project]"), "[12, false]");
}

TEST_F(ProjectTest, ReadingAFileReplacesAllButTheLoadedScenes)
{
    const LogCapture log;
    const nProjectSceneInstance* loaded = Load("a");
    EXPECT_FALSE(ReadFromText(project, "<Project>"));
    ASSERT_TRUE(ReadFromText(project, R"(<Environment=<Name="Demo"><Other>
        <Scenes=<URI="x"><Scene=<URI="y"><Type="2D"><Folder="old">><Scene=<URI="y"><Type="2d"><Folder="new">>
            <Scene=<Folder="no uri">><Scene=<URI="z"><Type="2d">>>
        <Folders=<Folder="new"><Other="o">><Include=<URI="i.nut"><Path="o">><SearchPaths=<Any="data"><Path=1>>>)"));

    // The second entry for y updates the folder but not the type, which stays 3d because "2D" is
    // not recognised in capitals. The scene without a URI is dropped, and a bare URI becomes a 3d
    // scene.
    EXPECT_EQ(Describe(*WrittenTag(project)),
              R"(<Environment=<Name="Demo"><Scenes=<Scene=<URI="x"><Type="3d">>)"
              R"(<Scene=<URI="y"><Folder="new"><Type="3d">><Scene=<URI="z"><Type="2d">>>)"
              R"(<Folders=<Folder="new">><Include=<URI="i.nut">><SearchPaths=<Path="data">>>)");
    EXPECT_TRUE(log.Contains("Unknown tag 'Other' in <Folders> tag."));
    // The new list no longer names a, yet its loaded instance survives.
    EXPECT_EQ(project.FindSceneInstance("a"), loaded);
}

} // namespace
