/*
 * Builds small scenes and traces them into pictures. Objects, lights and configuration are set up
 * first; Shoot then commits them itself before tracing.
 */
#include "support/render/tracing_scene.h"

#include "foundation/system/rand.h"

TracingScene::TracingScene()
{
    // A fixed seed makes random numbers repeat from run to run.
    nRand::Seed(1);
    scene.AddCamera("camera");
    scene.ambient_color = nColor::Black;
    scene.background_color = nColor::Black;
}

nMObject& TracingScene::Add(const TestMesh& mesh, const nVector& position, const nVector& rotation)
{
    nMObject& object = *scene.AddObject("object", MakeGeometry(engine, mesh));
    object.SetPosition(position);
    object.SetRotation(rotation);
    MaterialOf(object).render_word = nMaterial::FixedFunction;
    return object;
}

nMLight& TracingScene::AddLight(nLight::Type type, const nVector& position)
{
    nMLight& light = *scene.AddLight("light", type);
    light.SetPosition(position);
    light.shadow = nLight::Shadow::Map;
    return light;
}

bool TracingScene::Commit()
{
    // If the configuration is refused, the scene is not handed over.
    return tracer.SetConfiguration(configuration) && tracer.SetScene(&scene);
}

nPicture TracingScene::Shoot(int width, int height)
{
    nPicture picture;
    // After a failed commit the picture stays as constructed.
    if (Commit())
        tracer.Trace(picture, width, height);
    return picture;
}
