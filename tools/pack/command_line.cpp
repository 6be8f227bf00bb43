#include "pack/command_line.h"

#include "pack/pack.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <span>

namespace {

constexpr int bad_usage = 2;

const char* const usage = R"(usage: kestrova-pack FOLDER DISC
Packs FOLDER into DISC/kestrova.nac and DISC/kestrova.idx.
)";

/// The file that the program reads first from every disc.
constexpr const char* project_file = "kestrova.ngp";

/// Says what is wrong with the command line, as the program does, and gives the status for it.
int RefuseUsage(std::FILE* errors, const std::string& complaint)
{
    std::fprintf(errors, "kestrova-pack: %s\nTry 'kestrova-pack --help'.\n", complaint.c_str());
    return bad_usage;
}

} // namespace

int RunPacker(const std::vector<std::string>& arguments, std::FILE* output, std::FILE* errors)
{
    const std::span<const std::string> given = std::span(arguments).subspan(1);
    // As in the program, a request for help anywhere is answered, whatever else the command line holds.
    if (std::ranges::any_of(given,
                            [](const std::string& argument) { return argument == "--help" || argument == "-h"; })) {
        std::fputs(usage, output);
        return EXIT_SUCCESS;
    }
    // As the program does, a value that looks like an option is taken for a mistake rather than a file named so.
    for (const std::string& argument : given) {
        if (argument.starts_with('-'))
            return RefuseUsage(errors, "unknown option " + argument);
    }
    if (arguments.size() < 3)
        return RefuseUsage(errors, "needs a FOLDER and a DISC");
    if (arguments.size() > 3)
        return RefuseUsage(errors, "more than one disc: " + arguments[3]);
    // An empty name would stand for the current folder.
    if (arguments[1].empty() || arguments[2].empty())
        return RefuseUsage(errors, "FOLDER and DISC cannot be empty");

    const std::filesystem::path folder = arguments[1];
    std::error_code error;
    if (std::filesystem::is_directory(folder, error) && !std::filesystem::exists(folder / project_file, error))
        std::fprintf(errors, "kestrova-pack: %s has no %s, without which the program stops at once on this disc\n",
                     folder.c_str(), project_file);
    if (const auto failure = PackDisc(folder, arguments[2], errors)) {
        std::fprintf(errors, "kestrova-pack: %s\n", failure->c_str());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
