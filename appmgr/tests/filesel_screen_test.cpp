// The file selection screens through the headless calculator over a prepared storage memory:
// the list with short names and sizes, folders and the depth limit, a folder of 250 files,
// the name, search, folder, rename and delete screens, and loading a memory file. A stand-in
// application opens the browser with the arguments of each case and keeps its list and result.
// Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appmgr/app_entries.h"
#include "base/system_state.h"
#include "storage/files/fls_path.h"
#include "sysui/filesel/filesel.h"
#include "sysui/filesel/filesel_ops.h"
#include "sysui/filesel/filesel_path.h"
#include "sysui/key_wait.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace fs = std::filesystem;

// The built-in background pictures of the file lists, as the build wrote them (zlib streams of
// 384 x 168 RGB565 pixels, high byte first).
extern const uint8_t background_notebook_files[];
extern const uint32_t background_notebook_files_size;
extern const uint8_t background_picture_files[];
extern const uint32_t background_picture_files_size;
extern const uint8_t background_python_files[];
extern const uint32_t background_python_files_size;
extern const uint8_t background_search[];
extern const uint32_t background_search_size;
extern const uint8_t background_file_name[];
extern const uint32_t background_file_name_size;

namespace {

// What the stand-in application browses with and what it got back.
struct BrowseCase {
    int type = FILE_TYPE_STORAGE;
    int mode = BROWSE_CHOOSE;
    int stay = 0;
    std::string start;  // "" the root, else "\\fls0\A"
    int result = 0;
    int runs = 0;
    std::string path;
    BrowseList list{};
    int full_colour_after = -1;  // the full-colour flag at the stand-in's first wait after
};
BrowseCase browse_case;

std::string narrow(const FlsChar* path) {
    char text[FLS_PATH_BUFFER];
    filesel_wpath_narrow(text, path, sizeof text);
    return text;
}

// Browses once per start; afterwards waits for EXIT to return to the main menu.
void browsing_application(int, uint16_t) {
    FlsChar path[FLS_PATH_BUFFER] = {};
    filesel_wpath_set(path, browse_case.start.c_str());
    char name[13] = "DEFAULT";
    memmgr_list_clear(&browse_case.list, BROWSE_KIND_FILES);
    browse_case.result = filesel_browse(name, nullptr, path, browse_case.type, browse_case.mode,
                                        browse_case.stay, &browse_case.list, 1);
    browse_case.path = narrow(path);
    ++browse_case.runs;
    key_apply_display_mode_request();  // what the next key wait puts in force
    browse_case.full_colour_after = status_full_colour_mode;
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) == 0 && code == KEY_CTRL_EXIT) return;
    }
}

// The folder the copying stand-in copies into main memory, and what the copy answered.
struct CopyCase {
    std::string folder;  // "\\fls0\A"
    int32_t result = 1;
    int runs = 0;
};
CopyCase copy_case;

// Copies the folder's tree once per start (as a folder chosen one level down), then waits for
// EXIT.
void copying_application(int, uint16_t) {
    FlsChar path[FLS_PATH_BUFFER] = {};
    filesel_wpath_set(path, copy_case.folder.c_str());
    copy_case.result = filesel_copy_tree(path, 1, 1);
    ++copy_case.runs;
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) == 0 && code == KEY_CTRL_EXIT) return;
    }
}

class FileScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        user = fs::temp_directory_path() / ("qel_filesel_" + std::to_string(::getpid()));
        fs::remove_all(user);
        flash = user / "FLASH_Folder";
        fs::create_directories(flash);
        browse_case = BrowseCase{};
        app_entry_override("@RUNMAT", browsing_application);
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (calc->running())
            calc->save_png(test_output_path(std::string("filesel_") + info->name() + ".png"));
        calc.reset();
        app_entry_override("@RUNMAT", nullptr);
        fs::remove_all(user);
    }
    void file(const fs::path& relative, size_t size) {
        fs::create_directories((flash / relative).parent_path());
        std::ofstream out(flash / relative, std::ios::binary);
        const std::string bytes(size, 'x');
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Starts the calculator and the browser (the stand-in is the first application).
    void open() {
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("EXE"));
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("filesel_" + name + ".png"));
    }
    const FileListEntry& entry(int i) { return filesel_entries(&browse_case.list)[i]; }
    std::string size_text(int i) {
        char text[6];
        memmgr_file_size_text(entry(i).word, text);
        return text;
    }
    bool popup_open() const { return popup_stack.level >= 0; }

    fs::path user, flash;
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(FileScreens, ListShowsShortNamesAndSizes) {
    file("PROGRAMMING1.txt", 50000);
    file("PROGRAMMING2.txt", 9999);
    file("BIG.csv", 1000000);
    file("DOCS/inner.txt", 10);
    file("@MainMem/SHOWN.jm3", 10);  // the mirror folder is not listed at the root
    open();
    png("storage_root");
    // The scroll bar stands beside the title and the six rows: x 378 to 383, content rows 0 to
    // 167 (screen 24 to 191), its frame black at both ends.
    for (const int32_t x : {378, 383}) {
        EXPECT_EQ(calc->pixel(x, 24), 0x0000) << "the top of the bar beside the title, x " << x;
        EXPECT_EQ(calc->pixel(x, 191), 0x0000) << "the bottom above the function keys, x " << x;
    }
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(browse_case.result, KEY_CTRL_EXIT);
    ASSERT_EQ(browse_case.list.count, 4);
    EXPECT_STREQ(entry(0).short_name, "DOCS");
    EXPECT_STREQ(entry(1).short_name, "BIG.csv");
    EXPECT_EQ(size_text(1), " 976K");  // 1,000,000 / 1,024
    EXPECT_STREQ(entry(2).short_name, "PROGRA~1.txt");
    EXPECT_EQ(size_text(2), "  48K");
    EXPECT_STREQ(entry(3).short_name, "PROGRA~2.txt");
    EXPECT_EQ(size_text(3), " 9999");
}

// The browser runs in the full-colour screen style (its icons are colour pictures), also over a
// list of CSV files drawn on white; the calling application's plain style comes back when the
// browser returns.
TEST_F(FileScreens, TheBrowserRunsInTheFullColourStyle) {
    file("NOTE.csv", 5);
    browse_case.type = FILE_TYPE_CSV;
    open();
    EXPECT_EQ(status_full_colour_mode, 1);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(browse_case.result, KEY_CTRL_EXIT);
    EXPECT_EQ(browse_case.full_colour_after, 0) << "the caller's plain style";
}

// The notebook's work file is the system's own: the storage memory list does not show it.
TEST_F(FileScreens, TheNotebookWorkFileIsNotListed) {
    file("FOLVWORK.tmp", 100);
    file("NOTE.txt", 5);
    open();
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_EQ(browse_case.list.count, 1);
    EXPECT_STREQ(entry(0).short_name, "NOTE.txt");
}

TEST_F(FileScreens, ChoosingAFileAnswersItsPath) {
    file("A/B/NOTE.txt", 5);
    browse_case.type = FILE_TYPE_TEXT;
    open();
    ASSERT_TRUE(calc->type("EXE"));  // into A
    ASSERT_TRUE(calc->type("EXE"));  // into B
    png("inside_b");
    ASSERT_TRUE(calc->type("F1"));  // open the file
    EXPECT_EQ(browse_case.result, FILESEL_CMD_OPEN);
    EXPECT_EQ(browse_case.path, "\\\\fls0\\A\\B\\NOTE.txt");
}

// EXE on a file chooses it, except in the storage and transmit browsers, where files are only
// selected, copied or deleted (EXE opens folders only).
TEST_F(FileScreens, ExeOnAFileChoosesItOutsideTheStorageBrowsers) {
    struct Case {
        int type;
        bool chooses;
    } cases[] = {{FILE_TYPE_STORAGE, false}, {FILE_TYPE_TRANSMIT, false}, {FILE_TYPE_TEXT, true}};
    file("NOTE.txt", 5);
    ASSERT_TRUE(calc->start());
    int runs = 0;
    for (const Case& c : cases) {
        browse_case.type = c.type;
        ASSERT_TRUE(calc->type("EXE"));  // the browsing application from the main menu
        ASSERT_TRUE(calc->type("EXE"));  // on the file
        png("exe_type_" + std::to_string(c.type));
        if (c.chooses) {
            EXPECT_EQ(browse_case.runs, runs + 1) << c.type;
            EXPECT_EQ(browse_case.result, KEY_CTRL_EXE);
            EXPECT_EQ(browse_case.path, "\\\\fls0\\NOTE.txt");
        } else {
            EXPECT_EQ(browse_case.runs, runs) << c.type << ": still browsing";
            ASSERT_TRUE(calc->type("EXIT"));
            EXPECT_EQ(browse_case.result, KEY_CTRL_EXIT);
        }
        runs = browse_case.runs;
        ASSERT_TRUE(calc->type("EXIT"));  // back to the main menu
    }
}

