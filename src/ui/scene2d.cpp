/*
 * Keeps a list of sprites and windows, changes them by timed commands and draws them in list
 * order, so that a later one covers an earlier one. `Render` takes a frame through the script's
 * update, the command lists, the stacking styles, the sprites and last the fade. Adding,
 * restacking, locking and deleting all work on `draw_list`, which owns what it holds. Several
 * methods hold an `nEventScope`, since script code that they run or release may drop the last
 * reference to the scene.
 */
#include "ui/scene2d.h"

#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "engine/item/camera.h"
#include "engine/material/material.h"
#include "foundation/core/deferred_delete.h"
#include "foundation/nml/fields.h"
#include "foundation/system/system.h"
#include "ui/approach.h"
#include "ui/window.h"

namespace {

// The argument count is what `ExecCommand` relies on: "globalfade" has 1, so `arguments[0]` is
// there to read.
constexpr struct {
    const char* name;
    n2DCommand id;
    int argument_count;
} command_table[] = {
    {"toalpha", n2DCommand::ToAlpha, 1},
    {"toposition", n2DCommand::ToPosition, 2},
    {"toscale", n2DCommand::ToScale, 2},
    {"toangle", n2DCommand::ToAngle, 1},
    {"show", n2DCommand::Show, 0},
    {"hide", n2DCommand::Hide, 0},
    {"globalfade", n2DCommand::GlobalFade, 1},
};

constexpr float invisible_fade = 0.01f;
constexpr int cursor_id = -1;
constexpr const char* root_tag_name = "Scene2d";

} // namespace

nScene2D::nScene2D(nEngine& owner, nScriptMaster& script_master) : nScene2DScriptUnit(script_master), engine(owner)
{
    const nSystemScope area(Area::Scene2D);
    SetInterfaceObject(this, SqSafePtrType::WindowSystem);
    for (const auto& command : command_table)
        DefineACECommand(command.name, static_cast<int>(command.id), command.argument_count);
}

nScene2D::~nScene2D()
{
    // Must come before the weak references are cut, so that the "OnDelete" script can still reach
    // the scene through them.
    Delete();
    InvalidateWeakRefs();
}

bool nScene2D::Setup()
{
    const nEventScope running;
    if (!OpenScriptUnit())
        return false;
    dispatcher->OnSetup(*this);
    return true;
}

void nScene2D::Reset()
{
    dispatcher->OnReset(*this);
}

void nScene2D::Delete()
{
    const nEventScope running;
    // Goes first, while the script can still find the sprites and the skin.
    dispatcher->OnDelete(*this);
    DeleteSkin();
    draw_list.DeleteAll();

    // The widgets that are left belong to no window of this scene, and live on.
    for (const nWidgetContainer* entry : widget_registry.Each<nWidgetContainer>())
        entry->widget->ReleaseHandlers();
    widget_registry.DeleteAll();

    // Of the public settings only the fade is reset here; `offset`, `reference_resolution` and
    // `raw_command_clock` carry over if the scene is used again.
    global_fade = 0;
    fade_color = nColor::Black;
}

void nScene2D::Render(bool skip_update)
{
    const nEventScope running;
    const nSystemScope area(Area::Scene2D);
    if (!skip_update)
        dispatcher->OnUpdate(*this);

    // Runs after "OnUpdate", so that a command started there advances in the same frame. The
    // styles follow, so that the order is settled just before drawing.
    RunCommandLists();
    ApplyStackingStyles();
    ProcessMouseUpdate();
    DrawSprites(engine.GetRenderer());
    DrawFade(engine.GetRenderer());
}

void nScene2D::RunCommandLists()
{
    const int ticks = raw_command_clock ? nEngine::raw_dt_clock : nEngine::dt_clock;
    const float dt = static_cast<float>(ticks) / nEngine::ticks_per_second;
    UpdateACEUnit(this, dt);
    for (nSprite2D* sprite : draw_list.Each<nSprite2D>())
        UpdateACEUnit(sprite, dt);
}

