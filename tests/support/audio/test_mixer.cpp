/*
 * Hands sound bytes to the engine as a resource, and keeps the mixer updated while the caller
 * waits.
 */
#include "support/audio/test_mixer.h"

#include "foundation/system/system.h"

#include <algorithm>

nSound* TestMixer::NewSound(std::string_view file)
{
    nSound* sound = nSound::New(engine);
    sound->data = nFileData(file.size());
    std::copy(file.begin(), file.end(), sound->data.data());
    return sound;
}

void TestMixer::Play(int milliseconds)
{
    constexpr int frame = 15;
    // Rounds up to whole frames: 40 ms makes three updates and sleeps 45 ms.
    for (int passed = 0; passed < milliseconds; passed += frame) {
        mixer.Update();
        System::Sleep(frame);
    }
}