TEST_F(FileScreens, ThreeLevelsDeepAndNoFurther) {
    file("A/B/C/D/x.txt", 1);
    open();
    ASSERT_TRUE(calc->type("EXE EXE EXE"));
    EXPECT_FALSE(popup_open());
    ASSERT_TRUE(calc->type("EXE"));
    png("too_deep");
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(popup_open());
    // EXIT climbs back one folder at a time; QUIT goes to the start folder.
    ASSERT_TRUE(calc->type("EXIT SHIFT EXIT"));
    EXPECT_EQ(browse_case.runs, 0);
    ASSERT_TRUE(calc->type("SHIFT EXIT"));
    EXPECT_EQ(browse_case.result, KEY_CTRL_EXIT);
}

// Leaving a folder puts the cursor back on it in its parent's list, found by its name.
TEST_F(FileScreens, LeavingAFolderPutsTheCursorOnIt) {
    file("A/a.txt", 1);
    file("B/b.txt", 1);
    file("C/c.txt", 1);
    file("D/d.txt", 1);
    open();
    ASSERT_TRUE(calc->type("DOWN DOWN EXE"));  // into C
    png("inside_c");
    EXPECT_EQ(browse_case.list.count, 1);
    EXPECT_STREQ(entry(0).short_name, "c.txt");
    ASSERT_TRUE(calc->type("EXIT"));  // back to the root, on C
    png("back_on_c");
    ASSERT_EQ(browse_case.list.count, 4);
    EXPECT_EQ(browse_case.list.cursor, 2);
    EXPECT_STREQ(entry(browse_case.list.cursor).short_name, "C");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(browse_case.result, KEY_CTRL_EXIT);
}

