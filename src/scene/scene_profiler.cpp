/*
 * Draws the scene's timings and counters as text over the picture. DrawProfilerText makes a
 * Report, whose pen moves down with each line written, so the order of the calls is the order on
 * the screen. Short output holds the main timings, and full output adds the frame rate, details
 * and callbacks. The caller gets back the height where the pen stopped and can write on from
 * there.
 */
#include "engine/device/renderer.h"
#include "engine/engine.h"
#include "scene/scene.h"

namespace {

constexpr nColor heading_color{0.75f, 0.5f, 1};
constexpr nColor evaluate_color{1, 0, 0.25f};
constexpr nColor script_color{1, 0.75f, 0};
constexpr nColor physic_color{0.75f, 0.75f, 0.75f};
constexpr nColor render_color{0.75f, 1, 0.25f};
constexpr nColor ui_color{0.5f, 0.25f, 1};

/// Writes shadowed lines down the screen, and goes on in a new column at the bottom.
class Report {
public:
    Report(nRenderer& target, const nRasterFont& text_font, nVector2 start)
        : renderer(target), font(text_font), pen(start)
    {
    }

    float GetY() const { return pen.y; }

    void Line(const nColor* color, const nString& text)
    {
        // Positions are fractions of the screen, so one pixel is 1 / 1280 = 0.00078 on a screen
        // 1280 wide. The black copy sits one pixel right and down and is written first, so that
        // the coloured text covers it.
        const nVector2 pixels = renderer.GetDimensions();
        Write(text, pen + nVector2(1 / pixels.x, 1 / pixels.y), &nColor::Black);
        Write(text, pen, color);
        Skip();
    }

    void Time(const nColor* color, const char* label, const nBenchmark& benchmark)
    {
        Line(color, nString::Format("%s = %0.02f ms", label, benchmark.GetAverageMs()));
    }

    void Count(const nColor* color, const char* label, unsigned count)
    {
        Line(color, nString::Format("%s = %u", label, count));
    }

    void Skip()
    {
        pen.y += line_height;
        // A line is 0.06 * 0.55 = 0.033 high, so the pen may go no lower than 0.934. A full column
        // from 0.05 holds 27 lines: the last is at 0.908, and the next, at 0.941, would be too
        // low.
        if (pen.y > 1 - 2 * line_height)
            pen = {pen.x + column_width, column_top};
    }

private:
    static constexpr float text_size = 0.55f;
    static constexpr float line_height = 0.06f * text_size;
    static constexpr float column_top = 0.05f;
    static constexpr float column_width = 0.5f;

    void Write(const nString& text, nVector2 at, const nColor* color) const
    {
        renderer.Write(font, text.c_str(), at.x, at.y, text_size, true, nRenderer::WriterAlignLeft, color);
    }

    nRenderer& renderer;
    const nRasterFont& font;
    nVector2 pen;
};

void WriteHeading(Report& report, const nBenchmark& frames)
{
    report.Line(nullptr, nString::Format("Perf. = %0.02f fps (%0.02f ms)", frames.GetRate(), frames.GetAverageMs()));
    report.Skip();
    report.Line(&heading_color, "Scene:");
    report.Skip();
}

void WriteItemCounts(Report& report, int all, int active)
{
    // Whole percent, rounded down: 1 active item of 3 gives 33. The test keeps an empty scene from
    // dividing by zero and shows it as 100%.
    const int percent = all > 0 ? active * 100 / all : 100;
    report.Line(&evaluate_color, nString::Format("  -> Item = %d item(s), %d active (%d%%)", all, active, percent));
}

void WritePhysicsDetails(Report& report, const Tau& physics)
{
    report.Time(&physic_color, "  -> Solver", physics.solver_timer);
    report.Time(&physic_color, "  -> Collision", physics.collision_timer);
    report.Count(&physic_color, "  -> Contact pair", physics.GetStatistics().contacts);
    report.Count(&physic_color, "  -> Resting pair", physics.GetStatistics().resting);
}

} // namespace

void nScene::CreateProfiler(const char* font_file, const char* page_base)
{
    profiler_font.Load(font_file, page_base);
}

void nScene::CloseProfiler()
{
    profiler_font.Unload();
}

float nScene::DrawProfilerText(float x, float y, bool full, nRasterFont* font)
{
    if (!font)
        font = &profiler_font;
    // Without a first font page nothing is drawn, and the unchanged height tells the caller that
    // no room was used.
    if (!font->GetPage(0))
        return y;

    Report report(engine.GetRenderer(), *font, {x, y});
    if (full)
        WriteHeading(report, engine.frame_benchmark);

    report.Time(&evaluate_color, "Evaluate", benchmarks.evaluate);
    WriteItemCounts(report, items.GetCount(), active_items.GetCount());

    report.Time(&script_color, "Script", benchmarks.script);
    if (full)
        report.Count(&script_color, "  -> Script function call", GetScriptMaster().event_call_count);

    report.Time(&physic_color, "Physic", benchmarks.physic);
    if (full)
        WritePhysicsDetails(report, physics);

    report.Time(&render_color, "Send to render", benchmarks.send_to_render);
    report.Line(&ui_color, nString::Format("User interface = %0.02f ms (%d window(s))",
                                           benchmarks.user_interface.GetAverageMs(), ui.GetDrawList().GetCount()));
    if (full) {
        report.Time(nullptr, "Logic callback", benchmarks.logic_callback);
        report.Time(nullptr, "Collision callback", benchmarks.collision_callback);
    }
    return report.GetY();
}
