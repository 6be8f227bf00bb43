#include "pack/pack.h"

#include "foundation/core/scope.h"
#include "foundation/io/archive_fs.h"
#include "support/platform/console_test.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>
#include <map>

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Optional;

namespace {

using Files = std::map<std::string, std::string>;

const Files game = {
    {"main.nut", std::string(5000, 'x')},
    {"empty", ""},
    {"music/thème one.ogg", "OggS" + std::string(100, '\0')},
    {"scenes/a/b <1>.nms", "<NML=1.0>"},
};

Files ReadFolder(const fs::path& folder)
{
    Files files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files[entry.path().filename()] = entry.is_directory() ? "folder" : ReadHostFile(entry.path());
    return files;
}

class Pack : public ConsoleTest {
protected:
    Pack()
    {
        for (const auto& [name, content] : game)
            WriteHostFile(source / name, content);
    }

    const fs::path source = ScratchPath("game");
};

TEST_F(Pack, DiscServesEveryFileByIndexAndByScan)
{
    ASSERT_EQ(PackDisc(source / "", DiscPath()), std::nullopt);
    EXPECT_EQ(ReadFolder(DiscPath()).size(), 2u);
    EXPECT_LT(ReadDiscFile("kestrova.nac").size(), 500u);
    EXPECT_THAT(ReadDiscFile("kestrova.nac"), HasSubstr(game.at("music/thème one.ogg")));

    for (const char* index : {"kestrova.idx", static_cast<const char*>(nullptr)}) {
        nIOArchiveFS archive;
        ASSERT_TRUE(archive.Connect("kestrova.nac", index));
        const ntScopedValue<nIOBaseFS*> mount(nStream::default_fs, &archive);
        for (const auto& [name, content] : game) {
            EXPECT_TRUE(nStream::TestFileExists(name.c_str())) << name;
            EXPECT_EQ(nStream::FileLoad(name.c_str()).Text(), content) << name;
        }
    }
}

TEST_F(Pack, BytesDoNotDependOnTheOrderOfCreation)
{
    for (auto file = game.rbegin(); file != game.rend(); ++file)
        WriteHostFile(ScratchPath("twin") / file->first, file->second);
    ASSERT_EQ(PackDisc(source, DiscPath()), std::nullopt);
    ASSERT_EQ(PackDisc(ScratchPath("twin"), ScratchPath("new/disc")), std::nullopt);
    EXPECT_EQ(ReadFolder(DiscPath()), ReadFolder(ScratchPath("new/disc")));

    const std::string index = ReadDiscFile("kestrova.idx");
    std::size_t position = 0;
    for (const auto& [name, content] : game)
        ASSERT_NE(position = index.find(name, position), std::string::npos) << name << " is out of order";
}

TEST_F(Pack, NamesWhatItCannotPackAndLeavesTheDiscAlone)
{
    ASSERT_EQ(PackDisc(source, DiscPath()), std::nullopt);
    const Files before = ReadFolder(DiscPath());

    EXPECT_THAT(PackDisc(ScratchPath("missing"), DiscPath()), Optional(HasSubstr("missing")));
    EXPECT_THAT(PackDisc(source, source / "disc"), Optional(HasSubstr("inside")));
    const std::string long_part(200, 'n');
    for (const std::string& name :
         {std::string("a\"b"), std::string("a\\"), long_part + "/" + long_part + "/" + long_part}) {
        WriteHostFile(source / name, "x");
        EXPECT_THAT(PackDisc(source, DiscPath()), Optional(HasSubstr(name)));
        fs::remove(source / name);
    }
    fs::create_symlink("nowhere", source / "link");
    EXPECT_THAT(PackDisc(source, DiscPath()), Optional(HasSubstr("link")));
    EXPECT_EQ(ReadFolder(DiscPath()), before);
}

TEST_F(Pack, FullMediumLeavesNothingHalfWritten)
{
    ASSERT_EQ(PackDisc(source, DiscPath()), std::nullopt);
    const Files before = ReadFolder(DiscPath());
    WriteHostFile(source / "large.ogg", std::string(100'000, 'o'));

    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const rlimit small{50'000, unlimited.rlim_max};
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const auto over_old_disc = PackDisc(source, DiscPath());
    const auto as_new_disc = PackDisc(source, ScratchPath("new/disc/"));
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, handler);

    EXPECT_THAT(over_old_disc, Optional(HasSubstr("large.ogg")));
    EXPECT_EQ(ReadFolder(DiscPath()), before);
    EXPECT_TRUE(as_new_disc);
    EXPECT_FALSE(fs::exists(ScratchPath("new")));
}

} // namespace
