#pragma once

// The least GX that puts something on the TV, for tests of what lies below the renderer.

#include "platform/tv/tv.h"

/// Starts VI and GX, for drawing in vertex colours on a 640 x 480 picture with coordinates in pixels.
void StartFlatDrawing();

void FillRectangle(float left, float top, float right, float bottom, GXColor color);

/// Copies and clears the picture, and waits until the TV shows it.
console::TvPicture ShowFlatDrawing();
