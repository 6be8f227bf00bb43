#include "pack/command_line.h"

#include "pack/pack.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr int bad_usage = 2;

const char* const usage = R"(usage: kestrova-pack FOLDER DISC
Packs FOLDER into DISC/kestrova.nac and DISC/kestrova.idx.
)";

/// The file that the program reads first from every disc.
constexpr const char* project_file = "kestrova.ngp";

} // namespace

int RunPacker(const std::vector<std::string>& arguments, std::FILE* output, std::FILE* errors)
{
    if (arguments.size() == 2 && (arguments[1] == "--help" || arguments[1] == "-h")) {
        std::fputs(usage, output);
        return EXIT_SUCCESS;
    }
    if (arguments.size() != 3) {
        std::fputs(usage, errors);
        return bad_usage;
    }
    // As the program does, a value that looks like an option is taken for a mistake rather than a file named so.
    for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument) {
        if (argument->starts_with('-')) {
            std::fprintf(errors, "kestrova-pack: unknown option %s\nTry 'kestrova-pack --help'.\n", argument->c_str());
            return bad_usage;
        }
    }

    const std::filesystem::path folder = arguments[1];
    std::error_code error;
    if (std::filesystem::is_directory(folder, error) && !std::filesystem::exists(folder / project_file, error))
        std::fprintf(errors, "kestrova-pack: %s has no %s, without which the program stops at once on this disc\n",
                     folder.c_str(), project_file);
    if (const auto failure = PackDisc(folder, arguments[2])) {
        std::fprintf(errors, "kestrova-pack: %s\n", failure->c_str());
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
