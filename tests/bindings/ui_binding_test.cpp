/*
 * Runs short scripts against a live window system and compares what they return, and what C++ then
 * finds in the scene, the window texture, the log or the renderer, with written expectations. The
 * fixture hands the scene to scripts as `ui` and makes the window `w` in it. The cases of one
 * `Expect` list share one script machine and run in order, so a name stored with `<-` in one case
 * is there for the later ones. The sweep at the end takes its calls from the description of the
 * script API instead, and asks just that the script gets through them.
 */
#include "scene/scene.h"
#include "support/bindings/binding_test.h"
#include "support/foundation/log_capture.h"
#include "support/ui/ui_test.h"
#include "ui/widget/text_widget.h"

namespace {

constexpr nPixel red{255, 0, 0, 255};
constexpr nPixel blue{0, 0, 255, 255};

/// Scripts have the window system `ui`, and `w`, a bare window of 100 x 40 in it.
class UiApi : public BindingTest {
protected:
    // The picture and `ui` are in place before the script that needs them. The window stands at
    // (10, 20), so its local and screen coordinates differ by that much. It has no title bar,
    // which leaves its base widget the full 100 x 40; the layout numbers further down rest on
    // this.
    UiApi()
    {
        files.Put("red.tga", FlatTga(4, 2, red));
        SetGlobal(master, "ui", &scene);
        runner.Run("w <- UIAddWindow(ui, 1, 10, 20, 100, 40); WindowSetStyle(w, StyleNoTitleBar)");
    }

    // Takes the head of the draw list, so this is `w` as long as `w` exists and no other sprite
    // has been moved behind it. Tests that delete or reorder windows can't count on it.
    nWindow& Window() const { return *static_cast<nSprite2D*>(scene.GetDrawList().GetHead())->AsWindow(); }
    // The smallest box around the pixels of exactly this colour in the window's own texture, in
    // window coordinates. It is empty when no pixel matches.
    nRect<int> Painted(nPixel color) const
    {
        return BoxAround(*Window().GetTexture(), [color](nPixel pixel) { return pixel == color; });
    }

    // Joins the ids from back to front without a separator, so a test needs ids of one digit:
    // "213" says that window 2 is drawn first and window 3 last.
    std::string DrawOrder() const
    {
        std::string ids;
        for (const nSprite2D* sprite : scene.GetDrawList().Each<nSprite2D>())
            ids += std::to_string(sprite->GetId());
        return ids;
    }

    // Declared before `scene`, so the fonts are constructed before it and destroyed after it.
    TestFonts fonts{files};
    nScene2D scene{engine, master};
};

// The first case makes `t` the base widget of `w` and deletes the window, which takes the widget
// with it. The later cases go on using the dead handles `w`, `t` and `plain`, so they depend on
// the first. Queries with a default answer with it, but `WidgetIsHidden` has none and ends the
// script.
TEST_F(UiApi, DeletedAndNullObjectsGiveTheirDefaults)
{
    // The cast keeps the pointer type that `&scene` has, so scripts get a window system with
    // nothing behind it, not a plain script null.
    SetGlobal(master, "no_ui", static_cast<nScene2D*>(nullptr));
    Expect({
        {R"(t <- UIAddStaticTextWidget(ui, 2, "a", ""); plain <- CastToWidget(t);
            WindowSetBaseWidget(w, t); UIDeleteWindow(ui, w);
            return [WindowCompare(w, NullWindow), WindowGetPosition(w), WindowGetSize(w), WindowGetPivot(w)])",
         "[true, (-1, -1, -1, 1), (-1, -1, -1, 1), (-1, -1, -1, 1)]"},
        {"[WindowGetRect(w), WindowGetScreenRect(w), WindowGetTitle(w), WindowIsCommandListDone(w), WindowIsShown(w)]",
         "[Rect(-1, -1, -1, -1), Rect(-1, -1, -1, -1), NoTitle, true, false]"},
        {"[WidgetIsValid(t), TextSetText(t, \"b\"), WidgetGetScreenPosition(plain)]", "[false, null, (0, 0, 0, 0)]"},
        {"WidgetIsHidden(t)", "ended"},
        {"[UIGetScriptInstance(no_ui), UIGetInternalResolution(no_ui), UIIsCommandListDone(no_ui)]",
         "[null, (0, 0, 0, 1), true]"},
        {"[WindowIsValid(UIAddWindow(no_ui, 1, 0, 0, 8, 8)), WidgetIsValid(UIAddSpacerWidget(no_ui, 1))]",
         "[false, false]"},
    });
}

