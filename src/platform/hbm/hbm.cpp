/*
 * Runs a menu of three choices for the remotes and draws it. HBMCreate copies the settings and
 * HBMInit resets the menu; after that HBMCalc is to run each frame, turning input into the current
 * item and the result, and HBMDraw paints that state without changing it. The functions share the
 * globals `settings`, `adjusted` and `menu`. A choice, once made, stays and stops further input
 * until HBMInit, or until HBMStartBlackOut trades input for a fade to black.
 */
#include "platform/hbm/hbm.h"

#include "platform/tv/canvas.h"

#include <algorithm>
#include <optional>
#include <utility>

using console::Canvas;

namespace {

constexpr int item_count = 3;
// In the order on the screen, which is not that of the enum's values; the texts of each language
// must follow it.
constexpr HBMSelectBtnNum item_choices[item_count] = {HBM_SELECT_RESUME, HBM_SELECT_RESET, HBM_SELECT_QUIT};

struct Texts {
    const char* title;
    const char* items[item_count];
    const char* hint; ///< Names the keys, and a controller's buttons in brackets.
};

/// Latin-1.
Texts TextsIn(SCLanguage language)
{
    // Octal escapes end after three digits, so a letter may follow at once, where a hexadecimal
    // escape would take in a following a to f.
    switch (language) {
    case SC_LANG_GERMAN:
        return {"HOME-Men\374",
                {"Weiterspielen", "Neu starten", "Beenden"},
                "Enter (A): W\344hlen      Esc (HOME): Zur\374ck"};
    case SC_LANG_FRENCH:
        return {"Menu HOME",
                {"Reprendre", "Red\351marrer", "Quitter"},
                "Entr\351e (A) : Choisir      \311chap (HOME) : Retour"};
    case SC_LANG_SPANISH:
        return {"Men\372 HOME", {"Continuar", "Reiniciar", "Salir"}, "Intro (A): Elegir      Esc (HOME): Volver"};
    case SC_LANG_ITALIAN:
        return {"Menu HOME", {"Riprendi", "Riavvia", "Esci"}, "Invio (A): Scegli      Esc (HOME): Indietro"};
    case SC_LANG_DUTCH:
        return {"HOME-menu", {"Verder spelen", "Herstarten", "Afsluiten"}, "Enter (A): Kiezen      Esc (HOME): Terug"};
    default: return {"HOME Menu", {"Resume", "Reset", "Quit"}, "Enter (A): Select      Esc (HOME): Back"};
    }
}

/// In sixtieths of a second, as `HBMDataInfo::frame_delta` is.
constexpr float fade_frames = 12;
/// How far the stick must lean to count as a direction, of its travel from -1 to 1.
constexpr float stick_threshold = 0.5f;
/// The alpha of black that hides the menu.
constexpr float opaque = 255;

// In the canvas's units.
constexpr float item_half_width = 150;
constexpr float item_half_height = 26;
constexpr float item_pitch = 68;
constexpr float bar_height = 68;
constexpr float rule_height = 2;
constexpr float title_scale = 1.25f;
constexpr float hint_scale = 0.85f;

constexpr GXColor backdrop_color{14, 18, 28, 255};
constexpr GXColor bar_color{24, 31, 47, 255};
constexpr GXColor item_color{40, 50, 72, 255};
constexpr GXColor accent_color{255, 184, 64, 255};
constexpr GXColor text_color{236, 240, 248, 255};
constexpr GXColor hint_color{150, 162, 186, 255};

/// A remote as the menu saw it last.
struct Remote {
    // Starts with all buttons held, so the first look at a remote finds none newly pressed.
    uint32_t held = ~0u;
    std::optional<Vec2> pointer;
};

struct Menu {
    std::array<Remote, WPAD_MAX_CONTROLLERS> remotes;
    int item = 0;
    HBMSelectBtnNum result = HBM_SELECT_NULL;
    bool blacking_out = false;
    float darkness = 0; ///< 0 to 1.
};

HBMDataInfo settings;
bool adjusted = false;
Menu menu;

float GetHalfWidth()
{
    return Canvas::standard_half_width * (adjusted ? settings.adjust.x : 1);
}

Canvas::Box ItemBox(int item)
{
    // Centres the column on 0: the three items lie at -68, 0 and 68, with y growing downwards.
    const float y = item_pitch * (static_cast<float>(item) - (item_count - 1) / 2.0f);
    return {-item_half_width, y - item_half_height, item_half_width, y + item_half_height};
}

void PointAt(Vec2 pointer)
{
    const float x = pointer.x * GetHalfWidth();
    const float y = pointer.y * Canvas::half_height;
    for (int item = 0; item < item_count; ++item)
        if (const Canvas::Box box = ItemBox(item); x >= box.left && x < box.right && y >= box.top && y < box.bottom)
            menu.item = item;
}

/// The stick counts as the directional pad.
uint32_t HeldButtons(const KPADStatus& status)
{
    uint32_t held = status.hold;
    if (status.stick.y > stick_threshold)
        held |= WPAD_BUTTON_UP;
    if (status.stick.y < -stick_threshold)
        held |= WPAD_BUTTON_DOWN;
    return held;
}

// The pointer goes first, then the directions, then the choice, so a press of A takes the item
// reached in the same frame. HOME and B come last and win over A.
void Obey(Remote& remote, const HBMController& controller)
{
    // A pointer that lies still must not undo what the buttons do.
    if (const auto before = std::exchange(remote.pointer, controller.pos); before && *before != controller.pos)
        PointAt(controller.pos);

    const uint32_t held = HeldButtons(*controller.kpad);
    // Keeps the bits that are held now and were not at the last look, so a button held down acts
    // once.
    const uint32_t pressed = held & ~std::exchange(remote.held, held);
    if (pressed & WPAD_BUTTON_UP)
        menu.item = (menu.item + item_count - 1) % item_count;
    if (pressed & WPAD_BUTTON_DOWN)
        menu.item = (menu.item + 1) % item_count;
    if (pressed & WPAD_BUTTON_A)
        menu.result = item_choices[menu.item];
    if (pressed & (WPAD_BUTTON_HOME | WPAD_BUTTON_B))
        menu.result = HBM_SELECT_RESUME;
}

void DrawBars(const Canvas& canvas, const Texts& texts)
{
    const float side = GetHalfWidth();
    const float edge = Canvas::half_height - bar_height;
    // Each fill covers most of the one before, so the order matters: what stays visible of the
    // second is a line of 2 units along each bar.
    canvas.FillAll(bar_color);
    canvas.Fill({-side, -edge - rule_height, side, edge + rule_height}, item_color);
    canvas.Fill({-side, -edge, side, edge}, backdrop_color);
    canvas.Write(texts.title, -edge - bar_height / 2, text_color, title_scale);
    canvas.Write(texts.hint, edge + bar_height / 2, hint_color, hint_scale);
}

void DrawItems(const Canvas& canvas, const Texts& texts)
{
    for (int item = 0; item < item_count; ++item) {
        const Canvas::Box box = ItemBox(item);
        const bool current = item == menu.item;
        canvas.Fill(box, current ? accent_color : item_color);
        canvas.Write(texts.items[item], box.top + item_half_height, current ? backdrop_color : text_color);
    }
}

} // namespace

