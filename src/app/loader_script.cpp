#include "app/loader_script.h"

#include "bindings/manager_binding.h"
#include "engine/engine.h"
#include "foundation/system/log.h"
#include "scene/project/project.h"
#include "script/safe_ptr.h"
#include "script/script_master.h"
#include "shell/home/interruption.h"
#include "shell/shell.h"

namespace {

nScriptMaster g_load_scriptmaster;

/// False when the script has no such function.
bool CallLoader(const char* function)
{
    if (!g_load_scriptmaster.SetupFunctionCall(function))
        return false;
    PushSafePtr(g_load_scriptmaster.GetVM(), Wii::Engine, SqSafePtrType::Engine);
    PushSafePtr(g_load_scriptmaster.GetVM(), Wii::Project, SqSafePtrType::Project);
    g_load_scriptmaster.DoFunctionCall(2);
    return true;
}

void WiiEnableLoaderCallback(bool enable)
{
    CallLoader(enable ? "OnEnableLoadCallback" : "OnDisableLoadCallback");
}

void WiiLoaderCallback()
{
    if (CallLoader("OnLoadCallback"))
        Wii::LoadingAudioUpdate();
}

void PublishEngine(SQVM* vm)
{
    sq_pushroottable(vm);
    sq_pushstring(vm, "g_engine", -1);
    PushSafePtr(vm, Wii::Engine, SqSafePtrType::Engine);
    sq_newslot(vm, -3, SQFalse);
    sq_poptop(vm);
}

} // namespace

void StartLoaderScript()
{
    g_load_scriptmaster.Open();
    Wii::Engine->load_callback = WiiLoaderCallback;
    Wii::Engine->load_callback_change_hook = WiiEnableLoaderCallback;
    RegisterManagerBinding(g_load_scriptmaster.GetVM());
    PublishEngine(g_load_scriptmaster.GetVM());
    if (!g_load_scriptmaster.AddScript("loadcallback.nut"))
        LOG_ERROR << "Failed to add loader scritp.";
}