// The short name takes 2.5 for an id and the integer 8 for a width, converting both. The long name
// stops with an error on an integer where it wants a float.
TEST_F(UiApi, OnlyTheShortNamesTakeEitherKindOfNumber)
{
    EXPECT_EQ(runner.Eval("WindowGetSize(UIAddWindow(ui, 2.5, 0, 0, 8, 4.5))"), "(8, 4.5, -1, 1)");
    EXPECT_TRUE(runner.Eval("WindowSystemAddWindow(ui, 2, 0, 0, 8, 4)").starts_with("error: parameter 3"));

    // Colours must not pass through a float on their way: a 32-bit one keeps 24 significant bits
    // and would turn 0xFF0001FF into 0xFF000200. The height 2.9 is cut to 2, not rounded to 3.
    runner.Run(R"(local p = "red.tga"; UISetSkin(ui, p, p, p, p, p, p, p, p, 0xFF0001FF, 0x01020304, 1, 2.9, 3, "f"))");
    EXPECT_EQ(scene.GetSkin().fill_color, 0xFF0001FF) << "a float has too few bits for this";
    EXPECT_EQ(scene.GetSkin().title_color, 0x01020304u);
    EXPECT_EQ(scene.GetSkin().title_bar_height, 2);
}

TEST_F(UiApi, PlacementStylesAndParents)
{
    // Positions are cut towards zero, so -3.9 becomes -3 and the right edge is -3 + 100 = 97.
    // Centring takes half the resolution, less half the unscaled size, plus the pivot: 320 - 50 +
    // 5 = 275 and 240 - 20 + 7 = 227. The style 2147483905 is 0x80000101: bit 1 is gone again, and
    // bit 8 was set before. If `w` could become a child of its own child, hiding the child would
    // hide `w` too.
    Expect({
        {"WindowSetPosition(w, -3.9, 5.9); return [WindowGetRect(w), WindowGetScreenRect(w)]",
         "[Rect(0, 0, 100, 40), Rect(-3, 5, 97, 45)]"},
        {R"(UISetInternalResolution(ui, 640.9, 480); WindowSetPivot(w, 5.0, 7.0); WindowSetScale(w, 2.0, 2.0);
            WindowCentre(w); return [UIGetInternalResolution(ui), WindowGetPosition(w)])",
         "[(640, 480, 0, 1), (275, 227, -1, 1)]"},
        {"WindowAddStyle(w, 0x80000003); WindowRemoveStyle(w, StyleAlwaysOnTop); return WindowGetStyle(w) & 0xFFFFFFFF",
         "2147483905"},
        {R"(child <- UIAddWindow(ui, 2, 0, 0, 8, 8); WindowSetParent(child, w); WindowSetParent(w, child);
            WindowShow(child, false); local parent_shown = WindowIsShown(w);
            WindowShow(child, true); WindowShow(w, false); return [parent_shown, WindowIsShown(child)])",
         "[true, false]"},
        {"WindowSetParent(child, NullWindow); return WindowIsShown(child)", "true"},
    });

    // Starting from 1, 2, 3, window 1 goes directly in front of 2, and 3 stays last. Each later
    // step builds on the order that the one before it left: 3 goes directly behind 1, then 1 goes
    // to the back and 2 to the front.
    runner.Run("third <- UIAddWindow(ui, 3, 0, 0, 8, 8); WindowMoveToFrontOf(w, child)");
    EXPECT_EQ(DrawOrder(), "213");
    runner.Run("WindowMoveToBackOf(third, w)");
    EXPECT_EQ(DrawOrder(), "231");
    runner.Run("WindowMoveToBack(w); WindowMoveToFront(child)");
    EXPECT_EQ(DrawOrder(), "132");
}

