// The checked opener of the files the program writes: a file is replaced all at once through a
// copy beside it; a link at the name or at any folder after the root, "..", or a path outside
// the root is refused and the link's target stays untouched; the root itself may be reached
// through a link or "/./"; a full disk leaves the old file; the copies of a killed run go.
#include "platform/file_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "testsupport/file_size_limit.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary, so line ends compare byte for byte. A file that can't be opened gives an empty
// string, and since the texts expected here are non-empty, a vanished file fails the comparison as
// well.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a fresh tree: root_ is the folder that writes are confined to, and "outside" is
// its sibling, holding a file that a followed link or a ".." would damage.
class FileWriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("qel_file_write_" + std::to_string(::getpid()));
        // The process id keeps simultaneous runs apart, but ids come round again, so a tree left
        // by a killed run is cleared before the folders are made.
        fs::remove_all(base_);
        root_ = base_ / "user";
        fs::create_directories(root_ / "logs");
        fs::create_directories(base_ / "outside");
        std::ofstream(base_ / "outside" / "victim", std::ios::binary) << "victim";
    }
    // remove_all deletes symbolic links themselves and doesn't descend through them, so the links
    // the tests plant are harmless here.
    void TearDown() override { fs::remove_all(base_); }

    // The names in a folder, the opener's copies included.
    static std::set<std::string> names_in(const fs::path& folder) {
        // A set, because directory_iterator yields names in no fixed order. It doesn't descend
        // into subfolders, so callers name the exact folder to look at.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    fs::path base_;
    fs::path root_;
};

TEST_F(FileWriteTest, AFileIsReplacedThroughACopyBesideIt) {
    const fs::path file = root_ / "logs" / "a.log";
    ASSERT_EQ(platform_write_whole(root_, file, "first"), FileWrite::OK);
    // Sets a known mode, independent of the umask, for the check after the commit to compare with.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    WriteFile out;
    ASSERT_EQ(platform_write_open(root_, file, &out), FileWrite::OK);
    ASSERT_TRUE(platform_write_bytes(&out, "second", 6));
    // Until the commit the old file is as it was, and the copy lies beside it.
    EXPECT_EQ(read(file), "first");
    EXPECT_TRUE(platform_is_temporary_name(out.copy_name)) << out.copy_name;
    // The copy must lie in the file's own folder, since a rename replaces a file in one step only
    // within one file system.
    EXPECT_EQ(names_in(root_ / "logs"), (std::set<std::string>{"a.log", out.copy_name}));
    ASSERT_EQ(platform_write_commit(&out), FileWrite::OK);
    // The commit closes the record, which lets the same variable be opened again further down.
    EXPECT_FALSE(out.is_open());
    EXPECT_EQ(read(file), "second");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "a replaced file keeps its mode";
    EXPECT_EQ(names_in(root_ / "logs"), std::set<std::string>{"a.log"});

    // A discarded copy, and a record that goes away open, leave the file and no copy.
    ASSERT_EQ(platform_write_open(root_, file, &out), FileWrite::OK);
    ASSERT_TRUE(platform_write_bytes(&out, "third", 5));
    platform_write_discard(&out);
    {
        // Goes out of scope with neither commit nor discard, so its destructor has to remove the
        // copy. The folder listing below covers this case and the explicit discard together.
        WriteFile dropped;
        ASSERT_EQ(platform_write_open(root_, file, &dropped), FileWrite::OK);
    }
    EXPECT_EQ(read(file), "second");
    EXPECT_EQ(names_in(root_ / "logs"), std::set<std::string>{"a.log"});
}

TEST_F(FileWriteTest, ACopyCanStartAsTheOldFileOrGoOnlyWhereNoFileIs) {
    const fs::path file = root_ / "result.txt";
    WriteOptions append;
    append.start = WriteStart::OLD_CONTENTS;
    // The file doesn't exist yet: starting from the old contents then means starting empty, not
    // failing. The second write starts from "one\n" and adds "two\n".
    ASSERT_EQ(platform_write_whole(root_, file, "one\n", append), FileWrite::OK);
    ASSERT_EQ(platform_write_whole(root_, file, "two\n", append), FileWrite::OK);
    EXPECT_EQ(read(file), "one\ntwo\n");
    // Through a stream, read back before the commit.
    WriteFile out;
    ASSERT_EQ(platform_write_open(root_, file, &out, append), FileWrite::OK);
    std::FILE* stream = platform_write_stream(&out);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::fputs("three\n", stream), 1);
    // C requires a flush or a repositioning between writing and reading on one stream. Rewinding
    // does both and moves to the start, so the next line read is the old "one\n", not the text
    // just added.
    std::rewind(stream);
    char line[8] = {};
    ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "one\n");
    // The stream now stands just after the first line, yet the commit must keep the whole copy: 4
    // + 4 + 6 = 14 bytes. The test doesn't flush or close the stream itself.
    ASSERT_EQ(platform_write_commit(&out), FileWrite::OK);
    EXPECT_EQ(read(file), "one\ntwo\nthree\n");

    WriteOptions new_only;
    new_only.place = WritePlace::NEW_ONLY;
    EXPECT_EQ(platform_write_whole(root_, file, "kept?", new_only), FileWrite::EXISTS);
    EXPECT_EQ(read(file), "one\ntwo\nthree\n");
    EXPECT_EQ(platform_write_whole(root_, root_ / "new.txt", "new", new_only), FileWrite::OK);
    EXPECT_EQ(read(root_ / "new.txt"), "new");
}

