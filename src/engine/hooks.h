#pragma once

// How the engine tells its host what is going on. Every hook is null until the host sets it.

class nGeometry;
class nPicture;
class nSound;
class nString;
class nTexture;

/// Called with the path of a file that cannot be found. The hook may put another path in its place.
inline void (*MissingGeometryHook)(nString& path) = nullptr;
inline void (*MissingTextureHook)(nString& path) = nullptr;
inline void (*MissingSoundHook)(nString& path) = nullptr;
inline void (*MissingShaderLibraryHook)(nString& path) = nullptr;

/// Called once a resource has been read from its file.
inline void (*LoadSuccessGeometryHook)(nGeometry* geometry) = nullptr;
inline void (*LoadSuccessTextureHook)(nTexture* texture) = nullptr;
inline void (*LoadSuccessPictureHook)(nPicture* picture) = nullptr;
inline void (*LoadSuccessSoundHook)(nSound* sound) = nullptr;
inline void (*LoadSuccessShaderLibraryHook)(nString& path) = nullptr;

/// Called as the set-up of a resource begins, with a label such as "Texture Setup".
inline void (*SetupCallback)(const char* label) = nullptr;

/// Told of every uncaught script error, with the message and the call stack.
inline void (*EngineScriptError)(const nString& text) = nullptr;

/// Called right after the renderer has shown a frame.
inline void (*EngineShowFrame)() = nullptr;

/// Calls `hook` if it is set.
template <typename... Parameters, typename... Arguments>
void CallHook(void (*hook)(Parameters...), Arguments&&... arguments)
{
    if (hook)
        hook(arguments...);
}
