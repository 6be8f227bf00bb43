#pragma once

#include <cstdint>

/// What `nScene::Evaluate` does in a frame.
enum SceneEvaluateFlag : std::uint32_t {
    SceneEvaluateFlagItem = 0x01, ///< Billboards, and each item's own `Evaluate`.
    SceneEvaluateFlagMotion = 0x02,
    SceneEvaluateFlagCollision = 0x04, ///< Collision events, new pairs, and pushing overlapping items apart.
    SceneEvaluateFlagPhysic = 0x08,
    SceneEvaluateFlagScript = 0x10, ///< "OnUpdate" and "OnLogicUpdate".
    SceneEvaluateFlagTrigger = 0x20,
    SceneEvaluateFlagAll = 0x3f,
};

/// Scripts see these values.
enum SceneRenderFlag : std::uint32_t {
    SceneRenderFlagNone = 0,
    SceneRenderFlagClearViewport = 0x1,
    SceneRenderFlagDisableScript = 0x2,
    SceneRenderFlagDefault = SceneRenderFlagClearViewport,
};

/// What is read from, or written to, a scene file. Scripts and files hold these values.
enum SceneLoadFlag : std::uint32_t {
    FlagLoadCamera = 0x001,
    FlagLoadLight = 0x002,
    FlagLoadObject = 0x004,
    FlagLoadTrigger = 0x008,
    FlagLoadGroup = 0x010,
    FlagLoadSettings = 0x020, ///< Those of the collision world and, with `FlagLoadCamera`, the current camera.
    FlagLoadMotion = 0x040,   ///< Has no effect: motions come with their items.
    FlagLoadGlobals = 0x080,  ///< Only a load into a group needs it.
    FlagLoadCollision = 0x100,
    FlagLoadPhysic = 0x200,
    FlagLoadPath = 0x400,
    FlagLoadAll = 0xffffffff,
};

/// What `nScene::DBG_Scene` draws besides the markers and labels.
enum SceneDebugFlag : std::uint32_t {
    SceneDebugFlagBones = 0x2,
    SceneDebugFlagBounds = 0x4,
    SceneDebugFlagAll = 0xffffffff,
};
