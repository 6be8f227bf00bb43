/*
 * Gives scripts the motions of a scene and the AI paths that follow such motions. A path wraps a
 * motion, so positions on either are found by GetLoopedPosition and treat time beyond the ends
 * alike. The nearest point of a path and the time it is reached come from one search,
 * GetClosestPoint, which two small helpers turn into two natives with a single result each.
 * Motions and paths are registered as separate areas by separate calls.
 */
#include "bindings/areas.h"
#include "bindings/toolkit.h"
#include "scene/scene.h"
#include "script/binder/script_api.h"

namespace {

nVector GetLoopedPosition(const nMotion& motion, float time)
{
    nVector position;
    // Repeat wraps the time instead of holding the last position. For a motion that runs from 0 to
    // 4 seconds, time 5 gives the position at second 1.
    motion.EvaluatePosition(time, position, nCurve::Behavior::Repeat);
    return position;
}

nVector GetClosestPosition(const nAIPath& path, const nVector& point)
{
    nVector closest;
    // Without the third argument the search reports the point alone.
    path.GetClosestPoint(point, closest);
    return closest;
}

float GetClosestTime(const nAIPath& path, const nVector& point)
{
    // Needed as the output for the point, although only the time is returned. A script that wants
    // both values calls both natives, and the search runs twice.
    nVector closest;
    float time = 0;
    path.GetClosestPoint(point, closest, &time);
    return time;
}

/// `ChannelNone` is the materials' constant, which has the same value.
void BindChannels(ScriptApi& api)
{
    // These names share the script's root table with the materials' `Channel...` and the mixer's
    // `ChannelState...` constants, so a new name here must differ from those as well.
    api.Constant("ChannelOrientation", ChannelOrientation);
    api.Constant("ChannelXPos", ChannelXPos);
    api.Constant("ChannelYPos", ChannelYPos);
    api.Constant("ChannelZPos", ChannelZPos);
    api.Constant("ChannelXRot", ChannelXRot);
    api.Constant("ChannelYRot", ChannelYRot);
    api.Constant("ChannelZRot", ChannelZRot);
    api.Constant("ChannelXScl", ChannelXScl);
    api.Constant("ChannelYScl", ChannelYScl);
    api.Constant("ChannelZScl", ChannelZScl);
    api.Constant("ChannelQuat", ChannelQuat);
    api.Constant("ChannelXPiv", ChannelXPiv);
    api.Constant("ChannelYPiv", ChannelYPiv);
    api.Constant("ChannelZPiv", ChannelZPiv);
    api.Constant("ChannelRDif", ChannelRDif);
    api.Constant("ChannelGDif", ChannelGDif);
    api.Constant("ChannelBDif", ChannelBDif);
    api.Constant("ChannelRSpc", ChannelRSpc);
    api.Constant("ChannelGSpc", ChannelGSpc);
    api.Constant("ChannelBSpc", ChannelBSpc);
    api.Constant("ChannelDiffuseIntensity", ChannelDiffuseIntensity);
    api.Constant("ChannelSpecularIntensity", ChannelSpecularIntensity);
    api.Constant("ChannelConeAngle", ChannelConeAngle);
    api.Constant("ChannelEdgeAngle", ChannelEdgeAngle);
    api.Constant("ChannelAlpha", ChannelAlpha);
    api.Constant("ChannelZoomFactor", ChannelZoomFactor);
    api.Constant("ChannelRange", ChannelRange);
    api.Constant("ChannelFogStart", ChannelFogStart);
    api.Constant("ChannelFogEnd", ChannelFogEnd);
    api.Constant("ChannelRFog", ChannelRFog);
    api.Constant("ChannelGFog", ChannelGFog);
    api.Constant("ChannelBFog", ChannelBFog);
}

} // namespace

void RegisterMotionBinding(ScriptApi& api)
{
    api.BeginArea("Motions");
    // The class is spelled out because the type of a pointer to an inherited member names the base
    // that declares it. This way the native takes an nMotion in either case.
    api.Function("MotionGetName", ".u", "The motion's name.", Getter<nMotion>(&nMotion::name),
                 IfNull("Null Motion Object"));
    api.Function("MotionEvaluatePosition", ".uf",
                 "The position at a time in seconds; beyond its ends the motion loops.", GetLoopedPosition);
    api.Function("MotionGetLength", ".u", "The time at which the motion ends, in seconds.", &nMotion::GetLength);
    BindChannels(api);
}

void RegisterAIBinding(ScriptApi& api)
{
    api.BeginArea("AI paths");
    api.Function("SceneLoadAIPath", ".us", "Adds the paths of a scene file or, if it has none, its motions as paths.",
                 [](nScene& scene, const char* file) { scene.GetAISystem().LoadPathFromScene(file); });
    // The path comes from the scene's own AI system, so paths loaded into one scene are not found
    // through another.
    api.Function("SceneFindAIPath", ".us", "The scene's path of that name.",
                 [](nScene& scene, const char* name) { return scene.GetAISystem().GetPath(name); });
    // Both aliases in this area come after the function they name.
    api.Alias("SceneAIPathFind", "SceneFindAIPath");
    // The result points into the path itself and is no copy, so it must not be used once the path
    // is gone.
    api.Function("AIPathGetMotion", ".u", "The motion that the path follows.",
                 [](nAIPath& path) { return &path.motion; });
    api.Function("AIPathGetClosestPosition", ".ux", "The point of the path that is nearest to a point.",
                 GetClosestPosition);
    api.Alias("AIPathGetClosestPoint", "AIPathGetClosestPosition");
    // Gives the same as MotionEvaluatePosition on the motion from AIPathGetMotion.
    api.Function("AIPathGetPosition", ".un", "The position at a time in seconds; beyond its ends the path loops.",
                 [](nAIPath& path, float time) { return GetLoopedPosition(path.motion, time); });
    api.Function("AIPathGetClosestTime", ".ux", "When the path comes nearest to a point; -1 if it has no segment.",
                 GetClosestTime);
    api.NullConstant("NullPath", SqSafePtrType::Path);
}
