/*
 * Answers each query from the console's configuration at the time of the call, keeping no copy
 * here.
 */
#include "platform/sc/settings.h"

#include "platform/console.h"

void SCInit() {}

SCLanguage SCGetLanguage()
{
    return console::GetConfig().settings.language;
}

SCAspectRatio SCGetAspectRatio()
{
    return console::GetConfig().settings.widescreen ? SC_ASPECT_RATIO_16x9 : SC_ASPECT_RATIO_4x3;
}

bool SCGetProgressiveMode()
{
    return console::GetConfig().settings.progressive;
}

bool SCGetEuRgb60Mode()
{
    // Plain Pal gives false, as do both non-PAL standards.
    return console::GetConfig().settings.tv == console::TvStandard::Pal60;
}
