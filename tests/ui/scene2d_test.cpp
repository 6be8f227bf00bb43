/*
 * Checks a 2D scene through its draw list and through the triangles a recording renderer keeps,
 * two for a sprite. Sprites in the first fixture carry a letter as id, so the draw list reads from
 * back to front as a string such as "bac". The second fixture adds a script VM and a scene that a
 * test can destroy midway, because handler lifetimes have to be looked at after the scene has
 * gone.
 */
#include "support/foundation/log_capture.h"
#include "support/foundation/nml_text.h"
#include "support/script/script_runner.h"
#include "support/ui/ui_test.h"

namespace {

class Scene2D : public UiTest {
protected:
    /// Adds a sprite whose id is a letter.
    nSprite2D* Add(char letter, std::uint32_t style = 0)
    {
        nSprite2D* sprite = scene.AddSprite(texture, nullptr, letter);
        sprite->style.word = style;
        return sprite;
    }

    std::string Order() const
    {
        std::string letters;
        for (const nSprite2D* sprite : scene.GetDrawList().Each<nSprite2D>())
            letters += static_cast<char>(sprite->GetId());
        return letters;
    }
};

TEST_F(Scene2D, StackingStylesReorderEveryFrame)
{
    Add('T', StyleAlwaysOnTop);
    Add('a');
    Add('B', StyleAlwaysBehind);
    Add('U', StyleAlwaysOnTop | StyleAlwaysBehind);
    Add('C', StyleAlwaysBehind);
    Add('b');
    Frame();
    // The behind pair swaps on each frame, which fits sending them to the back one by one: B then
    // C gives CB, and the next pass, C then B, gives BC. T and U go to the end in turn and so keep
    // their order. U has both styles, and on top wins.
    EXPECT_EQ(Order(), "CBabTU");
    Frame();
    EXPECT_EQ(Order(), "BCabTU");
}

TEST_F(Scene2D, SkippingTheUpdateStillAnimatesRestacksAndDraws)
{
    nSprite2D* top = Add('T', StyleAlwaysOnTop);
    Add('a');
    scene.LoadACECommandList("toalpha 1, 0.5;", top);
    // Half of the one-second command elapses, so opacity gets halfway from 1 to 0.5, which is
    // 0.75.
    nEngine::dt_clock = nEngine::ticks_per_second / 2;
    renderer.Forget();
    scene.Render(true);
    EXPECT_EQ(Order(), "aT");
    EXPECT_FLOAT_EQ(top->GetOpacity(), 0.75f);
    ASSERT_EQ(renderer.triangles.size(), 4u);
    EXPECT_EQ(renderer.triangles[3].color->a, 0.75f);
}

TEST_F(Scene2D, RestacksOnlyItsOwnSprites)
{
    nSprite2D *a = Add('a'), *b = Add('b'), *c = Add('c');
    // A second sprite makes the move relative: a goes just above b, turning abc into bac, not to
    // the very top.
    scene.MoveToFront(a, b);
    EXPECT_EQ(Order(), "bac");
    scene.MoveToBack(c, a);
    EXPECT_EQ(Order(), "bca");

    nScene2D other(engine, master);
    nSprite2D* stranger = other.AddSprite(nullptr, nullptr, 's');
    scene.MoveToFront(stranger);
    scene.MoveToFront(b, stranger);
    scene.MoveToBack(c, c);
    scene.DeleteWindow(stranger);
    EXPECT_EQ(Order(), "bca");
    EXPECT_EQ(other.GetDrawList().GetCount(), 1);
}

TEST_F(Scene2D, LockSparesTheSpriteAndItsDescendants)
{
    nSprite2D *a = Add('a'), *b = Add('b'), *c = Add('c');
    c->SetParent(b);
    scene.LockToWindow(a);
    scene.LockToWindow(b);
    EXPECT_EQ((std::array{a->style.word, b->style.word, c->style.word}), (std::array{0x80u, 0u, 0u}));
    scene.Unlock();
    EXPECT_EQ(a->style.word, 0u);
}

TEST_F(Scene2D, FadeFollowsItsCommandOnTheChosenClock)
{
    scene.global_fade = 0.01f;
    Frame();
    EXPECT_TRUE(renderer.triangles.empty());

    scene.global_fade = 0;
    scene.fade_color = nColor::Red;
    scene.raw_command_clock = true;
    // These ticks count as half of the command's second, so the fade gets halfway to 3 and its
    // alpha of 1.5 isn't clamped. The 0.1 seconds passed to Frame() would give 0.3 instead.
    nEngine::raw_dt_clock = 5000;
    scene.LoadACECommandList("globalfade 1, 3;", &scene);
    Frame(0.1f);
    ASSERT_EQ(renderer.triangles.size(), 2u);
    EXPECT_EQ(renderer.triangles[1].color, nColor(1, 0, 0, 1.5f));
    EXPECT_EQ(renderer.triangles[1].positions[1], nVector(1, -1, 1));

    scene.Delete();
    EXPECT_EQ(scene.global_fade, 0);
    EXPECT_EQ(scene.fade_color, nColor::Black);
}

TEST_F(Scene2D, CursorIsDrawnTwiceAndCanBeReplaced)
{
    files.Put("arrow.tga", FlatTga(12, 20, {255, 0, 0, 255}));
    scene.SetCursor("arrow.tga");
    nWindow* cursor = scene.GetCursorWindow();
    EXPECT_EQ(cursor->GetSize(), nVector2(12, 20));
    EXPECT_EQ(cursor->style.word, 18u);

    cursor->SetOpacity(0);
    scene.SetCursorHideDelay(0);
    const nSprite2D* follower = AddSprite({}, {1, 1}, cursor);
    Frame();
    // Three quads: the follower at 0 and 1, the cursor at 2 and 3, and the cursor once more at 4
    // and 5, after everything else.
    ASSERT_EQ(renderer.triangles.size(), 6u);
    EXPECT_EQ(renderer.triangles[2].texture, cursor->GetTexture());
    EXPECT_EQ(renderer.triangles[4].texture, cursor->GetTexture());

    scene.SetCursor("arrow.tga");
    EXPECT_EQ(follower->GetParent(), nullptr);
    EXPECT_EQ(scene.GetDrawList().GetCount(), 2);
    scene.DeleteWindow(scene.GetCursorWindow());
    EXPECT_EQ(scene.GetCursorWindow(), nullptr);

    scene.SetCursor("arrow.tga");
    scene.SetCursor(nullptr);
    EXPECT_EQ(scene.GetCursorWindow(), nullptr);
    EXPECT_EQ(scene.GetDrawList().GetCount(), 1);
}

TEST_F(Scene2D, SkinNeedsAllEightPictures)
{
    const char* good = "skin/top.tga";
    for (const char* last : {"missing.tga", static_cast<const char*>(nullptr)}) {
        ASSERT_TRUE(TestSkin::Apply(scene, files));
        EXPECT_FALSE(scene.SetSkin(good, good, good, good, good, good, good, last, 0, 0, 0, 0, 0, "Default"));
        EXPECT_FALSE(scene.GetSkin().IsLoaded());
        // A missing file leaves the top picture in place while a null name leaves none, so Has()
        // alone doesn't tell that a skin is loaded.
        EXPECT_EQ(scene.GetSkin().Has(nWindowSkin::Top), last != nullptr);
    }
    EXPECT_TRUE(engine.GetResourceSet().pictures.IsEmpty());
}

TEST_F(Scene2D, FileHoldsOnlyTheScriptUnit)
{
    const LogCapture log;
    EXPECT_EQ(Describe(*WrittenTag(scene)), "<Scene2d>");
    EXPECT_FALSE(ReadFromText(scene, "<Scene>"));
    EXPECT_TRUE(ReadFromText(scene, R"(<Scene2d=<Sprite><ScriptUnit=<Script="menu.nut"><Class="Menu">>>)"));
    EXPECT_TRUE(log.Contains("Unknown tag 'Sprite' in <Scene2d>."));
    EXPECT_EQ(Describe(*WrittenTag(scene)), R"(<Scene2d=<ScriptUnit=<Script="menu.nut"><Class="Menu">>>)");
}

class ScriptedScene2D : public UiTest {
protected:
    ScriptedScene2D()
    {
        // Members are built before this body runs, so the runner and the menu scene are both
        // constructed while the VM is not yet opened here.
        master.Open();
        RegisterBasicBindings(master.GetVM());
    }

