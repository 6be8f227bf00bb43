// The loading screen. It runs in a virtual machine of its own, whose only global is g_engine, between
// EngineEnableLoadCallback(g_engine, true) and (g_engine, false).

// Showing a frame waits for the TV, so one for every resource would slow the loading down.
const SECONDS_BETWEEN_FRAMES = 0.1

font <- null
dots <- 0
next_frame <- 0

function OnEnableLoadCallback(engine, project) {
    // The font's page is a resource too, and loading it calls OnLoadCallback.
    if (!::font)
        ::font = RendererLoadWriterFont(EngineGetRenderer(engine), "fonts/arial.nml", "fonts/arial")
    DrawFrame(engine)
}

function OnLoadCallback(engine, project) {
    if (::font && SystemGetClock() >= ::next_frame)
        DrawFrame(engine)
}

// White, like the end of the start screen before it and the start of the title after it.
function DrawFrame(engine) {
    local renderer = EngineGetRenderer(engine)
    local words = { EN = "Loading", FR = "Chargement", ES = "Cargando", DE = "Laden", IT = "Caricamento", NL = "Laden" }
    local text = words[SystemGetLocale()] + "...".slice(0, ::dots++ % 4)

    EngineBeginDraw(engine)
    RendererClearFrame(renderer, 1.0, 1.0, 1.0)
    RendererWrite(renderer, ::font, text, 0.08, 0.84, 1.9, true, WriterAlignLeft, Vector(0.24, 0.21, 0.47, 1))
    EngineEndDraw(engine)
    ::next_frame = SystemGetClock() + SECONDS_BETWEEN_FRAMES * SystemGetClockFrequency()
}
