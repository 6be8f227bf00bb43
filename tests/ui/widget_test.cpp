/*
 * Checks how widgets are laid out, painted, nested and destroyed. Painting a widget straight into
 * a picture also lays it out, so the layout tests paint first and then read output rectangles or
 * the box around the ink. The ownership tests put widgets into a window, which then owns the tree
 * beneath it, and use weak references to see what is destroyed.
 */
#include "support/ui/ui_test.h"
#include "ui/coordinates.h"
#include "ui/widget/check_widget.h"
#include "ui/widget/container_widget.h"
#include "ui/widget/sizer_widget.h"

namespace {

using Rect = nRect<int>;

constexpr nPixel red{255, 0, 0, 255};

class Widget : public UiTest {
protected:
    nWidget* AddSpacer(nSizerWidget* sizer, float width, float height = 1)
    {
        auto* spacer = New<nSpacerWidget>();
        spacer->SetFormatSize(width, height);
        sizer->Add(spacer);
        return spacer;
    }

    nBitmapWidget* NewBitmap(unsigned width, unsigned height)
    {
        files.Put("red.tga", FlatTga(width, height, red));
        return New<nBitmapWidget>("red.tga");
    }

    /// Paints into a new picture of 128 x 128, and returns the box around the ink.
    Rect Paint(nWidget* widget, const Rect& area)
    {
        picture.AllocAs(128, 128, nPixelFormat::ARGB8);
        picture.Fill(nPixel{});
        // The widget may have been painted into an earlier picture, so it is marked as changed
        // before it paints into the empty one.
        widget->Invalidate();
        widget->Compose(&picture, area);
        return InkBox(picture);
    }

