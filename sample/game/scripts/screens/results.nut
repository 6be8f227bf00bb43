// The total, and the stars it earns.

class ResultsScreen extends Screen {
    static star_times = [900, 600, 480] // The totals to beat, in tenths of a second.

    panel = null
    hint = null
    stars = null
    cells = null

    function OnSetup(ui) {
        base.OnSetup(ui)
        local table = UIAddVerticalSizerWidget(ui, -1)
        SizerSetBorderSize(table, 12, 110, 12, 0)
        cells = {}
        foreach (name in ["time", "missed", "total", "best"]) {
            local size = name == "total" ? 48 : 34
            cells[name] <- { name = Label(::text[name], size, "left"), value = Label("", size, "right") }
            WidgetSetFormattingSize(cells[name].name, 1.7, 1.0)
            SizerAddWidget(table, Fill(UIAddHorizontalSizerWidget(ui, -1), [cells[name].name, cells[name].value]))
        }
        // A window takes a texture whose sides are powers of two: one pixel higher would double this one.
        panel = AddPanel(centre - 270, 460, 640, 512, table)
        WindowSetTitle(panel, ::text.finished)

        stars = [AddSprite("star", 200, 165), AddSprite("star", 320, 165), AddSprite("star", 440, 165)]
        foreach (star in stars)
            WindowSetParent(star, panel)
        hint = AddHint(Label(::text.again, 32))
        AddNotice()
    }

    function Open(time, missed, total, is_record, notice) {
        ShowNotice(notice)
        TextSetText(cells.time.value, FormatTime(time))
        TextSetText(cells.missed.value, format("%d × %d s", missed, SECONDS_PER_MISSED_GEM))
        TextSetText(cells.total.value, FormatTime(total))
        TextSetText(cells.best.name, is_record ? ::text.record : ::text.best)
        TextSetText(cells.best.value, FormatTime(::save.best))
        foreach (label in cells.best)
            TextSetParameters(label, { color = is_record ? GOLD : WHITE })

        PopUp(panel, 0.7)
        PopUp(hint, 1.5)
        foreach (index, star in stars)
            ShowStar(star, total < star_times[index], 1.1 + 0.25 * index)
    }

    function ShowStar(star, is_earned, delay) {
        if (is_earned)
            return PopUp(star, delay)
        WindowSetCommandList(star, "toalpha 0, 0.15 + toscale 0, 0.8, 0.8;")
    }
}
