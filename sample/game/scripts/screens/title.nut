// The logo and the menu. Windows take no input of their own, so the script moves the selection.

const ROW_HEIGHT = 80

enum MenuRow { play, music, rumble }

class TitleScreen extends Screen {
    logo = null
    menu = null
    cursor = null
    best_label = null
    music = null
    rumble = null
    labels = null
    row = MenuRow.play

    function OnSetup(ui) {
        base.OnSetup(ui)
        logo = AddSprite("logo", centre, 190, 1024, 256)

        music = CheckBox(::text.music)
        rumble = CheckBox(::text.rumble)
        labels = [Label(::text.play, 60, "left"), CheckWidgetGetText(music), CheckWidgetGetText(rumble)]
        local column = Fill(UIAddVerticalSizerWidget(ui, -1), [labels[0], music, rumble])
        SizerSetBorderSize(column, 112, 30, 20, 30)
        menu = AddPanel(centre - 300, 590, 480, 3 * ROW_HEIGHT + 60, column)
        WindowAddStyle(menu, StyleNoTitleBar)

        // A child is placed in its parent's pixels, and fades and scales with it.
        cursor = AddSprite("marble", 68, 0)
        WindowSetScale(cursor, 0.66, 0.66)
        WindowSetParent(cursor, menu)

        best_label = Label("", 32, "center", GOLD)
        AddPlate("strip", centre, 356, 1000, 64, best_label)
        AddHint(Label(::text.choose, 32))
        AddNotice()
    }

    function CheckBox(words) {
        local box = UIAddCheckWidget(ui, -1, words, "default", true)
        CheckWidgetSetLabelSize(box, 42)
        return box
    }

    function Open(best_time, notice) {
        local goal = format(::text.goal, SECONDS_PER_MISSED_GEM)
        TextSetText(best_label, best_time != null ? ::text.best + "  " + FormatTime(best_time) : goal)
        ShowNotice(notice)
        Select(MenuRow.play)
        FadeIn()
        PopUp(logo, 0.2)
        PopUp(menu, 0.4)
    }

    function Select(new_row) {
        row = new_row
        foreach (index, label in labels)
            TextSetParameters(label, { color = index == row ? GOLD : WHITE })
        WindowSetCommandList(cursor, format("toposition 0.08, 68, %d;", 70 + row * ROW_HEIGHT))
    }

    // Handles a frame's input. True when the player wants to play.
    function RunMenu() {
        local step = ::pad.Pressed("down") ? 1 : (::pad.Pressed("up") ? -1 : 0)
        if (step != 0) {
            Select(AbsMod(row + step, labels.len()))
            ::audio.Play("select", 0.6)
        }
        if (!::pad.Pressed("a"))
            return false

        ::audio.Play("select", 0.8, 1.335)
        if (row == MenuRow.music)
            ::audio.EnableMusic(Toggle(music))
        if (row == MenuRow.rumble) {
            ::pad.rumble_enabled = Toggle(rumble)
            ::pad.Rumble(0.2)
        }
        return row == MenuRow.play
    }

    function Toggle(box) {
        CheckWidgetSetState(box, !CheckWidgetGetState(box))
        return CheckWidgetGetState(box)
    }

    function OnUpdate(ui) {
        WindowSetPosition(logo, centre, 190 + 8 * sin(1.6 * Seconds()))
        WindowSetRotation(logo, 0.015 * sin(1.1 * Seconds()))
        WindowSetRotation(cursor, 3 * Seconds())
    }
}
