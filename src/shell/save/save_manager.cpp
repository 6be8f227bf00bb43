/*
 * Keeps the game's save as numbered slots in one NML text file, with a banner file beside it. Init
 * checks the settings and creates `global_metafile`; SetMetafile and GetMetafile copy slots into
 * it, and Save writes them all at once. Save looks for the data file to choose between
 * SaveFirstTime and SaveAgain, which both end in SaveGlobalMetaFileToNand. An error already
 * pending in the error manager stops Save until DeleteSaveFile cancels it.
 */
#include "shell/save/save_manager.h"

#include "foundation/core/scope.h"
#include "foundation/io/stream.h"
#include "foundation/memory/memory.h"
#include "foundation/nml/parser.h"
#include "foundation/system/log.h"
#include "platform/nand/banner.h"
#include "platform/nand/nand.h"
#include "shell/error/error_manager.h"
#include "shell/home/home_menu.h"
#include "shell/save/banner.h"
#include "shell/save/flash_files.h"

#include <cstdio>
#include <set>

namespace WiiSaveMngr {
namespace {

constexpr const char* data_name = "savefile.dat";
constexpr const char* banner_name = "banner.bin";

/// As the game gave them.
struct Settings {
    // The -1 values mark an unconfigured state: CheckInitOk fails on them, and IsSlot refuses
    // every slot.
    int slots = -1;
    int save_size = -1;
    int icon_frames = -1;
};

Settings settings;
// Kept apart from the roots of `global_metafile`, because a slot set with a null file counts as
// registered without having a root.
std::set<int> registered_slots;
/// A root for each slot, in the order they were last set. Null while unconfigured.
std::unique_ptr<nMetaFile> global_metafile;

std::uint32_t GetDataSize()
{
    // Checking, writing and reading all use this size, so the file on the flash has one fixed
    // length. It is meaningful only after Init has accepted the settings, as -1 would turn into a
    // huge number.
    return RoundUpToTransfers(static_cast<std::uint32_t>(settings.save_size));
}

std::uint32_t GetBannerSize()
{
    return NANDBannerSize(settings.icon_frames);
}

bool IsErrorPending()
{
    return WiiErrorMngr::LastErrorId != WiiErrorMngr::WII_ERR_NONE;
}

bool IsSlot(int slot)
{
    return slot >= 0 && slot < settings.slots;
}

nString GetSlotName(int slot)
{
    // Slot 7 is "Metafile007". The name is the key by which a slot is found in the file, so
    // another format would orphan existing saves.
    return nString::Format("Metafile%03d", slot);
}

nMetaTag* FindSlot(const nMetaFile& file, int slot)
{
    const nString name = GetSlotName(slot);
    for (nMetaTag& root : file.Roots(false))
        if (root.name == name)
            return &root;
    return nullptr;
}

void AddOrUpdateInGlobalMetafile(const nMetaFile* file, int slot)
{
    // Comes before the null test, so that a game can declare a slot it has no data for. Whatever
    // the slot held before then stays.
    registered_slots.insert(slot);
    if (!file) {
        LOG_INFO << "WiiSaveMngr::AddOrUpdateInGlobalMetafile: metafile is NULL";
        return;
    }

    // The tags are cloned, so the caller keeps its file and may change it without touching the
    // save.
    auto root = MakeTag(GetSlotName(slot).c_str());
    for (const nMetaTag& tag : file->Roots(false))
        root->AddChild(tag.Clone());
    // The old root goes first. With two roots of one name, FindSlot would return the earlier one,
    // which is the outdated one.
    if (nMetaTag* old = FindSlot(*global_metafile, slot))
        global_metafile->UnlinkRoot(old);
    global_metafile->AddRoot(std::move(root));
}

/// A script cannot tell a refused save from one that was written, so this is said even while the log is off.
void Refuse(const nString& reason)
{
    if (g_engine_log->IsEnabled())
        LOG_INFO << reason;
    else
        std::fprintf(stderr, "The game was not saved: %s\n", reason.c_str());
}

/// The slots as text; nothing when they cannot be saved.
std::optional<std::string> GetSaveText()
{
    // The file is replaced as a whole, so a slot that was not registered would lose what the flash
    // holds for it. With 0 slots the loop passes at once.
    for (int slot = 0; slot < settings.slots; ++slot) {
        if (!registered_slots.contains(slot)) {
            Refuse(nString::Format("SaveGlobalMetaFileToNand failed, metafile %d has not been registered with "
                                   "WiiSaveGetMetafile or WiiSaveSetMetafile!",
                                   slot));
            return std::nullopt;
        }
    }

    std::optional<std::string> text = nMetaParser::SaveText(*global_metafile);
    if (!text) {
        // A text of exactly GetDataSize() bytes still fits.
        Refuse("SaveGlobalMetaFileToNand failed, the metafiles cannot be written as NML");
    } else if (text->size() > GetDataSize()) {
        Refuse(nString::Format("WiiSaveMngr::SaveGlobalMetaFileToNand, too much data: %zu/%u", text->size(),
                               GetDataSize()));
        text.reset();
    }
    return text;
}

void SaveGlobalMetaFileToNand()
{
    const std::optional<std::string> text = GetSaveText();
    if (!text)
        return;
    const auto buffer = MakeWiiMEM2Array<std::uint8_t>(GetDataSize());
    if (!buffer)
        return Refuse("SaveGlobalMetaFileToNand failed, there is no memory for a save of this size");

    const std::span bytes(buffer.get(), GetDataSize());
    // The copy returns where the text ends, and spaces fill the rest: 100 bytes of text in a file
    // of 128 are followed by 28 spaces. The file thus has the size that VerifyFile expects.
    std::fill(std::copy(text->begin(), text->end(), bytes.begin()), bytes.end(), ' ');
    if (!WriteNandSaveData(data_name, bytes) || !MoveToHome(data_name))
        LOG_INFO << "SaveGlobalMetaFileToNand: failed!";
}

void SaveData()
{
    if (NandCheck(CountBlocks(GetDataSize()), 1))
        SaveGlobalMetaFileToNand();
    else
        LOG_INFO << "SaveData: NandCheck() rejected your request";
}

bool CreateBannerFile()
{
    const std::vector<std::uint8_t> banner = BuildBanner(settings.icon_frames);
    // An empty banner means that its pictures could not be read, and nothing is written then.
    return !banner.empty() && WriteNandSaveData(banner_name, banner);
}

void SaveBanner()
{
    // A failure here is only logged by this function; the save's data does not depend on the
    // banner.
    if (!NandCheck(CountBlocks(GetBannerSize()), 1))
        LOG_INFO << "SaveBanner: NandCheck() rejected your request";
    else if (!CreateBannerFile())
        LOG_INFO << "SaveBanner: CreateBannerFile failed";
    else if (!MoveToHome(banner_name))
        LOG_INFO << "SaveBanner: MoveToHome  failed!";
}

void SaveFirstTime()
{
    // Asks for both files together. Two separate questions could each be answered yes although
    // there is room for only one of the files.
    if (!NandCheck(CountBlocks(GetBannerSize()) + CountBlocks(GetDataSize()), 2)) {
        LOG_INFO << "WiiSaveMngr::Save() NandCheck failed";
        return;
    }
    // The data goes first. If the console stops between the two, the save is there and SaveAgain
    // adds the banner later.
    SaveData();
    SaveBanner();
}

void SaveAgain()
{
    // A banner of the wrong size raises an error, but is no reason to lose the player's progress. A missing one, as a
    // backup that was just put back or a first save that was cut short between its files leaves it, is written first;
    // a game without banner pictures always lacks one, and saves all the same.
    if (VerifyFile(banner_name, GetBannerSize()) == FileState::Missing) {
        LOG_WARNING << "WiiSaveMngr: Only save file exists (user loaded a backup ?).";
        SaveBanner();
    }
    SaveGlobalMetaFileToNand();
}

/// The save, read no further than its size: a damaged file of any length then costs no more than a whole one.
std::unique_ptr<nMetaFile> LoadSave()
{
    nStream stream;
    const auto buffer = MakeWiiMEM2Array<char>(GetDataSize());
    if (!buffer || !stream.OpenOn(*nStream::GetSaveFilesystem(), data_name))
        return nullptr;
    // The view ends after the bytes that were really read, as the buffer has no terminating zero
    // and a damaged file may be shorter.
    const std::string_view text(buffer.get(), stream.Read(buffer.get(), GetDataSize()));
    auto file = std::make_unique<nMetaFile>();
    // A file that does not parse is dropped whole, so no caller sees part of a save.
    return nMetaParser::LoadText(text, *file, data_name) ? std::move(file) : nullptr;
}

} // namespace

void Init(int slots, int save_size, int icon_frames)
{
    // Set before the check, because CheckInitOk judges `settings` and not the arguments. The
    // game's title has to be set before Init too.
    settings = {slots, save_size, icon_frames};
    // After a new Init, each slot has to be registered again before Save accepts them.
    registered_slots.clear();
    global_metafile = CheckInitOk() ? std::make_unique<nMetaFile>() : nullptr;
    if (!global_metafile)
        settings = {};
}

bool CheckInitOk()
{
    // The tests are all made before any is reported, so that one call logs every wrong setting.
    const bool slots_ok = settings.slots >= 0;
    const bool icon_ok = settings.icon_frames >= 1 && settings.icon_frames <= nand_banner_max_icons;
    const bool size_ok = settings.save_size > 0;
    const bool title_ok = WiiErrorMngr::GameTitle != WiiErrorMngr::unknown_title;
    if (!slots_ok)
        LOG_ERROR << "WiiSaveMngr::Init _nbMetafiles<0";
    if (!icon_ok)
        LOG_ERROR << "WiiSaveMngr: _saveIconNbPictures invalid => " << settings.icon_frames;
    if (!size_ok)
        LOG_ERROR << "WiiSaveMngr: _saveSizeInBytes invalid => " << settings.save_size;
    if (!title_ok)
        LOG_ERROR << "WiiSaveMngr: game title not set";
    if (slots_ok && icon_ok && size_ok && title_ok)
        return true;

    LOG_ERROR << "WiiSaveMngr: All save operations will be ignored (did you forget to call WiiSaveInit or "
                 "WiiSetGameTitle ?)";
    return false;
}

bool SaveFileExists()
{
    // A file of the wrong size counts as existing, and asking raises its corruption error.
    return CheckInitOk() && VerifyFile(data_name, GetDataSize()) != FileState::Missing;
}

void Save()
{
    if (!CheckInitOk())
        return;
    // A press of RESET or POWER during the write is remembered and carried out afterwards. The
    // scope guard turns the buttons on again on every way out, the early return below included.
    Wii::EnableResetAndPowerButtons(false, true);
    const ntScopeExit enable_buttons([] { Wii::EnableResetAndPowerButtons(true, false); });
    // Asked before VerifyFile, whose error about a wrong size must not stop the save. The second
    // test below is for a file reported as missing while an error is pending: that is not taken
    // for a first save.
    if (IsErrorPending())
        return Refuse(nString::Format("WiiSaveMngr::Save: error %s is pending, and nothing is saved until "
                                      "WiiSaveDelete cancels it",
                                      WiiErrorMngr::GetLastErrorStrId().c_str()));

    // A save of the wrong size keeps its error for the game to show, and is replaced by a whole one.
    if (VerifyFile(data_name, GetDataSize()) != FileState::Missing)
        SaveAgain();
    else if (!IsErrorPending())
        SaveFirstTime();
}

void DeleteSaveFile()
{
    // Cancelled first, so that an error raised by the deletion itself stays pending.
    WiiErrorMngr::CancelLastError();
    std::string home;
    if (!CheckResult(NANDGetHomeDir(&home)))
        return;
    // No stream may stay open on files that are about to go.
    nStream::GetSaveFilesystem()->CloseAllHandles();
    // The banner is tried even if the data file could not be deleted. The slots in memory stay, so
    // a later Save writes them again.
    for (const char* name : {data_name, banner_name})
        DeleteFile((home + "/" + name).c_str());
}

void SetMetafile(const nMetaFile* file, int slot)
{
    if (IsSlot(slot))
        AddOrUpdateInGlobalMetafile(file, slot);
    else
        LOG_INFO << "WiiSaveMngr::SetMetafile: invalid metafile slot id => " << slot;
}

std::unique_ptr<nMetaFile> GetMetafile(int slot)
{
    if (!IsSlot(slot)) {
        LOG_INFO << "WiiSaveMngr::GetMetafile: invalid metafile slot id => " << slot;
        return nullptr;
    }

    // Both replacements last until the function returns, on the failing paths too, and the
    // previous values then come back.
    const ntScopedValue<nIOBaseFS*> on_flash(nStream::default_fs, nStream::GetSaveFilesystem());
    const ntScopedValue<nAllocator*> in_mem2(System::system_allocator, &Wii::MEM2_allocator);
    const std::unique_ptr<nMetaFile> save = LoadSave();
    if (!save) {
        LOG_INFO << "WiiSaveMngr::GetMetafile: error loading " << data_name;
        return nullptr;
    }
    // `root` points into `save`, which ends with this function, so its children are cloned into
    // the result.
    const nMetaTag* root = FindSlot(*save, slot);
    if (!root) {
        LOG_INFO << "\tWiiSaveMngr::GetMetafile cannot find " << GetSlotName(slot);
        return nullptr;
    }

    auto file = std::make_unique<nMetaFile>();
    for (const nMetaTag& tag : root->Children())
        file->AddRoot(tag.Clone());
    // Loading registers the slot, so one that the game only reads is written back by the next
    // Save. It also replaces what SetMetafile put there before. The failing paths above register
    // nothing, and the game then has to call SetMetafile for that slot.
    AddOrUpdateInGlobalMetafile(file.get(), slot);
    return file;
}

} // namespace WiiSaveMngr
