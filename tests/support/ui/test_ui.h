#pragma once

#include "engine/resource/texture.h"
#include "support/engine/test_engine.h"
#include "support/ui/ui_files.h"
#include "ui/scene2d.h"
#include "ui/window.h"

/// A 2D scene on a recording engine, with fonts and a closed script master. It needs a console that is on: benchmarks
/// put a `TestConsole` in front of it, and tests derive from `UiTest`.
struct TestUi : TestEngine {
    nSprite2D* AddSprite(nVector2 position = {}, nVector2 size = {16, 16}, nSprite2D* parent = nullptr)
    {
        return scene.AddSprite(texture, parent, 0, &position, &size);
    }

    nWindow* AddWindow(nVector2 size) { return scene.AddWindow(nullptr, 0, "Title", nullptr, &size); }

    template <typename T, typename... Arguments>
    T* New(Arguments&&... arguments)
    {
        return nWidget::New<T>(scene, ++last_widget_id, std::forward<Arguments>(arguments)...);
    }

    /// Renders a frame that takes `seconds`; the renderer then holds the records of that frame alone.
    void Frame(float seconds = 0)
    {
        nEngine::dt_clock = static_cast<int>(seconds * nEngine::ticks_per_second);
        renderer.Forget();
        scene.Render(false);
    }

    nTexture* NewTexture(unsigned side)
    {
        nTexture* made = nTexture::New(engine);
        made->Stub(side, side);
        return made;
    }

    TestFonts fonts{files};
    nScriptMaster master;
    nScene2D scene{engine, master};
    nTexture* texture = NewTexture(16);
    int last_widget_id = 0;
};
