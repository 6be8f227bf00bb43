/*
 * Reads sample files into MEM2 and connects sounds to the engine's resource set and mixer. New
 * makes an empty sound, Setup hands it to the mixer, and the destructor takes it back.
 */
#include "engine/resource/sound.h"

#include "engine/device/mixer.h"
#include "engine/engine.h"
#include "foundation/core/scope.h"
#include "foundation/io/stream.h"
#include "foundation/memory/memory.h"
#include "platform/os/cache.h"

namespace {

nFileData LoadIntoMEM2(const char* path)
{
    // The system allocator is swapped for this scope only and restored on return.
    const ntScopedValue allocator(System::system_allocator, &Wii::MEM2_allocator);
    return nStream::FileLoad(path);
}

} // namespace

bool nSampleIO::Load(nSample& sample, const char* path)
{
    if (!nStream::TestFileExists(path))
        return false;
    nFileData file = LoadIntoMEM2(path);
    if (file.empty())
        return false;

    // The DSP reads memory, not the CPU's data cache, so the bytes must be written back before
    // playing.
    DCFlushRange(file.data(), file.size());
    sample.data = std::move(file);
    return true;
}

nSound* nSound::New(nEngine& engine, const char* name)
{
    auto* sound = new nSound(engine);
    sound->name = name ? name : "sd";
    engine.GetResourceSet().sounds.Append(sound);
    return sound;
}

nSound::~nSound()
{
    engine.GetMixer().ReleaseSound(this);
}

void nSound::Setup()
{
    CallHook(SetupCallback, "Sound Setup");
    engine.GetMixer().SetupSound(this);
}
