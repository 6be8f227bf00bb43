// The clock, the gems and the countdown.

class Hud extends Screen {
    clock_label = null
    gem_label = null
    gem_icon = null
    hints = null
    banner = null
    banner_labels = null
    shown_time = null
    shown_gems = null

    function OnSetup(ui) {
        base.OnSetup(ui)
        local margin = 200

        gem_label = Label("", 48)
        local inset = Fill(UIAddHorizontalSizerWidget(ui, -1), [gem_label])
        SizerSetBorderSize(inset, 60, 0, 10, 0)
        AddPlate("pill", margin, 90, 280, 92, inset)
        gem_icon = AddSprite("gem", margin - 115, 90)

        clock_label = Label("", 56)
        AddPlate("pill", 2 * centre - margin, 90, 280, 92, clock_label)

        hints = [AddHint(Label(::text.controls, 32), 1), AddHint(Label(::text.pause, 32))]
        AddBanner()
    }

    // Outlined text: the same words in ink, a little to every side, and then in gold.
    function AddBanner() {
        local stack = UIAddContainerWidget(ui, -1)
        banner_labels = []
        foreach (layer in [[-6, -6, INK], [6, -6, INK], [-6, 12, INK], [6, 12, INK], [0, 0, GOLD]]) {
            banner_labels.append(Label("", 180, "center", layer[2]))
            ContainerAddWidget(stack, banner_labels.top(), 12.0 + layer[0], 12.0 + layer[1], 1000.0, 230.0)
        }
        banner = AddPanel(centre, 300, 1024, 256, stack)
        WindowAddStyle(banner, StyleNonSkinned | StyleNoTitleBar)
    }

    function Open() {
        shown_gems = null
        Show(0, 0)
        foreach (hint in hints)
            WindowSetCommandList(hint, "toalpha 0.2, 1; nop 4; toalpha 0.5, 0;")
    }

    function Announce(words) {
        foreach (label in banner_labels)
            TextSetText(label, words)
        WindowSetScale(banner, 1.6, 1.6)
        WindowSetCommandList(banner, "toalpha 0.08, 1 + toscale 0.12, 1, 1; nop 0.35; toalpha 0.15, 0;")
    }

    // Setting a text repaints its window, so that is only done for a change.
    function Show(time, gems) {
        if (time != shown_time)
            TextSetText(clock_label, FormatTime(time))
        if (gems != shown_gems) {
            TextSetText(gem_label, gems + "/" + ::course.gem_count)
            WindowSetCommandList(gem_icon, "toscale 0.06, 1.45, 1.45; toscale 0.18, 1.1, 1.1;")
        }
        shown_time = time
        shown_gems = gems
    }
}