// Window calls on a sprite do nothing and give defaults; its rectangle is still its own, from (1,
// 2) with size 3 x 4 to (4, 6). The second case shows that a window holds on to its cache texture:
// neither setting another texture, nor deleting this one, nor deleting all resources takes it
// away.
TEST_F(UiApi, APlainSpriteIgnoresWhatIsForWindows)
{
    Expect({
        {R"(s <- UIAddSprite(ui, 2, EngineLoadTexture(g_engine, "red.tga"), 1, 2, 3, 4);
            WindowSetTitle(s, "x"); WindowSetBackgroundPicture(s, "red.tga"); WindowCompose(s);
            return [WindowGetTitle(s), WindowGetTitle(w), ObjectIsValid(WindowGetCacheTexture(s)), WindowGetScreenRect(s)])",
         "[NoTitle, Window, false, Rect(1, 2, 4, 6)]"},
        {R"(local cache = WindowGetCacheTexture(w); SpriteSetTexture(w, EngineLoadTexture(g_engine, "red.tga"));
            EngineDeleteTexture(g_engine, cache); EngineDeleteAllResources(g_engine);
            return [TextureIsValid(cache), ObjectIsSame(cache, WindowGetCacheTexture(w))])",
         "[true, true]"},
    });
}

TEST_F(UiApi, CommandListsAndTheFadeRunWhenRendered)
{
    // One rendered frame lasts half a second. The window fades to 0 in one second, so it is at 0.5
    // after the frame. The global fade takes two seconds and has gone a quarter of the way, from 1
    // to 0.75, since the 7 given to it counts as 1.
    nEngine::dt_clock = nEngine::ticks_per_second / 2;
    Expect({
        {R"(WindowSetCommandList(w, "toalpha 1, 0;"); UISetGlobalFadeEffect(ui, 7); UISetGlobalFadeColor(ui, 255, 0, 51);
            UISetCommandList(ui, "globalfade 2, 0;"); UIRender(ui);
            return [WindowGetOpacity(w), WindowIsCommandListDone(w), UIIsCommandListDone(ui)])",
         "[0.5, false, false]"},
        {"WindowResetCommandList(w); return WindowIsCommandListDone(w)", "true"},
    });
    // The fade is drawn after everything else, so its triangle is the last. The blue part 51
    // becomes 51 / 255 = 0.2.
    EXPECT_EQ(renderer.triangles.back().color, nColor(1, 0, 0.2f, 0.75f));

    // `sqrt(-1)` gives NaN, which has to end up as a full fade. The value was 0.75 before, so the
    // 1 can't be left over from the frame above.
    runner.Run("WindowSystemSetGlobalFadeEffect(ui, sqrt(-1))");
    EXPECT_EQ(scene.global_fade, 1);
}

TEST_F(UiApi, PackedColoursKeepTheirLow32BitsAndTextHasThemReversed)
{
    // The same 32 bits written in two ways: -16776961 + 4294967296 = 4278190335 = 0xFF0000FF.
    // Backgrounds have red in the highest byte and alpha in the lowest.
    for (const std::string color : {"0xFF0000FF", "-16776961"}) {
        // Clears the texture first, or the second round would pass on the red that the first one
        // painted.
        runner.Run("WindowSetBackgroundColor(w, 0); WindowCompose(w)");
        runner.Run("WindowSetBackgroundColor(w, " + color + "); WindowCompose(w)");
        EXPECT_EQ(Window().GetTexture()->GetPixel(5, 5), red) << color;
    }

    nPicture picture;
    picture.AllocAs(100, 60, nPixelFormat::RGBA8);
    SetGlobal(master, "p", &picture);
    // Text colours have alpha in the highest byte and red in the lowest, so 0xFFFF0000 is opaque
    // blue here, while a background would read it as yellow with no alpha.
    runner.Run(R"(PictureTextRender(p, Rect(50, 10, 100, 60), "H", "", {size = 40, color = 0xFFFF0000}))");
    // Counts just the strongly covered pixels and leaves out the soft edges of the letter, which
    // is one reason why the height below has a tolerance.
    const nRect<int> ink =
        BoxAround(picture, [](nPixel pixel) { return pixel.b > 200 && pixel.r == 0 && pixel.a > 200; });
    EXPECT_GE(ink.x0, 50);
    EXPECT_GE(ink.y0, 10);
    EXPECT_NEAR(ink.Height(), 29, 2);
}