void HBMCreate(const HBMDataInfo* info)
{
    settings = *info;
}

void HBMDelete()
{
    settings = {};
}

void HBMInit()
{
    menu = {};
}

void HBMSetAdjustFlag(bool adjust)
{
    adjusted = adjust;
}

HBMSelectBtnNum HBMCalc(const HBMControllerData* controllers)
{
    if (menu.blacking_out) {
        // With a frame_delta of 1 this takes about 12 calls, with 2 about 6. The cap at 1 keeps
        // the alpha in HBMDraw within a byte.
        menu.darkness = std::min(menu.darkness + settings.frame_delta / fade_frames, 1.0f);
        return menu.result = menu.darkness < 1 ? HBM_SELECT_NULL : HBM_SELECT_RESET;
    }

    // The first remote to choose ends the loop, so lower channels go first and a later one cannot
    // replace the choice.
    for (size_t channel = 0; channel < controllers->size() && menu.result == HBM_SELECT_NULL; ++channel)
        if (const HBMController& controller = (*controllers)[channel]; controller.kpad)
            Obey(menu.remotes[channel], controller);
    return menu.result;
}

HBMSelectBtnNum HBMGetSelectBtnNum()
{
    return menu.result;
}

void HBMStartBlackOut()
{
    menu.blacking_out = true;
    menu.result = HBM_SELECT_NULL;
}

void HBMDraw()
{
    const Canvas canvas(GetHalfWidth());
    const Texts texts = TextsIn(settings.region);
    DrawBars(canvas, texts);
    DrawItems(canvas, texts);
    // Comes last so that it darkens everything drawn above; half darkness gives an alpha of 127.
    if (menu.blacking_out)
        canvas.FillAll({0, 0, 0, static_cast<uint8_t>(menu.darkness * opaque)});
}
