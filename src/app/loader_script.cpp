/*
 * Keeps a script machine apart from the project's for the loading screen. StartLoaderScript opens
 * it and hangs two functions on the engine, and these reach the script through CallLoader.
 */
#include "app/loader_script.h"

#include "bindings/handles.h"
#include "bindings/manager_binding.h"
#include "engine/engine.h"
#include "foundation/system/log.h"
#include "scene/project/project.h"
#include "script/binder/script_globals.h"
#include "script/script_master.h"
#include "shell/home/interruption.h"
#include "shell/shell.h"

namespace {

constexpr const char* loader_file = "loadcallback.nut";

nScriptMaster g_load_scriptmaster;

/// False when the script has no such function.
bool CallLoader(const char* function)
{
    if (!g_load_scriptmaster.SetupFunctionCall(function))
        return false;
    PushValue(g_load_scriptmaster.GetVM(), Wii::Engine);
    PushValue(g_load_scriptmaster.GetVM(), Wii::Project);
    // The count must match the two values pushed above.
    g_load_scriptmaster.DoFunctionCall(2);
    return true;
}

void WiiEnableLoaderCallback(bool enable)
{
    CallLoader(enable ? "OnEnableLoadCallback" : "OnDisableLoadCallback");
}

void WiiLoaderCallback()
{
    // The audio is updated only when the script has the function.
    if (CallLoader("OnLoadCallback"))
        Wii::LoadingAudioUpdate();
}

} // namespace

void StartLoaderScript()
{
    // The machine must be open before anything is registered in it. The bindings and `g_engine`
    // come before the script is added, so that its root code can use them. Wii::Engine must be set
    // by then.
    g_load_scriptmaster.Open();
    Wii::Engine->load_callback = WiiLoaderCallback;
    Wii::Engine->load_callback_change_hook = WiiEnableLoaderCallback;
    RegisterManagerBinding(g_load_scriptmaster.GetVM());
    ScriptGlobals(g_load_scriptmaster.GetVM()).Create("g_engine", Wii::Engine);
    if (!g_load_scriptmaster.AddScript(loader_file))
        LOG_ERROR << "Failed to add the loader script '" << loader_file << "'.";
}