TEST_F(UiApi, TextParametersChangeOnlyWhatTheyNameProperly)
{
    runner.Run(R"(t <- UIAddStaticTextWidget(ui, 2, "a", "none"); WindowSetBaseWidget(w, t);
        TextSetParameters(t, {size = 30, color = 0x04030201, align = "right", format = "column", tracking = 5, heading = 6}))");
    // A reference into the live widget, so every call of `fields` sees what the scripts have
    // changed since.
    const TextState& state = static_cast<nTextWidget*>(Window().GetBaseWidget())->GetTextState();
    const auto fields = [&state] {
        return std::vector<int>{state.size,  state.r,      state.g,        state.b,      state.a,
                                state.align, state.format, state.tracking, state.heading};
    };
    // The colour 0x04030201 is taken apart from its lowest byte upwards: red 1, green 2, blue 3,
    // alpha 4.
    const std::vector<int> expected{30, 1, 2, 3, 4, TextAlignRight, TextFormatColumn, 5, 6};
    EXPECT_EQ(fields(), expected);

    const LogCapture log;
    // Values of the wrong type and the key 3 are passed over in silence. Two entries are reported,
    // the alignment 'up' and the attribute 'bold', hence the count of 2. None of the entries may
    // touch the state.
    runner.Run(R"(TextSetParameters(t, {size = "big", color = null, align = "up", format = 1, bold = true, [3] = 4}))");
    EXPECT_EQ(fields(), expected);
    EXPECT_TRUE(log.Contains("unknown text alignment command 'up'."));
    EXPECT_TRUE(log.Contains("unknown text attribute 'bold'."));
    EXPECT_EQ(log.Count("unknown"), 2);

    // The setters take plain numbers, and 1.9 is cut to 1. Tracking 5 and heading 6 stay, as no
    // setter here names them.
    runner.Run("TextSetSize(t, 9); TextSetColor(t, 255, 128, 1.9, 77); TextSetAlignment(t, 2); TextSetFormat(t, 1)");
    EXPECT_EQ(fields(), (std::vector<int>{9, 255, 128, 1, 77, TextAlignCenter, TextFormatParagraph, 5, 6}));

    // The rectangle is 60 wide, from 5 to 65, yet the measured box starts at 0. On one line the
    // two words are wider than 60; as a paragraph they break into two lines. Adding 0.5 before
    // cutting rounds the ratio of the heights to 2.
    EXPECT_EQ(runner.Run(R"(
        local measure = @(format) TextComputeRect(Rect(5, 5, 65, 500), "word word", "", {size = 20, format = format})
        local line = measure("standard"), wrapped = measure("paragraph")
        return [line.sx, line.ex > 60, wrapped.ex <= 60, (wrapped.ey / line.ey + 0.5).tointeger()])"),
              "[0, true, true, 2]");
}

TEST_F(UiApi, WidgetsAreLaidOutAndPaintedIntoTheirWindow)
{
    // The borders 1, 2, 3, 4 are left, top, right and bottom, and leave x from 1 to 97 and y from
    // 2 to 36. The box and the canvas share the 96 pixels as 1 to 2, so the box is 32 wide. The 6
    // x 4 canvas sits in the lower right corner of its cell, at 97 - 6 = 91 and 36 - 4 = 32. The
    // edges of the gap, 11.5 and 32.2, are cut to 11 and 32. On screen the window's (10, 20) is
    // added: (101, 52).
    Expect({
        {R"(row <- UIAddHorizontalSizerWidget(ui, 2); WindowSetBaseWidget(w, row); SizerSetBorderSize(row, 1, 2, 3, 4);
            box <- SizerAddWidget(row, UIAddContainerWidget(ui, 3));
            canvas <- SizerAddWidget(row, UIAddCanvasWidget(ui, 4, 6, 4));
            WidgetSetFormattingSize(canvas, 2.0, 1.0);
            WidgetSetHAlign(canvas, WidgetAlignRight); WidgetSetVAlign(canvas, WidgetAlignBottom);
            gap <- ContainerAddWidget(box, UIAddSpacerWidget(ui, 5), 10.5, 0.0, 20.7, 5.0);
            bitmap <- ContainerAddWidget(box, UIAddBitmapWidget(ui, 6, "red.tga"), 0.0, 10.0, 4.0, 2.0);
            WindowForceLayout(w); return [WidgetGetRect(box), WidgetGetRect(gap), WidgetGetRect(canvas)])",
         "[Rect(1, 2, 33, 36), Rect(11, 2, 32, 7), Rect(91, 32, 97, 36)]"},
        {R"(PictureFill(CanvasWidgetLock(canvas), Vector(0, 0, 1, 1)); CanvasWidgetUnlock(canvas); UIRender(ui);
            return WidgetGetScreenPosition(WindowGetChild(w, 4)))",
         "(101, 52, 0, 0)"},
    });
    EXPECT_EQ(Painted(blue), (nRect<int>{91, 32, 97, 36}));
    EXPECT_EQ(Painted(red), (nRect<int>{1, 12, 5, 14}));

    // The red pixels are already in the window's texture, so hiding the bitmap has to make the
    // window paint itself anew.
    runner.Run("WidgetSetHidden(bitmap, true); UIRender(ui)");
    EXPECT_TRUE(Painted(red).IsEmpty());
}

