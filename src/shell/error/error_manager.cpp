/*
 * Keeps one pending error, builds its message, and halts the program with a text on screen.
 * `NotifyError` records the first error and decides by its place in the enumeration whether it
 * just stays pending or also stops the program. `GetErrorText` picks the stored text by region and
 * locale and fills in the parameter or title. `StopProgram` can return, so the functions that call
 * it must still leave a usable state or result.
 */
#include "shell/error/error_manager.h"

#include "platform/os/exit.h"
#include "render/gx/gx_renderer.h"
#include "shell/error/messages.h"
#include "shell/error/rom_font.h"
#include "shell/home/home_menu.h"
#include "shell/screen.h"
#include "shell/shell.h"

#include <string>
#include <utility>

namespace WiiErrorMngr {
namespace {

bool IsError(WiiError error)
{
    return error >= 0 && error < WII_ERR_COUNT;
}

bool IsShownByGame(WiiError error)
{
    // Relies on the order of `WiiError`: the errors that the game shows come first, up to and
    // including this one.
    return error <= WII_NB_ERROR_NAND_07;
}

LocaleID ResolveLocale(int locale)
{
    // Only -1 asks for the console's locale here; -5, say, gives English. `GetErrorText` raises
    // lower values to -1 first, while `GetOptionText` does not.
    if (locale == console_locale)
        return System::GetLocaleID();
    return locale >= 0 && locale < LocaleCount ? static_cast<LocaleID>(locale) : LocaleEN;
}

/// For UTF-8 that holds nothing beyond Latin-1.
std::string ToLatin1(std::string_view utf8)
{
    constexpr unsigned lead_bits = 0xC0;
    constexpr unsigned payload_bits = 0x3F;
    constexpr int payload_width = 6;

    std::string latin1;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned code = static_cast<unsigned char>(utf8[i]);
        // For "é", bytes C3 A9, C3 shifted left by 6 is 30C0, and adding the payload 29 gives
        // 30E9; the cast to `char` keeps E9, its Latin-1 code. A lead byte must have its second
        // byte after it.
        if (code >= lead_bits)
            code = code << payload_width | (static_cast<unsigned char>(utf8[++i]) & payload_bits);
        latin1 += static_cast<char>(code);
    }
    return latin1;
}

std::string GetInsertion(bool use_parameter, bool use_utf8_title)
{
    if (use_parameter && LastErrorParam != no_parameter)
        return std::to_string(LastErrorParam);
    return std::string(use_utf8_title && !GameTitleUTF16.IsEmpty() ? GameTitleUTF16 : GameTitle);
}

} // namespace

void Init(TextRegion region, const char* title, const char* comment)
{
    Version = region;
    if (title)
        GameTitle = title;
    if (comment)
        GameComment = comment;
}

void SetGameTitle(const nString& title)
{
    GameTitle = title;
}

void SetGameComment(const nString& comment)
{
    GameComment = comment;
}

void ForceLocaleForGetLastErrorText(int locale)
{
    ForcedLocaleForGetLastErrorText = locale;
}

void NotifyError(WiiError error, int parameter)
{
    if (!IsError(error) || LastErrorId != WII_ERR_NONE)
        return;
    // Both are set before any stop, because `GetLastErrorText` reads them. If `StopProgram`
    // returns since there is no video yet, the error stays pending for `RepeatLastError`.
    LastErrorId = error;
    LastErrorParam = parameter;

    if (error >= WII_ERR_DVD_01_NO_DISC)
        StopProgram("unhandled Wii error !!\n");
    else if (!IsShownByGame(error))
        StopProgram(GetLastErrorText(console_locale));
}

void CancelLastError()
{
    LastErrorId = WII_ERR_NONE;
    LastErrorParam = no_parameter;
}

void RepeatLastError()
{
    // The pending error is cleared first, or `NotifyError` would ignore the call because one is
    // already pending.
    NotifyError(std::exchange(LastErrorId, WII_ERR_NONE), LastErrorParam);
}

nString GetErrorText(WiiError error, bool use_parameter, int locale, bool use_utf8_title)
{
    if (!IsError(error))
        return {};

    const std::string_view stored =
        GetErrorMessages()[error].GetText(Version, ResolveLocale(std::max(locale, console_locale)));
    std::string text;
    // Only the stored text is converted. An inserted title goes in as it is, so `use_utf8_title`
    // has to suit the encoding of the message.
    for (const char character : IsShownByGame(error) ? std::string(stored) : ToLatin1(stored)) {
        if (character == insertion_mark)
            text += GetInsertion(use_parameter, use_utf8_title);
        else
            text += character;
    }
    return nString(text);
}

nString GetLastErrorText(int locale)
{
    return GetErrorText(LastErrorId, true, locale, true);
}

nString GetLastErrorStrId()
{
    if (LastErrorId == WII_ERR_NONE)
        return "WII_ERR_NONE";
    if (IsError(LastErrorId))
        return nString(GetErrorMessages()[LastErrorId].id);
    StopProgram("GetLastErrorStrId called, but no or invalid errorID !");
    return {};
}

nString GetOptionText(const nString& id, int locale)
{
    for (const Message& option : GetOptionMessages())
        if (option.id == id.View())
            return nString(option.GetText(Version, ResolveLocale(locale)));
    nString complaint = "GetOptionText called, invalid optionStrID '";
    complaint += id.View();
    complaint += "'!";
    StopProgram(complaint);
    return nString(GetOptionMessages().front().GetText(RegionEurope, LocaleEN));
}

// The video is tested before `stopping` is set, so a call that comes too early leaves the flag
// alone and a later one can still halt.
void StopProgram(const nString& text)
{
    // Disabling the load callback runs a script, which may fail in its turn.
    if (!Wii::VideoInited || std::exchange(stopping, true))
        return;

    Wii::EnableResetAndPowerButtons(false, false);
    WiiStandardInteruptionPreprocess(true);
    Wii::EndInterruptedFrame();
    Wii::UseWholeScreen();
    DisplayMessageWithRomFont(text);
    OSPanic("wii_error", __LINE__, text.View().data());
}

void DisplayMessageWithRomFont(const nString& text)
{
    nEngine& engine = Wii::Renderer->GetEngine();
    engine.BeginDraw(false, false);
    Wii::Renderer->Clear(0, 0, 0, 0, false);
    WIIRomFont::SetupRenderStates();
    WIIRomFont::DrawTextYCentered(text);
    engine.EndDraw(true, false, false);
    Wii::Renderer->Refresh();

    // One frame may be queued ahead of this one.
    VIWaitForRetrace();
    VIWaitForRetrace();
}

} // namespace WiiErrorMngr
