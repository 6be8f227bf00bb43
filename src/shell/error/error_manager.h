#pragma once

#include "foundation/core/nstring.h"
#include "foundation/system/error_state.h"

/// The console's own error messages, the one error that is pending, and the screen on which the program stops.
///
/// A locale is a `LocaleID`. Errors that the game shows itself (the NB ones) and the options have UTF-8 texts; those
/// that are drawn in the ROM font have Latin-1.
namespace WiiErrorMngr {

inline constexpr int no_parameter = -1;
inline constexpr int console_locale = -1;
inline constexpr const char* unknown_title = "UNKNOWN";

inline WiiError LastErrorId = WII_ERR_NONE;
inline int LastErrorParam = no_parameter;
inline int ForcedLocaleForGetLastErrorText = console_locale; ///< The locale that scripts ask for.
inline nString GameTitle = unknown_title;                    ///< Latin-1.
inline nString GameComment = unknown_title;                  ///< The second line of the save's banner, in Latin-1.
inline nString GameTitleUTF16;                               ///< UTF-8, despite its name.
inline bool stopping = false;                                ///< `StopProgram` is under way.

/// A null text leaves the old one.
void Init(TextRegion region, const char* title, const char* comment);
void SetGameTitle(const nString& title);
void SetGameComment(const nString& comment);
void ForceLocaleForGetLastErrorText(int locale);

/// Makes `error` the pending one unless there is one already. All but the NB errors then stop the program.
void NotifyError(WiiError error, int parameter);
void CancelLastError();
/// Raises the pending error afresh, for one that came before there was a screen to show it on.
void RepeatLastError();

/// The message, with the pending parameter or else the title filled in. Any negative `locale` is the console's. Empty
/// for what is no error, and for a locale that the text region lacks.
nString GetErrorText(WiiError error, bool use_parameter, int locale, bool use_utf8_title);
nString GetLastErrorText(int locale);
/// The name of the pending error, such as "WII_NB_ERROR_NAND_07" or "WII_ERR_NONE".
nString GetLastErrorStrId();
/// The label of a choice such as "WII_OPTION_DELETE_FILE". An unknown one stops the program.
nString GetOptionText(const nString& id, int locale);

/// Shows `text` and halts. It returns only before the video is open, and to a script that stopping itself has run.
void StopProgram(const nString& text);
/// Shows one frame with `text` on black, even in the middle of other frames.
void DisplayMessageWithRomFont(const nString& text);

} // namespace WiiErrorMngr