// Adding `outer` below its own child is refused, so the search for widget 4 still ends. In the
// second case `outer`, `check` and the check widget's own text already have an owner, and neither
// `other` nor `box` may take them. Deleting `other` therefore destroys `box` alone.
TEST_F(UiApi, WidgetsKeepTheirKindAndTheirOneOwner)
{
    const LogCapture log;
    Expect({
        {R"(outer <- UIAddVerticalSizerWidget(ui, 2); inner <- SizerAddWidget(outer, UIAddVerticalSizerWidget(ui, 3));
            check <- SizerAddWidget(inner, UIAddCheckWidget(ui, 4, "label", "", true));
            SizerAddWidget(inner, outer); WindowSetBaseWidget(w, outer);
            local found = WindowGetChild(w, 4);
            return [CheckWidgetGetState(WidgetToCheck(found)), WidgetIsValid(WidgetToText(found)),
                    WidgetIsValid(WidgetToBitmap(found)), WidgetIsValid(WindowGetChild(w, 5))])",
         "[true, false, false, false]"},
        {R"(other <- UIAddWindow(ui, 2, 0, 0, 8, 8); box <- UIAddContainerWidget(ui, 9);
            foreach (taken in [outer, check, CheckWidgetGetText(check)]) {
                WindowSetBaseWidget(other, taken); ContainerAddWidget(box, taken, 0.0, 0.0, 1.0, 1.0)
            }
            WindowSetBaseWidget(other, box); UIDeleteWindow(ui, other);
            return [WidgetIsValid(box), WidgetIsValid(outer), WidgetIsValid(check)])",
         "[false, true, true]"},
        {"WidgetToCheck(check)", "ended"},
        {"TextSetText(check, \"a\")", "ended"},
    });
    // A widget of the wrong kind ends the script without this message; a window given in place of
    // a widget brings it up.
    EXPECT_FALSE(log.Contains("unknown widget sub-class."));
    EXPECT_EQ(runner.Eval("WidgetGetRect(w)"), "ended");
    EXPECT_TRUE(log.Contains("unknown widget sub-class."));
}

