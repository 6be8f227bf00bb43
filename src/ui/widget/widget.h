#pragma once

#include "foundation/math/rect.h"
#include "foundation/math/vector.h"
#include "ui/event_table.h"

class nGroupWidget;
class nPicture;
class nScene2D;
class nWidget;
class nWindow;

enum class nWidgetType : int {
    Plain = 0,
    VerticalSizer = 2,
    HorizontalSizer,
    Container,
    Spacer,
    Text,
    Canvas,
    Drawable,
    Bitmap,
    Check,
};

/// Where content sits in a larger area; a value for the other axis acts as the default. Scripts see all but the last.
enum nWidgetAlign : int {
    WidgetAlignDefault, ///< Left or top.
    WidgetAlignLeft,
    WidgetAlignTop,
    WidgetAlignMiddle,
    WidgetAlignRight,
    WidgetAlignBottom,
    WidgetAlignStretch, ///< The rectangle reaches the far edge; the content is not scaled.
};

/// A widget's entry in the registry of its scene.
struct nWidgetContainer : nLinkedListEntry {
    nWidget* widget = nullptr;
};

/// A part of a window's content, which paints itself into the window's cache.
///
/// A widget has one owner: a window, a sizer, a container, or the object that embeds it. One made by `New` is
/// unattached until one of the first three takes it, and otherwise lasts as long as the program, since a script may
/// hold it beyond the end of its scene.
///
/// A change marks the widget dirty, `Refresh` carries that up the tree, and the window then repaints all of it.
class nWidget : public nLinkedListEntry, public nWeakTarget, public nEventTable {
public:
    /// The margins inside a sizer or a check box, in pixels.
    struct Borders {
        float left = 2;
        float top = 2;
        float right = 2;
        float bottom = 2;
    };

    /// The id of parts that nobody looks for.
    static constexpr int no_id = -1;
    /// How many widgets deep a tree may be, its root included. Walks through a tree go a call deeper for each level;
    /// this keeps them well within a thread's stack, while games nest some tens of levels.
    static constexpr unsigned max_depth = 256;

    /// An unattached widget: `nWidget::New<nSpacerWidget>(scene, id)`.
    template <std::derived_from<nWidget> T, typename... Arguments>
    static T* New(nScene2D& owner, int widget_id, Arguments&&... arguments)
    {
        return unattached.Add(std::make_unique<T>(owner, widget_id, std::forward<Arguments>(arguments)...));
    }

    nWidget(const nWidget&) = delete;
    nWidget& operator=(const nWidget&) = delete;

    nWidgetType GetType() const { return type; }
    int GetId() const { return id; }
    /// Null once the scene is gone.
    nScene2D* GetScene() const;
    nGroupWidget* GetParent() const { return parent; }
    nWindow* GetWindow() const { return window; }
    /// Tells the widget, and all below it, which window they are in.
    void SetWindow(nWindow* new_window);
    /// Null unless the widget owns others.
    virtual const nGroupWidget* AsGroup() const { return nullptr; }

    virtual int GetChildCount() const { return 0; }
    /// The next child, or null at the end. A widget in several cells of a container comes once for each.
    virtual nWidget* PoolChild(nLinkedListPool&) const { return nullptr; }
    /// The first widget with that id, depth first and starting with this one; or null. Each widget is looked at
    /// once, even one that fills several cells.
    nWidget* GetChild(unsigned child_id);

    void SetHorizontalAlignment(nWidgetAlign alignment);
    void SetVerticalAlignment(nWidgetAlign alignment);
    bool IsHidden() const { return hidden; }
    /// Sizers and containers pass over a hidden widget. It stays dirty, so its window repaints every frame.
    void SetHidden(bool hide);
    void SetBorders(const Borders& new_borders);
    void SetFormatSize(float width, float height);
    /// The widget's share of a sizer, in proportion to that of its siblings.
    virtual nVector2 GetFormat() const { return format_size; }

    /// Where the widget was last painted, in window pixels.
    const nRect<int>& GetOutputRect() const { return output_rect; }
    /// Places a rectangle of the size of `content` in `area`, by the widget's alignment.
    nRect<int> FormatOutputRect(const nRect<int>& content, const nRect<int>& area) const;
    /// The point at (x, y) from the widget's top-left corner, in reference pixels; without a window, in window pixels.
    nVector2 LocalToScreen(float x, float y) const;

    bool IsDirty() const { return dirty; }
    /// Marks the widget and all below it dirty.
    virtual void Invalidate() { dirty = true; }
    /// Makes the widget dirty when something below it is.
    virtual void Refresh() = 0;
    /// Lays the widget out in `area` and paints it.
    virtual void Compose(nPicture* picture, nRect<int> area) = 0;

protected:
    nWidget(nScene2D& owner, int widget_id, nWidgetType widget_type);

    /// Whether `Compose` has work to do. A hidden widget has none, and becomes clean.
    bool BeginCompose();
    nRect<int> InsideBorders(const nRect<int>& area) const;

    nRect<int> output_rect;
    nWidgetAlign horizontal_alignment = WidgetAlignMiddle;
    nWidgetAlign vertical_alignment = WidgetAlignMiddle;
    nVector2 format_size{1, 1};
    bool dirty = true;

private:
    friend class nGroupWidget;
    friend class nWindow;

    bool IsUnattached() const { return unattached.Belong(this); }
    const nWidget& GetRoot() const;
    /// How many widgets lie from the root down to this one, both included.
    unsigned GetDepth() const;
    /// Takes the widget from its parent or, without one, from the unattached.
    std::unique_ptr<nWidget> Detach();

    static inline nLinkedList unattached;

    const nWidgetType type;
    const int id;
    ntWeakRef<nScene2D> scene;
    nWidgetContainer registry_entry;
    nGroupWidget* parent = nullptr;
    nWindow* window = nullptr;
    unsigned levels_below = 0; ///< Of widgets, on the longest way down from this one.
    Borders borders;
    bool hidden = false;
};

/// Takes up room in a sizer, by default half as much as other widgets.
class nSpacerWidget final : public nWidget {
public:
    nSpacerWidget(nScene2D& owner, int widget_id);

    void Refresh() override {}
    void Compose(nPicture* picture, nRect<int> area) override;
};
