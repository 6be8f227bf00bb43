#pragma once

// One function for each area of the script API, in the order in which they are registered.
//
// An area's file has its natives first, and then `Bind...` functions that name them topic by topic. A native that
// logs bears its script name, which the log shows. Summaries become docs/script-api.md, with script names in backticks.

class ScriptApi;

void RegisterMatrixBinding(ScriptApi& api);
void RegisterAIBinding(ScriptApi& api);
void RegisterSystemBinding(ScriptApi& api);
void RegisterEngineBinding(ScriptApi& api);
void RegisterRendererBinding(ScriptApi& api);
void RegisterMixerBinding(ScriptApi& api);
void RegisterSceneBinding(ScriptApi& api);
void RegisterGroupBinding(ScriptApi& api);
void RegisterCameraBinding(ScriptApi& api);
void RegisterObjectBinding(ScriptApi& api);
void RegisterMaterialBinding(ScriptApi& api);
void RegisterLightBinding(ScriptApi& api);
void RegisterItemBinding(ScriptApi& api);
void RegisterMotionBinding(ScriptApi& api);
void RegisterCollisionBinding(ScriptApi& api);
void RegisterPhysicBinding(ScriptApi& api);
void RegisterPictureBinding(ScriptApi& api);
void RegisterTextureBinding(ScriptApi& api);
void RegisterSoundBinding(ScriptApi& api);
void RegisterGeometryBinding(ScriptApi& api);
void RegisterIOBinding(ScriptApi& api);
void RegisterUIBinding(ScriptApi& api);
void RegisterThreadedOpBinding(ScriptApi& api);
void RegisterNMLBinding(ScriptApi& api);
void RegisterRaytracerBinding(ScriptApi& api);
void RegisterProjectBinding(ScriptApi& api);
void RegisterWiiBinding(ScriptApi& api);
