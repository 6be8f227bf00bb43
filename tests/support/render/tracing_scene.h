#pragma once

#include "render/raytracer/raytracer.h"
#include "support/engine/meshes.h"
#include "support/scene/test_scene.h"

/// A scene without ambient light, with a camera at the origin that looks along +z, and a ray tracer that does not
/// antialias. It needs a console that is on.
class TracingScene : public TestScene {
public:
    TracingScene();

    /// An object with a geometry of its own, of a white fixed-function material.
    nMObject& Add(const TestMesh& mesh, const nVector& position = {}, const nVector& rotation = {});
    /// It casts shadows. A parallel one shines along +z.
    nMLight& AddLight(nLight::Type type, const nVector& position = {});
    static nMaterial& MaterialOf(const nMObject& object) { return *object.GetGeometry()->materials[0]; }

    /// Hands the scene and `configuration` to the tracer.
    bool Commit();
    /// Commits and traces; empty when that fails.
    nPicture Shoot(int width, int height);

    nRayConfiguration configuration{.antialias = false};
    nRaytracer tracer{engine};
};
