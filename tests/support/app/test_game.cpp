/*
 * Builds a small project, packs it into a disc when one is needed, and runs the program on it.
 * Play is Start with a headless option and a wait for the end, and both get their disc from
 * GetDisc, which packs again only after a Put.
 */
#include "support/app/test_game.h"

#include <sstream>

namespace fs = std::filesystem;

std::vector<std::string> Outcome::GetPrinted() const
{
    constexpr std::string_view prefix = "[S] ";
    std::vector<std::string> printed;
    std::istringstream log(errors);
    for (std::string line; std::getline(log, line);)
        if (line.starts_with(prefix))
            printed.push_back(line.substr(prefix.size()));
    // A line "[S] hello" gives "hello", and lines without the prefix are dropped.
    return printed;
}

void TestGame::Put(std::string_view name, std::string_view bytes)
{
    WriteHostFile(GetPath("files") / name, bytes);
    packed = false;
}

void TestGame::PutProject(std::string_view members)
{
    Put("kestrova.ngp", R"(<NML=1.0> <Environment= <ScriptUnit= <Script="game.nut"> <Class="Game"> > >)");
    Put("game.nut", "class Game {\n" + std::string(members) + "\n}\n");
}

Outcome TestGame::Play(std::string_view events, const Arguments& options)
{
    Arguments headless = options;
    headless.emplace_back("--headless");
    const std::unique_ptr<Process> program = Start(events, headless);
    // Braces evaluate from left to right, so the output is read only after the program has ended.
    return {program->Wait(), program->GetOutput(), program->GetErrors()};
}

std::unique_ptr<Process> TestGame::Start(std::string_view events, const Arguments& options,
                                         const Arguments& environment)
{
    WriteHostFile(GetPath("events.txt"), events);
    // The events file is named without its folder because the program runs in that folder.
    Arguments command{GetProgramPath(), GetDisc(), "--save-dir", GetPath("flash"), "--events", "events.txt"};
    command.insert(command.end(), options.begin(), options.end());
    return std::make_unique<Process>(command, environment, folder.GetPath());
}

fs::path TestGame::GetDisc()
{
    // The flag is set before packing, so a failed pack is reported once and not tried again until
    // the next Put.
    if (!std::exchange(packed, true)) {
        fs::create_directories(GetPath("files"));
        Process packer({GetProgramPath().replace_filename("kestrova-pack"), GetPath("files"), disc});
        EXPECT_EQ(packer.Wait(), 0) << packer.GetErrors();
    }
    return disc;
}

fs::path GetProgramPath()
{
    return KESTROVA_PROGRAM;
}

std::string Tap(int time, std::string_view button)
{
    constexpr int length = 40;
    const std::string name(button);
    // Tap(3000, "a") gives "3000 press 0 a" and "3040 release 0 a", each on its own line, so
    // results can be joined with other events.
    return std::to_string(time) + " press 0 " + name + "\n" + std::to_string(time + length) + " release 0 " + name +
           "\n";
}