void nScene2D::ApplyStackingStyles()
{
    // Counted, because the sprites that go to the tail would be met again.
    nLinkedListEntry* next = draw_list.GetHead();
    for (int left = draw_list.GetCount(); left > 0; --left) {
        // The successor is read before the move, which relinks the sprite. With A on top and C
        // behind, the list A B C D becomes B C D A and then C B D A. If both styles are set, on
        // top wins.
        auto* sprite = static_cast<nSprite2D*>(std::exchange(next, next->GetNextEntry()));
        if (sprite->style.Test(StyleAlwaysOnTop))
            MoveToFront(sprite);
        else if (sprite->style.Test(StyleAlwaysBehind))
            MoveToBack(sprite);
    }
}

float nScene2D::GetAspectScale(const nVector2& output) const
{
    // With a global ratio of 1, an output of 1280x720 and a reference of 1280x960 this is 0.5625 *
    // 1.3333 = 0.75: the frame takes 960 of the 1280 pixels. Neither `output.x` nor
    // `reference_resolution.y` may be 0.
    return nCamera::global_aspect_ratio * (output.y / output.x) * (reference_resolution.x / reference_resolution.y);
}

void nScene2D::DrawSprites(nRenderer& renderer)
{
    renderer.SetViewMatrix(nMatrix4::IdentityMatrix());
    renderer.SetProjectionMatrix(nMatrix4::ScaleMatrix({GetAspectScale(renderer.GetDimensions()), 1, 1}));
    for (nSprite2D* sprite : draw_list.Each<nSprite2D>())
        sprite->Render(&renderer);
    // The cursor is in the list too. Being drawn twice makes its translucent pixels denser, which games show.
    if (cursor)
        cursor->Render(&renderer);
    // `DrawFade` puts its corners at -1 and 1 and needs the identity to reach the edges. Under a
    // scale of 0.75 the sheet would leave the sides bare.
    renderer.SetProjectionMatrix(nMatrix4::IdentityMatrix());
}

