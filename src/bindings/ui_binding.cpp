/*
 * Binds the window system to the script: its frame size, pictures, fonts, fades and cursor, and
 * the making of sprites and windows. `RegisterUIBinding` opens the area, runs the five local
 * groups and then hands over to the window and widget bindings. The natives are thin: they rebuild
 * C++ arguments from script values and pass them on, so no state is kept here. Where a `UI...` and
 * a `WindowSystem...` name share one argument mask, `Alias` is enough; where they differ in the
 * numbers they take, `BindTwins` registers both.
 */
#include "bindings/ui_binding.h"

#include "bindings/areas.h"
#include "bindings/toolkit.h"
#include "engine/engine.h"
#include "engine/resource/texture.h"
#include "scene/scene.h"
#include "ui/text/font.h"

namespace {

nSprite2D* AddSprite(nScene2D& scene, int id, nTexture* texture, float x, float y, float width, float height)
{
    // The scene gets the addresses of these two locals, which end with this function, so it must
    // not hold on to them.
    const nVector2 position{x, y}, size{width, height};
    return scene.AddSprite(texture, nullptr, id, &position, &size);
}

nWindow* AddWindow(nScene2D& scene, int id, float x, float y, float width, float height)
{
    const nVector2 position{x, y}, size{width, height};
    return scene.AddWindow(nullptr, id, "Window", &position, &size);
}

nWindow* AddBitmapWindow(nScene2D& scene, int id, const char* path, float x, float y, float width, float height)
{
    // Goes through `AddWindow`, so both kinds of window start out the same; the picture is then
    // set on the finished window.
    nWindow* window = AddWindow(scene, id, x, y, width, height);
    window->SetBackgroundPicture(path);
    return window;
}

// In a mask the first sign stands for Squirrel's `this`, which may be anything, so the native's
// own arguments start at the second. `.unn` of `UISetInternalResolution` is thus a window system,
// then width and height as numbers.
void BindScene(ScriptApi& api)
{
    api.Function("SceneGetUI", ".u", "The window system that is drawn over a 3D scene.",
                 [](nScene& scene) { return &scene.GetUI(); });
    // The first name is the extra one, the second the function registered just above.
    api.Alias("SceneGetWindowSystem", "SceneGetUI");
    api.Function("UIGetScriptInstance", ".u", "The instance that gets the window system's events.",
                 [](nScene2D& scene) { return scene.GetInstance(); });
    api.Function("UISetInternalResolution", ".unn", "Sets the size of the frame that windows are placed in.",
                 [](nScene2D& scene, int width, int height) {
                     scene.reference_resolution = {static_cast<float>(width), static_cast<float>(height)};
                 });
    api.Function("UIGetInternalResolution", ".u", "The size of that frame, 1280 x 960 at first.", [](nScene2D& scene) {
        // Width goes to x and height to y; z is unused and 0.
        return nVector(scene.reference_resolution.x, scene.reference_resolution.y, 0);
    });
    api.Function("UIRender", ".u", "Advances the command lists and draws, without sending `OnUpdate`.",
                 [](nScene2D& scene) { scene.Render(true); });
    api.Alias("WindowSystemRender", "UIRender");
    api.Function("UISetExcludeFromRecord", ".ub", "Keeps all present windows out of scene records, or lets them in.",
                 &nScene2D::SetExcludeFromRecord);
    api.Alias("WindowSystemSetExcludeFromRecord", "UISetExcludeFromRecord");
}

void BindResources(ScriptApi& api)
{
    // The picture itself is not handed out: the comparison turns the pointer into a bool for the
    // script.
    api.Function("UILoadBitmap", ".us", "Loads a picture ahead of its use; whether there is one.",
                 [](nScene2D& scene, const char* path) { return scene.GetEngine().LoadPicture(path) != nullptr; });
    api.Alias("WindowSystemLoadBitmap", "UILoadBitmap");
    api.Function("UIUnloadBitmap", ".us", "Frees a picture; whether it was loaded.", &nScene2D::UnloadPicture);
    // `OpenFont` is static, so the mask has no `u` for a window system. `GetFont` is static too: a
    // font is looked up by name alone, whichever scene is to use it.
    api.Function("UILoadFont", ".s",
                 "Opens a TrueType font, which then goes by its file name without folder and extension: after "
                 "`UILoadFont(\"fonts/serif.ttf\")` it is `\"serif\"`. Where a font is named, any other name, "
                 "`\"serif.ttf\"` too, gives the default font without a word.",
                 nScene2D::OpenFont);
    api.Alias("WindowSystemLoadFont", "UILoadFont");
    api.Function("UIGetFont", ".s", "The open font of that name, or else the default one.", nScene2D::GetFont);
    api.Alias("WindowSystemGetFont", "UIGetFont");
    // The mask follows the summary: eight `s` for the pictures, five `n` for fill, title colour,
    // top, bottom and size, and a last `s` for the font. The twin has `i` in place of `n`, so it
    // takes integers but no floats. A change to the parameters of `SetSkin` has to be made in both
    // masks.
    BindTwins(api, {"UISetSkin", ".ussssssssnnnnns"}, {"WindowSystemSetSkin", ".ussssssssiiiiis"},
              "Sets the frame of windows: pictures for top, left, right, bottom and the corners from top left to "
              "bottom right; fill and title colour as 0xRRGGBBAA; the title's top, bottom, size and font.",
              &nScene2D::SetSkin);
}

void BindEffects(ScriptApi& api)
{
    api.Function("UISetCommandList", ".us", "Starts timed commands on the window system, such as `globalfade 1, 0;`.",
                 [](nScene2D& scene, const char* text) { scene.LoadACECommandList(text, &scene); });
    api.Alias("WindowSystemSetCommandList", "UISetCommandList");
    // The answer is the reverse of what the scene tells. A null window system counts as done, so a
    // script that waits in a loop for the end does not wait for ever.
    api.Function(
        "UIIsCommandListDone", ".u", "Whether the window system's own commands have run out.",
        [](nScene2D& scene) { return !scene.IsRunningCommands(); }, IfNull(true));
    api.Alias("WindowSystemIsCommandListDone", "UIIsCommandListDone");
    // `Setter` makes the native from the field: it stores the flag and does nothing else.
    api.Function("UISetAceUseRawClock", ".ub", "Has command lists ignore the scale of the engine's clock.",
                 Setter(&nScene2D::raw_command_clock));
    api.Alias("WindowSystemSetAceUseRawClock", "UISetAceUseRawClock");
    // An opacity outside the range is pulled to its nearer end: 1.5 is stored as 1 and -0.2 as 0.
    BindTwins(api, {"UISetGlobalFadeEffect", ".un"}, {"WindowSystemSetGlobalFadeEffect", ".uf"},
              "Covers the screen with the fade colour, at an opacity from 0 to 1.",
              [](nScene2D& scene, float opacity) { scene.global_fade = nMath::Clamp(opacity, 0, 1); });
    BindTwins(api, {"UISetGlobalFadeColor", ".unnn"}, {"WindowSystemSetGlobalFadeColor", ".uiii"},
              "Sets the fade colour: red, green and blue from 0 to 255.", [](nScene2D& scene, int r, int g, int b) {
                  // Bytes become fractions: 255, 51, 0 is stored as 1, 0.2, 0. Alpha is fixed at
                  // 1, since the opacity is kept apart in `global_fade`; setting the colour leaves
                  // a running fade as it is.
                  scene.fade_color = nColor(FromByte(r), FromByte(g), FromByte(b), 1);
              });
}

void BindPointer(ScriptApi& api)
{
    api.Function("UISetCursor", ".us", "Makes a cursor window from a picture, for the script to move.",
                 &nScene2D::SetCursor);
    api.Alias("WindowSystemSetCursor", "UISetCursor");
    BindTwins(api, {"UISetCursorAutoHideDelay", ".un"}, {"WindowSystemSetCursorAutoHideDelay", ".uf"},
              "A delay of 0 seconds or less shows a hidden cursor. The cursor never hides by itself.",
              &nScene2D::SetCursorHideDelay);
    api.Function("UIGetCursorWindow", ".u", "The cursor window, if there is one.", &nScene2D::GetCursorWindow);
    api.Alias("WindowSystemGetCursorWindow", "UIGetCursorWindow");
    api.Function("UIGetWindowBelowCursor", ".u", "Always the null window: scripts follow the pointer themselves.",
                 &nScene2D::GetWindowBelowCursor);
    api.Alias("WindowSystemGetWindowBelowCursor", "UIGetWindowBelowCursor");
    api.Function("UILockToWindow", ".uu", "Marks all but the window and those below it as locked out.",
                 &nScene2D::LockToWindow);
    api.Alias("WindowSystemLockToWindow", "UILockToWindow");
    api.Function("UIUnlock", ".u", "Takes that mark off every window.", &nScene2D::Unlock);
    api.Alias("WindowSystemUnlock", "UIUnlock");
}

void BindContent(ScriptApi& api)
{
    // `.ununnnn` puts the texture, a handle, between the id and the four numbers, in the order of
    // the parameters of `AddSprite`.
    api.Function("UIAddSprite", ".ununnnn", "A new sprite from an id, a texture, x, y, width and height.", AddSprite);
    BindTwins(api, {"UIAddWindow", ".unnnnn"}, {"WindowSystemAddWindow", ".uiffff"},
              "A new window from an id, x, y, width and height.", AddWindow);
    BindTwins(api, {"UIAddBitmapWindow", ".unsnnnn"}, {"WindowSystemAddBitmapWindow", ".uisffff"},
              "A new window from an id, a background picture's path, x, y, width and height.", AddBitmapWindow);
    // One function serves both, as windows and plain sprites reach scripts as the same kind of
    // handle.
    api.Function("UIDeleteWindow", ".uu", "Destroys a sprite or a window with its widgets. Child windows stay.",
                 &nScene2D::DeleteWindow);
}

} // namespace

void RegisterUIBinding(ScriptApi& api)
{
    // The area has to be open before the groups add their functions to it.
    api.BeginArea("Window systems");
    BindScene(api);
    BindResources(api);
    BindEffects(api);
    BindPointer(api);
    BindContent(api);

    // `RegisterWidgetBinding` begins an area of its own, so functions meant for "Window systems"
    // have to be registered before this point.
    RegisterWindowBinding(api);
    RegisterWidgetBinding(api);
}
