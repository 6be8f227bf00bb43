#pragma once

#include "picture/picture.h"

#include <array>

class nEngine;

/// The look of a scene's windows: the pictures of their frame and the style of their titles.
class nWindowSkin {
public:
    enum Piece : int { Top, Left, Right, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, PieceCount };
    using Paths = std::array<const char*, PieceCount>;

    /// Replaces the pictures with private copies of those at `paths`. A file that does not load leaves a gap.
    void Load(nEngine& engine, const Paths& paths);
    void Unload() { pieces = {}; }
    /// Whether every piece is there.
    bool IsLoaded() const;
    bool Has(Piece piece) const { return pieces[piece] != nullptr; }
    /// In pixels; 0 for a piece that is missing.
    int Width(Piece piece) const { return Has(piece) ? pieces[piece]->GetRect().x1 : 0; }
    int Height(Piece piece) const { return Has(piece) ? pieces[piece]->GetRect().y1 : 0; }

    /// Paints a window of that size at the top-left corner of `target`. The skin must be loaded.
    void PaintFrame(nPicture& target, int width, int height) const;
    /// Where such a window has its title, and where its widgets when it has a title bar.
    nRect<int> GetTitleArea(int width) const;
    nRect<int> GetClientArea(int width, int height) const;

    std::uint32_t fill_color = 0;           ///< Of the interior, as 0xRRGGBBAA.
    std::uint32_t title_color = 0xFFFFFFFF; ///< Likewise.
    nString title_font = "Default";
    int title_font_size = 28;
    int title_top = 12;       ///< In pixels from the top of the window.
    int title_bar_height = 0; ///< Where the title ends, likewise.

private:
    std::array<std::unique_ptr<nPicture>, PieceCount> pieces;
};
