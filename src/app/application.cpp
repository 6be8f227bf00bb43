#include "app/application.h"

#include "app/loader_script.h"
#include "app/options.h"
#include "bindings/manager_binding.h"
#include "foundation/io/archive_index.h"
#include "foundation/io/nand_fs.h"
#include "foundation/io/stream.h"
#include "foundation/nml/meta_file.h"
#include "foundation/nml/parser.h"
#include "foundation/system/log.h"
#include "foundation/system/system.h"
#include "picture/io/picture_io.h"
#include "platform/console.h"
#include "platform/dvd/dvd.h"
#include "platform/nand/save_folder_lock.h"
#include "platform/os/exit.h"
#include "scene/scene_flags.h"
#include "shell/error/error_manager.h"
#include "shell/error/rom_font.h"
#include "shell/home/home_menu.h"
#include "shell/input/interface.h"
#include "shell/shell.h"
#include "shell/strap.h"
#include "ui/scene2d.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr const char* title = "Kestrova";
constexpr const char* publisher = "Vantrelle";
constexpr const char* archive_file = "kestrova.nac";
constexpr const char* index_file = "kestrova.idx";
constexpr const char* project_file = "kestrova.ngp";

/// Why the disc's archive cannot be read whole, or nothing when it can. A connection that failed reads the index again,
/// to tell its fault from the archive's. Asks the disc itself, so it comes before the archive becomes the default file
/// system.
std::optional<std::string> FindArchiveFault(const nIOArchiveFS& archive, bool connected)
{
    for (const char* file : {archive_file, index_file})
        if (const std::optional<std::string> fault = console::FindDiscFileFault(file))
            return std::string(file) + " from the disc: it " + *fault;
    if (connected) {
        const nArchiveIndex& index = archive.GetIndex();
        if (index.GetUnfitCount() != 0)
            return std::string(archive_file) + " from the disc: the entry '" + index.GetFirstUnfitName().c_str() +
                   "' of " + index_file + " does not fit in it";
        return std::nullopt;
    }
    nArchiveIndex index;
    if (!index.Load(index_file))
        return std::string(index_file) + " from the disc: it is no archive index";
    return std::string(archive_file) + " from the disc: it is no archive";
}

/// Why the project, which the archive holds, was not read.
std::string FindProjectFault()
{
    const std::string project = std::string(project_file) + " from the disc: it ";
    if (!nStream::TestFileExists(project_file))
        return project + "is missing";
    nStream file;
    if (!file.OpenRead(project_file) || nStream::FileLoad(project_file).size() != file.Size())
        return project + "is damaged";
    return project + "is no project";
}

/// Nothing would be left to play, so the console stops, with the reason on the TV and on stderr.
[[noreturn]] void StopForDisc(const std::string& fault)
{
    constexpr OSColor white{255, 255, 255, 255};
    constexpr OSColor black{0, 0, 0, 255};
    OSFatal(white, black, ("kestrova: cannot read " + fault).c_str());
}

/// The name that the project gives itself, empty when it gives none; nothing when the disc holds no project that
/// the start could read, by the same test as the project's own. What is wrong with it is said once it is read in whole.
std::optional<std::string> ReadProjectName()
{
    nMetaFile file;
    nMetaPool pool;
    const nMetaTag* root = nMetaParser::Load(project_file, file) ? file.Pool(pool) : nullptr;
    if (!root || root->name != "Environment")
        return std::nullopt;
    const nMetaTag* name = file.GetTag("Environment:Name;");
    if (!name)
        return "";
    if (name->GetString())
        return name->GetString();
    // Such as <Name=42>: the game is taken as nameless, and the one who made it is told.
    std::fprintf(stderr, "kestrova: %s: the Name of the Environment is not a string, so the game has none\n",
                 project_file);
    return "";
}

void SetupErrorManager()
{
    WiiErrorMngr::Init(WiiErrorMngr::RegionEurope, title, publisher);
    WiiErrorMngr::GameTitleUTF16 = title;
    WiiErrorMngr::ForceLocaleForGetLastErrorText(LocaleFR);
}

} // namespace

