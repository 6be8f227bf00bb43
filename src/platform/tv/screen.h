#pragma once

// Between the video interface, the picture on the TV and the window around it.

#include "platform/gx/state.h"

#include <cstdint>

namespace console {

/// Puts an external frame buffer on the TV; null for black.
void ShowOnTv(const void* frame_buffer);

/// Changes whenever the picture does; 0 for black.
std::uint64_t GetTvSerial();

/// The width of the TV's picture at that height, in square pixels.
int TvWidthFor(int height);

/// The largest rectangle of the TV's shape that fits in the middle of an area.
gx::Rectangle FitTvInto(int width, int height);

/// Draws the picture and its bars on the window's back buffer.
void PaintTv(int window_width, int window_height);

} // namespace console
