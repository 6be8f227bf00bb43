#pragma once

#include <cstdlib>
#include <string_view>

class TestConsole;

/// Each target defines this: it gives `input` to the runtime as the game would. Any result is fine, a refusal too;
/// a crash, a hang, a leak or a huge allocation is a finding.
void Fuzz(std::string_view input);

/// The console that is on for the whole run.
TestConsole& GetConsole();

/// One `T` for the whole run, for what is too slow to make for each input. It is never destroyed.
template <typename T>
T& Lasting()
{
    static T* const object = new T;
    return *object;
}

/// Makes a broken promise a finding.
inline void Require(bool promise)
{
    if (!promise)
        std::abort();
}

/// Loads `file` as a picture of whichever format it has.
void LoadPicture(std::string_view file);

/// Lets every file name that a target's own files lack be looked for among the sample game's, less its scripts. They
/// are in the folder that KESTROVA_SAMPLE_FILES names.
void MountSampleFiles();
