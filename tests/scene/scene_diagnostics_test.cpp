/*
 * Checks what a scene reports about itself: the profiler text, the debug drawing, the resource
 * audit and the content dump. Drawing goes to a recording renderer, so a test sets up a scene,
 * calls a drawing method and then counts or compares the texts, lines and triangles kept there.
 * The audit and the dump go to the log instead, where a LogCapture made just before the call
 * collects them.
 */
#include "foundation/system/system.h"
#include "support/engine/meshes.h"
#include "support/foundation/log_capture.h"
#include "support/foundation/math_checks.h"
#include "support/scene/scene_test.h"

#include <numbers>

namespace {

class SceneDiagnosticsTest : public SceneTest {
protected:
    SceneDiagnosticsTest()
    {
        files.Put("font.nml", "<NML=1.0><Font=<Common=<Height=1><PageCount=1>><Char=<Id=32><Step=1>>>");
        renderer.OpenVideo(0, 0, 0, nVideoMode::Default);
    }

    /// The texts written, a line each, without their shadows.
    std::string Written() const
    {
        // A text is written twice, once in black as its shadow, so dropping black leaves one copy
        // of each line. A text drawn in black for its own sake would be dropped too.
        std::string lines;
        for (const auto& text : renderer.texts)
            if (text.color != nColor::Black)
                lines += text.text + "\n";
        return lines;
    }

    long CountLines(const nColor& color) const
    {
        return std::count_if(renderer.lines.begin(), renderer.lines.end(),
                             [&](const auto& line) { return line.color == color; });
    }

