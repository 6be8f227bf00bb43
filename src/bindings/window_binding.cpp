/*
 * Gives scripts their functions and constants for windows and sprites. RegisterWindowBinding opens
 * the area and runs the Bind functions, each of which registers one group of related calls. Where
 * the script's arguments already fit a method of nSprite2D or nWindow, its address is registered
 * as it is; lambdas adapt others, for instance by setting a state flag or going through the
 * sprite's scene, which keeps the drawing order and loads command lists. An IfNull at the end of a
 * registration is the answer for a null window.
 */
#include "bindings/ui_binding.h"
#include "engine/resource/texture.h"
#include "ui/coordinates.h"
#include "ui/scene2d.h"

namespace {

// The answer of both rectangle functions for a null window. A real window's own rectangle starts
// at 0, 0, so the -1 stands out.
constexpr nRect<int> no_rect{-1, -1, -1, -1};

/// A position or a size as scripts get it.
nVector AsVector(const nVector2& v)
{
    // Script vectors have three parts, so the third is filled with -1: (320, 240) becomes (320,
    // 240, -1).
    return {v.x, v.y, -1};
}

nRect<int> GetScreenRect(const nSprite2D& sprite)
{
    const nVector2& position = sprite.GetPosition();
    // The position serves as the corner, with no pivot taken off. A sprite of 100 by 50 at (200,
    // 100) gets a rectangle that starts at (200, 100), even when a pivot of (50, 25) puts its
    // drawn corner at (150, 75).
    return Bounded(sprite.GetRect()).Offset(ToCoordinate(position.x), ToCoordinate(position.y));
}

void Centre(nSprite2D& sprite)
{
    const nVector2& frame = sprite.GetScene().reference_resolution;
    // The first term is the corner of a centred window; adding the pivot gives the position, which
    // says where the pivot sits. In a frame of 640 by 480, a window of 200 by 100 goes to (320,
    // 240) with its pivot at (100, 50), and to (220, 190) with its pivot at (0, 0).
    sprite.SetPosition((frame.x - sprite.GetSize().x) * 0.5f + sprite.GetPivot().x,
                       (frame.y - sprite.GetSize().y) * 0.5f + sprite.GetPivot().y);
}

void BindPlacement(ScriptApi& api)
{
    const IfNull nowhere(AsVector({-1, -1}));
    api.Function(
        "WindowGetPosition", ".u", "Where the pivot sits, as (x, y, -1).",
        [](nSprite2D& sprite) { return AsVector(sprite.GetPosition()); }, nowhere);
    api.Function("WindowSetPosition", ".uff", "Puts the pivot at x, y in the parent, or else in the frame.",
                 &nSprite2D::SetPosition);
    api.Function("WindowCentre", ".u", "Moves the window to the middle of the frame, as if it were unscaled.", Centre);
    api.Function("WindowSetRotation", ".uf", "Turns the window about its pivot, clockwise in radians.",
                 &nSprite2D::SetRotation);
    api.Function(
        "WindowGetSize", ".u", "The unscaled size, as (width, height, -1).",
        [](nSprite2D& sprite) { return AsVector(sprite.GetSize()); }, nowhere);
    api.Function("WindowSetSize", ".uff", "Sets the width and the height, without stretching the content.",
                 &nSprite2D::SetSize);
    api.Function(
        "WindowGetPivot", ".u", "The pivot, as (x, y, -1).",
        [](nSprite2D& sprite) { return AsVector(sprite.GetPivot()); }, nowhere);
    api.Function("WindowSetPivot", ".uff", "Sets the point, in the window's pixels, that it turns and scales about.",
                 &nSprite2D::SetPivot);
    api.Function("WindowSetScale", ".uff", "Stretches the window along x and y.", &nSprite2D::SetScale);
    api.Function("WindowGetRect", ".u", "The size, as (0, 0, width, height).", &nSprite2D::GetRect, IfNull(no_rect));
    api.Function("WindowGetScreenRect", ".u", "That rectangle moved by the position; pivot and parents do not count.",
                 GetScreenRect, IfNull(no_rect));
}

void BindRelations(ScriptApi& api)
{
    api.Function("WindowCompare", ".uu", "Whether both are the same window, or both null.",
                 [](nSprite2D* a, nSprite2D* b) { return a == b; });
    // The parent is a pointer because null is a valid value here and detaches the window. The
    // lambda returns nothing, so a refusal gives the script no result.
    api.Function("WindowSetParent", ".uu", "Has the first window follow the second, or none. A cycle is refused.",
                 [](nSprite2D& sprite, nSprite2D* parent) { sprite.SetParent(parent); });
    api.Function("WindowMoveToBack", ".u", "Has the window drawn first.",
                 [](nSprite2D& sprite) { sprite.GetScene().MoveToBack(&sprite); });
    api.Function("WindowMoveToFront", ".u", "Has the window drawn last.",
                 [](nSprite2D& sprite) { sprite.GetScene().MoveToFront(&sprite); });
    // From the order A, B, C, moving C to the back of A gives C, A, B; moving A to the front of B
    // gives B, A, C. The later one is drawn over the earlier.
    api.Function("WindowMoveToBackOf", ".uu", "Has the first window drawn right before the second.",
                 [](nSprite2D& sprite, nSprite2D* other) { sprite.GetScene().MoveToBack(&sprite, other); });
    api.Function("WindowMoveToFrontOf", ".uu", "Has the first window drawn right after the second.",
                 [](nSprite2D& sprite, nSprite2D* other) { sprite.GetScene().MoveToFront(&sprite, other); });
}

void BindLook(ScriptApi& api)
{
    // Changes the sprite's own flag alone. WindowIsShown also looks at the parents, so it can
    // still be false right after a call with true.
    api.Function("WindowShow", ".ub", "Shows or hides the window and those below it.",
                 [](nSprite2D& sprite, bool show) { sprite.state.Assign(nSprite2D::Shown, show); });
    api.Function("WindowIsShown", ".u", "Whether neither the window nor a parent is hidden.", &nSprite2D::IsShown);
    api.Function("WindowGetOpacity", ".u", "The window's own opacity.", &nSprite2D::GetOpacity);
    api.Function("WindowSetOpacity", ".uf", "Sets the opacity, from 0 to 1.", &nSprite2D::SetOpacity);
    api.Function("WindowSetFlip", ".ubb", "Mirrors the content horizontally and vertically.",
                 [](nSprite2D& sprite, bool horizontally, bool vertically) {
                     // Both flags are written on each call: mirroring one axis with (true, false)
                     // also ends an earlier mirroring along the other.
                     sprite.state.Assign(nSprite2D::FlippedHorizontally, horizontally);
                     sprite.state.Assign(nSprite2D::FlippedVertically, vertically);
                 });
    api.Function("WindowGetStyle", ".u", "The `Style...` bits.", [](nSprite2D& sprite) { return sprite.style.word; });
    // Bits left out are lost, whereas the two calls below touch only those given. With bits 1 and
    // 2 set (3), setting 4 leaves 4, adding 4 gives 7, and removing 1 gives 2.
    api.Function("WindowSetStyle", ".ui", "Replaces the `Style...` bits.",
                 [](nSprite2D& sprite, std::uint32_t bits) { sprite.style.word = bits; });
    api.Function("WindowAddStyle", ".ui", "Sets some `Style...` bits.",
                 [](nSprite2D& sprite, std::uint32_t bits) { sprite.style.Add(bits); });
    api.Function("WindowRemoveStyle", ".ui", "Clears some `Style...` bits.",
                 [](nSprite2D& sprite, std::uint32_t bits) { sprite.style.Remove(bits); });
    api.Function("SpriteSetTexture", ".uu", "Changes the texture of a plain sprite.",
                 [](nSprite2D& sprite, nTexture& texture) { sprite.SetTexture(&texture); });
}

void BindContent(ScriptApi& api)
{
    api.Function("WindowSetTitle", ".us", "Sets the text of the title bar.",
                 [](nWindow& window, const char* title) { window.GetTitle().SetText(title); });
    api.Function(
        "WindowGetTitle", ".u", "The text of the title bar.",
        [](nWindow& window) { return window.GetTitle().GetText(); }, IfNull("NoTitle"));
    api.Function("WindowSetBaseWidget", ".uu",
                 "Fills the window with a widget, and destroys the former ones. One that has another owner is refused.",
                 [](nWindow& window, AnyWidget base) { window.SetBaseWidget(base.widget); });
    api.Function("WindowGetChild", ".ui", "The window's first widget with that id.", &nWindow::GetChild);
    api.Function("WindowGetBackgroundPicture", ".u", "The background picture, if there is one.",
                 &nWindow::GetBackgroundPicture);
    api.Function("WindowSetBackgroundPicture", ".us", "Shows a picture file in place of the frame and the title.",
                 &nWindow::SetBackgroundPicture);
    // The value is unsigned because a red of 0x80 or more sets the top bit. 0xFF000080 is full red
    // at about half opacity, its alpha being 128 of 255.
    api.Function("WindowSetBackgroundColor", ".ui", "Fills a window that has no frame or picture with 0xRRGGBBAA.",
                 [](nWindow& window, std::uint32_t rgba) { window.SetBackgroundColor(nColor::FromIntegerRGBA(rgba)); });
}

void BindPainting(ScriptApi& api)
{
    api.Function("WindowCompose", ".u", "Repaints and uploads the background alone, over the widgets.",
                 [](nWindow& window) {
                     // Compose has to come first: UploadCache sends what was painted, so the other
                     // order would show the former picture.
                     window.Compose();
                     window.UploadCache();
                 });
    api.Function("WindowForceLayout", ".u", "Lays the widgets out now, so that their rectangles can be read.",
                 [](nSprite2D& sprite) { sprite.Render(nullptr); });
    api.Function("WindowInvalidate", ".u", "Has all of the window repainted when it is next drawn.",
                 &nWindow::Invalidate);
    api.Function("WindowGetCacheTexture", ".u", "The texture that the window paints itself into.",
                 [](nWindow& window) { return window.GetTexture(); });
}

void BindAnimation(ScriptApi& api)
{
    // The sprite is the unit that runs the commands. In the example the fade takes half a second;
    // `hide` starts only when it is over, and its 0 is raised to a millisecond so that it runs
    // once.
    api.Function("WindowSetCommandList", ".us", "Starts timed commands, such as `toalpha 0.5, 0; hide 0;`.",
                 [](nSprite2D& sprite, const char* text) { sprite.GetScene().LoadACECommandList(text, &sprite); });
    api.Function("WindowResetCommandList", ".u", "Drops the timed commands.",
                 [](nSprite2D& sprite) { sprite.ResetCommandList(); });
    // Also true before a list was ever loaded and after WindowResetCommandList. A list that goes
    // round with `loop` and `next` does not run out by itself, so it reads as false until it is
    // reset or replaced. A null window counts as done, which ends a script's wait.
    api.Function(
        "WindowIsCommandListDone", ".u", "Whether the timed commands have run out.",
        [](nSprite2D& sprite) { return !sprite.IsRunningCommands(); }, IfNull(true));
    api.Function("WindowSetExcludeFromRecord", ".ub", "Keeps the window out of scene records, or lets it in.",
                 [](nSprite2D& sprite, bool exclude) { sprite.state.Assign(nSprite2D::NotRecorded, exclude); });
    api.Function("WindowGetExcludeFromRecord", ".u", "Whether the window is kept out of scene records.",
                 [](nSprite2D& sprite) { return sprite.state.Test(nSprite2D::NotRecorded); });
}

void BindEvents(ScriptApi& api)
{
    api.Function(
        "WindowSetEventHandler", ".uic", "Stores a function for an `Event...` code. No event is ever sent to it.",
        [](nSprite2D& sprite, n2DEventCode code, const SquirrelObject& handler) { sprite.SetHandler(code, handler); });
    // The script gives the context before the function, while SetHandler takes it last and by
    // pointer; the call above leaves it out. The second dot in the mask admits a context of any
    // type.
    api.Function("WindowSetEventHandlerWithContext", ".ui.c", "Stores a value and a function for an `Event...` code.",
                 [](nSprite2D& sprite, n2DEventCode code, const SquirrelObject& context,
                    const SquirrelObject& handler) { sprite.SetHandler(code, handler, &context); });
}

void BindConstants(ScriptApi& api)
{
    // A typed null, so that a script can pass `NullWindow` where a window is expected, such as for
    // no parent in WindowSetParent.
    api.NullConstant("NullWindow", SqSafePtrType::Window);

    api.Constant("StyleBlendAdditive", StyleBlendAdditive);
    api.Constant("StyleAlwaysOnTop", StyleAlwaysOnTop);
    api.Constant("StyleAlwaysBehind", StyleAlwaysBehind);
    api.Constant("StyleNonSensitive", StyleNonSensitive);
    api.Constant("StyleResolutionInvariant", StyleResolutionInvariant);
    api.Constant("StyleLockUV", StyleLockUV);
    api.Constant("StyleNonSkinned", StyleNonSkinned);
    api.Constant("StyleNoTitleBar", StyleNoTitleBar);
    api.Constant("StyleMovable", StyleMovable);

    api.Constant("EventLeftMouseClick", EventLeftMouseClick);
    api.Constant("EventRightMouseClick", EventRightMouseClick);
    api.Constant("EventMiddleMouseClick", EventMiddleMouseClick);
    api.Constant("EventLeftMouseDown", EventLeftMouseDown);
    api.Constant("EventRightMouseDown", EventRightMouseDown);
    api.Constant("EventMiddleMouseDown", EventMiddleMouseDown);
    api.Constant("EventLeftMouseUp", EventLeftMouseUp);
    api.Constant("EventRightMouseUp", EventRightMouseUp);
    api.Constant("EventMiddleMouseUp", EventMiddleMouseUp);
    api.Constant("EventMouseEnter", EventMouseEnter);
    api.Constant("EventMouseLeave", EventMouseLeave);
    api.Constant("EventMouseMove", EventMouseMove);
    api.Constant("EventMove", EventMove);
    api.Constant("EventShade", EventShade);
    api.Constant("EventUnshade", EventUnshade);
}

} // namespace

void RegisterWindowBinding(ScriptApi& api)
{
    api.BeginArea("Windows and sprites");
    BindPlacement(api);
    BindRelations(api);
    BindLook(api);
    BindContent(api);
    BindPainting(api);
    BindAnimation(api);
    BindEvents(api);
    BindConstants(api);
}
