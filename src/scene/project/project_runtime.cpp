/*
 * Brings up a project's script machine and runs its frame in two halves: Evaluate steps the active
 * instances, then Render draws them layer by layer. Open comes first, since it makes the globals
 * that UpdateScriptClock later only refreshes. The `busy` flag is shared by both halves. It is set
 * while scenes evaluate or a layer draws, and a call to Open, Evaluate or Render that arrives in
 * that time returns at once.
 */
#include "engine/device/mixer.h"
#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "foundation/core/scope.h"
#include "scene/project/project.h"
#include "scene/scene.h"
#include "script/binder/script_globals.h"

namespace {

/// What scripts take for the length of a frame until one has been measured, in seconds.
constexpr float assumed_frame_time = 1.0f / 60;

/// Null once the layer or its instance is gone.
nProjectSceneInstance* GetInstanceOf(const nProjectLayer* layer)
{
    return layer ? layer->instance.Get() : nullptr;
}

/// The first layer of a frame brings the background; those above it only start with a fresh depth buffer.
void ClearForLayer(nRenderer& renderer, const nScene* scene, bool is_first)
{
    // A first layer whose instance has no 3D scene offers no colour, so the frame then starts from
    // black.
    const nColor color = is_first && scene ? scene->background_color : nColor::Black;
    renderer.Clear(color.r, color.g, color.b, 1, !is_first);
}

} // namespace

bool nProject::Open(bool context_project)
{
    // Tested from left to right: while `busy`, the master is left untouched, and the unit is
    // opened only after the globals and includes are in place.
    if (busy || !OpenScriptMaster() || !OpenScriptUnit())
        return false;

    ScriptGlobals(script_master.GetVM()).Create("g_context_project", context_project);
    return true;
}

bool nProject::OpenScriptMaster()
{
    if (!script_master.Open())
        return false;

    register_api(script_master.GetVM());
    // Comes before the includes, so that code in them finds "g_engine" and the rest already
    // defined.
    CreateGlobals();
    for (const nString& path : includes)
        script_master.AddScript(path.c_str());
    return true;
}

void nProject::CreateGlobals()
{
    // Read once per opening. UpdateScriptClock does not refresh "g_width" and "g_height".
    const nVector2 output_size = engine.GetRenderer().GetDimensions();

    ScriptGlobals globals(script_master.GetVM());
    globals.Create("g_engine", SqSafePtr{&engine, SqSafePtrType::Engine});
    globals.Create("g_project", this);
    globals.Create("g_mixer", SqSafePtr{&engine.GetMixer(), SqSafePtrType::Mixer});
    globals.Create("g_render", SqSafePtr{&engine.GetRenderer(), SqSafePtrType::Renderer});
    globals.Create("g_width", output_size.x);
    globals.Create("g_height", output_size.y);
    globals.Create("g_dt_frame", assumed_frame_time);
    globals.Create("g_raw_dt_frame", assumed_frame_time);
    globals.Create("g_clock", static_cast<float>(nEngine::gtick));
}

void nProject::UpdateScriptClock()
{
    if (!script_master.GetVM())
        return;

    ScriptGlobals globals(script_master.GetVM());
    globals.Update("g_dt_frame", nEngine::GetDeltaClockf());
    // Converted before the division so that fractions survive: if a second had 1000 ticks, 20
    // ticks would give 0.02.
    globals.Update("g_raw_dt_frame", static_cast<float>(nEngine::raw_dt_clock) / nEngine::ticks_per_second);
    globals.Update("g_clock", static_cast<float>(nEngine::gtick));
}

void nProject::Evaluate(unsigned flags)
{
    if (busy)
        return;

    // Goes first, so that "OnUpdate" already reads this frame's times.
    UpdateScriptClock();
    Send("OnUpdate");

    const ntScopedValue evaluating(busy, true);
    for (const nProjectSceneInstance* instance : instances.Each<nProjectSceneInstance>()) {
        // Instances without a 3D scene are passed over here.
        if (nScene* scene = instance->GetScene(); scene && instance->active) {
            // Scenes on one master share the name "g_scene", so it has to be pointed at each scene
            // before that scene's events run.
            scene->SetAsScriptGlobalScene(nullptr);
            scene->Evaluate(flags);
        }
    }
}

void nProject::Render(RenderFlag flags)
{
    if (busy)
        return;

    Send("OnRender");
    DrawLayers(!(flags & RenderFlagDisableScript));
}

void nProject::DrawLayers(bool with_script)
{
    // Handlers may reorder the layers, so the frame keeps to the order that it began with.
    auto order = std::move(spare_layer_order);
    // The spare list is moved out for the length of the frame and put back at the end, which saves
    // an allocation. `busy` is not set while "OnRenderScene" runs, so a nested Render fills a list
    // of its own instead of this one.
    order.assign(GetLayers().begin(), GetLayers().end());

    bool is_first = true;
    for (const ntWeakRef<nProjectLayer>& layer : order) {
        // Skipped before `is_first` is used up: if A is inactive and B and C are active, B brings
        // the background and C clears depth only.
        if (!GetInstanceOf(layer) || !layer->instance->active)
            continue;
        if (with_script)
            Send("OnRenderScene", layer->instance.Get(), layer.Get());
        // The handler may have destroyed the layer or its instance. `active` is not asked again,
        // so an instance switched off by its own handler is still drawn this time.
        if (!GetInstanceOf(layer))
            continue;

        ClearForLayer(engine.GetRenderer(), layer->instance->GetScene(), std::exchange(is_first, false));
        const ntScopedValue drawing(busy, true);
        layer->instance->Draw(engine.GetRenderer(), with_script);
    }
    spare_layer_order = std::move(order);
}
