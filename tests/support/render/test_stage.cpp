/*
 * Sets up an engine and renderer for drawing tests and takes frames from them. Shoot clears, draws
 * the objects and shows the frame; DrawObjects and Show can also be called apart. The renderer
 * asks for light through a callback, which answers from the stage's own lights and ambient colour.
 */
#include "support/render/test_stage.h"

#include "engine/resource/texture.h"
#include "texture/tpl.h"

TestStage::TestStage()
{
    renderer.OpenVideo();
    renderer.view_item = &camera;
    renderer.property_callback = Answer;
    // The callback finds the stage through this pointer, so the stage must stay at one address.
    renderer.property_user_data = this;
}

nObject& TestStage::AddObject(nGeometry* geometry, const nVector& position)
{
    geometry->Setup();
    // A list never moves its elements, so references returned earlier stay valid as objects are
    // added.
    nObject& object = objects.emplace_back(engine);
    object.SetGeometry(geometry);
    object.SetPosition(position);
    return object;
}

nLight& TestStage::AddLight(nLight::Type type, const nColor& color)
{
    nLight& light = lights.emplace_back(engine);
    light.type = type;
    light.diffuse_color = color;
    return light;
}

nTexture* TestStage::LoadTpl(const std::string& file, const char* name)
{
    // The counter keeps unnamed textures apart: "texture0.tga", then "texture1.tga".
    const std::string path = name ? name : "texture" + std::to_string(unnamed_textures++) + ".tga";
    files.Put(path, file);
    return engine.LoadTexture(path.c_str());
}

nTexture* TestStage::SolidTexture(GXColor color)
{
    return LoadTpl(SolidTplFile(color));
}

void TestStage::DrawObjects()
{
    renderer.ApplyView();
    for (nObject& object : objects)
        object.Render();
    // Runs after every object has had its Render call, so that the queue is complete.
    renderer.RenderQueue();
    renderer.ItemStackReset();
}

console::TvPicture TestStage::Show()
{
    // The frame before may be waiting too.
    renderer.ShowFrame();
    VIWaitForRetrace();
    VIWaitForRetrace();
    return console::ReadTv();
}

console::TvPicture TestStage::Shoot()
{
    renderer.Clear(background.r, background.g, background.b, 1, false);
    DrawObjects();
    return Show();
}

bool TestStage::Answer(nRendererPropertyId, nRendererPropertyComm& request)
{
    // A static function has no `this`, so the stage comes back out of the request.
    auto& stage = *static_cast<TestStage*>(request.user_data);
    request.ambient_color = stage.ambient;
    for (nLight& light : stage.lights)
        request.lights.at(request.light_count++) = &light;
    request.answered = true;
    return true;
}

nMaterial::TextureStage& AddStage(nMaterial& material, nMaterial::Channel channel, nTexture* texture)
{
    nMaterial::TextureStage& stage = material.stages.at(material.stage_count++);
    // Fills the slot after those in use and counts it in one step.
    stage.active = true;
    stage.channel = channel;
    stage.texture = texture;
    return stage;
}