/// A tree is at most 256 widgets deep, its root included, however it was put together.
TEST_F(UiApi, WidgetTreesAreNoDeeperThanTheirBound)
{
    const LogCapture log;
    // `Chain` hangs `count` sizers one below the other, with ids counting up from `first_id`, and
    // returns both ends. It goes on from what `SizerAddWidget` returns, even when the sizer was
    // refused. `Holds` searches the tree of `w`.
    runner.Run(R"(
        function Chain(first_id, count) {
            local top = UIAddVerticalSizerWidget(ui, first_id), tip = top
            for (local id = first_id + 1; id < first_id + count; ++id)
                tip = SizerAddWidget(tip, UIAddVerticalSizerWidget(ui, id))
            return {top = top, tip = tip}
        }
        function Holds(id) { return WidgetIsValid(WindowGetChild(w, id)) })");
    // Ids 0 to 255 make the 256 levels that are allowed. In the second case `box` is level 200, so
    // 56 more fit, while 58 are too many both there and below level 199. In the third, 100 + 100 +
    // 55 levels and `outer` make 256, and `top` would be one too many. The last tree has 63 boxes
    // with two cells each, so a walk that went into both cells would meet the spacer 2^63 times.
    Expect({
        // Each refused sizer starts a chain of its own.
        {R"(WindowSetBaseWidget(w, Chain(0, 30000).top); WindowForceLayout(w); UIRender(ui);
            return [Holds(255), Holds(256)])",
         "[true, false]"},
        {R"(local upper = Chain(1000, 199), box = SizerAddWidget(upper.tip, UIAddContainerWidget(ui, 1199))
            local over = Chain(2000, 58), fits = Chain(3000, 56); SizerAddWidget(upper.tip, over.top)
            ContainerAddWidget(box, over.top, 0.0, 0.0, 1.0, 1.0); ContainerAddWidget(box, fits.top, 0.0, 0.0, 1.0, 1.0)
            WindowSetBaseWidget(w, upper.top); UIRender(ui)
            return [Holds(2000), Holds(3055)])",
         "[false, true]"},
        // The depth of what is added below a widget counts when that widget is added in turn.
        {R"(local lower = Chain(4000, 100), middle = Chain(5000, 100); SizerAddWidget(middle.tip, lower.top)
            SizerAddWidget(lower.tip, Chain(6000, 55).top); outer <- UIAddContainerWidget(ui, 7000)
            ContainerAddWidget(outer, middle.top, 0.0, 0.0, 1.0, 1.0); local top = UIAddHorizontalSizerWidget(ui, 7001)
            SizerAddWidget(top, outer); WindowSetBaseWidget(w, top); return [Holds(7001), Holds(7000)])",
         "[true, false]"},
        {"WindowSetBaseWidget(w, outer); UIRender(ui); return Holds(6054)", "true"},
        {R"(local loop = Chain(8000, 10); SizerAddWidget(loop.tip, loop.top); WindowSetBaseWidget(w, loop.top)
            WindowForceLayout(w); return Holds(8009))",
         "true"},
        // A widget in two cells of its container is one widget: a walk meets it once, not once for each cell.
        {R"(local inner = UIAddSpacerWidget(ui, 9000)
            for (local id = 9001; id < 9064; ++id) {
                local box = UIAddContainerWidget(ui, id)
                ContainerAddWidget(box, inner, 0.0, 0.0, 1.0, 1.0); ContainerAddWidget(box, inner, 1.0, 0.0, 1.0, 1.0)
                inner = box
            }
            WindowSetBaseWidget(w, inner); UIRender(ui); return [Holds(9000), Holds(9999)])",
         "[true, false]"},
    });
    // The message names the top of the refused tree, not the widget at which the bound is passed.
    EXPECT_TRUE(log.Contains("Widgets nested too deeply, widget 256."));
    EXPECT_TRUE(log.Contains("Widgets nested too deeply, widget 2000."));
    EXPECT_TRUE(log.Contains("Widgets nested too deeply, widget 7000."));
}

// The scene keeps the widget, the widget its handler, and the handler, through `held`, the scene.
// `delete ::owned` takes away the global reference, so the handler has the last one. Each of the
// three calls drops that handler and so frees the scene while the call is still at work in it.
TEST_F(UiApi, DroppingAHandlerMayFreeTheSceneThatItWasSetIn)
{
    for (const std::string drop :
         {"WidgetSetEventHandlerWithContext(gap, EventMove, 1, @() 0)", "UIDeleteWindow(layer, window)",
          "WindowSetBaseWidget(window, UIAddSpacerWidget(layer, 3))"}) {
        SetGlobal(master, "owned", std::make_unique<nScene>(engine, master));
        runner.Run(R"(
            layer <- SceneGetUI(owned); window <- UIAddWindow(layer, 1, 0, 0, 8, 8); gap <- UIAddSpacerWidget(layer, 2)
            WindowSetBaseWidget(window, gap)
            local held = delete ::owned
            WidgetSetEventHandler(gap, EventMove, @() held))");
        // Shows that the handler alone keeps the scene alive, so the `false` after the next step
        // comes from the drop.
        EXPECT_EQ(runner.Eval("WindowIsValid(window)"), "true");
        runner.Run(drop);
        EXPECT_EQ(runner.Eval("WindowIsValid(window)"), "false") << drop;
    }
}