TEST_F(FileWriteTest, ALinkAtTheNameOrOnTheWayIsRefusedAndItsTargetUntouched) {
    const fs::path outside = base_ / "outside";
    fs::create_symlink(outside / "victim", root_ / "logs" / "t.txt");
    // The target doesn't exist, so a writer that followed this link would create "missing" in the
    // outside folder; the listing of that folder after the loop would show it.
    fs::create_symlink(outside / "missing", root_ / "logs" / "dangling.txt");
    fs::create_directory_symlink(outside, root_ / "linked");
    fs::create_directory_symlink(root_ / "logs", root_ / "inner_link");
    fs::create_directories(root_ / "logs" / "folder.txt");
    std::ofstream(root_ / "plain", std::ios::binary) << "plain";
    struct Case {
        const char* what;
        fs::path file;
        FileWrite result;
    };
    // REFUSED covers a path that breaks a rule, even where the link leads back inside the root;
    // FAILED covers a path that merely lacks a folder. "Up and out" climbs from logs to user to
    // base_ and so names the outside victim without any link.
    const Case cases[] = {
        {"a link at the name", root_ / "logs" / "t.txt", FileWrite::REFUSED},
        {"a dangling link at the name", root_ / "logs" / "dangling.txt", FileWrite::REFUSED},
        {"a link to a folder outside", root_ / "linked" / "victim", FileWrite::REFUSED},
        {"a new file below a link", root_ / "linked" / "new.txt", FileWrite::REFUSED},
        {"a link that stays inside", root_ / "inner_link" / "x.txt", FileWrite::REFUSED},
        {"a folder at the name", root_ / "logs" / "folder.txt", FileWrite::REFUSED},
        {"a file on the way", root_ / "plain" / "x.txt", FileWrite::REFUSED},
        {"up and out", root_ / "logs" / ".." / ".." / "outside" / "victim", FileWrite::REFUSED},
        {"outside the root", outside / "victim", FileWrite::REFUSED},
        {"the root itself", root_, FileWrite::REFUSED},
        {"a missing folder", root_ / "none" / "x.txt", FileWrite::FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteOptions make;
        make.make_folders = true;
        // Making folders must not loosen a refusal, so each refused path is tried with and without
        // it, through both the opener and the whole-file call.
        for (const WriteOptions& options : {WriteOptions{}, make}) {
            // With folder making on, this path would simply succeed, so it's tried only without.
            // The check after the loop that "none" doesn't exist relies on this skip.
            if (c.result == FileWrite::FAILED && options.make_folders) continue;
            WriteFile out;
            EXPECT_EQ(platform_write_open(root_, c.file, &out, options), c.result);
            EXPECT_FALSE(out.is_open());
            EXPECT_EQ(platform_write_whole(root_, c.file, "written", options), c.result);
        }
    }
    EXPECT_EQ(read(outside / "victim"), "victim");
    EXPECT_EQ(names_in(outside), std::set<std::string>{"victim"});
    // is_symlink looks at the link itself, while exists would follow it and answer false for a
    // dangling one. A rename over the name would have left a regular file here.
    EXPECT_TRUE(fs::is_symlink(root_ / "logs" / "dangling.txt"));
    // Just the three planted entries: none of the refused attempts may leave a copy behind.
    EXPECT_EQ(names_in(root_ / "logs"),
              (std::set<std::string>{"t.txt", "dangling.txt", "folder.txt"}));
    EXPECT_FALSE(fs::exists(root_ / "none"));
    // A root that is not there refuses nothing: it fails.
    EXPECT_EQ(platform_write_whole(base_ / "no_user", base_ / "no_user" / "x.txt", "x"),
              FileWrite::FAILED);
}

TEST_F(FileWriteTest, TheRootMayBeReachedThroughALinkOrADot) {
    const fs::path link = base_ / "link_to_user";
    fs::create_directory_symlink(root_, link);
    const fs::path spellings[] = {
        link / "logs" / "a.txt",
        base_ / "." / "user" / "logs" / "b.txt",
        root_ / "." / "logs" / "c.txt",
    };
    // Root and file are spelled differently in several of these pairs, so comparing path text by
    // prefix would wrongly reject them; both must be resolved to the same folder first.
    for (const fs::path& file : spellings) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(platform_path_in(root_, file));
        EXPECT_TRUE(platform_path_in(link, file));
        EXPECT_EQ(platform_write_whole(root_, file, "in"), FileWrite::OK);
        EXPECT_EQ(platform_write_whole(link, file, "in"), FileWrite::OK);
    }
    EXPECT_EQ(names_in(root_ / "logs"), (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_FALSE(platform_path_in(root_ / "logs", root_ / "other.txt"));
    // An empty root contains nothing; it must not count as a prefix of every path.
    EXPECT_FALSE(platform_path_in(fs::path(), root_ / "other.txt"));

    // Missing folders are made, but never through a link.
    WriteOptions make;
    make.make_folders = true;
    EXPECT_EQ(platform_write_whole(link, link / "new" / "deeper" / "d.txt", "d", make),
              FileWrite::OK);
    // Read through the real root, which shows that both missing levels were made in the folder the
    // link leads to.
    EXPECT_EQ(read(root_ / "new" / "deeper" / "d.txt"), "d");
}

TEST_F(FileWriteTest, AFullDiskLeavesTheOldFile) {
    const fs::path file = root_ / "logs" / "big.log";
    ASSERT_EQ(platform_write_whole(root_, file, "old contents"), FileWrite::OK);
    // Four times the 1024 given to FileSizeLimit below, so the new text can't fit. The old
    // contents are written before the limit applies.
    const std::string big(4096, 'x');
    {
        const FileSizeLimit full(1024);
        ASSERT_TRUE(full.ok());
        EXPECT_EQ(platform_write_whole(root_, file, big), FileWrite::NO_SPACE);
        WriteFile out;
        // Opening still succeeds, because the copy starts empty under the default options; only
        // the bytes written to it meet the limit.
        ASSERT_EQ(platform_write_open(root_, file, &out), FileWrite::OK);
        ASSERT_NE(platform_write_stream(&out), nullptr);
        // A stream buffers: the failure may show only at the commit.
        (void)platform_write_bytes(&out, big.data(), big.size());
        // Whether the write above already failed or only filled the buffer, the commit must report
        // the lack of space and must not rename a shortened copy over the old file.
        EXPECT_EQ(platform_write_commit(&out), FileWrite::NO_SPACE);
    }
    EXPECT_EQ(read(file), "old contents");
    EXPECT_EQ(names_in(root_ / "logs"), std::set<std::string>{"big.log"});
}

TEST_F(FileWriteTest, TheCopiesOfAKilledRunAreRemovedAndNothingElse) {
    fs::create_directories(root_ / "deep" / "er");
    // The first two fit the pattern ".qel-", six characters, ".tmp". The next two miss it
    // narrowly, by five characters and by the absent leading dot. The last one fits but lies
    // outside the root.
    for (const fs::path& f : {root_ / ".qel-Ab12Cd.tmp", root_ / "deep" / "er" / ".qel-ZZZZZZ.tmp",
                              root_ / ".qel-short.tmp", root_ / "qel-Ab12Cd.tmp",
                              base_ / "outside" / ".qel-Out001.tmp"}) {
        std::ofstream(f) << "x";
    }
    fs::create_directory_symlink(base_ / "outside", root_ / "out");
    fs::path made;
    // Makes a real copy name through the module itself, so the cleanup is tested against what the
    // opener produces and not just against names typed here. The caller owns the descriptor;
    // closing it leaves the file on disk.
    const int fd = platform_temporary_in(root_ / "logs", &made);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(platform_is_temporary_name(made.filename().string()));
    // Two planted names that fit plus the one just made. The link "out" must stay too, as the
    // listing below shows.
    EXPECT_EQ(platform_remove_stale_temporaries(root_), 3);
    EXPECT_EQ(names_in(root_),
              (std::set<std::string>{".qel-short.tmp", "qel-Ab12Cd.tmp", "deep", "logs", "out"}));
    EXPECT_TRUE(fs::exists(base_ / "outside" / ".qel-Out001.tmp")) << "a link was followed";
}

}  // namespace
