/*
 * Connects libFuzzer's entry point to the target's own Fuzz function and provides the state that
 * targets share. The console, the picture codecs and the sample files are each made on first use
 * and then kept for the whole run. Only the input's own files are made anew each time.
 */
#include "harness.h"

#include "picture/io/picture_io.h"
#include "support/foundation/memory_files.h"
#include "support/platform/test_console.h"

namespace fs = std::filesystem;

namespace {

struct Codecs {
    Codecs() { nPictureAddon::RegisterAll(); }
};

struct SampleFiles {
    SampleFiles()
    {
        const char* folder = std::getenv("KESTROVA_SAMPLE_FILES");
        if (!folder)
            return;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() != ".nut")
                Add(entry.path().lexically_relative(folder), ReadHostFile(entry.path()));
        // The queue gets the address of `files`, which stays valid because Lasting never destroys
        // this object. With the variable unset, nothing is added.
        nStream::fs_queue.Add(&files);
    }

    void Add(const fs::path& name, std::string_view bytes)
    {
        nStream file;
        Require(file.OpenOn(files, name.c_str(), false, true));
        file.Write(bytes.data(), bytes.size());
    }

    nIOMemoryFS files;
};

} // namespace

TestConsole& GetConsole()
{
    return Lasting<TestConsole>();
}

void LoadPicture(std::string_view file)
{
    Lasting<Codecs>();
    MemoryFiles files;
    // The name has no extension, so only the bytes can tell the format.
    files.Put("picture", file);
    nPicture picture;
    // A refused file is fine, but one that loads has to be drawable.
    if (nPictureIO::Load(picture, "picture"))
        Require(picture.IsDrawable());
}

void MountSampleFiles()
{
    Lasting<SampleFiles>();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GetConsole();
    Fuzz({reinterpret_cast<const char*>(data), size});
    return 0;
}
