#pragma once

#include "foundation/math/color.h"
#include "picture/picture.h"
#include "texture/tpl.h"
#include "ui/text/text_state.h"

#include <functional>
#include <string>

/// Gives the colour at a point, in pixels from the top left.
using Brush = std::function<nColor(float x, float y)>;

/// A picture whose pixels are the brush's colours at their centres.
nPicture Paint(unsigned width, unsigned height, const Brush& brush);
/// Paints over what the picture has.
void Overpaint(nPicture& picture, const Brush& brush);

nColor Mix(const nColor& from, const nColor& to, float amount);
/// Rises smoothly from 0 at `from` to 1 at `to`.
float SmoothStep(float from, float to, float x);

// A shape is given by a point's distance from its outline, negative inside; the point is relative to its centre.

float Disc(float x, float y, float radius);
float RoundedBox(float x, float y, float half_width, float half_height, float corner_radius);
float Star(float x, float y, float radius);
float Gem(float x, float y, float radius);
/// `color` inside a shape and clear outside, with a smooth edge.
nColor Fill(float distance, nColor color);
/// Composites two colours.
nColor Over(const nColor& under, const nColor& over);

/// Writes wrapped text from the top of `area` down.
void Letter(nPicture& picture, const char* text, int size, const nColor& color, const nRect<int>& area,
            TextAlign align = TextAlignCenter);
/// The marble, in a picture of `size` pixels. `turn` is in radians.
nPicture PaintMarble(unsigned size, float turn);
/// The game's name, `width` pixels wide and a quarter of that high.
nPicture PaintLogo(unsigned width);
/// Composites `picture` with its top-left corner at (x, y).
void Stamp(nPicture& target, const nPicture& picture, int x, int y);

/// For windows and widgets.
std::string TgaFile(const nPicture& picture);
/// For textures: the renderer reads nothing but TPL, whatever a file is called.
TplImage AsTplImage(const nPicture& picture, GXTexFmt format = GX_TF_RGBA8);
/// A texture that repeats and has mipmaps. The picture's sides must be powers of two.
std::string TilingTextureFile(const nPicture& picture);