TEST_F(FileScreens, AStartFolderTwoLevelsDownLeavesOneLevel) {
    file("A/B/C/D/x.txt", 1);
    browse_case.start = "\\\\fls0\\A\\B";
    open();
    ASSERT_TRUE(calc->type("EXE"));  // into C
    EXPECT_FALSE(popup_open());
    ASSERT_TRUE(calc->type("EXE"));  // D would be too deep
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(FileScreens, AFolderOf250FilesLists200) {
    for (int i = 0; i < 250; ++i) file("MANY/F" + std::to_string(1000 + i) + ".txt", 1);
    open();
    ASSERT_TRUE(calc->type("EXE"));
    png("too_many_files");
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(popup_open());
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    EXPECT_EQ(browse_case.result, KEY_CTRL_EXIT);
}

TEST_F(FileScreens, AStartFolderOf250FilesLists200WithoutThePopup) {
    for (int i = 0; i < 250; ++i) file("MANY/F" + std::to_string(1000 + i) + ".txt", 1);
    browse_case.start = "\\\\fls0\\MANY";
    open();
    EXPECT_FALSE(popup_open());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(browse_case.list.count, 200);
}

TEST_F(FileScreens, StayAtStartKeepsTheBrowserOpen) {
    browse_case.stay = 1;
    open();
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(browse_case.runs, 0);
    png("empty_folder");
    ASSERT_TRUE(calc->type("SHIFT EXIT"));
    EXPECT_EQ(browse_case.runs, 1);
    EXPECT_EQ(browse_case.result, KEY_CTRL_EXIT);
}

TEST_F(FileScreens, PythonScriptsWithTwoPointsAreNotListed) {
    file("a.b.py", 1);
    file("good.py", 1);
    browse_case.type = FILE_TYPE_PYTHON;
    open();
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_EQ(browse_case.list.count, 1);
    EXPECT_STREQ(entry(0).short_name, "good.py");
}

TEST_F(FileScreens, SaveModeOffersTheRootRow) {
    file("A/x.txt", 1);
    browse_case.mode = BROWSE_SAVE_FOLDER;
    browse_case.type = FILE_TYPE_TEXT;
    open();
    png("save_root");
    // F1 on the root row: the File Name screen with the caller's default name, taken with EXE.
    ASSERT_TRUE(calc->type("F1"));
    png("file_name");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(browse_case.result, FILESEL_CMD_SAVE);
    EXPECT_EQ(browse_case.path, "\\\\fls0\\DEFAULT");
}

// The File Name screen proposes the caller's name: the first character typed replaces it; an
// editing key keeps it for changing, and EXE alone takes it.
TEST_F(FileScreens, TheProposedFileNameGivesWayToTheFirstCharacterTyped) {
    const struct {
        const char* keys;
        const char* path;
    } cases[] = {
        {"LN SIN EXE", "\\\\fls0\\CD"},
        {"DEL LN EXE", "\\\\fls0\\DEFAULC"},
        {"EXE", "\\\\fls0\\DEFAULT"},
        {"AC LN EXE", "\\\\fls0\\C"},
    };
    file("A/x.txt", 1);
    for (const auto& c : cases) {
        browse_case = BrowseCase{};
        browse_case.mode = BROWSE_SAVE_FOLDER;
        browse_case.type = FILE_TYPE_TEXT;
        if (calc->running()) {
            // A calculator of its own for each case, the browser again its first application.
            calc.reset();
            calc = std::make_unique<HeadlessCalculator>(user);
            app_entry_override("@RUNMAT", browsing_application);
            model_region.store(MODEL_GENERAL);
        }
        open();
        ASSERT_TRUE(calc->type("F1"));  // the File Name screen of the root
        ASSERT_TRUE(calc->type(c.keys));
        png(std::string("proposal_") + c.keys);
        EXPECT_EQ(browse_case.result, FILESEL_CMD_SAVE) << c.keys;
        EXPECT_EQ(browse_case.path, c.path) << c.keys;
    }
}

// Rename starts with the entry's name: typing replaces it.
TEST_F(FileScreens, RenameTypingReplacesTheName) {
    fs::create_directories(flash / "OLD");
    open();
    ASSERT_TRUE(calc->type("F4 F2 LN XTT EXE"));
    png("rename_typed");
    EXPECT_TRUE(fs::is_directory(flash / "CA"));
    EXPECT_FALSE(fs::exists(flash / "OLD"));
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(FileScreens, NewFolderRenameAndDelete) {
    file("OLD/x.txt", 1);
    open();
    // F4 opens the folder menu; F1 there is the Folder Name screen. ALPHA lock: letters.
    ASSERT_TRUE(calc->type("F4 F1"));
    ASSERT_TRUE(calc->type("LOG LN"));  // "BC"
    png("folder_name");
    ASSERT_TRUE(calc->type("EXE"));
    png("new_folder");
    EXPECT_TRUE(fs::is_directory(flash / "BC"));
    // Rename OLD (the second row) to "CA".
    ASSERT_TRUE(calc->type("DOWN F4 F2 AC LN XTT EXE"));
    png("renamed");
    EXPECT_TRUE(fs::is_directory(flash / "CA"));
    EXPECT_FALSE(fs::exists(flash / "OLD"));
    // Select both folders and delete them after the question.
    ASSERT_TRUE(calc->type("UP F1 DOWN F1 F6"));
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_FALSE(fs::exists(flash / "BC"));
    EXPECT_FALSE(fs::exists(flash / "CA"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(browse_case.list.count, 0);
}

// The name lines are the one-line editor's: LEFT and RIGHT move the cursor within the name and
// a letter goes in where the cursor stands (insert mode here).
TEST_F(FileScreens, TheNameLineEditsAtTheCursor) {
    open();
    system_state.insert_mode = 2;
    ASSERT_TRUE(calc->type("F4 F1 LOG LN LEFT XTT"));  // "BC", back one, "A"
    png("name_line_cursor");
    ASSERT_TRUE(calc->type("RIGHT SIN EXE"));  // "D" after the "C"
    EXPECT_TRUE(fs::is_directory(flash / "BACD"));
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(FileScreens, RenameOntoAnExistingNameIsRefused) {
    fs::create_directories(flash / "AB");
    fs::create_directories(flash / "CD");
    open();
    ASSERT_TRUE(calc->type("F4 F2 AC XTT LOG EXE"));  // "AB" onto AB itself
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    EXPECT_TRUE(fs::is_directory(flash / "AB"));
    EXPECT_TRUE(fs::is_directory(flash / "CD"));
}

TEST_F(FileScreens, SearchFindsByTheBeginningOfTheName) {
    file("XAB.txt", 1);
    file("ABC.txt", 1);
    file("ZZ.txt", 1);
    open();
    ASSERT_TRUE(calc->type("F3 XTT LOG EXE"));  // "AB"
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_STREQ(entry(browse_case.list.cursor).short_name, "ABC.txt");
}

TEST_F(FileScreens, DeletingAReadOnlyFileSaysSo) {
    file("KEEP.txt", 1);
    fs::permissions(flash / "KEEP.txt", fs::perms::owner_write, fs::perm_options::remove);
    open();
    ASSERT_TRUE(calc->type("F1 F6 F1"));
    png("protected");
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    EXPECT_TRUE(fs::exists(flash / "KEEP.txt"));
}

// DEL deletes (after the question) only in a list whose function keys offer DELETE: the
// picture list offers none, so DEL does nothing there.
TEST_F(FileScreens, DelDeletesOnlyWhereDeleteIsOffered) {
    const struct {
        int type;
        const char* file;
        bool asks;
    } cases[] = {
        {FILE_TYPE_TEXT, "NOTE.txt", true},
        {FILE_TYPE_PICTURE, "PIC.jq3", false},
    };
    file("NOTE.txt", 5);
    file("PIC.jq3", 5);
    ASSERT_TRUE(calc->start());
    for (const auto& c : cases) {
        browse_case.type = c.type;
        ASSERT_TRUE(calc->type(browse_case.runs == 0 ? "EXE" : "EXIT EXIT EXE"));
        ASSERT_TRUE(calc->type("DEL"));
        png(std::string("del_") + c.file);
        EXPECT_EQ(popup_open(), c.asks) << c.file;
        if (c.asks) {
            ASSERT_TRUE(calc->type("F6"));  // No
        }
        EXPECT_TRUE(fs::exists(flash / c.file)) << c.file;
    }
    ASSERT_TRUE(calc->type("EXIT"));
}

// The tree copy takes what the file screens would list: a file whose name holds a character
// outside 32..126 (here a Latin-1 byte) is passed over, one with a plain name is read. Both
// hold bytes that are no memory file, so reading one shows its error and ends the copy.
TEST_F(FileScreens, TheTreeCopyPassesOverNamesTheScreensCannotShow) {
    file("UNSHOWN/\xE9T.jm3", 64);
    file("SHOWN/BAD.jm3", 64);
    app_entry_override("@RUNMAT", copying_application);
    copy_case = CopyCase{"\\\\fls0\\UNSHOWN"};
    open();
    png("copy_tree_unshown");
    EXPECT_EQ(copy_case.runs, 1);
    EXPECT_EQ(copy_case.result, 0);
    EXPECT_FALSE(popup_open());
    // Back to the menu and the stand-in again, on the folder with the plain name.
    copy_case = CopyCase{"\\\\fls0\\SHOWN"};
    ASSERT_TRUE(calc->type("EXIT EXE"));
    png("copy_tree_shown");
    EXPECT_EQ(copy_case.runs, 0) << "the error is shown before the copy ends";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(copy_case.runs, 1);
    EXPECT_NE(copy_case.result, 0);
}

// A built-in background picture as the build wrote it, unpacked by zlib (white for none): its
// content pixel (x, y), RGB565. Empty when the data do not unpack to a whole picture.
class BuiltInPicture {
  public:
    BuiltInPicture(const uint8_t* data, uint32_t size) : pixels_(384 * 168 * 2, 0xFF) {
        if (data == nullptr) return;
        uLongf length = pixels_.size();
        if (uncompress(pixels_.data(), &length, data, size) != Z_OK || length != pixels_.size())
            pixels_.clear();
    }
    bool whole() const { return !pixels_.empty(); }
    uint16_t at(int32_t x, int32_t y) const {
        const size_t i = (static_cast<size_t>(y) * 384 + static_cast<size_t>(x)) * 2;
        return static_cast<uint16_t>(pixels_[i] << 8 | pixels_[i + 1]);
    }

  private:
    std::vector<uint8_t> pixels_;
};

// The lists of notebook documents, pictures with a leave key and Python scripts are drawn over
// their application's picture (unpacked here by zlib); other types over white. A row drawn alone
// when the cursor leaves it gets its band of the picture back.
struct BackgroundCase {
    int type;
    const char* extension;
    const uint8_t* data;  // null: white
    uint32_t size;
    const char* png;
};

class FileListBackgrounds : public FileScreens,
                            public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(FileListBackgrounds, ListIsDrawnOverTheTypesPicture) {
    const BackgroundCase& c = GetParam();
    const BuiltInPicture picture(c.data, c.size);
    ASSERT_TRUE(picture.whole());
    const auto expected = [&](int32_t x, int32_t y) { return picture.at(x, y); };
    constexpr int32_t kStatus = 24;  // content row y is display row y + 24
    browse_case.type = c.type;
    file(std::string("FIRST.") + c.extension, 1);
    file(std::string("SECOND.") + c.extension, 1);
    open();
    png(c.png);
    // Rows 3 to 6 are empty: the picture, or white.
    for (const int32_t y : {73, 100, 130}) {
        for (const int32_t x : {5, 200, 300, 370}) {
            EXPECT_EQ(calc->pixel(x, kStatus + y), expected(x, y)) << x << "," << y;
        }
    }
    // The cursor's mark cell on row 1 is black; DOWN redraws row 1 alone.
    EXPECT_EQ(calc->pixel(5, kStatus + 30), 0x0000);
    ASSERT_TRUE(calc->type("DOWN"));
    png(std::string(c.png) + "_down");
    for (const int32_t y : {25, 30, 46}) {
        EXPECT_EQ(calc->pixel(5, kStatus + y), expected(5, y)) << y;
    }
    EXPECT_EQ(calc->pixel(5, kStatus + 54), 0x0000);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(browse_case.result, KEY_CTRL_EXIT);
}

// The Search and File Name screens are drawn over their pictures (unpacked here by zlib), the
// Folder Name screen over white; the title and the name line go over them.
struct InputBackgroundCase {
    int mode;
    const char* keys;
    const uint8_t* data;  // null: white
    uint32_t size;
    const char* png;
};

class InputScreenBackgrounds : public FileScreens,
                               public ::testing::WithParamInterface<InputBackgroundCase> {};

TEST_P(InputScreenBackgrounds, ScreenIsDrawnOverItsPicture) {
    const InputBackgroundCase& c = GetParam();
    const BuiltInPicture picture(c.data, c.size);
    ASSERT_TRUE(picture.whole());
    constexpr int32_t kStatus = 24;
    file("NOTE.txt", 1);
    browse_case.mode = c.mode;
    open();
    ASSERT_TRUE(calc->type(c.keys));
    png(c.png);
    // Rows 2 and 6 hold nothing: the picture, or white.
    for (const int32_t y : {50, 70, 146, 166}) {
        for (const int32_t x : {5, 200, 300, 370}) {
            EXPECT_EQ(calc->pixel(x, kStatus + y), picture.at(x, y)) << x << "," << y;
        }
    }
    int title = 0;
    for (int32_t y = kStatus; y < kStatus + 24; ++y)
        for (int32_t x = 0; x < 384; ++x) title += calc->pixel(x, y) == 0x0000 ? 1 : 0;
    EXPECT_GT(title, 4000) << "the title highlighted";
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, InputScreenBackgrounds,
    ::testing::Values(InputBackgroundCase{BROWSE_CHOOSE, "F3", background_search,
                                          background_search_size, "search_screen"},
                      InputBackgroundCase{BROWSE_SAVE_FOLDER, "F1", background_file_name,
                                          background_file_name_size, "file_name_screen"},
                      InputBackgroundCase{BROWSE_CHOOSE, "F4 F1", nullptr, 0,
                                          "folder_name_screen"}));

INSTANTIATE_TEST_SUITE_P(
    Types, FileListBackgrounds,
    ::testing::Values(BackgroundCase{FILE_TYPE_PYTHON, "py", background_python_files,
                                     background_python_files_size, "python_list"},
                      BackgroundCase{FILE_TYPE_NOTEBOOK, "jn1", background_notebook_files,
                                     background_notebook_files_size, "notebook_list"},
                      BackgroundCase{FILE_TYPE_PICTURE_6, "jq3", background_picture_files,
                                     background_picture_files_size, "picture_list"},
                      BackgroundCase{FILE_TYPE_CSV, "csv", nullptr, 0, "csv_list"}));

}  // namespace
