#pragma once

#include "platform/gx/state.h"

#include <string_view>

namespace console {

/// How the console draws its own screens: boxes, and Latin-1 text in the ROM font, over the whole frame. The graphics
/// state is the canvas's for as long as it lives, and is then put back.
///
/// Units are square, with the origin in the middle of the screen and y downwards.
class Canvas {
public:
    /// From the middle to the edges of a 4:3 screen.
    static constexpr float standard_half_width = 304;
    static constexpr float half_height = 228;

    struct Box {
        float left, top, right, bottom;
    };

    explicit Canvas(float half_width);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() { gx::state = saved; }

    void Fill(const Box& box, GXColor color) const;
    void FillAll(GXColor color) const { Fill(screen, color); }

    /// One line, centred across the screen and around the height `y`.
    void Write(std::string_view text, float y, GXColor color, float scale = 1) const;

    /// The width of a line at scale 1.
    static float Measure(std::string_view text);

private:
    const gx::State saved = gx::state;
    const Box screen;
};

} // namespace console
