/*
 * Gives scripts a scene's cameras, their lens settings and the projection between world and
 * screen. `RegisterCameraBinding` opens the area and runs three `Bind...` functions, which
 * register natives under script names. In the string after a name, the dot is followed by one
 * letter per argument: u a handle, s a string, n a number, b a bool, x a vector. A native that
 * takes a reference leaves a null handle to the api, which answers with the `IfNull` value where
 * one is given; one that takes a pointer meets the null itself.
 */
#include "bindings/areas.h"
#include "bindings/item_binding.h"
#include "bindings/toolkit.h"
#include "engine/geometry/geometry.h"
#include "foundation/system/log.h"
#include "scene/item/managed_camera.h"
#include "scene/item/managed_object.h"
#include "scene/scene.h"

namespace {

/// The answer of a projection that has none. Scripts tell it from a point by its w.
constexpr nVector no_point(-1, -1, -1, -1);

// The scene's camera is first traced to the managed item that scripts work with, and `ItemAs` then
// gives it as a camera.
nMCamera* GetCurrentCamera(const nScene& scene)
{
    return ItemAs<nMCamera>(nScene::LocateManagedItem(scene.GetCurrentCamera()), nMItem::ItemTypeCamera);
}

// Takes a pointer and not a reference, so that a null camera gets here and is logged.
void CameraSetFov(nMCamera* camera, float radians)
{
    if (camera)
        camera->SetFov(radians);
    else
        LOG_ERROR << "Item is NULL.";
}

// Both distances are stored as given; keeping the near one below the far one is up to the script.
void CameraSetClipping(nMCamera* camera, float z_near, float z_far)
{
    if (!camera) {
        LOG_ERROR << "Item is NULL.";
        return;
    }
    camera->z_near = z_near;
    camera->z_far = z_far;
}

// A null camera, a null object and an object without geometry share one message and count as
// outside, so a script that skips what is outside skips these too.
nFrustum::Visibility CameraCullObject(const nMCamera* camera, nMObject* object)
{
    const nGeometry* geometry = object ? object->GetGeometry() : nullptr;
    // The bounds are the geometry's own, so the object's matrix goes along to place them in the
    // world.
    if (camera && geometry)
        return camera->frustum.ClassifyMinMax(geometry->bounds, &object->GetMatrix());
    LOG_ERROR << "Incomplete argument list.";
    return nFrustum::Outside;
}

// `screen` is filled in by the camera and used only when the call reports success. Otherwise the
// script gets `no_point`, which is also the answer for a null camera.
nVector WorldToScreen(nMCamera& camera, nVector point)
{
    nVector screen;
    return camera.WorldToScreen(Point(point), screen) ? screen : no_point;
}

void BindSceneCameras(ScriptApi& api)
{
    api.Function("SceneAddCamera", ".us", "A new camera of that name; a scene's first becomes current.",
                 [](nScene& scene, const char* name) { return MakeReady(scene.AddCamera(name)); });
    api.Function("SceneGetCurrentCamera", ".u", "The camera that the scene is seen through.", GetCurrentCamera);
    api.Function("SceneSetCurrentCamera", ".uu", "Looks through a camera; a null one picks the scene's first.",
                 [](nScene& scene, nMCamera* camera) { scene.SetCurrentCamera(camera); });
    // The declared return type turns the camera into an `nMItem*`, so it travels as an item's
    // handle. A null camera stays null.
    api.Function("CameraGetItem", ".u", "The camera as an item.", [](nMCamera* camera) -> nMItem* { return camera; });
    api.Function("ItemCastToCamera", ".u", "The item as a camera. Any other item ends the script call.",
                 CastOrEndCall<nMCamera, nMItem::ItemTypeCamera>);
}

void BindLens(ScriptApi& api)
{
    api.Function("GetGlobalAspectRatio", ".", "The factor on the aspect of every camera.",
                 [] { return nCamera::global_aspect_ratio; });
    api.Function("SetGlobalAspectRatio", ".n", "Sets the factor on the aspect of every camera.",
                 [](float ratio) { nCamera::global_aspect_ratio = ratio; });
    // The field belongs to `nCamera` while scripts hold an `nMCamera`, so the class is named
    // outright. A 16:9 picture has 9 / 16 = 0.5625. A null camera reads -1 too.
    api.Function("CameraGetAspectRatio", ".u", "Height over width; -1 when it is the output's.",
                 Getter<nMCamera>(&nCamera::aspect_ratio), IfNull(-1.0f));
    api.Function("CameraSetAspectRatio", ".un", "Sets height over width; -1 takes the output's.",
                 Setter<nMCamera>(&nCamera::aspect_ratio));
    api.Function("CameraSetAspectRatioRefAxis", ".ub", "Makes the field of view the vertical one, or the horizontal.",
                 Setter<nMCamera>(&nCamera::aspect_reference_vertical));
    api.Function(
        "CameraGetFov", ".u", "The field of view, in radians.", [](nMCamera& camera) { return camera.GetFov(); },
        IfNull(-1.0f));
    api.Function("CameraSetFov", ".un", "Sets the field of view, in radians.", CameraSetFov);
    api.Function("CameraSetClipping", ".unn", "Sets the distances of the near and the far plane.", CameraSetClipping);
    api.Function("CameraSetFocalDistance", ".un", "Sets the distance that is in focus; the console does not blur.",
                 Setter<nMCamera>(&nCamera::focal_distance));
    api.Function("CameraSetFStop", ".un", "Sets the aperture; the console does not blur.",
                 Setter<nMCamera>(&nCamera::fstop));
}

void BindProjection(ScriptApi& api)
{
    api.Function("CameraCullObject", ".uu", "The `Visibility...` of an object in the camera's view of the last frame.",
                 CameraCullObject);
    api.Function("CameraWorldToScreen", ".ux", "Where a point shows, from 0 to 1; all -1 when it is behind the camera.",
                 WorldToScreen, IfNull(no_point));
    api.Function(
        "CameraScreenToWorld", ".unn", "The point that shows at x, y (0 to 1), at a depth of 1.",
        [](nMCamera& camera, float x, float y) { return camera.ScreenToWorld(x, y, 1); }, IfNull(no_point));
    api.Function(
        "CameraScreenToWorldPlane", ".unnn", "The point that shows at x, y (0 to 1), at a given depth.",
        [](nMCamera& camera, float x, float y, float depth) { return camera.ScreenToWorld(x, y, depth); },
        IfNull(no_point));

    api.Constant("VisibilityOutside", nFrustum::Outside);
    api.Constant("VisibilityClipped", nFrustum::Intersecting);
    api.Constant("VisibilityInside", nFrustum::Inside);
}

} // namespace

void RegisterCameraBinding(ScriptApi& api)
{
    api.BeginArea("Cameras");
    BindSceneCameras(api);
    BindLens(api);
    BindProjection(api);
}