    nPicture picture;
};

TEST_F(Widget, SizersShareTheirAreaByWeight)
{
    auto* row = New<nHSizerWidget>();
    nWidget *a = AddSpacer(row, 1), *b = AddSpacer(row, 2), *c = AddSpacer(row, 1);
    // A border of 2 leaves 300 pixels, and weights 1, 2 and 1 share them as 75, 150 and 75.
    Paint(row, {0, 0, 304, 24});
    EXPECT_EQ(a->GetOutputRect(), (Rect{2, 2, 77, 22}));
    EXPECT_EQ(b->GetOutputRect(), (Rect{77, 2, 227, 22}));
    EXPECT_EQ(c->GetOutputRect(), (Rect{227, 2, 302, 22}));

    b->SetFormatSize(1, 3);
    row->SetBorders({1, 2, 3, 4});
    Paint(row, {0, 0, 104, 24});
    // Borders of 1 and 3 leave 100 pixels for three equal weights, so each gets 33 and c ends at 1
    // + 99 = 100.
    EXPECT_EQ(c->GetOutputRect(), (Rect{67, 2, 100, 20})) << "shares are truncated";

    row->SetFormatSize(0.5f, 1);
    // A row's format is the sum of its children's widths and the largest of their heights, times
    // its own size: 3 * 0.5 and 3 * 1.
    EXPECT_EQ(row->GetFormat(), nVector2(1.5f, 3));
    auto* column = New<nVSizerWidget>();
    column->Add(row);
    AddSpacer(column, 9, 5)->SetHidden(true);
    const nWidget* footer = AddSpacer(column, 1, 1);
    Paint(column, {0, 0, 54, 104});
    EXPECT_EQ(column->GetFormat(), nVector2(1.5f, 4));
    // The hidden spacer takes no share: of 100 rows, the row of weight 3 takes 75 and the footer
    // 25.
    EXPECT_EQ(footer->GetOutputRect(), (Rect{2, 77, 52, 102}));
}

TEST_F(Widget, DelimitersCountAHiddenFirstChild)
{
    auto* row = New<nHSizerWidget>();
    row->draw_delimiter = true;
    nWidget *first = AddSpacer(row, 1), *middle = AddSpacer(row, 2), *last = AddSpacer(row, 1);
    EXPECT_EQ(Paint(row, {0, 0, 104, 24}), (Rect{27, 2, 78, 22}));
    middle->SetHidden(true);
    EXPECT_EQ(Paint(row, {0, 0, 104, 24}), (Rect{52, 2, 53, 22}));
    first->SetHidden(true);
    // The last child now fills 2 to 102, yet a line follows it, because the hidden first child
    // still counts.
    EXPECT_EQ(Paint(row, {0, 0, 104, 24}), (Rect{102, 2, 103, 22}));
    last->SetFormatSize(0, 0);
    EXPECT_EQ(Paint(row, {0, 0, 104, 24}), Rect{}) << "no weight at all";
}

TEST_F(Widget, BitmapsAreAlignedAndClippedButNeverScaled)
{
    nBitmapWidget* bitmap = NewBitmap(64, 32);
    EXPECT_EQ(Paint(bitmap, {0, 0, 100, 100}), (Rect{18, 34, 82, 66}));
    EXPECT_EQ(picture.GetPixel(18, 34), red);
    EXPECT_EQ(Paint(bitmap, {50, 50, 60, 60}), (Rect{50, 50, 60, 60}));
    // The output rectangle is centred on the cell and may exceed it, from 55 - 32 = 23 to 87; just
    // the ink is cut to the cell.
    EXPECT_EQ(bitmap->GetOutputRect(), (Rect{23, 39, 87, 71}));

    bitmap->SetHorizontalAlignment(WidgetAlignStretch);
    bitmap->SetVerticalAlignment(WidgetAlignBottom);
    EXPECT_EQ(Paint(bitmap, {10, 0, 110, 100}), (Rect{10, 68, 74, 100}));
    EXPECT_EQ(bitmap->GetOutputRect(), (Rect{10, 68, 110, 100}));

    bitmap->SetHorizontalAlignment(WidgetAlignRight);
    bitmap->SetVerticalAlignment(WidgetAlignRight);
    // As a vertical alignment, WidgetAlignRight puts the bitmap at the top, from -10 to 22, and
    // the picture's edge cuts off the first 10 rows.
    EXPECT_EQ(Paint(bitmap, {0, -10, 150, 100}), (Rect{86, 0, 128, 22}));
}

TEST_F(Widget, ACanvasShowsThePartOfItsPictureThatIsInTheCell)
{
    auto* canvas = New<nCanvasWidget>(20u, 20u);
    canvas->GetPicture()->SetPixel(9, 12, red);
    auto* container = New<nContainerWidget>();
    container->Add(canvas, {5, 5, 15, 15});
    // The canvas of 20 pixels is centred on its cell of 10 and so starts at 30, 40; its pixel 9,
    // 12 lands on 39, 52. The container's own area of one pixel does not cut it.
    EXPECT_EQ(Paint(container, {30, 40, 31, 41}), (Rect{39, 52, 40, 53}));
}

TEST_F(Widget, AbsurdNumbersGiveBoundedRectangles)
{
    constexpr int most = std::numeric_limits<int>::max();
    auto* row = New<nHSizerWidget>();
    row->draw_delimiter = true;
    row->SetBorders({-1e30f, NAN, -1e30f, 1e30f});
    AddSpacer(row, 1e30f);
    AddSpacer(row, -1e30f);
    row->Add(New<nCanvasWidget>(-1u, -1u));
    auto* container = New<nContainerWidget>();
    container->Add(row, {-most, most, most, -most});
    Paint(container, {30, 40, 31, 41});
    // Moving the cell by 30 and 40 would overflow an int without a limit. The rectangle stays
    // upside down, as it was given.
    EXPECT_EQ(row->GetOutputRect(), (Rect{-max_coordinate, max_coordinate, max_coordinate, -max_coordinate}));
}

TEST_F(Widget, ACheckBoxShowsItsStateBesideItsLabel)
{
    constexpr nPixel green{0, 255, 0, 255};
    files.Put("ui/ui_check_true.tga", FlatTga(20, 20, green));
    files.Put("ui/ui_check_false.tga", FlatTga(20, 20, red));
    auto* check = New<nCheckWidget>("Sound", "Default", false);
    Paint(check, {0, 0, 128, 44});
    EXPECT_EQ(BoxAround(picture, [](nPixel pixel) { return pixel == red; }), (Rect{7, 12, 27, 32}));
    EXPECT_EQ(check->GetLabel().GetOutputRect().x0, 32);

    // Refresh without a change leaves the painted widget as it is; after a new state, or once
    // hidden, the widget needs painting again.
    check->Refresh();
    EXPECT_FALSE(check->IsDirty());
    check->SetState(true);
    check->Refresh();
    EXPECT_TRUE(check->IsDirty());
    Paint(check, {0, 0, 128, 44});
    EXPECT_EQ(picture.GetPixel(7, 12), green);

    check->SetHidden(true);
    check->Refresh();
    EXPECT_TRUE(check->IsDirty());
}

TEST_F(Widget, HasOneOwner)
{
    nWindow* window = AddWindow({64, 64});
    auto* sizer = New<nVSizerWidget>();
    auto* container = New<nContainerWidget>();
    auto* check = New<nCheckWidget>("", "", true);
    ASSERT_TRUE(sizer->Add(container));
    EXPECT_EQ(container->Add(check, {}), check);
    EXPECT_EQ(container->Add(check, {1, 1, 2, 2}), check);
    EXPECT_TRUE(sizer->Add(container));

    EXPECT_FALSE(sizer->Add(sizer));
    EXPECT_FALSE(sizer->Add(check));
    EXPECT_FALSE(sizer->Add(&check->GetLabel()));
    EXPECT_FALSE(sizer->Add(&window->GetTitle()));
    EXPECT_EQ(container->Add(sizer, {}), nullptr);
    EXPECT_FALSE(window->SetBaseWidget(container));
    EXPECT_EQ(sizer->GetChildCount(), 1);
    // Adding a child twice is accepted. The sizer keeps one entry, while the container has two and
    // finds the first, with its empty rectangle.
    EXPECT_EQ(container->GetChildCount(), 2);
    EXPECT_EQ(container->GetWidgetCell(check)->rect, Rect{});

    ASSERT_TRUE(window->SetBaseWidget(sizer));
    EXPECT_EQ(check->GetWindow(), window);
    EXPECT_FALSE(AddWindow({8, 8})->SetBaseWidget(sizer));
    EXPECT_FALSE(New<nHSizerWidget>()->Add(sizer));
    EXPECT_FALSE(window->SetBaseWidget(&check->GetLabel()));

    const ntWeakRef<nWidget> old_base = sizer, survivor = check;
    // Takes check out of the tree that is being replaced. The old sizer is destroyed, so its plain
    // pointer must not be used from here on, while check lives on without a parent.
    ASSERT_TRUE(window->SetBaseWidget(check));
    EXPECT_FALSE(old_base);
    EXPECT_EQ(survivor->GetParent(), nullptr);
    Frame();
    scene.DeleteWindow(window);
    EXPECT_FALSE(survivor);
}

TEST_F(Widget, IsFoundDepthFirstAndKnowsItsPlaceOnScreen)
{
    auto* outer = New<nContainerWidget>();
    auto* inner = New<nContainerWidget>();
    nWidget* deep = inner->Add(nWidget::New<nSpacerWidget>(scene, -1), {3, 4, 9, 9});
    outer->Add(inner, {10, 20, 50, 50});
    outer->Add(nWidget::New<nSpacerWidget>(scene, -1), {});
    nWindow* window = AddWindow({64, 64});
    window->SetBaseWidget(outer);
    // Two widgets share this id. The search goes down into inner before it reaches the other one,
    // a later sibling of inner.
    EXPECT_EQ(window->GetChild(-1u), deep);
    EXPECT_EQ(window->GetChild(outer->GetId()), outer);
    EXPECT_EQ(window->GetChild(99), nullptr);

    window->SetPosition(100, 200);
    window->SetScale(2, 2);
    Frame();
    // The offsets add up to 13, 24, the scale doubles them to 26, 48, and the window's position is
    // added last.
    EXPECT_EQ(deep->LocalToScreen(0, 0), nVector2(126, 248));
}

TEST_F(Widget, OutlivesItsSceneAndItsPicture)
{
    files.Put("red.tga", FlatTga(4, 4, red));
    auto other = std::make_unique<nScene2D>(engine, master);
    auto* bitmap = nWidget::New<nBitmapWidget>(*other, 1, "red.tga");
    other.reset();
    // The widget's scene is gone: the call returns true, but the old picture stays, as the ink
    // below shows.
    EXPECT_TRUE(bitmap->SetPicture("other.tga"));

    nWindow* window = AddWindow({8, 8});
    window->SetBaseWidget(bitmap);
    Frame();
    ASSERT_TRUE(scene.UnloadPicture("red.tga"));
    Frame();
    // Unloading does not repaint, so the texture keeps the ink of 4 x 4 until the window is
    // invalidated.
    EXPECT_EQ(InkBox(*window->GetTexture()), (Rect{2, 2, 6, 6}));
    window->Invalidate();
    Frame();
    EXPECT_EQ(InkBox(*window->GetTexture()), Rect{});
}

} // namespace
