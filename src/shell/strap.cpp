/*
 * Shows one picture over white for a fixed time, with a fade at either end, unless a press on a
 * remote cuts it short. For each frame `StrapLoop` reads the remotes, gets the time from
 * `Timeline`, turns it into an opacity with `FadeAlpha` and draws with `ShowFrame`. The opacity
 * reaches `WIIWareStrap::Draw` through the first channel's material colour. `Wii::Engine` and
 * `Wii::Renderer` must be set beforehand.
 */
#include "shell/strap.h"

#include "foundation/core/scope.h"
#include "foundation/io/stream.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "platform/gx/gx.h"
#include "platform/os/cache.h"
#include "platform/tpl/tpl.h"
#include "render/gx/gx_renderer.h"
#include "shell/home/home_menu.h"
#include "shell/input/interface.h"
#include "shell/screen.h"
#include "shell/shell.h"

#include <algorithm>

namespace {

using Device = nInterfaceDevice;

/// By `LocaleID`.
constexpr const char* picture_files[LocaleCount] = {
    "res/straps/strapA_English.tpl", "res/straps/strapA_French.tpl",  "res/straps/strapA_Spanish.tpl",
    "res/straps/strapA_German.tpl",  "res/straps/strapA_Italian.tpl", "res/straps/strapA_Dutch.tpl",
};

constexpr Device::Function skip_functions[] = {
    Device::DeviceButton0, Device::DeviceButton1, Device::DeviceButton2, Device::DeviceButton3, Device::DeviceButton5,
    Device::DeviceButton6, Device::DeviceLeft,    Device::DeviceRight,   Device::DeviceUp,      Device::DeviceDown,
};

// In milliseconds.
constexpr int fade_time = 500;
constexpr int unskippable_time = 1500;
constexpr int fade_out_start = 20500;
constexpr int total_time = fade_out_start + fade_time;

/// Of `System::GetClock`.
constexpr std::uint32_t clock_ticks_per_ms = System::clock_frequency / 1000;

/// The picture keeps its width on a widescreen TV.
constexpr std::int16_t half_width = Wii::standard_screen_width / 2;
constexpr std::int16_t half_height = Wii::screen_height / 2;

// Rises over the first 500 ms and falls over the last 500: at 250 and at 20750 `from_edge` is 250
// and the alpha 127. The clamp gives 0 past the end, and at full opacity 255.9 truncates to 255,
// which still fits the byte.
std::uint8_t FadeAlpha(int time)
{
    constexpr float almost_256 = 255.9f;
    const int from_edge = std::clamp(std::min(time, total_time - time), 0, fade_time);
    return static_cast<std::uint8_t>(almost_256 * static_cast<float>(from_edge) / fade_time);
}

bool AsksToSkip(Device& device)
{
    device.Update();
    return std::any_of(std::begin(skip_functions), std::end(skip_functions),
                       [&](Device::Function function) { return device.TakePress(function); });
}

/// Tells the time on the notice's timeline, which a skip moves on to the fade-out.
class Timeline {
public:
    int Advance(bool skip)
    {
        const int time = static_cast<int>(OSTicksToMilliseconds(OSGetTime() - start));
        // Presses up to 1500 ms do nothing, nor do those in the fade-out, which would otherwise
        // start over.
        if (!skip || time <= unskippable_time || time >= fade_out_start)
            return time;
        // Moving the start back lets later readings follow on: a skip at 3000 moves it by 17500
        // ms, so 16 ms later the time is 20516.
        start -= OSMillisecondsToTicks(fade_out_start - time);
        return fade_out_start;
    }

private:
    OSTime start = OSGetTime();
};

void ShowFrame(std::uint8_t alpha)
{
    Wii::Engine->BeginDraw(true, true);
    // `Draw(true)` leaves this colour alone, so it must be set first.
    GXSetChanMatColor(GX_COLOR0A0, {Wii::white.r, Wii::white.g, Wii::white.b, alpha});
    Wii::Strap->Draw(true);
    Wii::Engine->EndDraw(false, false, true);
    Wii::Renderer->Refresh();
    nStream::handleDiscErrors();
}

} // namespace

