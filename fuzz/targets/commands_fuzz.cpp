/*
 * Runs the input as a command list on an object in a started scene, then on a 2D scene and a
 * sprite in it, stepping time so that the commands play out.
 */
#include "engine/resource/texture.h"
#include "harness.h"
#include "support/scene/test_scene.h"
#include "ui/sprite.h"

namespace {

// A zero step, two short ones and five long ones, 1.021 seconds in all.
constexpr float frame_lengths[] = {0, 0.001f, 0.02f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};

void RunOnItem(const char* text)
{
    TestScene test;
    nMObject* object = test.scene.AddObject("object");
    test.Start();
    if (test.scene.GetCommandManager().LoadACECommandList(text, object) > 0)
        for (const float seconds : frame_lengths)
            test.Frames(1, seconds);
}

void RunOnSprite(const char* text)
{
    TestEngine test;
    nScriptMaster master;
    nScene2D scene(test.engine, master);
    nTexture* texture = nTexture::New(test.engine);
    texture->Stub(16, 16);
    scene.LoadACECommandList(text, &scene);
    if (scene.LoadACECommandList(text, scene.AddSprite(texture, nullptr, 0, nullptr, nullptr)) <= 0)
        return;
    for (const float seconds : frame_lengths) {
        // Render takes no time step, so the global clock is set before each call.
        nEngine::dt_clock = static_cast<int>(seconds * nEngine::ticks_per_second);
        scene.Render(false);
    }
}

} // namespace

void Fuzz(std::string_view input)
{
    const std::string text(input);
    RunOnItem(text.c_str());
    RunOnSprite(text.c_str());
}
