/*
 * Loads the input as a scene, sets it up, plays and draws it, then writes it back as a metafile. A
 * listener script and a box mesh are put beside the input before loading, so that it can refer to
 * them by name.
 */
#include "foundation/nml/meta_file.h"
#include "harness.h"
#include "support/engine/meshes.h"
#include "support/scene/test_scene.h"

namespace {

constexpr unsigned octree_size = 1024;
constexpr int frame_count = 4;
constexpr float frame_seconds = 0.05f;

/// Scripts that listen make the scene do more.
constexpr const char* listener = R"(class Listener {
    start = 0
    function OnSetup(self) {}
    function OnUpdate(self) {}
    function OnLogicUpdate(self) {}
    function OnCollisionEx(self, other, contact, direction) {}
    function OnTrigger(self, trigger) {}
})";

/// Puts each item's first motion to work, as a script would.
void StartMotions(nScene& scene)
{
    for (nMItem* item : scene.GetItems())
        item->slots[0].SetMotion(item->GetMotion(0), 0, 1, 0);
}

void Draw(nScene& scene, nRenderer& renderer)
{
    // The scene is rendered before RenderQueue runs, and the item stack is reset before the debug
    // drawing.
    scene.RegisterAsPropertyCallback(renderer);
    scene.RenderSetup(SceneRenderFlagNone);
    scene.Render(SceneRenderFlagDefault);
    renderer.RenderQueue();
    renderer.ItemStackReset();
    scene.DBG_Scene(renderer, nullptr, SceneDebugFlagAll);
}

} // namespace

void Fuzz(std::string_view input)
{
    MountSampleFiles();
    TestScene test;
    test.files.Put("self", input);
    test.files.Put("listener.nut", listener);
    test.files.Put("box", GeometryText(BoxMesh()));

    nScene& scene = test.scene;
    scene.FromMetaFile("self");
    // Input that leaves no current camera gets one added before setup.
    if (!scene.GetCurrentCamera())
        scene.AddCamera("camera");
    scene.Setup(true, octree_size);
    scene.Reset();
    // Motions start after the reset and before the frames, which play 0.2 seconds in all.
    StartMotions(scene);
    test.Frames(frame_count, frame_seconds);
    Draw(scene, test.renderer);

    nMetaFile written;
    scene.AsMetaTag(written);
}