void Application::Run()
{
    StartUp();
    for (;;) {
        if (WIIHome::active)
            RunMenuFrame();
        else
            RunGameFrame();
        WIIHome::HandlePowerAndReset();
        nStream::handleDiscErrors();
    }
}

void Application::StartUp()
{
    WIIRomFont::InitROMFont();
    EngineScriptError = WiiErrorMngr::StopProgram;
    BuildEngine();
    SetupErrorManager();
    OpenVideo();

    const std::uint32_t strap_start = System::GetClock();
    ConnectArchive();
    StartFlash();
    OpenAudio();
    StrapLoop(strap_start);

    renderer->LoadWiiExtras();
    nPictureAddon::RegisterAll();
    nScene2D::OpenFontSystem();
    ReadProject();
    project->Open(true);
    StartLoaderScript();
    project->Setup();
    project->CreateProfiler("fonts/arial.nml", "fonts/arial");
}

void Application::BuildEngine()
{
    LOG_HEADING << "Building the engine and the project.";
    engine = std::make_unique<nEngine>();
    project = std::make_unique<nProject>(*engine, RegisterManagerBinding);
    Wii::Engine = engine.get();
    Wii::Project = project.get();
}

void Application::OpenVideo()
{
    LOG_HEADING << "Building the renderer.";
    renderer = std::make_unique<nWiiGXRenderer>(*engine, true);
    renderer->OpenVideo();
    nInterface::Initialize();
    Wii::Renderer = renderer.get();
    Wii::VideoInited = true;
    WiiErrorMngr::RepeatLastError();
}

void Application::ConnectArchive()
{
    LOG_INFO << "Loading archive '" << archive_file << "'...";
    const bool connected = archive_fs.Connect(archive_file, index_file, false, nullptr, true);
    if (const std::optional<std::string> fault = FindArchiveFault(archive_fs, connected))
        StopForDisc(*fault);
    nStream::SetDefaultFilesystem(&archive_fs);
    LOG_INFO << "Done.\n\n";
}

/// The flash starts once the disc tells which game this is, and before anything reads or writes it. Another program
/// on the same flash would lose this one's saves, or have its own lost, with no word, so this one does not start.
void Application::StartFlash()
{
    const std::optional<std::string> name = ReadProjectName();
    // Such a disc stops once its project is read, before any script can reach the flash, so nothing is made there.
    if (!name)
        return;
    if (save_folder_per_disc)
        console::SetFlashRoot(console::GetConfig().flash_root + "/" +
                              NameSaveFolder(*name, console::GetConfig().disc_root));
    if (!console::ClaimFlash()) {
        std::fprintf(stderr, "kestrova: the save folder %s is in use by another program\n",
                     console::GetConfig().flash_root.c_str());
        console::FailAtExit(console::bad_usage_status);
        OSShutdownSystem();
    }
    nIONandFS::Init();
}

void Application::OpenAudio()
{
    LOG_HEADING << "Building the mixer.";
    mixer = std::make_unique<nWiiMixer>(*engine, true);
    Wii::Mixer = mixer.get();
    mixer->OpenAudio();
}

void Application::ReadProject()
{
    if (!project->FromMetaFile(project_file))
        StopForDisc(FindProjectFault());
}

void Application::RunGameFrame()
{
    nInterface::Update();
    engine->BeginDraw(true, true);
    project->Evaluate(SceneEvaluateFlagAll);
    renderer->Refresh();
    project->Render();
    engine->EndDraw(false, false, true);
    renderer->statistics = {};
    Wii::HomeMenu.CheckForHomeButton();
}

void Application::RunMenuFrame()
{
    Wii::HomeMenu.Update();
    // Once the menu has closed it draws nothing, and that frame would flash black.
    if (!WIIHome::active)
        return;

    engine->BeginDraw(false, false);
    renderer->Refresh();
    if (WIIHome::IsTransparent()) {
        Wii::HomeMenu.RestoreRenderingStates();
        renderer->SetupDefaultRenderStates();
        project->Render(nProject::RenderFlagDisableScript);
    }
    Wii::HomeMenu.Draw();
    engine->EndDraw(false, false, false);
}