    void Draw(unsigned flags, nGroup* group = nullptr)
    {
        // Clears what earlier calls recorded, so the counts after a Draw belong to that call
        // alone.
        renderer.Forget();
        scene.DBG_Scene(renderer, group, flags);
    }
};

TEST_F(SceneDiagnosticsTest, TheProfilerWritesItsReport)
{
    // Until CreateProfiler has run there is nothing to write, and the y passed in comes back
    // unchanged.
    EXPECT_EQ(scene.DrawProfilerText(0, 0.3f, true), 0.3f);
    EXPECT_TRUE(renderer.texts.empty());

    scene.CreateProfiler("font.nml", "page");
    scene.AddObject("a");
    scene.AddObject("b");
    scene.AddObject("c")->Activate(false);
    scene.DropActivationQueue();
    master.event_call_count = 7;
    scene.benchmarks.physic.Start();
    // The report must show exactly 1500.00 ms, so this relies on Sleep moving the clock that the
    // benchmark reads by precisely that much.
    System::Sleep(1500);
    scene.benchmarks.physic.Stop();

    // The result is the y below the report: its 15 lines start at 0.05 and end at 0.611. Two
    // active items of three make 66.67%, which is printed cut to 66.
    EXPECT_NEAR(scene.DrawProfilerText(0.025f, 0.05f, true), 0.611f, 1e-5f);
    EXPECT_EQ(Written(), R"(Perf. = -1.00 fps (0.00 ms)
Scene:
Evaluate = 0.00 ms
  -> Item = 3 item(s), 2 active (66%)
Script = 0.00 ms
  -> Script function call = 7
Physic = 1500.00 ms
  -> Solver = 0.00 ms
  -> Collision = 0.00 ms
  -> Contact pair = 0
  -> Resting pair = 0
Send to render = 0.00 ms
User interface = 0.00 ms (0 window(s))
Logic callback = 0.00 ms
Collision callback = 0.00 ms
)");
}

TEST_F(SceneDiagnosticsTest, TheShortReportWrapsIntoANewColumn)
{
    scene.CreateProfiler("font.nml", "page");
    scene.DrawProfilerText(0.1f, 0.92f, false);
    // Twelve texts are six lines, each preceded by its shadow, which puts the second line at index
    // 3.
    ASSERT_EQ(renderer.texts.size(), 12u);

    const auto& shadow = renderer.texts[2];
    const auto& line = renderer.texts[3];
    EXPECT_EQ(line.text, "  -> Item = 0 item(s), 0 active (100%)");
    // Starting at y = 0.92 leaves no room for a second line, so it goes to the top at y = 0.05 and
    // half a screen to the right, from x = 0.1 to 0.6.
    EXPECT_TRUE(Near({line.x, line.y, 0}, nVector(0.6f, 0.05f, 0)));
    EXPECT_TRUE(Near({shadow.x - line.x, shadow.y - line.y, 0}, nVector(1 / 608.0f, 1 / 456.0f, 0)));
}

TEST_F(SceneDiagnosticsTest, BonesAndBoundsAreDrawnOnRequest)
{
    nGeometry* skinned = MakeGeometry(engine, BoxMesh());
    skinned->bone_ids = {"arm"};
    skinned->skin_weights.resize(skinned->vertices.size());
    nMObject* body = scene.AddObject("body", skinned);
    nMLight* arm = scene.AddLight("arm");
    arm->SetLink(body);
    scene.AddLight("lamp")->SetLink(body);
    body->SetPosition({1, 0, 0});
    arm->SetPosition({0, 0, 10});
    ASSERT_TRUE(body->BindBone(0, arm));

    Draw(0);
    EXPECT_EQ(renderer.lines.size(), 6u) << "the crosses of the body and of the lamp, which is linked but no bone";
    Draw(SceneDebugFlagBounds);
    EXPECT_EQ(renderer.lines.size(), 6u + 12);

    Draw(SceneDebugFlagBones);
    ASSERT_EQ(renderer.lines.size(), 12u + 6);
    // The bone's 12 lines come before the crosses. They run from the body at (1, 0, 0) to the arm,
    // 10 further along z, and reach 1 to either side, hence x from 0 to 2 and y from -1 to 1.
    nMinMax reach{renderer.lines[0].from, renderer.lines[0].from};
    for (const auto& line : std::span(renderer.lines).first(12))
        reach.Grow(line.to);
    EXPECT_TRUE(Near(reach.min, {0, -1, 0}));
    EXPECT_TRUE(Near(reach.max, {2, 1, 10}));
}

TEST_F(SceneDiagnosticsTest, AGroupPicksOutFiguresAndLabels)
{
    const nColor highlight(1, 0.65f, 0.16f);
    for (auto* figure : {&scene.debug_figures.point_light, &scene.debug_figures.trigger}) {
        // A quad and a box give different line counts, so a count tells the figures apart. The
        // figure pointer takes over the geometry, which therefore has to leave the resource set.
        figure->reset(MakeGeometry(engine, figure == &scene.debug_figures.trigger ? BoxMesh() : QuadMesh()));
        (*figure)->SetResourceSet(nullptr);
    }
    nMLight* lamp = scene.AddLight("lamp");
    scene.AddTrigger("gate");
    scene.AddObject("behind")->SetPosition({0, 0, -20});
    Draw(0);
    EXPECT_EQ(Written(), "") << "there is no camera";

    scene.AddCamera("eye")->SetPosition({0, 0, -10});
    Draw(0);
    EXPECT_EQ(Written(), "Light: lamp\nTrigger: gate\n");
    EXPECT_EQ(CountLines(highlight), 24);
    EXPECT_EQ(CountLines(nColor::Green), 12);

    nGroup* group = scene.AddGroup("chosen");
    group->Add(lamp);
    Draw(0, group);
    EXPECT_EQ(Written(), "Light: lamp\n");
    EXPECT_EQ(CountLines(highlight), 4);
    // The lamp at the origin projects to the middle of the screen, y = 0.5, and its label stands
    // 0.05 from it.
    EXPECT_FLOAT_EQ(renderer.texts[0].y, 0.55f);
}

TEST_F(SceneDiagnosticsTest, ALabelsBackgroundIsABarWithRoundEnds)
{
    nCamera camera(engine);
    camera.ComputeMatrix();
    Cartouche(renderer, &camera, {0.5f, 0.5f, 0}, 0.4f, 0.2f, &nColor::Grey);
    ASSERT_EQ(renderer.triangles.size(), 34u);

    nMinMax reach{{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    float area = 0;
    for (auto triangle : renderer.triangles) {
        auto& corners = triangle.positions;
        for (nVector& corner : corners) {
            // The input is copied because the result is written into the same corner.
            ASSERT_TRUE(camera.WorldToScreen(nVector(corner), corner));
            corner.z = 0;
            reach.Grow(corner);
        }
        // The area is signed, so triangles of opposite winding would cancel out and overlapping
        // ones would count twice.
        area += (corners[1] - corners[0]).Cross(corners[2] - corners[0]).z / 2;
    }
    // The bar is 0.4 wide around x = 0.5, and each round end adds 0.05, giving 0.25 to 0.75. The
    // two ends together form an ellipse with half axes 0.05 and 0.1, the second term of the area
    // below. Straight edges fall slightly short of it, hence the tolerance.
    EXPECT_TRUE(Near(reach.min, {0.25f, 0.46f, 0}));
    EXPECT_TRUE(Near(reach.max, {0.75f, 0.66f, 0}));
    EXPECT_NEAR(area, 0.4 * 0.2 + std::numbers::pi * 0.05 * 0.1, 2e-4);
}

TEST_F(SceneDiagnosticsTest, TheAuditCountsUsersAndSpotsDuplicates)
{
    nGeometry* crate = MakeGeometry(engine, BoxMesh(), "crate");
    MakeGeometry(engine, BoxMesh(), "unused");
    scene.AddObject("one", crate);
    scene.AddObject("scaled", crate)->SetScale({2, 2, 2});
    scene.AddObject("beside", crate)->SetPosition({0.00001f, 0, 0});
    scene.AddObject("turned", crate)->SetRotation({0, 1, 0});
    scene.AddObject("empty");
    scene.AddObject("empty too");

    const LogCapture report;
    scene.Audit();
    EXPECT_TRUE(report.Contains("'crate' used by 4 object(s).\n - Object 'one'\n"));
    EXPECT_TRUE(report.Contains("'unused' used by 0 object(s).\n"));
    EXPECT_TRUE(report.Contains("'scaled' and 'one' might be duplicates.\n"));
    // A different scale does not spare "scaled", and of the many pairs these six objects form just
    // two may be reported.
    EXPECT_EQ(report.Count("might be duplicates"), 2);
}

TEST_F(SceneDiagnosticsTest, TheDumpListsItemsAndTheirLinks)
{
    nMObject* car = scene.AddObject("car");
    scene.AddLight("lamp")->SetLink(car);

    const LogCapture report;
    scene.DumpContentToLog();
    EXPECT_TRUE(report.Contains("[|] Object list follows (1 entries) :\n[|]   - car\n"));
    EXPECT_TRUE(report.Contains("  - lamp (Linked to 'car'), (Active: yes, Invisible: no)\n"));
}

} // namespace
