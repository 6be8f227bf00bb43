#pragma once

#include <cstdint>

enum SCLanguage : uint8_t {
    SC_LANG_JAPANESE,
    SC_LANG_ENGLISH,
    SC_LANG_GERMAN,
    SC_LANG_FRENCH,
    SC_LANG_SPANISH,
    SC_LANG_ITALIAN,
    SC_LANG_DUTCH,
};

enum SCAspectRatio : uint8_t { SC_ASPECT_RATIO_4x3, SC_ASPECT_RATIO_16x9 };

namespace console {

enum class TvStandard : uint8_t { Ntsc, Pal, Pal60, Mpal };

/// What the owner of the console chose in its settings menu.
struct Settings {
    SCLanguage language = SC_LANG_ENGLISH;
    TvStandard tv = TvStandard::Ntsc;
    bool widescreen = false;
    bool progressive = false;
};

} // namespace console

/// Does nothing: the settings are known from power-on.
void SCInit();

SCLanguage SCGetLanguage();
SCAspectRatio SCGetAspectRatio();
bool SCGetProgressiveMode();

/// Whether a PAL console runs at 60 Hz.
bool SCGetEuRgb60Mode();
