/*
 * Loads the pictures of a window's frame, paints the frame with them and works out where title and
 * widgets go. Painting clears the target, fills the interior, lays the corners, tiles the edges
 * between them and shades the middle rows last. The sizes of the pieces determine both the painted
 * borders and the title and client rectangles, so the two agree. A missing piece measures 0 in
 * those sums, but painting dereferences each piece and so needs a complete skin.
 */
#include "ui/skin.h"

#include "engine/engine.h"
#include "ui/coordinates.h"

namespace {

/// Pixels between the title bar and the widgets.
constexpr int title_gap = 4;

nPixel UnpackRGBA(std::uint32_t rgba)
{
    // The cast keeps the low eight bits: 0x11223344 shifted by 16 is 0x1122, which becomes 0x22.
    const auto channel = [rgba](int shift) { return static_cast<std::uint8_t>(rgba >> shift); };
    return {channel(24), channel(16), channel(8), channel(0)};
}

/// Covers `area` with copies of `tile`, from its top-left corner.
void Tile(const nPicture& tile, nPicture& target, const nRect<int>& area)
{
    const nRect<int> size = tile.GetRect();
    const nRect<int> visible = area.Intersection(target.GetRect());
    for (int y = area.y0; y < visible.y1; y += size.y1) {
        for (int x = area.x0; x < visible.x1; x += size.x1) {
            // Each copy may reach to the end of the area, which cuts the last one. With a tile 4
            // wide and an area from 0 to 10, copies start at 0, 4 and 8, and the last has 2 pixels
            // left.
            const nRect<int> rest{x, y, area.x1, area.y1};
            const nRect<int> source = rest.Offset(-x, -y);
            nPicture::Blit(tile, target, &source, &rest);
        }
    }
}

/// The factor is taken as a byte, in 255ths, and applied in 256ths: even 1 takes a little off.
void ScaleRowAlpha(nPicture& target, int y, int width, float factor)
{
    // A factor of 1 gives 255, which turns an alpha of 255 into 255 * 255 / 256 = 254.
    const unsigned scale = ToInteger<unsigned>(255 * factor);
    const unsigned step = target.GetPixelFormat().BytesPerPixel();
    std::uint8_t* alpha = target.PixelAt(0, y) + target.GetPixelFormat().alpha.Byte();
    for (int x = 0; x < width; ++x)
        alpha[x * step] = static_cast<std::uint8_t>(alpha[x * step] * scale / 256);
}

/// Makes the rows of `area`, which starts at the left edge, more and more translucent, and then opaque again.
void Shade(nPicture& target, const nRect<int>& area)
{
    constexpr int falling_percent = 70;
    constexpr float depth = 0.15f;

    const nRect<int> visible = area.Intersection(target.GetRect());
    // Of 100 rows, 70 take the factor from 1 down to 0.85 and 30 bring it back. An area of one row
    // has no falling rows, so the first loop, which divides by their number, does not run.
    const int falling_rows = area.Height() * falling_percent / 100;
    const int turn = area.y0 + falling_rows;

    float factor = 1;
    int y = area.y0;
    for (; y < std::min(turn, visible.y1); ++y) {
        ScaleRowAlpha(target, y, visible.x1, factor);
        factor -= depth / static_cast<float>(falling_rows);
    }
    for (const float lost = 1 - factor; y < visible.y1; ++y) {
        ScaleRowAlpha(target, y, visible.x1, factor);
        factor += lost / static_cast<float>(area.y1 - turn);
    }
}

} // namespace

void nWindowSkin::Load(nEngine& engine, const Paths& paths)
{
    for (int piece = 0; piece < PieceCount; ++piece) {
        std::unique_ptr<nPicture> picture(engine.LoadPicture(paths[piece], false, false));
        // A picture that loads but is not valid becomes null as well, so the other methods need
        // only test the pointer.
        pieces[piece] = picture && picture->isValid() ? std::move(picture) : nullptr;
    }
}

bool nWindowSkin::IsLoaded() const
{
    return std::find(pieces.begin(), pieces.end(), nullptr) == pieces.end();
}

void nWindowSkin::PaintFrame(nPicture& target, int width, int height) const
{
    if (!target.IsDrawable())
        return;
    const int w = std::max(Bounded(width), 0);
    const int h = std::max(Bounded(height), 0);
    const nRect<int> interior{Width(TopLeft), Height(TopLeft), w - Width(BottomRight), h - Height(BottomRight)};
    target.Fill(nPixel{});
    target.Fill(UnpackRGBA(fill_color), &interior);

    const auto paint = [&](Piece piece, const nRect<int>& area) { Tile(*pieces[piece], target, area); };
    paint(TopLeft, {0, 0, Width(TopLeft), Height(TopLeft)});
    paint(TopRight, {w - Width(TopRight), 0, w, Height(TopRight)});
    paint(BottomLeft, {0, h - Height(BottomLeft), Width(BottomLeft), h});
    paint(BottomRight, {interior.x1, interior.y1, w, h});
    paint(Left, {0, Height(TopLeft), Width(Left), h - Height(BottomLeft)});
    paint(Right, {w - Width(Right), Height(TopRight), w, interior.y1});
    paint(Top, {Width(TopLeft), 0, w - Width(TopRight), Height(Top)});
    paint(Bottom, {Width(BottomLeft), h - Height(Bottom), interior.x1, h});

    // This comes after the edges because it spans the full width and shades the left and right
    // borders along with the interior.
    Shade(target, {0, interior.y0, w, interior.y1});
}

nRect<int> nWindowSkin::GetTitleArea(int width) const
{
    return {Width(TopLeft), Bounded(title_top), Bounded(width) - Width(TopRight), Bounded(title_bar_height)};
}

nRect<int> nWindowSkin::GetClientArea(int width, int height) const
{
    // The bar's height counts from the top of the window, so the top edge is not added: a bar of
    // 30 puts the widgets at row 34.
    return {Width(TopLeft), Bounded(title_bar_height) + title_gap, Bounded(width) - Width(BottomRight),
            Bounded(height) - Height(BottomRight)};
}
