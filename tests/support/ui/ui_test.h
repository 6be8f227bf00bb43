#pragma once

#include "support/picture/picture_files.h"
#include "support/platform/console_test.h"
#include "support/ui/test_ui.h"

class UiTest : public ConsoleTest, public TestUi {};

inline void PrintTo(const nRect<int>& rect, std::ostream* out)
{
    *out << '{' << rect.x0 << ", " << rect.y0 << ", " << rect.x1 << ", " << rect.y1 << '}';
}

/// The box around the pixels that satisfy `matches`; empty when there are none.
template <typename Predicate>
nRect<int> BoxAround(const nPicture& picture, Predicate matches)
{
    const nRect<int> all = picture.GetRect();
    nRect<int> box{all.x1, all.y1, 0, 0};
    for (int y = 0; y < all.y1; ++y)
        for (int x = 0; x < all.x1; ++x)
            if (matches(picture.GetPixel(x, y)))
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
    return box.IsEmpty() ? nRect<int>{} : box;
}

/// The box around all that is not transparent.
inline nRect<int> InkBox(const nPicture& picture)
{
    return BoxAround(picture, [](nPixel pixel) { return pixel.a != 0; });
}
