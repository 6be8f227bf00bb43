#pragma once

// For looking at what `console::ReadTv` gives.

#include "platform/tv/tv.h"

#include <gmock/gmock.h>

#include <ostream>

void PrintTo(const GXColor& color, std::ostream* out);

/// Whether red, green and blue are each within `tolerance` levels.
bool IsNearColor(GXColor a, GXColor b, int tolerance = 2);

/// `EXPECT_THAT(picture.At(x, y), LooksLike({255, 0, 0}))`
testing::Matcher<GXColor> LooksLike(GXColor expected, int tolerance = 2);

GXColor CentreOf(const console::TvPicture& picture);

/// The pixels of some colour: how many, and the box around them without its right and bottom edge.
struct Patch {
    int count = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};

Patch FindPatch(const console::TvPicture& picture, GXColor color, int tolerance = 2);

/// Each edge of the box is within `tolerance` pixels.
testing::Matcher<Patch> Spans(double left, double top, double right, double bottom, double tolerance = 1);

void PrintTo(const Patch& patch, std::ostream* out);

/// Empty when the file is no PNG.
console::TvPicture LoadScreenshot(const std::string& path);
