/*
 * Assigns fixed values to the engine's static clock, settings and hooks, so that nothing one test
 * changes there reaches the next. `EngineDefaults` runs it when built and when destroyed; as the
 * first member of `TestEngine` it does so before the engine exists and after it is gone.
 */
#include "support/engine/test_engine.h"

#include "engine/item/camera.h"

namespace {

void RestoreClock()
{
    nEngine::pause = false;
    nEngine::gtick = 0;
    nEngine::_gtick = 0;
    nEngine::dt_clock = 0;
    nEngine::raw_dt_clock = 0;
    nEngine::clock_scale = nEngine::unit_clock_scale;
    nEngine::fixed_delta = -1;
    nEngine::fixed_framerate = -1;
    nEngine::framerate_error = 0;
}

void RestoreSettings()
{
    nEngine::draw_session = 0;
    nEngine::tool_mode = NoTool;
    nEngine::setup_on_the_fly = true;
    nEngine::home_menu_open = false;
    nRenderer::map_sizemax = 4096;
    nRenderer::loq_texture = false;
    nCamera::global_aspect_ratio = 1.0f;
}

void RestoreHooks()
{
    // The chain passes one null along, so these four must keep compatible pointer types.
    MissingGeometryHook = MissingTextureHook = MissingSoundHook = MissingShaderLibraryHook = nullptr;
    LoadSuccessGeometryHook = nullptr;
    LoadSuccessTextureHook = nullptr;
    LoadSuccessPictureHook = nullptr;
    LoadSuccessSoundHook = nullptr;
    LoadSuccessShaderLibraryHook = nullptr;
    SetupCallback = nullptr;
    EngineScriptError = nullptr;
    EngineShowFrame = nullptr;
}

} // namespace

void EngineDefaults::Restore()
{
    RestoreClock();
    RestoreSettings();
    RestoreHooks();
}
