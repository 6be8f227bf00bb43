#pragma once

#include "foundation/io/file_data.h"
#include "platform/gx/gx_types.h"

#include <cstdint>
#include <memory>
#include <optional>

/// The health-and-safety notice: a picture in the console's language, on white.
class WIIWareStrap {
public:
    WIIWareStrap() = default;
    WIIWareStrap(const WIIWareStrap&) = delete;
    WIIWareStrap& operator=(const WIIWareStrap&) = delete;
    ~WIIWareStrap();

    /// Loads the picture. Without one the screen is plain white.
    void Init();
    /// Draws over the whole of an open frame: opaque or, with `keep_fade`, at the alpha of the first colour channel.
    void Draw(bool keep_fade) const;
    /// Preloads the HOME menu.
    static void DeInit();

private:
    static void DrawInit(bool keep_fade);
    void DrawPicture() const;

    nFileData tpl_data;
    std::optional<GXTexObj> texture; ///< Points into `tpl_data`.
};

namespace Wii {
/// The notice being shown at start-up, or one that a script has made.
inline std::unique_ptr<WIIWareStrap> Strap;
} // namespace Wii

/// Shows the notice for 21 seconds. After the first 1.5, any button of a remote but HOME, C and Z fades it out.
/// `start_clock` is a reading of `System::GetClock`; the log tells how long after it the first frame came.
void StrapLoop(std::uint32_t start_clock);
