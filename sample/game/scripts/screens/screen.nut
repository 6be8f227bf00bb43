// What the three 2D scenes share.

const LAYOUT_HEIGHT = 960

// The colours of text are 0xAABBGGRR; all others are 0xRRGGBBAA.
const WHITE = 0xFFF0FAFF
const GOLD = 0xFF66E5FF
const INK = 0xFF56232A

class Screen {
    ui = null
    centre = 0.0 // Across the layout.
    notice = null
    notice_label = null

    // A derived class calls this first.
    function OnSetup(ui) {
        this.ui = ui
        // The layout keeps its shape, narrowed and centred on a TV that is wider. In the TV's shape it fills the
        // whole TV: 1280 pixels across, or more.
        centre = LAYOUT_HEIGHT * g_width / g_height / 2
        UISetInternalResolution(ui, 2 * centre, LAYOUT_HEIGHT)
        UISetGlobalFadeColor(ui, 255, 255, 255)
        // After the pictures: the colours of the inside and the title, the title's top, bottom and size, and its font.
        local skin = @(piece) "ui/skin/" + piece + ".tga"
        UISetSkin(ui, skin("top"), skin("left"), skin("right"), skin("bottom"), skin("top_left"), skin("top_right"),
                  skin("bottom_left"), skin("bottom_right"), 0x2A2356FF, 0xFFE566FF, 24, 108, 60, "default")
    }

    function FadeIn() {
        UISetGlobalFadeEffect(ui, 1)
        UISetCommandList(ui, "globalfade 0.5, 0;")
    }

    // Makes a window's or sprite's position that of its middle, about which it then also scales and turns.
    function Centred(window) {
        local size = WindowGetSize(window)
        WindowSetPivot(window, size.x / 2, size.y / 2)
        return window
    }

    // A sprite shows a texture, one texel to a pixel.
    function AddSprite(name, x, y, width = 96, height = 96) {
        return Centred(UIAddSprite(ui, -1, EngineLoadTexture(g_engine, "ui/" + name + ".tpl"), x, y, width, height))
    }

    // A window paints its widgets over the skin, or over a picture.
    function AddPanel(x, y, width, height, widget) {
        local window = UIAddWindow(ui, -1, x, y, width, height)
        WindowSetBaseWidget(window, widget)
        return Centred(window)
    }

    function AddPlate(picture, x, y, width, height, widget) {
        local window = AddPanel(x, y, width, height, widget)
        WindowSetBackgroundPicture(window, "ui/" + picture + ".tga")
        return window
    }

    // A line of text at the foot of the screen. Lines count upwards.
    function AddHint(label, line = 0) {
        return AddPlate("strip", centre, 890 - 72 * line, 1000, 64, label)
    }

    // A line above the hint for the console's words about the save, hidden while there are none.
    function AddNotice() {
        notice_label = Label("", 24, "center", GOLD)
        notice = AddHint(notice_label, 1)
        WindowShow(notice, false)
    }

    function ShowNotice(words) {
        WindowShow(notice, words != null)
        if (words != null)
            TextSetText(notice_label, words)
    }

    function Label(words, size, align = "center", color = WHITE) {
        local label = UIAddStaticTextWidget(ui, -1, words, "default")
        TextSetParameters(label, { size = size, align = align, color = color })
        return label
    }

    // Shares a sizer's room equally among widgets.
    function Fill(sizer, widgets) {
        foreach (widget in widgets)
            SizerAddWidget(sizer, widget)
        return sizer
    }

    function PopUp(window, delay = 0) {
        WindowSetScale(window, 0.01, 0.01)
        WindowSetOpacity(window, 0.0)
        WindowSetCommandList(window, "nop " + delay + "; toalpha 0.1, 1 + toscale 0.15, 1.12, 1.12; toscale 0.1, 1, 1;")
    }
}