WIIWareStrap::~WIIWareStrap()
{
    console::NotifyMemoryFreed(tpl_data.data(), tpl_data.size());
}

void WIIWareStrap::Init()
{
    const ntScopedValue<nAllocator*> in_mem2(System::system_allocator, &Wii::MEM2_allocator);
    tpl_data = nStream::FileLoad(picture_files[System::GetLocaleID()]);
    // The old texture pointed into the data just replaced. If loading or binding fails it stays
    // empty, and `Draw` only clears to white.
    texture.reset();
    TPLPalette palette;
    if (tpl_data.empty() || !TPLBind(&palette, tpl_data.data(), tpl_data.size()))
        return;

    // The graphics chip reads main memory, not the CPU's cache, so the picture must be written
    // back first.
    DCFlushRange(tpl_data.data(), tpl_data.size());
    const TPLImage& image = *TPLGet(&palette, 0);
    texture = GXTexObj{};
    GXInitTexObj(&*texture, image.data.data(), image.width, image.height, image.format, image.wrap_s, image.wrap_t,
                 false);
}

void WIIWareStrap::Draw(bool keep_fade) const
{
    Wii::Renderer->Clear(1, 1, 1, 1, false);
    if (!texture)
        return;
    DrawInit(keep_fade);
    DrawPicture();
    // `DrawPicture` has replaced the vertex descriptors and format 0.
    Wii::Renderer->SetupVertexFormat();
}

void WIIWareStrap::DeInit()
{
    Wii::HomeMenu.Preload();
}

void WIIWareStrap::DrawInit(bool keep_fade)
{
    Wii::SetupTintedPicture();
    if (!keep_fade)
        GXSetChanMatColor(GX_COLOR0A0, Wii::white);

    // The origin is the centre. A wide screen spans -416 to 416 and the picture -304 to 304, which
    // leaves 112 units of white on either side.
    const float right = static_cast<float>(Wii::GetScreenWidth()) / 2;
    Mtx44 projection;
    C_MTXOrtho(projection, half_height, -half_height, -right, right, -Wii::screen_depth, Wii::screen_depth);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    Wii::LoadIdentity(GX_PNMTX0);
}

void WIIWareStrap::DrawPicture() const
{
    GXLoadTexObj(&*texture, GX_TEXMAP0);
    Wii::SetupPictureVertices(0, GX_U16);

    const auto corner = [](bool right, bool bottom) {
        GXPosition3s16(right ? half_width : -half_width, bottom ? -half_height : half_height, 0);
        GXTexCoord2u16(right, bottom);
    };
    // The count must match the corners sent, and a quad needs them in order round its edge.
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    corner(false, true);
    corner(true, true);
    corner(true, false);
    corner(false, false);
    GXEnd();
}

void StrapLoop(std::uint32_t start_clock)
{
    Wii::Strap = std::make_unique<WIIWareStrap>();
    Wii::Strap->Init();
    const auto remotes = nInterface::MakeRemotes();

    Timeline timeline;
    // The condition tests the time of the frame already shown, so a frame at alpha 0 is drawn
    // before the loop ends, and the screen is left white.
    for (int frame = 0, time = 0; time < total_time; ++frame) {
        nInterface::Update();
        time = timeline.Advance(
            std::any_of(remotes.begin(), remotes.end(), [](auto& remote) { return AsksToSkip(*remote); }));
        ShowFrame(FadeAlpha(time));
        if (frame == 0) {
            // Read whether or not the log is on, since a reading takes time on the virtual clock.
            const std::uint32_t elapsed = System::GetClock() - start_clock;
            LOG_INFO << "======> time before Strap (1): " << elapsed / clock_ticks_per_ms << " ms";
        }
        WIIHome::HandlePowerAndReset();
        VIWaitForRetrace();
    }

    WIIWareStrap::DeInit();
    Wii::Strap.reset();
}
