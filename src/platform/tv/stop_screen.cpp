#include "platform/tv/stop_screen.h"

#include "platform/console.h"
#include "platform/gx/gx.h"
#include "platform/gx/host/device.h"
#include "platform/os/font.h"
#include "platform/os/quit.h"
#include "platform/tv/canvas.h"
#include "platform/tv/screen.h"

#include <vector>

namespace console {
namespace {

constexpr float max_line_width = 520;

GXColor Opaque(OSColor color)
{
    return {color.r, color.g, color.b, 255};
}

/// The length of the first line: up to a line feed, or else up to the last space or character that fits.
size_t FitLine(std::string_view text)
{
    std::string_view line = text.substr(0, text.find('\n'));
    while (Canvas::Measure(line) > max_line_width) {
        const size_t space = line.rfind(' ');
        line = line.substr(0, space != 0 && space != std::string_view::npos ? space : line.size() - 1);
    }
    return line.size();
}

std::vector<std::string_view> BreakLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        lines.push_back(text.substr(0, FitLine(text)));
        text.remove_prefix(lines.back().size());
        if (text.starts_with(' ') || text.starts_with('\n'))
            text.remove_prefix(1);
    }
    return lines;
}

void ShowText(const Exit& exit)
{
    // Afresh, since the game may have stopped before it opened the video, or with the graphics processor held.
    GXInit();
    const Canvas canvas(static_cast<float>(TvWidthFor(static_cast<int>(Canvas::half_height))));
    canvas.FillAll(Opaque(exit.background));

    const std::vector<std::string_view> lines = BreakLines(exit.text);
    const auto leading = static_cast<float>(OSInitFont().leading);
    float y = -leading * (static_cast<float>(lines.size()) - 1) / 2;
    for (const std::string_view line : lines) {
        canvas.Write(line, y, Opaque(exit.foreground));
        y += leading;
    }

    // Only its address matters.
    static char frame_buffer;
    GXCopyDisp(&frame_buffer, false);
    ShowOnTv(&frame_buffer);
}

} // namespace

void ShowStopScreen(const Exit& exit)
{
    if (exit.reason == ExitReason::Fatal)
        ShowText(exit);
    if (!GetConfig().headless && gx::FindDevice())
        AwaitQuitRequest();
}

} // namespace console
