/*
 * Binds widgets to the script: making them, casting between kinds, events, layout, grouping,
 * pictures, texts and check boxes. Natives that work on whichever kind of widget take an
 * `AnyWidget`, whose `Read` checks the handle's kind and ends the call on null; natives for one
 * kind take that class directly. `AnyWidget` carries the kind along, so a widget that is passed
 * through a native comes back to the script unchanged. Text settings go through a copy of the
 * widget's `TextState`, which is changed and then set as a whole.
 */
#include "bindings/text_parameters.h"
#include "bindings/toolkit.h"
#include "bindings/ui_binding.h"
#include "foundation/system/log.h"
#include "ui/scene2d.h"
#include "ui/text/text_renderer.h"
#include "ui/widget/check_widget.h"
#include "ui/widget/container_widget.h"
#include "ui/widget/sizer_widget.h"

namespace {

// Tells widgets from other handles by a range of kinds, so the widget kinds must stay together in
// `SqSafePtrType`, with `Widget` first and `CheckWidget` last; a new one belongs between them. A
// kind outside the range is logged and gives null. A null object of a widget kind gives null too,
// but without a log, so the caller has to test the result.
nWidget* GetWidget(SqSafePtr pointer)
{
    if (pointer.kind >= SqSafePtrType::Widget && pointer.kind <= SqSafePtrType::CheckWidget)
        return static_cast<nWidget*>(pointer.object);
    LOG_ERROR << "unknown widget sub-class.";
    return nullptr;
}

/// A widget that needs nothing but an id, which scripts get as a `Kind`.
template <typename Widget, typename Kind = Widget>
Kind* AddWidget(nScene2D& scene, int id)
{
    // The new widget converts to its base where `Kind` is one. Both sizers reach scripts as
    // `nSizerWidget` this way, which is what `SizerAddWidget` takes.
    return nWidget::New<Widget>(scene, id);
}

template <typename Widget>
Widget* WidgetTo(nWidget* widget)
{
    // The cast looks at the object's real class and not at the kind in the script's handle, so a
    // text widget that went through `CastToWidget` can be turned back into one. A null pointer
    // gives null, like a widget of another class.
    return dynamic_cast<Widget*>(widget);
}

nVector GetScreenPosition(const nWidget& widget)
{
    const nVector2 corner = widget.LocalToScreen(0, 0);
    // The fourth value is written out because three values alone would give w = 1.
    return {corner.x, corner.y, 0, 0};
}

// The sizer is a pointer and not a reference so that null can be handled here: nothing is added,
// and the child still comes back. The child comes back as well when `Add` refuses it, so the
// result does not tell a script whether the widget was added.
AnyWidget SizerAddWidget(nSizerWidget* sizer, AnyWidget child)
{
    if (sizer)
        sizer->Add(child.widget);
    return child;
}

AnyWidget ContainerAddWidget(nContainerWidget* container, AnyWidget child, float x, float y, float width, float height)
{
    // The cell is made of edges, not of a size: x 10, y 20, width 100 and height 50 give {10, 20,
    // 110, 70}. The sum is converted and not the width, so neighbours meet: a cell at 0.5 that is
    // 10.25 wide ends at 10.75, the very value from which the next one's left edge is converted.
    if (container)
        container->Add(child.widget, {ToInteger(x), ToInteger(y), ToInteger(x + width), ToInteger(y + height)});
    return child;
}

void ContainerWidgetSetPosition(nContainerWidget& container, AnyWidget child)
{
    // The cell is looked up just to learn whether the container holds the child; a stranger is
    // logged and causes no repaint.
    if (container.GetWidgetCell(child.widget))
        container.Invalidate();
    else
        LOG_ERROR << "Widget not found in container.";
}

// The type of `value` follows from the member: `&TextState::align` makes a native that takes a
// `TextAlign`. `decay_t` strips the reference that `decltype` gives for a member access.
template <auto Field>
void SetTextStateField(nTextWidget& widget, std::decay_t<decltype(TextState().*Field)> value)
{
    // The state is read, changed and set as a whole: the other settings survive, and the widget
    // learns of the change, which a write to this copy alone would not bring about.
    TextState state = widget.GetTextState();
    state.*Field = value;
    widget.SetTextState(state);
}

void BindCreation(ScriptApi& api)
{
    // The second template argument makes the script see a plain sizer, so one set of sizer
    // functions serves both directions.
    BindTwins(api, {"UIAddHorizontalSizerWidget", ".un"}, {"WindowSystemAddHorizontalSizerWidget", ".ui"},
              "A new widget with that id, which puts others side by side.", AddWidget<nHSizerWidget, nSizerWidget>);
    BindTwins(api, {"UIAddVerticalSizerWidget", ".un"}, {"WindowSystemAddVerticalSizerWidget", ".ui"},
              "A new widget with that id, which stacks others downwards.", AddWidget<nVSizerWidget, nSizerWidget>);
    BindTwins(api, {"UIAddContainerWidget", ".un"}, {"WindowSystemAddContainerWidget", ".ui"},
              "A new widget with that id, which holds others in fixed rectangles.", AddWidget<nContainerWidget>);
    BindTwins(api, {"UIAddSpacerWidget", ".un"}, {"WindowSystemAddSpacerWidget", ".ui"},
              "A new widget with that id, which takes up room in a sizer.", AddWidget<nSpacerWidget>);
    BindTwins(api, {"UIAddCanvasWidget", ".unnn"}, {"WindowSystemAddCanvasWidget", ".uiii"},
              "A new widget to draw on, from an id, a width and a height.",
              [](nScene2D& scene, int id, unsigned width, unsigned height) {
                  return nWidget::New<nCanvasWidget>(scene, id, width, height);
              });
    BindTwins(api, {"UIAddBitmapWidget", ".uns"}, {"WindowSystemAddBitmapWidget", ".uis"},
              "A new widget from an id and the path of the picture that it shows.",
              [](nScene2D& scene, int id, const char* path) { return nWidget::New<nBitmapWidget>(scene, id, path); });
    // The twins differ in more than their prefix here: `UIAddStaticTextWidget` goes with
    // `WindowSystemAddTextWidget`. The font's name is resolved before the widget is made, and an
    // unknown one gives the default font.
    BindTwins(api, {"UIAddStaticTextWidget", ".unss"}, {"WindowSystemAddTextWidget", ".uiss"},
              "A new widget from an id, a text and a font's name. It is white and 16 pixels high.",
              [](nScene2D& scene, int id, const char* text, const char* font) {
                  return nWidget::New<nTextWidget>(scene, id, text, nScene2D::GetFont(font));
              });
    // Unlike the text widget, the check box is given the font's name and not an open font.
    BindTwins(api, {"UIAddCheckWidget", ".unssb"}, {"WindowSystemAddCheckWidget", ".uissb"},
              "A new check box from an id, a label, a font's name and a state.",
              [](nScene2D& scene, int id, const char* label, const char* font, bool state) {
                  return nWidget::New<nCheckWidget>(scene, id, label, font, state);
              });
}

void BindCasts(ScriptApi& api)
{
    // Returning the bare pointer drops the kind that `AnyWidget` carried, so the script gets a
    // handle of the plain kind.
    api.Function("CastToWidget", ".u", "The widget as a plain `Widget`.", [](AnyWidget any) { return any.widget; });
    api.Function("WidgetToBitmap", ".u", "The widget as a bitmap widget; null if it is none.", WidgetTo<nBitmapWidget>);
    api.Function("WidgetToText", ".u", "The widget as a text widget; null if it is none.", WidgetTo<nTextWidget>);
    api.Function("WidgetToCheck", ".u", "The widget as a check box; null if it is none.", WidgetTo<nCheckWidget>);
}

void BindEvents(ScriptApi& api)
{
    api.Function(
        "WidgetSetEventHandler", ".uic", "Stores a function for an `Event...` code. No event is ever sent to it.",
        [](AnyWidget widget, n2DEventCode code, const SquirrelObject& handler) { widget->SetHandler(code, handler); });
    // The lone `.` in the mask lets the context be of whatever type. Scripts give it before the
    // function, while `SetHandler` takes it last and by address, so that the handler above can do
    // without one.
    api.Function("WidgetSetEventHandlerWithContext", ".ui.c", "Stores a value and a function for an `Event...` code.",
                 [](AnyWidget widget, n2DEventCode code, const SquirrelObject& context, const SquirrelObject& handler) {
                     widget->SetHandler(code, handler, &context);
                 });
    api.Function("WidgetSetSensitive", ".ub", "Stores whether the widget would take pointer events.",
                 [](AnyWidget widget, bool sensitive) { widget->sensitive = sensitive; });
}

// Nearly all of these take an `AnyWidget`, so a script can pass a sizer or a text widget without
// casting it first.
void BindLayout(ScriptApi& api)
{
    api.Function("WidgetGetRect", ".u", "Where the widget was last laid out, in its window's pixels.",
                 [](AnyWidget widget) { return widget->GetOutputRect(); });
    // The exception in this group: an `AnyWidget` would end the call on null, but here a null
    // widget has to answer with zeros. The fallback has w = 0, like the result of
    // `GetScreenPosition`.
    api.Function("WidgetGetScreenPosition", ".u", "Where the widget's top-left corner was last drawn in the frame.",
                 GetScreenPosition, IfNull(nVector(0, 0, 0, 0)));
    api.Function("WidgetSetHAlign", ".ui", "Puts the content left, in the middle or right, by a `WidgetAlign...`.",
                 [](AnyWidget widget, nWidgetAlign alignment) { widget->SetHorizontalAlignment(alignment); });
    api.Function("WidgetSetVAlign", ".ui", "Puts the content at the top, middle or bottom, by a `WidgetAlign...`.",
                 [](AnyWidget widget, nWidgetAlign alignment) { widget->SetVerticalAlignment(alignment); });
    api.Function("WidgetSetHidden", ".ub", "Hides or shows the widget. A hidden one takes no room in a sizer.",
                 [](AnyWidget widget, bool hidden) { widget->SetHidden(hidden); });
    api.Function("WidgetIsHidden", ".u", "Whether the widget itself is hidden.",
                 [](AnyWidget widget) { return widget->IsHidden(); });
    api.Function("WidgetSetFormattingSize", ".uff",
                 "Sets the widget's share of a sizer's width and height; 1 is usual.",
                 [](AnyWidget widget, float width, float height) { widget->SetFormatSize(width, height); });
}

void BindGroups(ScriptApi& api)
{
    api.Function(
        "SizerAddWidget", ".uu",
        "Appends a widget, unless it has an owner, holds the sizer or would make the tree more than 256 widgets "
        "deep, and gives it.",
        SizerAddWidget);
    // `Setter` stores the flag without invalidating the widget, which is why the lines wait for
    // the next repaint.
    api.Function("SizerSetDrawDelimiter", ".ub", "Draws lines between the widgets, from the next repaint on.",
                 Setter(&nSizerWidget::draw_delimiter));
    // The script's integers widen to floats, and the order of the arguments is the order of the
    // borders.
    api.Function("SizerSetBorderSize", ".uiiii", "Sets the left, top, right and bottom margins.",
                 [](nSizerWidget& sizer, float left, float top, float right, float bottom) {
                     sizer.SetBorders({left, top, right, bottom});
                 });
    api.Function(
        "ContainerAddWidget", ".uuffff",
        "Puts a widget at x, y, width and height, unless it has another owner or would make the tree more than "
        "256 widgets deep, and gives it.",
        ContainerAddWidget);
    api.Function("ContainerWidgetSetPosition", ".uunn", "Has the container repainted. The widget does not move.",
                 ContainerWidgetSetPosition);
}

void BindPictures(ScriptApi& api)
{
    api.Function("BitmapSetPicture", ".us", "Shows another picture file.",
                 [](nBitmapWidget& bitmap, const char* path) { bitmap.SetPicture(path); });
    // Used in the order lock, draw, unlock. This half just hands out the picture and holds
    // nothing, so the canvas stays usable if the script stops in between.
    api.Function("CanvasWidgetLock", ".u", "The canvas's picture, to draw on.",
                 [](nCanvasWidget& canvas) { return canvas.GetPicture(); });
    // Drawing changes the picture without telling the widget; this call is what marks it for
    // repainting.
    api.Function("CanvasWidgetUnlock", ".u", "Has the window show what was drawn.",
                 [](nCanvasWidget& canvas) { canvas.Invalidate(); });
}

void BindTexts(ScriptApi& api)
{
    api.Function("TextSetText", ".us",
                 "Sets the text: UTF-8, which may hold `~~Color(r, g, b, a)` and `~~Size(pixels)`.",
                 &nTextWidget::SetText);
    api.Function("TextSetSize", ".ui", "Sets the font's size in pixels.", &nTextWidget::SetFontSize);
    // Each channel is divided by 255, alpha included: 255, 51, 0, 255 is set as 1, 0.2, 0, 1.
    api.Function("TextSetColor", ".unnnn", "Sets red, green, blue and alpha, from 0 to 255.",
                 [](nTextWidget& widget, int r, int g, int b, int a) {
                     widget.SetFontColor(FromByte(r), FromByte(g), FromByte(b), FromByte(a));
                 });
    // The same setting as `align` in `TextSetParameters`, given as a number and not as a word.
    api.Function("TextSetAlignment", ".ui", "Aligns the lines by a `TextAlign...`.",
                 SetTextStateField<&TextState::align>);
    api.Function("TextSetFormat", ".ui", "Says where lines wrap, by a `TextFormat...`.",
                 SetTextStateField<&TextState::format>);
    // Starts from the widget's present state, so a setting that the table leaves out stays as it
    // was.
    api.Function("TextSetParameters", ".ut",
                 "Applies a table of `size`, `color` (0xAABBGGRR), `align` (left, right, center, justify), `format` "
                 "(standard, paragraph, column), `tracking` and `heading`.",
                 [](nTextWidget& widget, ScriptValue table) {
                     widget.SetTextState(IterateTextParameters(table, widget.GetTextState()));
                 });
    // Needs no widget, and so starts from the default state and not from one in use. To measure
    // what a widget will show, a script has to pass its font and each setting that differs from
    // the default, even those set earlier by other calls.
    api.Function("TextComputeRect", ".xsst",
                 "The size of a text in a rectangle, given a font's name and a table as for `TextSetParameters`.",
                 [](nRect<int> area, const char* text, const char* font, ScriptValue table) {
                     return TextRenderer::Format(text, MakeTextState(font, table), area);
                 });
}

void BindCheckBoxes(ScriptApi& api)
{
    api.Function("CheckWidgetSetState", ".ub", "Ticks or clears the box.", &nCheckWidget::SetState);
    api.Function("CheckWidgetGetState", ".u", "Whether the box is ticked.", &nCheckWidget::GetState);
    // The label is a text widget inside the check box. This function and the next two reach
    // through `GetLabel`, which gives a reference, so they change the label itself.
    api.Function("CheckWidgetSetLabel", ".us", "Sets the label's text.",
                 [](nCheckWidget& check, const char* text) { check.GetLabel().SetText(text); });
    api.Function("CheckWidgetSetLabelFont", ".us", "Sets the label's font by its name.",
                 [](nCheckWidget& check, const char* font) { check.GetLabel().SetFont(nScene2D::GetFont(font)); });
    api.Function("CheckWidgetSetLabelSize", ".ui", "Sets the label's size in pixels.",
                 [](nCheckWidget& check, int size) { check.GetLabel().SetFontSize(size); });
    // Gives the address of the box's own label, not a copy, so the `Text...` functions can set
    // what has no function here, such as colour or alignment.
    api.Function("CheckWidgetGetText", ".u", "The label, as a text widget.",
                 [](nCheckWidget& check) { return &check.GetLabel(); });
}

// The numbers come from the C++ enums, so what a script passes is what the natives receive.
// Reordering `TextAlign` also means reordering `alignment_names` in the text parameters, which
// finds its values by position.
void BindConstants(ScriptApi& api)
{
    // One set serves both directions: `WidgetSetHAlign` and `WidgetSetVAlign` take the same enum.
    api.Constant("WidgetAlignDefault", WidgetAlignDefault);
    api.Constant("WidgetAlignLeft", WidgetAlignLeft);
    api.Constant("WidgetAlignTop", WidgetAlignTop);
    api.Constant("WidgetAlignMiddle", WidgetAlignMiddle);
    api.Constant("WidgetAlignRight", WidgetAlignRight);
    api.Constant("WidgetAlignBottom", WidgetAlignBottom);

    api.Constant("TextAlignLeft", TextAlignLeft);
    api.Constant("TextAlignRight", TextAlignRight);
    api.Constant("TextAlignCenter", TextAlignCenter);
    api.Constant("TextAlignJustify", TextAlignJustify);
    api.Constant("TextFormatStandard", TextFormatStandard);
    api.Constant("TextFormatLine", TextFormatLine);
    api.Constant("TextFormatParagraph", TextFormatParagraph);
    api.Constant("TextFormatColumn", TextFormatColumn);
}

} // namespace

// Reads the handle in its raw form first, as the kind is needed twice: `GetWidget` tests it, and
// the result keeps it for `Push`. So a text widget given to `SizerAddWidget` returns to the script
// as a text widget.
AnyWidget ScriptType<AnyWidget>::Read(ScriptCall& call, SQInteger index)
{
    const SqSafePtr pointer = ScriptType<SqSafePtr>::Read(call, index);
    const AnyWidget any{GetWidget(pointer), pointer.kind};
    // A null widget ends the call as a wrong kind does, but says so: nothing else would show why the rest did not run.
    if (!any.widget)
        call.Note(ScriptCall::Fault::WrongKind, "no widget");
    // After a fault this still returns, with a null widget inside; it is the noted fault that
    // keeps the native from running with it.
    return any;
}

void RegisterWidgetBinding(ScriptApi& api)
{
    // Opens the area before the groups register into it.
    api.BeginArea("Widgets and text");
    BindCreation(api);
    BindCasts(api);
    BindEvents(api);
    BindLayout(api);
    BindGroups(api);
    BindPictures(api);
    BindTexts(api);
    BindCheckBoxes(api);
    BindConstants(api);
}
