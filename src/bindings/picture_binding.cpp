/*
 * Registers the script natives that create, load, save, filter, draw into and read pictures.
 * RegisterPictureBinding opens the area, has BindStorage and BindDrawing add the natives, and then
 * publishes the blend modes that the two blit natives take as their last argument. A script gets a
 * picture from `PictureNew`, gives it pixels by allocating or loading, and hands the same object
 * to the later calls. Natives that need more than a forwarding call are free functions ahead of
 * the two binders; the rest are lambdas that unpack colours or reorder arguments. No state is kept
 * here: it lives in the picture.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "bindings/text_parameters.h"
#include "foundation/system/log.h"
#include "picture/io/picture_io.h"
#include "ui/text/text_renderer.h"

namespace {

// Copies the script's array into a fixed buffer of 1,024 integers. Slots that the array does not
// fill stay 0, and entries with an index past the buffer are dropped, so neither a short nor a
// long array stops the call.
bool PictureApplyConvolution(nPicture& picture, int width, int height, ScriptValue array)
{
    constexpr std::int64_t max_weights = 32 * 32;
    if (width < 1 || height < 1)
        return false;
    // The product is formed in 64 bits, since 65536 x 65536 would overflow a 32-bit int. Only the
    // product is limited: 64x16 passes with exactly 1,024 weights, while 33x32 needs 1,056 and is
    // refused.
    if (std::int64_t{width} * height > max_weights) {
        LOG_ERROR << "Convolution kernel too big (" << width << "x" << height << "), max 32x32.";
        return false;
    }

    std::array<int, max_weights> weights{};
    array.ForEach([&](ScriptValue index, ScriptValue weight) {
        if (index.As<unsigned>() < weights.size())
            weights[index.As<unsigned>()] = weight.As<int>();
    });
    return picture.ApplyConvolution(width, height, weights);
}

// The sizes become floats before 2 is taken off, so a picture one pixel wide gets a limit of -1
// and the line is skipped without a message. A 64x48 picture gets limits of 62 and 46.
void DrawLine(nPicture& picture, float x0, float y0, float x1, float y1, nColor color)
{
    // Smooth plots reach one pixel further.
    const nRect<float> clip{0, 0, static_cast<float>(picture.GetWidth()) - 2,
                            static_cast<float>(picture.GetHeight()) - 2};
    if (clip.x1 > 0 && clip.y1 >= 0)
        picture.DrawLineHQ(x0, y0, x1, y1, color.r, color.g, color.b, color.a, &clip);
}

void DrawText(nPicture& picture, nRect<int> area, const char* text, const char* font, ScriptValue parameters)
{
    // One state serves both calls below, so the text is formatted and composed with the same font
    // and parameters.
    const TextState state = MakeTextState(font, parameters);
    TextRenderer::Format(text, state, area);
    TextRenderer::Compose(&picture, text, state, area, picture.GetRect());
}

// Sample takes positions as parts of the picture, so pixel positions are divided by its size: x =
// 16 in a picture 64 wide becomes 0.25. The packed integer that comes back is unpacked into a
// colour.
nColor GetPixel(const nPicture& picture, float x, float y)
{
    const auto width = static_cast<float>(picture.GetWidth()), height = static_cast<float>(picture.GetHeight());
    return nColor::FromIntegerRGBA(picture.Sample(x / width, y / height));
}

void BindStorage(ScriptApi& api)
{
    // The unique_ptr hands ownership to the script side; the other natives here only borrow the
    // picture.
    api.Function("PictureNew", ".", "An empty picture, which lives as long as a script holds it.",
                 [] { return std::make_unique<nPicture>(); });
    api.Function("PictureAlloc", ".uii", "Gives the picture a width and a height; whether that worked.",
                 [](nPicture& picture, unsigned width, unsigned height) {
                     return picture.AllocAs(width, height, nPixelFormat::RGBA8);
                 });
    api.Function("PictureLoadContent", ".us", "Reads a TGA, BMP or JPEG file; whether that worked.", nPictureIO::Load);
    // The lambda swaps the arguments, because the save function wants the path first while scripts
    // pass the picture first.
    api.Function("PictureSaveTGA", ".us", "Writes a TGA file; whether that worked.",
                 [](nPicture& picture, const char* path) { return lowlevel_tga_save(path, picture); });
    api.Function("PictureGetRect", ".u", "The picture's size, as (0, 0, width, height).", &nPicture::GetRect);
    api.Function("PictureResize", ".uii", "Resamples the picture to a width and a height.",
                 [](nPicture& picture, unsigned width, unsigned height) { picture.Resize(width, height); });
}

void BindDrawing(ScriptApi& api)
{
    api.Function("PictureFill", ".ux", "Sets every pixel to a colour.",
                 [](nPicture& picture, nColor c) { picture.Fill(c.r, c.g, c.b, c.a); });
    api.Function("PictureFillRect", ".uxx", "Sets the pixels of a rectangle to a colour.",
                 [](nPicture& picture, nColor c, nRect<int> area) { picture.Fill(c.r, c.g, c.b, c.a, &area); });
    api.Function("PictureApplyConvolution", ".uiia", "Filters with a kernel: width, height and up to 1,024 weights.",
                 PictureApplyConvolution);
    api.Function("PictureLine", ".uffffx", "Draws a smooth line from x0, y0 to x1, y1.", DrawLine);
    api.Function("PictureTextRender", ".uxsst",
                 "Draws a text in a rectangle, given a font's name and a table as for `TextSetParameters`.", DrawText);
    api.Function("PictureSetPixel", ".uffx", "Blends a colour over the pixel at x, y.",
                 [](nPicture& picture, float x, float y, nColor c) { picture.DrawPlot(x, y, c.r, c.g, c.b, c.a); });
    api.Function("PictureGetPixel", ".uff", "The colour at x, y, interpolated between pixels.", GetPixel);
    // Both rectangles are null here, whereas `PictureBlitRect` passes the addresses of its own
    // copies, which live until the call returns.
    api.Function("PictureBlit", ".uui", "Puts the first picture onto the second with a blend mode.",
                 [](nPicture& from, nPicture& to, nPicture::BlendMode mode) {
                     nPicture::Blit(from, to, nullptr, nullptr, mode);
                 });
    api.Function("PictureBlitRect", ".uuxxi", "Puts a rectangle of the first picture at a corner in the second.",
                 [](nPicture& from, nPicture& to, nRect<int> source, nRect<int> target, nPicture::BlendMode mode) {
                     nPicture::Blit(from, to, &source, &target, mode);
                 });
}

} // namespace

void RegisterPictureBinding(ScriptApi& api)
{
    api.BeginArea("Pictures");
    BindStorage(api);
    BindDrawing(api);

    api.Constant("BlendReplace", nPicture::BlendReplace);
    api.Constant("BlendCompose", nPicture::BlendCompose);
    api.Constant("BlendAdd", nPicture::BlendAdd);
    api.Constant("BlendMultiply", nPicture::BlendMultiply);
    api.Constant("BlendMultiply2x", nPicture::BlendMultiply2x);
    api.Constant("BlendAlphaAdd", nPicture::BlendAlphaAdd);
    api.Constant("BlendAlphaMultiply", nPicture::BlendAlphaMultiply);
    api.Constant("BlendAlphaMultiply2x", nPicture::BlendAlphaMultiply2x);
    api.Constant("RgbToAlpha", nPicture::RgbToAlpha);
}