/// Calls every native of the area with live objects and the most awkward numbers, and draws what comes of it.
TEST_F(UiApi, NoNumberIsFatal)
{
    ASSERT_TRUE(TestSkin::Apply(scene, files));
    // `Build` makes one live object for each kind of parameter, anew for every call, since a
    // native may delete or change what it gets. `Sweep` calls the native with five pairs of
    // extreme numbers. Arguments follow the mask, whose first letter stands for `this`, hence
    // `index + 1`: a 'u' takes an object by its kind, other letters a value from the table.
    // Rendering afterwards lets layout and drawing meet whatever the call has stored.
    runner.Run(R"(
        function Build() {
            local w = UIAddWindow(ui, 1, 0, 0, 60, 60), sizer = UIAddVerticalSizerWidget(ui, 2)
            local add = @(widget) SizerAddWidget(sizer, widget)
            local text = add(UIAddStaticTextWidget(ui, 3, "a b\nc", "")), box = add(UIAddContainerWidget(ui, 4))
            local canvas = add(UIAddCanvasWidget(ui, 5, 4, 4))
            WindowSetBaseWidget(w, sizer)
            return {
                [EngineTypeWindowSystem] = ui, [EngineTypeWindow] = w, [EngineTypeWidget] = CastToWidget(text),
                [EngineTypeBaseSizer] = sizer, [EngineTypeContainerWidget] = box, [EngineTypeCanvasWidget] = canvas,
                [EngineTypeTextWidget] = text, [EngineTypeTexture] = WindowGetCacheTexture(w),
                [EngineTypeBitmapWidget] = add(UIAddBitmapWidget(ui, 6, "red.tga")),
                [EngineTypeCheckWidget] = add(UIAddCheckWidget(ui, 7, "a", "", true)),
                [EngineTypePicture] = CanvasWidgetLock(canvas),
                [EngineTypeUndefined] = ContainerAddWidget(box, UIAddBitmapWidget(ui, 8, "red.tga"), 0.0, 0.0, 9.0, 9.0)
            }
        }
        function Sweep(native, mask, kinds) {
            local huge = 0x7FFFFFFF, least = 0x80000000, infinity = 1e30 * 1e30
            foreach (numbers in [[0, 0.0], [-1, -1.0], [huge, infinity], [least, -infinity], [least, sqrt(-1)]]) {
                local i = numbers[0], objects = Build(), arguments = [this]
                local values = {
                    i = i, f = numbers[1], n = numbers[1], s = "red.tga", b = true, c = @() 0, ["."] = null,
                    x = Rect(i, i, -1 - i, -1 - i),
                    t = {size = i, tracking = i, heading = i, align = "justify", format = "paragraph"}
                }
                foreach (index, kind in kinds)
                    arguments.append(mask[index + 1] == 'u' ? objects[kind] : values[mask[index + 1].tochar()])
                native.acall(arguments)
                UIRender(ui)
                UIDeleteWindow(ui, objects[EngineTypeWindow])
            }
            return "done"
        })");

    int swept = 0;
    for (const ScriptReference::Function& function : DescribeScriptApi().functions) {
        const std::string_view area = function.area;
        const bool is_ui =
            area.starts_with("Window") || area.starts_with("Widget") || function.name == "PictureTextRender";
        // An alias leads to a function that is swept under its own name, and `SceneGetUI` wants a
        // scene, which `Build` does not offer.
        if (!is_ui || !function.alias_of.empty() || function.name == "SceneGetUI")
            continue;
        // The kinds go into the script as numbers, to be looked up among the `EngineType` keys of
        // `Build`.
        std::string kinds;
        for (const ScriptTypeInfo& parameter : function.parameters)
            kinds += std::to_string(static_cast<int>(parameter.kind)) + ',';
        EXPECT_EQ(runner.Eval("Sweep(" + function.name + ", \"" + function.mask + "\", [" + kinds + "])"), "done")
            << function.name;
        ++swept;
    }
    // Without this the test would pass with nothing swept, for instance after the areas were
    // renamed.
    EXPECT_GT(swept, 100);
}

} // namespace
