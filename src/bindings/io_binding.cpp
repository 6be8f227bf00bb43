/*
 * Gives scripts file inclusion, controllers, and a keyboard that does nothing. Controllers that
 * the system lists are opened as devices, which `devices` owns; a script gets a bare pointer to
 * one and ends it with `DeviceDelete`. In between it calls `DeviceUpdate` each frame and then
 * reads buttons and axes by their constants, since values are recorded by the update. Many
 * constants carry a text that says which control they stand for.
 */
#include "bindings/areas.h"
#include "bindings/handles.h"
#include "bindings/toolkit.h"
#include "foundation/io/stream.h"
#include "foundation/system/log.h"
#include "platform/nand/script_files.h"
#include "shell/input/interface.h"

namespace {

using Device = nInterfaceInstance;

/// A key's number is its place here.
constexpr const char* key_names[] = {
    "KeyLShift",    "KeyRShift",  "KeyLCtrl",     "KeyRCtrl",     "KeyLAlt",        "KeyRAlt",       "KeyLWin",
    "KeyRWin",      "KeyLMenu",   "KeyRMenu",     "KeyTab",       "KeyTilde",       "KeyCapsLock",   "KeySpace",
    "KeyBackspace", "KeyReturn",  "KeyInsert",    "KeySuppr",     "KeyStart",       "KeyEnd",        "KeyPageUp",
    "KeyPageDown",  "KeyUpArrow", "KeyDownArrow", "KeyLeftArrow", "KeyRightArrow",  "KeyEscape",     "KeyF1",
    "KeyF2",        "KeyF3",      "KeyF4",        "KeyF5",        "KeyF6",          "KeyF7",         "KeyF8",
    "KeyF9",        "KeyF10",     "KeyF11",       "KeyF12",       "KeyPrintScreen", "KeyScrollLock", "KeyPause",
    "KeyNumLock",   "KeyEnter",   "KeyNumpad0",   "KeyNumpad1",   "KeyNumpad2",     "KeyNumpad3",    "KeyNumpad4",
    "KeyNumpad5",   "KeyNumpad6", "KeyNumpad7",   "KeyNumpad8",   "KeyNumpad9",     "KeyASCII",
};

/// Those that scripts have made. Each stays until it is deleted, whether or not a script still holds it.
std::vector<std::unique_ptr<Device>> devices;

// Asked of the system anew at each call. The order of this list is what `DeviceNewFromIndex`
// counts by.
std::vector<nInterfaceDesc> ListControllers()
{
    return nInterface::GetSystemDeviceType(Device::DeviceTypeGame);
}

// Makes another device at each call, even for a controller that already has one. The pointer stays
// good while `devices` grows, because the vector moves its `unique_ptr`s and not the devices they
// own.
Device* OpenDevice(const nInterfaceDesc& desc)
{
    return devices.emplace_back(std::make_unique<Device>(desc)).get();
}

// Takes the VM because the tables are made in it. No device is opened: a script picks an `id` from
// the list and passes it to `DeviceNew`.
std::vector<ScriptTable> GetDeviceList(SQVM* vm, Device::Type type)
{
    std::vector<ScriptTable> list;
    for (const nInterfaceDesc& desc : nInterface::GetSystemDeviceType(type))
        list.push_back(ScriptTable(vm).Set("id", desc.name).Set("caps", desc.caps));
    return list;
}

// Null when no controller has that name. Unlike `DeviceNewFromIndex`, this does no first update,
// so the script has to call `DeviceUpdate` before it reads the device.
Device* DeviceNew(const char* name)
{
    for (const nInterfaceDesc& desc : ListControllers())
        if (desc.name == name)
            return OpenDevice(desc);
    return nullptr;
}

Device* DeviceNewFromIndex(unsigned index)
{
    const std::vector<nInterfaceDesc> controllers = ListControllers();
    // With eight controllers, 7 is the last index and 8 gives null. The index is unsigned, so
    // there is no lower end to check.
    if (index >= controllers.size())
        return nullptr;
    Device* device = OpenDevice(controllers[index]);
    device->Update();
    return device;
}

// Only compares addresses, so null or a pointer that is no longer in the list changes nothing.
// Erasing a match destroys the device, as the vector is its owner.
void DeviceDelete(Device* device)
{
    std::erase_if(devices, [device](const std::unique_ptr<Device>& held) { return held.get() == device; });
}

// `Remove` tells two script functions apart: false looks, true takes. With a 1 recorded after a 0,
// taking twice gives 1 and then 0, while looking twice gives 1 both times. Having no value also
// reads as 0.
template <bool Remove>
int NewestValue(Device& device, Device::Function function)
{
    int value = 0;
    return device.PoolFunctionValue(function, &value, Remove) ? value : 0;
}

// A failure is logged and not reported to the caller. No record of earlier files is kept here, so
// a second call with the same path compiles it again.
void Include(SQVM* vm, const char* path)
{
    if (!SqCompile(vm, path))
        LOG_ERROR << "failed to include '" << path << "' in VM.";
}

/// What the flash takes for no file, such as a folder or a pipe, is looked at first, without a word: opening it would
/// say what it is.
bool FileExists(const char* uri)
{
    nIOBaseFS* fs = nullptr;
    const char* path = nullptr;
    // Splits the address into a file system and a path within it. The check that follows needs
    // both: it applies to the save file system only, and looks at the path.
    nStream::DispatchURI(uri, &fs, &path);
    if (fs == nStream::GetSaveFilesystem() && console::IsOtherThanFlashFile(path))
        return false;
    // An empty file therefore gets the same answer as a missing one.
    return nStream::FileSize(uri) != 0;
}

void BindFiles(ScriptApi& api)
{
    api.Function("Include", ".s", "Runs a script file, as often as it is asked to.", Include);
    api.Function("FileExists", ".s", "Whether there is such a file, and it is not empty.", FileExists);
}

void BindDevices(ScriptApi& api)
{
    api.Function("GetDeviceList", ".i",
                 "A table of `id` and `caps` for each of the eight controllers, connected or not.", GetDeviceList);
    api.Function("DeviceNew", ".s", "A new device for `WPad0` to `WPad3`, or `Pad0` to `Pad3`.", DeviceNew);
    api.Function("DeviceNewFromIndex", ".i", "A new device for one of those eight, updated once.", DeviceNewFromIndex);
    api.Function("DeviceAny", ".", "A new device for the first remote.",
                 [] { return OpenDevice(ListControllers().front()); });
    api.Function("DeviceDelete", ".u", "Destroys the device.", DeviceDelete);
    api.Function("DeviceGetName", ".u", "The device's name, which is empty until its first update.",
                 Getter<Device>(&Device::name), IfNull("None"));
    api.Function("DeviceIsAvailable", ".u", "Whether the controller is connected.", &Device::IsAvailable);
    // The answer is about the handle and not the controller: an unconnected one gives true as
    // well, and `DeviceIsAvailable` tells the difference.
    api.Function("DeviceUpdate", ".u", "Records this frame's values; true unless the device is null.",
                 [](Device& device) {
                     device.Update();
                     return true;
                 });
    api.Function("DeviceGetFunction", ".ui", "The newest value of a button (0 or 1) or an axis (32767 at rest), or 0.",
                 NewestValue<false>);
    api.Function("DevicePoolFunction", ".ui",
                 "Takes the newest value of a button or an axis, uncovering the one before.", NewestValue<true>);
    api.Function("DeviceSeekFunction", ".uii", "Whether a value is among the recent ones of a button or an axis.",
                 &Device::SeekFunctionValue);
    api.Function("DeviceSetFunctionBounceFilter", ".uib", "Has a numbered button count only once while it is held.",
                 &Device::SetBounceFilter);
    api.Function("DeviceSetEffect", ".uf", "Rumbles for any strength but 0.", &Device::SetEffect);
}

/// Which button of the remote, or of a pad, each of `DeviceButton0` to `DeviceButton15` stands for.
void BindButtonConstants(ScriptApi& api)
{
    constexpr const char* buttons[] = {
        "A; also A of a `Pad` device",
        "B; also B of a `Pad` device",
        "minus",
        "plus; also START of a `Pad` device",
        "HOME, but not in a device's first 30 updates",
        "1",
        "2",
        "Z of the Nunchuk",
        "C of the Nunchuk",
        "A of a Classic Controller, which no remote has here: they all have a Nunchuk",
        "B of a Classic Controller",
        "X of a Classic Controller",
        "Y of a Classic Controller",
        "L of a Classic Controller",
        "R of a Classic Controller",
        "plus of a Classic Controller",
    };
    // Stops the build when a button is added without a text, or a text without a button; the loop
    // below reads one for each.
    static_assert(std::size(buttons) == Device::DeviceButton15 - Device::DeviceButton0 + 1);
    // Names count from `DeviceButton0`, whatever number the enum gives it: the fifth is
    // `DeviceButton4` and gets the text on HOME.
    for (int button = Device::DeviceButton0; button <= Device::DeviceButton15; ++button)
        api.Constant(("DeviceButton" + std::to_string(button - Device::DeviceButton0)).c_str(), button,
                     buttons[button - Device::DeviceButton0]);
}

void BindDeviceConstants(ScriptApi& api)
{
    api.Constant("DeviceTypeGame", Device::DeviceTypeGame);
    api.Constant("DeviceCapsNone", Device::DeviceCapsNone);
    api.Constant("DeviceCapsForceFeedback", Device::DeviceCapsForceFeedback);

    api.Constant("DeviceAxisX", Device::DeviceAxisX,
                 "the pointer, from 0 at the left to 65534 at the right; the stick of a `Pad` device");
    api.Constant("DeviceAxisY", Device::DeviceAxisY,
                 "the pointer, from 0 at the top to 65534 at the bottom; the stick of a `Pad` device, 65534 up");
    api.Constant("DeviceAxisZ", Device::DeviceAxisZ, "always 0");
    api.Constant("DeviceAxisU", Device::DeviceAxisU,
                 "the stick, from 0 at the left to 65534 at the right, 32767 at rest");
    api.Constant("DeviceAxisV", Device::DeviceAxisV, "the stick, from 0 down to 65534 up, 32767 at rest");
    // By this formula -1 g reads 0, no acceleration reads 32767, and 1 g reads 65534.
    api.Constant("DeviceAxisRX", Device::DeviceAxisRX,
                 "the acceleration a along x, in g, as 32767 a + 32767; a `Pad` device's left trigger, 0 to 65535");
    api.Constant("DeviceAxisRY", Device::DeviceAxisRY,
                 "along y, 0 while the remote lies still (a = -1); a `Pad` device's right trigger");
    api.Constant("DeviceAxisRZ", Device::DeviceAxisRZ, "along z");
    api.Constant("DeviceLeft", Device::DeviceLeft, "left on the cross, of the remote or a `Pad` device");
    api.Constant("DeviceRight", Device::DeviceRight, "right on the cross");
    api.Constant("DeviceUp", Device::DeviceUp, "up on the cross");
    api.Constant("DeviceDown", Device::DeviceDown, "down on the cross");
    api.Constant("DeviceKeyPress", Device::DeviceKeyPress);

    BindButtonConstants(api);
}

/// Games keep their keyboard code from development machines, so it has to run.
void BindKeyboard(ScriptApi& api)
{
    // The strings below still list the arguments that scripts pass, while the lambdas take none
    // and return nothing.
    constexpr const char* summary = "Does nothing: the console has no keyboard.";
    api.Function("GetKeyboardDevice", ".", summary, [] {});
    api.Function("KeyboardUpdate", ".", summary, [] {});
    api.Function("KeyboardPoolFunction", ".i", summary, [] {});
    api.Function("KeyboardSeekFunction", ".ii", summary, [] {});
    api.Function("KeyboardSetKeyBounceFilter", ".ib", summary, [] {});

    // The value is the index: `KeyLShift` is 0 and `KeySpace` is 13. A name put in the middle of
    // the list would renumber those after it.
    for (std::size_t key = 0; key < std::size(key_names); ++key)
        api.Constant(key_names[key], key);
}

} // namespace

void RegisterIOBinding(ScriptApi& api)
{
    api.BeginArea("Files and input");
    BindFiles(api);
    BindDevices(api);
    BindDeviceConstants(api);
    BindKeyboard(api);
}
