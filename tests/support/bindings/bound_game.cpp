/*
 * Builds a small game out of script and scene text in the memory files, opens it as a project and
 * steps it frame by frame. The text functions nest: channels make up a motion, shapes and motions
 * go into items, and LevelText joins the items into a scene. The project, its scenes and their
 * items all name the same script file, whose classes pass their events on to one global function.
 */
#include "support/bindings/bound_game.h"

#include "support/bindings/binding_test.h"
#include "support/engine/meshes.h"
#include "support/picture/picture_files.h"
#include "support/scene/test_scene.h"

namespace {

// `name` is a new local in each turn of the loop, so each closure keeps its own event name.
// `::OnEvent` is looked up at each call, which lets a test replace the empty function later.
constexpr const char* reporter_class = R"nut(
    function OnEvent(name, handle) {}
    class Reporter {}
    foreach (event in split("OnSetup OnReset OnUpdate OnDelete OnActivate OnTrigger OnItemEnter " +
            "OnItemExit OnEnterTrigger OnExitTrigger OnPhysicStep OnCollision OnCollisionEx OnRender OnRenderScene " +
            "OnRenderDone OnRenderUI OnActivateScene OnClose", " ")) {
        local name = event
        Reporter[name] <- function(handle, ...) { ::OnEvent(name, handle) }
    }
    class Thinker extends Reporter { function OnLogicUpdate(item, dt) { ::OnEvent("OnLogicUpdate", item) } }
)nut";

const std::string reporter = R"(<ScriptUnit=<Script="reporter.nut"><Class="Reporter">>)";
const std::string thinker = R"(<ScriptUnit=<Script="reporter.nut"><Class="Thinker">>)";

// A knot starts with its time in seconds and ends with its value, so an end value of 8 runs from 0
// to 8 in two seconds.
std::string ChannelText(const std::string& id, const std::string& end_value)
{
    return "<Channel=<Id=\"" + id + R"("><Curve=<Knot=<Count=2><KnotEx="0:1:0"><KnotEx="2:1:)" + end_value + "\">>>>";
}

std::string MotionText(const std::string& name)
{
    return "<Motion=<Id=\"" + name + "\">" + ChannelText("PositionX", "8") + ChannelText("PositionY", "0") +
           ChannelText("PositionZ", "0") + ">";
}

// The result is closed up to and including the collision item, so callers add further tags of the
// item after it.
std::string ShapeText(const std::string& fields)
{
    return "<GColItem=<Active><SelfMask=1><Mask=1><Shapes=<GColShape=<Active><Mass=1.0>" + fields + ">>>";
}

std::string LevelText()
{
    const std::string ball = ShapeText(R"(<Type="Sphere"><Radius=1.0>)") + "<TauItem=<Mode=<Rigid>><Flag=<Mobile>>>";
    const std::string crate = ShapeText(R"(<Type="Cuboid"><Dimensions=<X=2.0><Y=2.0><Z=2.0>>)") +
                              "<MotionPlayer=<Motions=" + MotionText("slide") + ">>";
    // The numbers 0 to 5 are the ids by which the link, the group and the constraint below refer
    // to items, so they must change together. The ball reaches to x = 11 and the crate starts at
    // 10.9, so the two overlap by 0.1 from the start.
    const std::string items = ItemText("MCamera", "camera", 0, 0, reporter) +
                              ItemText("MLight", "lamp", 1, 0, reporter) +
                              ItemText("MObject", "ball", 2, 10, reporter + ball) +
                              ItemText("MObject", "crate", 3, 11.9f, reporter + crate, R"(<Geometry="box.nmg">)") +
                              ItemText("MObject", "flag", 4, 5, thinker) + ItemText("Trigger", "zone", 5, 10, reporter);
    // The constraint's target is x = 10, where the ball already is, so it holds the ball without
    // moving it.
    return SceneText(items, reporter + "<Paths=" + MotionText("road") + R"(>
        <Links=<Link=<Item=4><Link=3>>>
        <Groups=<Group=<Id="props"><Item=2><Item=3>>>
        <Tau=<PositionConstraint=<Constraint=<Id="pin"><Enable><Anchor=2><TargetHook=<X=10.0><Y=0.0><Z=0.0>>>>>)");
}

} // namespace

BoundGame::BoundGame() : project(engine, RegisterManagerBinding)
{
    files.Put("reporter.nut", std::string(game_classes) + reporter_class);
    files.Put("level.nms", "<NML=1.0>" + LevelText());
    files.Put("menu.nms", "<NML=1.0><Scene2d=" + reporter + ">");
    files.Put("box.nmg", GeometryText(BoxMesh()));
    files.Put("red.tga", FlatTga(4, 2, {255, 0, 0, 255}));
    files.Put("font.nml", "<NML=1.0><Font=<Common=<Height=0.1>><Char=<Id=97><W=0.1><H=0.1><Step=0.1>>>");

    project.script = "reporter.nut";
    project.class_name = "Reporter";
    project.NewScene("level.nms", nProjectScene::ProjectSceneTypeScene3d);
    project.NewScene("menu.nms", nProjectScene::ProjectSceneTypeScene2d);
    project.Open(true);
}

void BoundGame::Frames(int count)
{
    for (int i = 0; i < count; ++i) {
        // Sets the clock by hand, so a frame is 0.02 s however long it really takes, and 100
        // frames cover the two seconds of a motion. These are static members, shared by all
        // engines in the process.
        nEngine::dt_clock = nEngine::ticks_per_second / 50;
        nEngine::gtick += nEngine::dt_clock;
        project.Evaluate(SceneEvaluateFlagAll);
        project.Render();
    }
}
