/*
 * Checks how the command line and the environment become a configuration, how discs get their save
 * folders, and how bad usage is reported. The first three tests call `ParseOptions` and
 * `NameSaveFolder` within the test's own process, so they change its environment through
 * `Variable`, which puts it back. The last one starts the real program, since it checks the exit
 * status and the error output.
 */
#include "app/options.h"
#include "support/app/test_game.h"

#include <cstdlib>
#include <set>

namespace {

using testing::HasSubstr;

/// Sets an environment variable for its lifetime.
class Variable {
public:
    Variable(const char* variable, const char* value) : name(variable)
    {
        // The old value is copied before `setenv`, which may invalidate the pointer that `getenv`
        // returned.
        if (const char* old = std::getenv(name))
            saved = old;
        setenv(name, value, true);
    }
    // A variable that was not set is removed again, not left empty. Two objects for one name undo
    // each other correctly, because the later one is destroyed first.
    ~Variable() { saved ? setenv(name, saved->c_str(), true) : unsetenv(name); }

private:
    // Only the pointer is kept, so the name must outlive the object, as a literal does.
    const char* name;
    std::optional<std::string> saved;
};

TEST(Options, DefaultsComeFromTheHostUnlessHeadless)
{
    const Variable language("LC_ALL", "de_AT.UTF-8");
    const Variable data("XDG_DATA_HOME", "/data");
    const console::Config windowed = ParseOptions({"kestrova"}).config;
    EXPECT_EQ(windowed.settings.language, SC_LANG_GERMAN);
    EXPECT_EQ(windowed.flash_root, "/data/kestrova");
    EXPECT_TRUE(ParseOptions({"kestrova"}).save_folder_per_disc);
    // The link leads to the running test program, so the default disc is looked for beside the
    // executable and not in the working directory.
    EXPECT_EQ(windowed.disc_root, std::filesystem::canonical("/proc/self/exe").replace_filename("sample/disc"));
    EXPECT_EQ(windowed.clock, console::ClockKind::Host);

    // An empty variable counts as unset, which leads to the folder under `HOME`. `LC_ALL` is still
    // German here, so the English below comes from `--headless`.
    const Variable no_data("XDG_DATA_HOME", "");
    const Variable home("HOME", "/ann");
    const console::Config headless = ParseOptions({"kestrova", "--headless"}).config;
    EXPECT_EQ(headless.settings.language, SC_LANG_ENGLISH);
    EXPECT_EQ(headless.flash_root, "/ann/.local/share/kestrova");
    EXPECT_EQ(headless.clock, console::ClockKind::Virtual);
}

TEST(Options, SettingsReachTheConsole)
{
    const Options options = ParseOptions(
        {"kestrova", "--tv", "pal60", "/", "--language", "nl", "--widescreen", "--progressive", "--save-dir", "s"});
    const console::Settings& settings = options.config.settings;
    EXPECT_EQ(options.error, "");
    // One comparison covers both roots: "/" and "s" joined give "/s", so each is kept as it was
    // given.
    EXPECT_EQ(options.config.disc_root + options.config.flash_root, "/s");
    EXPECT_FALSE(options.save_folder_per_disc);
    EXPECT_TRUE(settings.tv == console::TvStandard::Pal60 && settings.language == SC_LANG_DUTCH &&
                settings.widescreen && settings.progressive);
}

TEST(Options, EachDiscGetsASaveFolderOfItsOwnUnderOneSafeName)
{
    const TemporaryFolder folder;
    const std::string disc = (folder.GetPath() / "disc").string();
    // Bytes that could cause trouble become a percent sign and two hex digits. The percent sign is
    // escaped as well, which keeps "a/b" (a%2Fb) apart from a disc really named "a%2Fb" (a%252Fb).
    // A dot or space is escaped only in front, so ".." becomes "%2E.". A letter outside ASCII
    // takes one escape for each UTF-8 byte. Since "+" and "~" are escaped, no named disc can take
    // the "+disc~" form of a nameless one.
    const std::pair<const char*, const char*> named[] = {
        {"Skyroll", "Skyroll"},
        {"My game-2_b.c", "My game-2_b.c"},
        {"..", "%2E."},
        {".hidden", "%2Ehidden"},
        {" spaced", "%20spaced"},
        {"a/b", "a%2Fb"},
        {"a%2Fb", "a%252Fb"},
        {"tab\there\n", "tab%09here%0A"},
        {"\u00DCber", "%C3%9Cber"},
        {"+disc~1", "%2Bdisc%7E1"},
        // The folders of the old shared save are no game's.
        {"home", "%68ome"},
        {"tmp", "%74mp"},
        {"%68ome", "%2568ome"},
        {"Home", "Home"},
        {"homes", "homes"},
        {"tmp.", "tmp."},
    };
    for (const auto& [name, expected] : named) {
        EXPECT_EQ(NameSaveFolder(name, disc), expected);
        // A disc with a name keeps its save folder when it is moved.
        EXPECT_EQ(NameSaveFolder(name, "/elsewhere"), expected);
    }

    // Long names are cut and told apart by the rest; a disc without a name is told by its folder.
    const std::string long_name(200, 'x');
    // The 200 slashes would take 600 characters once escaped, so the limit has to hold for the
    // escaped name.
    const std::string cases[] = {NameSaveFolder(long_name, disc),
                                 NameSaveFolder(long_name + "y", disc),
                                 NameSaveFolder(long_name + "z", disc),
                                 NameSaveFolder(std::string(200, '/'), disc),
                                 NameSaveFolder("", disc),
                                 NameSaveFolder("", disc + "2"),
                                 NameSaveFolder("", "/")};
    for (const std::string& name : cases) {
        EXPECT_LE(name.size(), 64u) << name;
        EXPECT_FALSE(name.empty() || name.starts_with('.') || name.find('/') != std::string::npos) << name;
    }
    // A set drops duplicates, so equal sizes mean that all the names differ.
    EXPECT_EQ(std::set<std::string>(std::begin(cases), std::end(cases)).size(), std::size(cases));
    EXPECT_TRUE(cases[4].starts_with("+disc~")) << cases[4];
    // A detour through "." leads to the same folder and must give the same name.
    EXPECT_EQ(NameSaveFolder("", (folder.GetPath() / "." / "disc").string()), cases[4]);
}

TEST(Options, BadUsageExitsWithTwoAndNamesTheFault)
{
    const TemporaryFolder folder;
    WriteHostFile(folder.GetPath() / "events", "1 reset\n2 jump\n");
    // The length is given because a view made from the bare literal would end at the NUL, after 20
    // of the 26 bytes.
    WriteHostFile(folder.GetPath() / "named", std::string_view("1 reset\n2 record rec\0.wav\n", 26));
    // Relative names are found because the program runs in the temporary folder, which is also the
    // disc ".". An option in the place of a value counts as a missing value. `/dev/zero` has no
    // end, so the limit must stop the reading itself.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{".", "--fast"}, "unknown option --fast"},
        {{".", "--tv", "secam"}, "--tv takes ntsc, pal, pal60, mpal, not 'secam'"},
        {{".", "--language"}, "--language needs a value"},
        {{".", "--save-dir", ""}, "--save-dir needs a value"},
        {{".", "--save-dir", "--headless"}, "--save-dir needs a value"},
        {{".", "--events", "--log"}, "--events needs a value"},
        {{".", ".."}, "more than one disc: .."},
        {{"events"}, "'events' is no folder"},
        {{".", "--events", "."}, "--events: cannot read .: Is a directory"},
        {{".", "--headless", "--save-dir", "events"}, "--save-dir: events is no folder"},
        {{".", "--headless", "--save-dir", "events/saves"}, "--save-dir: events/saves: Not a directory"},
        {{".", "--events", "/dev/zero"}, "--events: /dev/zero is longer than 16 MiB"},
        {{".", "--events", "events"}, "events:2: expected an event, not 'jump'"},
        {{".", "--events", "named"}, "named:2: a line cannot hold a NUL byte"},
    };
    // The pair is copied, not referenced, as the program's path is inserted in front of the
    // arguments.
    for (auto [command, complaint] : cases) {
        command.insert(command.begin(), GetProgramPath());
        Process program(command, {}, folder.GetPath());
        EXPECT_EQ(program.Wait(), 2);
        EXPECT_THAT(program.GetErrors(), HasSubstr(complaint));
    }
}

} // namespace