void nScene2D::DrawFade(nRenderer& renderer) const
{
    // The negated comparison also returns for NaN.
    if (!(global_fade > invisible_fade))
        return;

    constexpr nVector screen[2][3] = {{{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}}, {{1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}};
    const nColor color(fade_color.r, fade_color.g, fade_color.b, global_fade);
    const nColor colors[] = {color, color, color};
    for (const nVector* triangle : screen)
        renderer.Triangle3D(triangle, colors, nullptr, nullptr, nMaterial::NoZTest);
}

bool nScene2D::ExecCommand(nACECommand* command, float dt)
{
    // Steps add up to a straight line: from 0 to 1 with 2 s remaining, a `dt` of 0.5 gives 0.25,
    // and the next, with 1.5 s remaining, gives 0.5.
    if (command->id == static_cast<int>(n2DCommand::GlobalFade))
        global_fade = Approach(global_fade, command->arguments[0], *command, dt);
    else
        nACEUnit::ExecCommand(command, dt);
    return true;
}

nSprite2D* nScene2D::AddSprite(nTexture* texture, nSprite2D* parent, int id, const nVector2* position,
                               const nVector2* size)
{
    const nSystemScope area(Area::Scene2D);
    // The list takes ownership, so the returned pointer is good only until `DeleteWindow` or
    // `Delete` destroys the sprite.
    return draw_list.Add(std::unique_ptr<nSprite2D>(new nSprite2D(*this, texture, parent, id, position, size)));
}

nWindow* nScene2D::AddWindow(nWindow* parent, int id, const char* title, const nVector2* position, const nVector2* size)
{
    const nSystemScope area(Area::Scene2D);
    return draw_list.Add(std::unique_ptr<nWindow>(new nWindow(*this, parent, id, title, position, size)));
}

void nScene2D::DeleteWindow(nSprite2D* sprite)
{
    // A handler of the sprite's may hold the last reference to this very scene.
    const nEventScope running;
    draw_list.Delete(sprite);
}

bool nScene2D::CanRestack(const nSprite2D* sprite, const nSprite2D* reference) const
{
    // A sprite cannot be its own reference, because it is taken out of the list before the
    // reference's place is used. A null reference stands for the end of the list.
    return draw_list.Belong(sprite) && sprite != reference && (!reference || draw_list.Belong(reference));
}

void nScene2D::MoveToFront(nSprite2D* sprite, nSprite2D* reference)
{
    if (!CanRestack(sprite, reference))
        return;
    draw_list.Extract(sprite);
    // In the list A B C, moving A to the front of B gives B A C; without a reference it gives B C
    // A.
    reference ? draw_list.After(sprite, reference) : draw_list.Add(sprite, true);
}

void nScene2D::MoveToBack(nSprite2D* sprite, nSprite2D* reference)
{
    if (!CanRestack(sprite, reference))
        return;
    draw_list.Extract(sprite);
    reference ? draw_list.Before(sprite, reference) : draw_list.Add(sprite, false);
}

void nScene2D::LockToWindow(nSprite2D* sprite)
{
    if (!sprite)
        return;
    // `Assign` clears the style as well as setting it, so a second call moves the lock without an
    // `Unlock` between.
    for (nSprite2D* other : draw_list.Each<nSprite2D>())
        other->style.Assign(StyleLockedOut, !other->IsWithin(*sprite));
}

void nScene2D::Unlock()
{
    for (nSprite2D* sprite : draw_list.Each<nSprite2D>())
        sprite->style.Remove(StyleLockedOut);
}

bool nScene2D::SetSkin(const char* top, const char* left, const char* right, const char* bottom, const char* top_left,
                       const char* top_right, const char* bottom_left, const char* bottom_right,
                       std::uint32_t fill_color, std::uint32_t title_color, int title_top, int title_bar_height,
                       int title_font_size, const char* title_font)
{
    // The old skin goes before the paths are checked, so a null path leaves the scene with none.
    DeleteSkin();
    const nWindowSkin::Paths paths = {top, left, right, bottom, top_left, top_right, bottom_left, bottom_right};
    if (std::find(paths.begin(), paths.end(), nullptr) != paths.end())
        return false;

    skin.Load(engine, paths);
    skin.fill_color = fill_color;
    skin.title_color = title_color;
    skin.title_top = title_top;
    skin.title_bar_height = title_bar_height;
    skin.title_font_size = title_font_size;
    skin.title_font = title_font;
    return skin.IsLoaded();
}

bool nScene2D::UnloadPicture(const char* path)
{
    return engine.UnloadPicture(path);
}

void nScene2D::SetCursor(const char* path)
{
    const nEventScope running;
    const nSystemScope area(Area::Scene2D);
    DeleteWindow(cursor);
    if (!path)
        return;

    cursor = AddWindow(nullptr, cursor_id, "SystemCursor");
    cursor->SetBackgroundPicture(path);
    // Replaces every style the window had. `StyleAlwaysOnTop` has `ApplyStackingStyles` bring the
    // cursor back to the end of the list each frame.
    cursor->style.word = StyleAlwaysOnTop | StyleResolutionInvariant;
    if (const nPicture* picture = cursor->GetBackgroundPicture())
        cursor->SetSize(static_cast<float>(picture->GetWidth()), static_cast<float>(picture->GetHeight()));
}

nWindow* nScene2D::GetCursorWindow() const
{
    return cursor;
}

void nScene2D::SetCursorHideDelay(float seconds)
{
    if (seconds <= 0 && cursor) {
        cursor->SetOpacity(1);
        cursor->state.Add(nSprite2D::Shown);
    }
}

bool nScene2D::FromMetaTag(nMetaFile& file, const nMetaTag& tag)
{
    if (tag.name != root_tag_name)
        return false;
    file_name = file.name;
    // The call must name `nScriptUnit`: unqualified, it would come back to this override.
    ReadFields(file, tag, {{"ScriptUnit", [&](const nMetaTag& unit) { nScriptUnit::FromMetaTag(file, unit); }}});
    return true;
}

std::unique_ptr<nMetaTag> nScene2D::AsMetaTag(nMetaFile& file) const
{
    nMetaWriter out(file, root_tag_name);
    out.Add(nScriptUnit::AsMetaTag(file));
    return out.Finish();
}