    /// Moves a global out of the script's hands, leaving it a weak reference of the same name.
    SquirrelObject Take(const std::string& name)
    {
        const nScriptStackScope stack(master.GetVM());
        PushRootValue(master.GetVM(), name.c_str());
        // The strong reference has to be taken before the global is overwritten, or nothing might
        // keep the object alive. Afterwards the global reads as null once the last strong
        // reference is dropped.
        SquirrelObject value(master.GetVM(), -1);
        runner.Run(name + " = " + name + ".weakref()");
        return value;
    }

    ScriptRunner runner{master};
    std::unique_ptr<nScene2D> menu = std::make_unique<nScene2D>(engine, master);
};

TEST_F(ScriptedScene2D, SendsItsEventsInOrder)
{
    files.Put("menu.nut", R"(
        events <- []
        class Menu {
            function OnSetup(ui) { events.append("setup") }
            function OnReset(ui) { events.append("reset") }
            function OnUpdate(ui) { events.append("update") }
            function OnDelete(ui) { events.append("delete " + ObjectIsValid(ui)) }
        }
    )");
    menu->script = "menu.nut";
    menu->class_name = "Missing";
    EXPECT_FALSE(menu->Setup());
    menu->class_name = "Menu";
    ASSERT_TRUE(menu->Setup());
    menu->Reset();
    menu->Render(true);
    // The two renders add a single update, since passing true skips it. OnDelete then comes twice,
    // from Delete() and from the destruction, and the scene is still a valid object to the script
    // both times.
    menu->Render(false);
    menu->Delete();
    menu.reset();
    EXPECT_EQ(runner.Eval("events"), "[setup, reset, update, delete true, delete true]");
}

TEST_F(ScriptedScene2D, HandlersLiveUntilReplacedOrTheSceneGoes)
{
    runner.Run("first <- function() {}; second <- function() {}; context <- {}");
    const auto alive = [&] { return runner.Eval("[first != null, second != null, context != null]"); };
    nWidget* widget = nWidget::New<nSpacerWidget>(*menu, 1);
    {
        const SquirrelObject context = Take("context");
        widget->SetHandler(EventMove, Take("first"), &context);
    }
    EXPECT_EQ(alive(), "[true, true, true]");
    const nEventHandler* entry = widget->SetHandler(EventMove, Take("second"));
    // Replacing the handler releases the first function but not its context, which lives on until
    // the scene is destroyed.
    EXPECT_EQ(alive(), "[false, true, true]");
    EXPECT_EQ(widget->GetHandlers().GetCount(), 1);

    // A sprite of the other scene now shares the second function, which is why that one survives
    // the menu while the context does not.
    scene.AddSprite(nullptr, nullptr, 0)->SetHandler(EventShade, entry->handler);
    menu.reset();
    EXPECT_EQ(alive(), "[false, true, false]");
    EXPECT_EQ(widget->GetScene(), nullptr);
    master.Close();
}

} // namespace
