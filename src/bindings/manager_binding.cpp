/*
 * Runs the registration of each area in one fixed order, either on a live machine or on a
 * temporary one that fills a ScriptReference. RegisterAreas is the one list behind both, so an
 * area added there reaches scripts and the reference alike.
 */
#include "bindings/manager_binding.h"

#include "bindings/areas.h"
#include "script/binder/script_api.h"
#include "script/core_binding.h"

namespace {

// Taken by value so that callers can pass a temporary; the areas then share this one object by
// reference.
void RegisterAreas(ScriptApi api)
{
    RegisterCoreBinding(api);
    RegisterMatrixBinding(api);
    RegisterAIBinding(api);
    RegisterSystemBinding(api);
    RegisterEngineBinding(api);
    RegisterRendererBinding(api);
    RegisterMixerBinding(api);
    RegisterSceneBinding(api);
    RegisterGroupBinding(api);
    RegisterCameraBinding(api);
    RegisterObjectBinding(api);
    RegisterMaterialBinding(api);
    RegisterLightBinding(api);
    RegisterItemBinding(api);
    RegisterMotionBinding(api);
    RegisterCollisionBinding(api);
    RegisterPhysicBinding(api);
    RegisterPictureBinding(api);
    RegisterTextureBinding(api);
    RegisterSoundBinding(api);
    RegisterGeometryBinding(api);
    RegisterIOBinding(api);
    RegisterUIBinding(api);
    RegisterThreadedOpBinding(api);
    RegisterNMLBinding(api);
    RegisterRaytracerBinding(api);
    RegisterProjectBinding(api);
    RegisterWiiBinding(api);
}

} // namespace

void RegisterManagerBinding(SQVM* vm)
{
    RegisterAreas(ScriptApi(vm));
    // These two run for a live machine only; DescribeScriptApi does not call them.
    UCBind_RegisterVector(vm);
    UCBind_RegisterMatrix(vm);
}

ScriptReference DescribeScriptApi()
{
    // This machine exists for the length of the call, while the reference is a separate object
    // that is returned.
    nScriptMaster master;
    master.Open();
    ScriptReference reference;
    RegisterAreas(ScriptApi(master.GetVM(), &reference));
    return reference;
}
