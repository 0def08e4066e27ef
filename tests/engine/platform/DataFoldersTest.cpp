/*
 * Checks how names are joined to a folder, which folders are chosen for user data and content, and
 * how files are written and read whole. The tests work on the real file system inside a temporary
 * folder that SetUp creates and TearDown removes. ScopedEnv changes the environment for one block
 * and restores it, so the folder choice does not depend on the machine. writeWhole reports success
 * as an empty string, while join and readWhole report failure as an empty optional.
 */
#include "engine/platform/DataFolders.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace {

namespace fs = std::filesystem;
using eng::DataFolders;

class DataFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("woolvale-folders-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::vector<std::string> listing(const fs::path& dir) const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path folder;
};

// Sets an environment variable for one scope.
struct ScopedEnv {
    std::string name;
    // Empty means the variable was not set, which differs from being set to an empty string.
    std::optional<std::string> old;
    ScopedEnv(std::string n, const char* value) : name(std::move(n)) {
        // Copied before the change, because setenv or unsetenv may invalidate the pointer getenv
        // returned.
        if (const char* o = std::getenv(name.c_str())) old = o;
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
    ~ScopedEnv() {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST_F(DataFoldersTest, JoiningAcceptsOrdinaryRelativeNamesOnly) {
    struct Case {
        // A std::string carries its length, so the name with a zero byte reaches join whole: 3 + 1
        // + 4 = 8 bytes.
        std::string name;
        std::optional<std::string> joined; // relative to the folder
    } cases[] = {
        {"MoreAps/previousUpdate.txt", "MoreAps/previousUpdate.txt"},
        {"MoreAps/img-1.png", "MoreAps/img-1.png"},
        {"MoreAps/./img0.png", "MoreAps/img0.png"},
        {"a//b/", "a/b"},
        {"..hidden", "..hidden"},
        {"", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"..", std::nullopt},
        {"../outside", std::nullopt},
        {"MoreAps/../../outside", std::nullopt},
        {"MoreAps/..", std::nullopt},
        {"a\\..\\b", std::nullopt},
        {std::string("img\0.png", 8), std::nullopt},
        {".", std::nullopt},
        {"./", std::nullopt},
    };
    // Accepted names come back normalised, as a//b/ becomes a/b. A name that resolves to the
    // folder itself is refused, as is a backslash form of "..", but "..hidden" passes because ".."
    // is not a whole component there.
    for (auto& c : cases) {
        auto got = DataFolders::join(folder, c.name);
        if (c.joined)
            EXPECT_EQ(got, folder / *c.joined) << c.name;
        else
            EXPECT_EQ(got, std::nullopt) << c.name;
    }
}

TEST_F(DataFoldersTest, ThePersistentFolderIsPerUserUnlessSet) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/of/user");
        EXPECT_EQ(DataFolders::defaultPersistent(), fs::path("/data/of/user/woolvale"));
    }
    {
        // A relative XDG_DATA_HOME counts as unset, so the choice falls back to HOME.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/shepherd");
        EXPECT_EQ(DataFolders::defaultPersistent(), fs::path("/home/shepherd/.local/share/woolvale"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/shepherd");
        DataFolders f;
        EXPECT_EQ(f.persistent(), fs::path("/home/shepherd/.local/share/woolvale"));
        // A relative folder is resolved against the current directory and normalised: saves/..
        // cancels out and leaves data.
        f.setPersistent("saves/../data");
        EXPECT_EQ(f.persistent(), fs::current_path() / "data");
        EXPECT_EQ(f.persistentFile("MoreAps/img0.png"), fs::current_path() / "data/MoreAps/img0.png");
        EXPECT_EQ(f.persistentFile("../escape"), std::nullopt);
    }
}

TEST_F(DataFoldersTest, TheApplicationFolderIsTheContentRootsAssets) {
    eng::Engine engine(folder);
    EXPECT_EQ(DataFolders::of(engine).application(), folder / "assets");
    // The addresses are compared because repeated calls must give the same object, or a folder set
    // through one would be lost to the next.
    EXPECT_EQ(&DataFolders::of(engine), &DataFolders::of(engine));
}

TEST_F(DataFoldersTest, AWholeWriteReplacesTheFileAtOnceAndLeavesNoTemporaryFile) {
    fs::path file = folder / "MoreAps" / "img0.png";
    ASSERT_EQ(DataFolders::writeWhole(file, "old picture"), "");
    // A reader that opened the old file keeps reading all of it: the new file is renamed over it,
    // never written into it.
    int reader = open(file.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    // The explicit length 11 (3 + 1 + 7) keeps the text after the zero byte, which a plain C
    // string would cut off.
    ASSERT_EQ(DataFolders::writeWhole(file, std::string("new\0picture", 11)), "");
    char buffer[64] = {};
    ssize_t n = read(reader, buffer, sizeof buffer);
    close(reader);
    // read returns -1 on failure; the max turns that into an empty string instead of a huge size.
    EXPECT_EQ(std::string(buffer, size_t(std::max<ssize_t>(n, 0))), "old picture");
    EXPECT_EQ(DataFolders::readWhole(file), std::string("new\0picture", 11));
    EXPECT_EQ(listing(folder / "MoreAps"), std::vector<std::string>{"img0.png"});
}

TEST_F(DataFoldersTest, AFailedWriteKeepsWhatWasThere) {
    // A folder in the way of the file: the rename fails after the temporary file was written.
    fs::create_directories(folder / "taken" / "inside");
    // The target is a folder with something in it, which a file cannot be renamed over.
    EXPECT_NE(DataFolders::writeWhole(folder / "taken", "bytes"), "");
    EXPECT_TRUE(fs::is_directory(folder / "taken" / "inside"));
    EXPECT_EQ(listing(folder), std::vector<std::string>{"taken"});
    // A file in the way of a folder.
    ASSERT_EQ(DataFolders::writeWhole(folder / "plain", "kept"), "");
    // The parent is a regular file, so no folder can be made there, and its content must survive
    // the attempt.
    EXPECT_NE(DataFolders::writeWhole(folder / "plain" / "child.txt", "bytes"), "");
    EXPECT_EQ(DataFolders::readWhole(folder / "plain"), "kept");
}

TEST_F(DataFoldersTest, ReadingGivesWholeRegularFilesWithinTheLimit) {
    ASSERT_EQ(DataFolders::writeWhole(folder / "ten.txt", "0123456789"), "");
    EXPECT_EQ(DataFolders::readWhole(folder / "ten.txt", 10), "0123456789");
    // The limit is inclusive, and a file one byte over it is refused whole, not cut short.
    EXPECT_EQ(DataFolders::readWhole(folder / "ten.txt", 9), std::nullopt);
    EXPECT_EQ(DataFolders::readWhole(folder / "none.txt"), std::nullopt);
    EXPECT_EQ(DataFolders::readWhole(folder), std::nullopt);
    ASSERT_EQ(DataFolders::writeWhole(folder / "empty.txt", ""), "");
    // An empty file gives an empty string, distinct from the empty optional of a missing file.
    EXPECT_EQ(DataFolders::readWhole(folder / "empty.txt"), "");
}

} // namespace
