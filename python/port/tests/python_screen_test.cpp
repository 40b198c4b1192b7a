// The Python application through the headless calculator: opened from the main menu, lines typed
// at ">>>" and run, a script of the storage memory imported, input() answered in the shell, and
// scripts written to and read from the storage memory. Every screen is saved as a PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "eval/clip_text.h"
#include "python/port/pyapp_editor.h"
#include "python/port/pyport_console.h"
#include "python/port/pyport_storage.h"
#include "storage/clip.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/key_wait.h"
#include "sysui/popup.h"
#include "testsupport/headless_calc.h"
#include "testsupport/key_script.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kMsgPython = 3136;

// Pixels that are not white below the name field: a background picture behind the name screen.
int tinted(const HeadlessCalculator& calc) {
    int n = 0;
    for (int32_t y = 100; y < 190; ++y) {
        for (int32_t x = 0; x < 378; ++x) n += calc.pixel(x, y) != 0xFFFF ? 1 : 0;
    }
    return n;
}

class PythonApp : public ::testing::Test {
  protected:
    void SetUp() override {
        user = fs::temp_directory_path() / ("qel_python_" + std::to_string(::getpid()));
        fs::remove_all(user);
        flash = user / "FLASH_Folder";
        fs::create_directories(flash);
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
    }
    void TearDown() override {
        calc.reset();
        exam_state.store(0);
        fs::remove_all(user);
    }
    void open() {
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgPython);
    }
    // Types the characters of text, then EXE.
    void line(const std::string& text) {
        chars(text);
        ASSERT_TRUE(calc->type("EXE"));
    }
    // Types characters, a few at a time so that the key queue never overflows.
    void chars(const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            ASSERT_TRUE(queue_char_key(static_cast<int16_t>(text[i])));
            // Each wait needs keys typed since the last one.
            if (i % 8 == 7 || i + 1 == text.size()) {
                ASSERT_TRUE(calc->wait_idle()) << text;
            }
        }
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("python_" + name + ".png"));
    }
    // The history as "text" or ">>>text" rows.
    static std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < pyport_history.count; ++i) {
            const ShellHistoryLine& l = pyport_history.lines[i];
            out.push_back((l.prompt != 0 ? ">>>" : "") + l.text);
        }
        return out;
    }
    void write_host(const std::string& name, const std::string& text) {
        std::ofstream out(flash / name, std::ios::binary);
        out << text;
    }
    std::string read_host(const std::string& name) {
        std::ifstream in(flash / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path user;
    fs::path flash;
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(PythonApp, RunAScriptFromTheListThenTypeLines) {
    write_host("a.py", "print(\"hi\")\n");
    open();
    png("script_list");
    ASSERT_TRUE(calc->type("F1"));  // RUN on the first script
    png("shell_ran_script");
    const std::vector<std::string> ran = rows();
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[0], "Python v1.0");
    EXPECT_EQ(ran[1].substr(0, 1), "|");
    EXPECT_EQ(ran[2], ">>>from a import *");
    EXPECT_EQ(ran[3], "hi");

    line("x = 6 * 7");
    line("x");
    line("1/0");
    png("shell_lines");
    const std::vector<std::string> expected = {">>>x = 6 * 7", ">>>x", "42", ">>>1/0"};
    const std::vector<std::string> got = rows();
    ASSERT_GE(got.size(), 4 + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[4 + i], expected[i]);
    EXPECT_EQ(got.back(), "ZeroDivisionError: division by zero");
    EXPECT_EQ(pyport_history.lines[pyport_history.count - 1].error, 1);

    // Back in the list, the shell again: the history stays with a mark of the new start.
    ASSERT_TRUE(calc->type("EXIT F4"));
    EXPECT_EQ(rows().back(), "* SHELL Initialized *");
}

TEST_F(PythonApp, NewScriptTypedSavedAndRun) {
    open();
    ASSERT_TRUE(calc->type("F3"));  // NEW: the name screen
    png("new_name");
    chars("b");
    ASSERT_TRUE(calc->type("EXE"));
    png("editor_empty");
    chars("for i in range(3):");
    ASSERT_TRUE(calc->type("EXE"));
    chars("print(i*i)");
    png("editor_typed");
    ASSERT_TRUE(calc->type("F2"));  // RUN asks to save first
    png("editor_save_question");
    ASSERT_TRUE(calc->type("F1"));
    png("editor_run");
    EXPECT_EQ(read_host("b.py"), "for i in range(3):\r\n  print(i*i)");
    const std::vector<std::string> got = rows();
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[got.size() - 4], ">>>from b import *");
    EXPECT_EQ(got[got.size() - 3], "0");
    EXPECT_EQ(got[got.size() - 2], "1");
    EXPECT_EQ(got.back(), "4");
    ASSERT_TRUE(calc->type("EXIT"));  // back in the editor
    png("editor_back");
}

TEST_F(PythonApp, InputIsAnsweredInTheShell) {
    open();
    ASSERT_TRUE(calc->type("F4"));  // SHELL
    line("n = input('name?')");
    png("input_prompt");
    line("Bob");
    line("print(n * 2)");
    png("input_answered");
    const std::vector<std::string> got = rows();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[got.size() - 3], "name?Bob");
    EXPECT_EQ(got[got.size() - 2], ">>>print(n * 2)");
    EXPECT_EQ(got.back(), "BobBob");
}

TEST_F(PythonApp, ADrawingStaysUntilExit) {
    open();
    ASSERT_TRUE(calc->type("F4"));
    line("from kavroplot import *");
    line("_ = [set_pixel(i, i // 2, (255, 0, 0)) for i in range(0, 384, 2)]");
    line("draw_string(10, 150, 'Qel', (0, 0, 255), 'large')");
    line("draw_string(10, 120, 'medium text', (0, 128, 0))");
    line("show_screen()");
    png("drawing");
    EXPECT_EQ(calc->pixel(100, 50 + 24), 0xF800);
    EXPECT_EQ(calc->pixel(101, 50 + 24), 0xFFFF);
    ASSERT_TRUE(calc->type("EXIT"));  // the shell comes back; the picture waits in its copy
    png("after_drawing");
    EXPECT_EQ(calc->pixel(100, 50 + 24), 0xFFFF);
    line("print(get_pixel(100, 50))");  // the picture is back while a line runs
    EXPECT_EQ(rows().back(), "(248, 0, 0)");
}

TEST_F(PythonApp, ATurtleScriptDrawsInTheFrenchModel) {
    model_region.store(MODEL_FRANCE);
    write_host("t.py",
               "from turtle import *\n"
               "for i in range(4):\n"
               "  forward(50)\n"
               "  left(90)\n"
               "pencolor('red')\n"
               "circle(30)\n"
               "print(heading(), distance(0, 0) < 1e-9)\n");
    open();
    ASSERT_TRUE(calc->type("F1"));  // RUN: the drawing stays until a key
    png("turtle_script");
    // The square's bottom side from the centre of the area, then its right side upwards.
    for (int32_t x = 200; x <= 241; ++x) EXPECT_EQ(calc->pixel(x, 96 + 24), 0x0000) << x;
    for (int32_t y = 47; y <= 90; ++y) EXPECT_EQ(calc->pixel(242, y + 24), 0x0000) << y;
    EXPECT_EQ(calc->pixel(243, 70 + 24), 0xFFFF);
    // The red circle's top, 60 pixels above the start; the turtle's shape at the start.
    EXPECT_EQ(calc->pixel(192, 36 + 24), 0xF800);
    EXPECT_EQ(calc->pixel(183, 91 + 24), 0xF800);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(rows().back(), "0 True");
}

TEST_F(PythonApp, APlotIsShownInTheFrenchModel) {
    model_region.store(MODEL_FRANCE);
    write_host("p.py",
               "import matplotlib.pyplot as plt\n"
               "plt.plot([0, 1, 2, 3], [0, 1, 4, 9], 'r')\n"
               "plt.scatter([1, 2], [6, 7])\n"
               "plt.text(0.5, 8, 'y = x*x')\n"
               "plt.grid()\n"
               "plt.show()\n"
               "print(plt.hist([1, 2, 2, 3], 2))\n");
    open();
    ASSERT_TRUE(calc->type("F1"));
    png("pyplot_script");
    // The axes, and red pixels of the curve in the plot area.
    EXPECT_EQ(calc->pixel(40, 60 + 24), 0x0000);
    EXPECT_EQ(calc->pixel(200, 165 + 24), 0x0000);
    int red = 0;
    for (int32_t y = 0; y < 165; ++y) {
        for (int32_t x = 41; x < 384; ++x) red += calc->pixel(x, y + 24) == 0xF800 ? 1 : 0;
    }
    EXPECT_GT(red, 150);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(rows().back(), "([1, 3], [1.0, 2.0, 3.0])");

    // Typed at the prompt, each drawing waits for a key.
    const std::pair<const char*, const char*> drawings[] = {
        {"pyplot_bars", "plt.bar([1, 2, 3], [3, 5, 2], 0.5); _ = plt.hist([1, 2, 2, 3, 3, 3], 3)"},
        {"pyplot_boxes", "plt.boxplot([[1, 2, 3, 4, 5, 9, 30], [2, 3, 3, 4, 8]])"},
        {"pyplot_arrows",
         "plt.arrow(0, 0, 1, 1, head_width=0.2); plt.arrow(0, 0, 1.5, 0, fc='r'); "
         "_ = plt.axis([-1, 2, -1, 2])"},
    };
    for (const auto& [picture, line_text] : drawings) {
        line(std::string(line_text) + "; plt.show()");
        png(picture);
        int coloured = 0;
        for (int32_t y = 0; y < 165; ++y) {
            for (int32_t x = 41; x < 384; ++x) {
                const uint16_t p = calc->pixel(x, y + 24);
                coloured += p != 0xFFFF && p != 0x0000 ? 1 : 0;
            }
        }
        EXPECT_GT(coloured, 20) << picture;
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_EQ(rows().back().substr(0, 3), ">>>") << picture;  // no error
    }
}

TEST_F(PythonApp, ExaminationModeListsTheScriptsOfMainMemory) {
    model_region.store(MODEL_FRANCE);
    ASSERT_TRUE(calc->start());
    // The calculator waits for a key: main memory is ours until the next key.
    exam_state.store(1);
    ASSERT_EQ(pyport_script_write("ab.py", "print(6*7)"), PYPORT_STORAGE_OK);
    ASSERT_EQ(pyport_script_write("cd.py", "x = 1"), PYPORT_STORAGE_OK);
    EXPECT_TRUE(pyport_script_exists("cd.py"));
    EXPECT_FALSE(fs::exists(flash / "ab.py"));  // not a file of the storage memory
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN EXE"));
    ASSERT_EQ(launcher_app_message(), kMsgPython);
    png("exam_item_list");
    ASSERT_TRUE(calc->type("F1"));  // RUN the first item
    png("exam_item_ran");
    std::vector<std::string> got = rows();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[got.size() - 2], ">>>from ab import *");
    EXPECT_EQ(got.back(), "42");

    // SEARCH: the item whose name begins with the text typed (in lower case).
    ASSERT_TRUE(calc->type("EXIT F6"));
    chars("cd");
    png("exam_search");
    ASSERT_TRUE(calc->type("EXE"));
    png("exam_searched");
    ASSERT_TRUE(calc->type("F1"));
    got = rows();
    EXPECT_EQ(got.back(), ">>>from cd import *");

    // Back in the list: the second item by its first letter, opened in the editor.
    ASSERT_TRUE(calc->type("EXIT"));
    chars("c");
    png("exam_item_jump");
    ASSERT_TRUE(calc->type("F2"));
    png("exam_item_editor");
    chars("y");
    ASSERT_TRUE(calc->type("EXIT F1"));  // leave, saving
    std::string text;
    EXPECT_EQ(pyport_script_read("cd.py", &text), PYPORT_STORAGE_OK);
    EXPECT_EQ(text, "yx = 1");

    // NEW: a name of at most five characters, then the editor on the new item.
    ASSERT_TRUE(calc->type("F3"));
    chars("abcdefg");
    png("exam_new_name");
    EXPECT_GT(tinted(*calc), 1000);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(pyport_script_exists("abcde.py"));
    chars("z=3");
    ASSERT_TRUE(calc->type("EXIT F1"));
    EXPECT_EQ(pyport_script_read("abcde.py", &text), PYPORT_STORAGE_OK);
    EXPECT_EQ(text, "z=3");

    // DELETE asks first; F6 keeps the item, F1 deletes it.
    ASSERT_TRUE(calc->type("F5"));  // the list starts again at its first item, ab.py
    png("exam_delete_question");
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_TRUE(pyport_script_exists("ab.py"));
    ASSERT_TRUE(calc->type("F5 F1"));
    png("exam_item_deleted");
    EXPECT_FALSE(pyport_script_exists("ab.py"));
    EXPECT_TRUE(pyport_script_exists("abcde.py"));

    // With less than 1200 bytes of main memory free, NEW and OPEN stop at "Memory ERROR";
    // 1200 bytes are enough. (Free room comes in words: 1196 is the most below 1200.)
    const uint32_t free_room = mcs_free_room();
    ASSERT_GT(free_room, 1200u + 64u);
    ASSERT_EQ(mcs_item_write("@APLWORK", "FILLER", 0xD3, free_room - 1200 - 20, nullptr), 0);
    ASSERT_EQ(mcs_free_room(), 1200u);
    // A box's black frame crosses the screen row 140, which the name screen (its background
    // picture) and the list leave without black left of the list's scroll bar.
    const auto framed = [&] {
        int inked = 0;
        for (int32_t x = 0; x < 378; ++x) inked += calc->pixel(x, 140) == 0x0000 ? 1 : 0;
        return inked > 0;
    };
    ASSERT_TRUE(calc->type("F3"));
    png("exam_room_enough");
    EXPECT_FALSE(framed());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(framed());
    ASSERT_EQ(mcs_delete_in_folder("@APLWORK", "FILLER"), 0);
    ASSERT_EQ(mcs_item_write("@APLWORK", "FILLER", 0xD3, free_room - 1196 - 20, nullptr), 0);
    ASSERT_EQ(mcs_free_room(), 1196u);
    ASSERT_TRUE(calc->type("F3"));
    png("exam_no_room");
    EXPECT_TRUE(framed());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(framed());
    ASSERT_TRUE(calc->type("F2"));  // the same box for OPEN
    EXPECT_TRUE(framed());
    ASSERT_TRUE(calc->type("EXIT"));

    // Both items deleted: "No Data", and only NEW and SHELL are left on the bar.
    ASSERT_TRUE(calc->type("F5 F1 F5 F1"));
    png("exam_no_data");
    EXPECT_FALSE(pyport_script_exists("abcde.py"));
    EXPECT_FALSE(pyport_script_exists("cd.py"));
    ASSERT_TRUE(calc->type("F1 F4"));  // RUN is gone; SHELL opens the shell
    line("print(1 + 1)");
    EXPECT_EQ(rows().back(), "2");
}

TEST_F(PythonApp, AChangedScriptIsSavedAsExaminationModeBegins) {
    write_host("c.py", "x = 1");
    open();
    ASSERT_TRUE(calc->type("F2"));            // OPEN the first script
    EXPECT_EQ(launcher_pending_prompt(), 1);  // nothing changed: nothing to save
    EXPECT_EQ(read_host("c.py"), "x = 1");
    chars("2");
    png("editor_changed");
    EXPECT_EQ(pyapp_pending_script(), 1);
    // The calculator waits for a key: the prompt runs as the examination mode's entry would.
    EXPECT_EQ(launcher_pending_prompt(), 1);
    EXPECT_EQ(read_host("c.py"), "2x = 1");
    EXPECT_EQ(pyapp_pending_script(), 0);
    // A change left with EXIT: the question, answered No, keeps the file as it was.
    chars("3");
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->type("AC"));  // cancel: the editor stays
    EXPECT_EQ(pyapp_pending_script(), 1);
    ASSERT_TRUE(calc->type("EXIT F6"));
    EXPECT_EQ(pyapp_pending_script(), 0);
    EXPECT_EQ(read_host("c.py"), "2x = 1");
}

TEST_F(PythonApp, CatalogueEntriesAreTypedIntoTheShell) {
    open();
    ASSERT_TRUE(calc->type("F4"));
    ASSERT_TRUE(calc->type("SHIFT 4"));  // CATALOG
    png("catalogue_all");
    chars("for");  // the letters search; the entry after "for" is "for:"
    ASSERT_TRUE(calc->type("DOWN"));
    png("catalogue_search");
    ASSERT_TRUE(calc->type("EXE"));  // the entry: its text after the cursor ends at the line end
    png("catalogue_inserted");
    ASSERT_TRUE(calc->type("EXE"));
    const std::vector<std::string> got = rows();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[got.size() - 2], ">>>for i in :");
    ASSERT_TRUE(calc->type("SHIFT 4 F6"));  // the category list
    png("catalogue_categories");
    ASSERT_TRUE(calc->type("3"));  // math
    png("catalogue_math");
    ASSERT_TRUE(calc->type("EXE EXE"));  // the first math entry, then run it
    const std::vector<std::string> after = rows();
    EXPECT_NE(std::find(after.begin(), after.end(), ">>>acos()"), after.end());

    ASSERT_TRUE(calc->type("F6"));  // the character list
    png("character_select");
    ASSERT_TRUE(calc->type("EXE EXE"));  // its first character, then run it
    bool typed = false;
    for (int32_t i = 0; i < pyport_history.count; ++i) {
        const ShellHistoryLine& l = pyport_history.lines[i];
        if (l.prompt != 0 && l.text.size() == 1) typed = true;
    }
    EXPECT_TRUE(typed);
}

TEST_F(PythonApp, ScriptsAreWrittenWholeAndReadBack) {
    open();
    // The calculator waits for a key: the storage memory is ours until the next key.
    EXPECT_EQ(pyport_script_write("b.py", "if x:\r\n  pass"), PYPORT_STORAGE_OK);
    EXPECT_EQ(read_host("b.py"), "if x:\r\n  pass");
    EXPECT_EQ(pyport_script_write("b.py", "y"), PYPORT_STORAGE_OK);
    EXPECT_EQ(read_host("b.py"), "y");
    std::string text;
    EXPECT_EQ(pyport_script_read("b.py", &text), PYPORT_STORAGE_OK);
    EXPECT_EQ(text, "y");
    EXPECT_EQ(pyport_script_read("none.py", &text), PYPORT_STORAGE_NOT_FOUND);
    for (const char* bad : {"", "..", "../x.py", "a\\b.py", "a/b.py"}) {
        EXPECT_EQ(pyport_script_write(bad, "z"), PYPORT_STORAGE_BAD_NAME) << bad;
    }
    // Only the script is left: no temporary file stays behind.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(flash)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"b.py"});
}

}  // namespace

namespace {

// The editor's search, search again, go to line, top and bottom: a letter typed at each place
// the cursor reaches, read back from the saved file.
TEST_F(PythonApp, EditorSearchAndLineJumpsPlaceTheCursor) {
    std::string script;
    for (int i = 1; i <= 20; ++i)
        script += "l" + std::to_string(i) + (i == 15 ? " key" : "") + "\n";
    script += "key end";
    write_host("s.py", script);
    open();
    ASSERT_TRUE(calc->type("F2"));     // OPEN
    ASSERT_TRUE(calc->type("F6 F4"));  // the second page: search
    chars("key");
    png("editor_search_dialog");
    ASSERT_TRUE(calc->type("EXE"));  // found on line 15: the cursor behind it
    png("editor_search_found");
    ASSERT_TRUE(calc->type("F1"));  // search again: the next match, line 21
    ASSERT_TRUE(calc->type("F1"));  // none more: the cursor stays, the word is gone
    chars("C");
    ASSERT_TRUE(calc->type("F4"));
    chars("l15");
    ASSERT_TRUE(calc->type("EXE"));
    chars("A");                        // a key other than search again: typed as usual
    ASSERT_TRUE(calc->type("F3 F3"));  // the jumps: the line-number popup
    chars("3");
    png("editor_go_to_line");
    ASSERT_TRUE(calc->type("EXE"));
    chars("D");
    ASSERT_TRUE(calc->type("F6 F3 F1"));  // top
    chars("E");
    ASSERT_TRUE(calc->type("F6 F3 F2"));  // bottom
    chars("F");
    ASSERT_TRUE(calc->type("F6 F3 F3"));
    chars("999");  // beyond the last line: the last line
    ASSERT_TRUE(calc->type("EXE"));
    chars("G");
    png("editor_jumps");
    ASSERT_TRUE(calc->type("EXIT F1"));  // leave, saving
    std::string expected;
    for (int i = 1; i <= 20; ++i) {
        std::string l = "l" + std::to_string(i) + (i == 15 ? "A key" : "");
        if (i == 1) l = "E" + l;
        if (i == 3) l = "D" + l;
        expected += l + "\r\n";
    }
    expected += "GFkeyC end";
    EXPECT_EQ(read_host("s.py"), expected);
}

TEST_F(PythonApp, EditorSearchForAMissingWordSaysNotFound) {
    write_host("m.py", "abc");
    open();
    ASSERT_TRUE(calc->type("F2 F6 F4"));
    chars("zz");
    ASSERT_TRUE(calc->type("EXE"));
    png("editor_search_not_found");
    ASSERT_TRUE(calc->type("EXIT"));  // the box, then the dialog again
    ASSERT_TRUE(calc->type("EXIT"));  // left: the editor, the cursor where it was
    chars("Q");
    ASSERT_TRUE(calc->type("F6 EXIT F1"));  // the first page, then leave, saving
    EXPECT_EQ(read_host("m.py"), "Qabc");
}

// Overwrite mode (SHIFT DEL), the CLIP selection copied and cut, and PASTE.
TEST_F(PythonApp, EditorOverwriteClipAndPaste) {
    write_host("o.py", "abcdef\nxyz");
    open();
    ASSERT_TRUE(calc->type("F2"));
    ASSERT_TRUE(calc->type("SHIFT DEL"));            // overwrite
    chars("XY");                                     // over "ab"
    ASSERT_TRUE(calc->type("DEL"));                  // the character under the cursor: "c"
    ASSERT_TRUE(calc->type("SHIFT DEL"));            // insert again
    ASSERT_TRUE(calc->type("SHIFT 8 RIGHT RIGHT"));  // select "de"
    png("editor_clip_selection");
    ASSERT_TRUE(calc->type("F1"));  // COPY
    ASSERT_TRUE(calc->type("DOWN"));
    ASSERT_TRUE(calc->type("SHIFT 9"));  // PASTE
    png("editor_pasted");
    ASSERT_TRUE(calc->type("UP LEFT LEFT LEFT LEFT LEFT"));  // column 1 of line 1
    ASSERT_TRUE(calc->type("SHIFT 8 RIGHT RIGHT F2"));       // CUT "XY"
    ASSERT_TRUE(calc->type("EXIT F1"));
    EXPECT_EQ(read_host("o.py"), "def\r\nxyzde");
}

// Save as: the text under a new name, which the editor then keeps; an existing name asks
// before it is written over.
TEST_F(PythonApp, EditorSaveAsWritesTheNewNameAndKeepsIt) {
    write_host("a.py", "print(1)");
    write_host("b.py", "old");
    open();
    ASSERT_TRUE(calc->type("F2"));  // OPEN a.py, the first
    chars("#");
    ASSERT_TRUE(calc->type("F1 F2"));  // the file menu: save as
    chars("b");
    png("editor_save_as");
    EXPECT_GT(tinted(*calc), 1000);
    ASSERT_TRUE(calc->type("EXE"));
    png("editor_overwrite_question");
    ASSERT_TRUE(calc->type("F6"));  // no: nothing written
    EXPECT_EQ(read_host("b.py"), "old");
    ASSERT_TRUE(calc->type("F1 F2"));
    chars("c2");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(read_host("c2.py"), "#print(1)");
    EXPECT_EQ(read_host("a.py"), "print(1)");
    chars("x");
    ASSERT_TRUE(calc->type("F1 F1"));  // save: now c2.py
    png("editor_saved_as");
    EXPECT_EQ(read_host("c2.py"), "#xprint(1)");
    EXPECT_EQ(read_host("a.py"), "print(1)");
    ASSERT_TRUE(calc->type("EXIT"));
}

}  // namespace

namespace {

// Pixels of one colour in the text cell at 1-based (column, row) of the drawing area.
int pixels_in_cell(const HeadlessCalculator& calc, int32_t column, int32_t row, uint16_t colour) {
    int n = 0;
    for (int32_t y = 24 * (row - 1); y < 24 * row; ++y) {
        for (int32_t x = 18 * (column - 1); x < 18 * column; ++x) {
            n += calc.pixel(x, y + 24) == colour ? 1 : 0;
        }
    }
    return n;
}

int magenta_in_cell(const HeadlessCalculator& calc, int32_t column, int32_t row) {
    return pixels_in_cell(calc, column, row, 0xF81F);
}

// A history line wider than the screen scrolls with LEFT and RIGHT, marked in magenta at the
// side where more text is; any other key puts it back.
TEST_F(PythonApp, LongHistoryLinesScrollSideways) {
    open();
    ASSERT_TRUE(calc->type("F4"));
    line("print('abcdefghijklmnopqrstuvwxyz')");  // 26 characters of output
    // Rows: the two banner lines, the line typed, its output (row 4), the input row.
    ASSERT_TRUE(calc->type("UP"));
    png("shell_long_line");
    EXPECT_GT(magenta_in_cell(*calc, 21, 4), 0);  // more to the right
    EXPECT_EQ(magenta_in_cell(*calc, 1, 4), 0);
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT"));  // 5 is the most
    png("shell_long_line_scrolled");
    EXPECT_GT(magenta_in_cell(*calc, 1, 4), 0);   // more to the left
    EXPECT_EQ(magenta_in_cell(*calc, 21, 4), 0);  // the end shows
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_GT(magenta_in_cell(*calc, 1, 4), 0);
    EXPECT_GT(magenta_in_cell(*calc, 21, 4), 0);
    // Another key puts the offset back: the typed line above (wider than its 18 columns) is
    // now the cursor row, drawn from its start.
    ASSERT_TRUE(calc->type("UP"));
    EXPECT_EQ(magenta_in_cell(*calc, 1, 4), 0);
    EXPECT_EQ(magenta_in_cell(*calc, 21, 4), 0);
    EXPECT_EQ(magenta_in_cell(*calc, 4, 3), 0);
    EXPECT_GT(magenta_in_cell(*calc, 21, 3), 0);
}

}  // namespace

namespace {

int dark_in_cell(const HeadlessCalculator& calc, int32_t column, int32_t row) {
    return pixels_in_cell(calc, column, row, 0x0000);
}

// The French model's eight categories take two screens: a mark shows the rows below, and the
// page key (SHIFT DOWN) moves the list and the choice by the rows it turns.
TEST_F(PythonApp, CategoryMenuTurnsPages) {
    model_region.store(MODEL_FRANCE);
    open();
    ASSERT_TRUE(calc->type("F4"));
    ASSERT_TRUE(calc->type("SHIFT 4 F6"));
    png("catalogue_categories_fr");
    EXPECT_GT(dark_in_cell(*calc, 21, 7), 0);  // rows 7 and 8 hidden below
    ASSERT_TRUE(calc->type("SHIFT DOWN"));     // page down: rows 3 to 8, the third chosen
    png("catalogue_categories_fr_page");
    EXPECT_EQ(dark_in_cell(*calc, 21, 7), 0);
    ASSERT_TRUE(calc->type("EXE"));      // math
    ASSERT_TRUE(calc->type("EXE EXE"));  // its first entry, run
    const std::vector<std::string> after = rows();
    EXPECT_NE(std::find(after.begin(), after.end(), ">>>acos()"), after.end());
}

}  // namespace

namespace {

// A script in a folder of the storage memory runs there and imports its neighbours from there;
// a new script is made in the folder too.
TEST_F(PythonApp, ScriptsInAFolderRunAndImportThere) {
    fs::create_directories(flash / "sub");
    write_host("sub/q.py", "from zz import v\nprint('in sub', v)\n");
    write_host("sub/zz.py", "v = 7\n");
    write_host("zz.py", "v = 1\n");  // the root's module of the same name is not taken
    open();
    ASSERT_TRUE(calc->type("DOWN"));  // the list: the folder first, then the root's zz.py
    png("folder_list");
    ASSERT_TRUE(calc->type("UP EXE"));  // into the folder; then RUN its first script
    png("folder_opened");
    ASSERT_TRUE(calc->type("F1"));
    png("folder_script_ran");
    const std::vector<std::string> got = rows();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[got.size() - 2], ">>>from q import *");
    EXPECT_EQ(got.back(), "in sub 7");
    EXPECT_EQ(pyport_folder(), "sub");
    // Written there as well.
    EXPECT_EQ(pyport_script_write("n.py", "x"), PYPORT_STORAGE_OK);
    EXPECT_EQ(read_host("sub/n.py"), "x");
    pyport_folder_set("\\\\fls0\\");
    EXPECT_EQ(pyport_folder(), "");
    for (const char* climbing : {"..", "\\\\fls0\\..\\", "sub\\..\\.."}) {
        pyport_folder_set(climbing);
        EXPECT_EQ(pyport_folder(), "") << climbing;
    }
}

}  // namespace

namespace {

// Leaving Python for another application with a changed script open: the question comes as
// Python is left, and F1 saves.
TEST_F(PythonApp, LeavingThroughTheMainMenuOffersToSave) {
    write_host("c.py", "x = 1");
    open();
    ASSERT_TRUE(calc->type("F2"));
    chars("2");
    ASSERT_TRUE(calc->type("MENU UP EXE"));  // another application
    png("leave_save_question");
    EXPECT_EQ(read_host("c.py"), "x = 1");
    ASSERT_TRUE(calc->type("EXIT"));  // no cancel: asked again
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(read_host("c.py"), "2x = 1");
    EXPECT_NE(launcher_app_message(), kMsgPython);
    EXPECT_EQ(pyapp_pending_script(), 0);
}

}  // namespace

namespace {

// Opening a script with less than 64 KiB of the storage memory free asks first; saving then
// warns. The storage memory is filled from the host side to 65536 and to 61440 free bytes.
TEST_F(PythonApp, NearlyFullStorageWarnsBeforeOpening) {
    write_host("a.py", "x = 1");
    open();
    const uint32_t free = pyport_file_free_space();
    ASSERT_GT(free, 0x20000u);
    write_host("fill.bin", std::string(free - 0x10000, 'f'));
    ASSERT_EQ(pyport_file_free_space(), 0x10000u);
    ASSERT_TRUE(calc->type("F2"));  // 65536 free: the editor at once
    chars("2");
    ASSERT_TRUE(calc->type("EXIT F1"));
    EXPECT_EQ(read_host("a.py"), "2x = 1");

    write_host("fill.bin", std::string(free - 0x10000 + 4096, 'f'));
    ASSERT_EQ(pyport_file_free_space(), 0x10000u - 4096);
    ASSERT_TRUE(calc->type("F2"));
    png("space_warning");
    ASSERT_TRUE(calc->type("F6"));     // no: the list again
    ASSERT_TRUE(calc->type("F2 F1"));  // yes: the editor
    chars("3");
    ASSERT_TRUE(calc->type("F1 F1"));  // save: written, then the warning popup
    png("space_warning_after_save");
    EXPECT_EQ(read_host("a.py"), "32x = 1");
    ASSERT_TRUE(calc->type("EXIT"));  // the popup closes
    ASSERT_TRUE(calc->type("EXIT"));  // nothing changed since: the editor is left
    EXPECT_EQ(launcher_app_message(), kMsgPython);
}

}  // namespace

namespace {

// A new script whose name is an existing folder: "Data ERROR", and no editor.
TEST_F(PythonApp, NewScriptNamedLikeAFolderIsRefused) {
    fs::create_directories(flash / "d.py");
    open();
    ASSERT_TRUE(calc->type("F3"));
    chars("d");
    ASSERT_TRUE(calc->type("EXE"));
    png("new_name_is_folder");
    ASSERT_TRUE(calc->type("EXIT"));  // the box closes: the list, not the editor
    EXPECT_TRUE(fs::is_directory(flash / "d.py"));
    chars("x");  // no editor takes it
    EXPECT_EQ(pyapp_pending_script(), 0);
    EXPECT_EQ(launcher_app_message(), kMsgPython);
}

}  // namespace

namespace {

// A run long enough for the collector to scan the machine stack: the application's stack, up to
// the frame that started the interpreter.
TEST_F(PythonApp, ACollectionDuringARunKeepsTheLiveObjects) {
    open();
    ASSERT_TRUE(calc->type("F4"));
    line("k = [str(i) for i in range(3000)]; t = [s * 2 for s in k]; print(t[2999], len(t))");
    EXPECT_EQ(rows().back(), "29992999 3000");
}

}  // namespace

namespace {

// No room for the interpreter's heap: the box " Fatal ERROR", then the main menu with no way back
// to the application; choosing Python again starts it afresh.
TEST_F(PythonApp, NoRoomForTheInterpreterEndsTheApplication) {
    open();
    // The calculator waits in the script list: the heap is filled from here meanwhile.
    std::vector<void*> taken;
    while (void* block = heap_alloc(0x10000)) taken.push_back(block);
    ASSERT_FALSE(taken.empty());
    ASSERT_TRUE(calc->type("F4"));  // SHELL: the interpreter finds no room
    png("fatal_error");
    EXPECT_EQ(launcher_in_menu(), 0);
    ASSERT_TRUE(calc->type("UP DOWN"));  // other keys leave the box up
    EXPECT_EQ(launcher_in_menu(), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    png("fatal_error_left");
    EXPECT_EQ(launcher_in_menu(), 1);
    EXPECT_TRUE(launcher_no_return());
    ASSERT_TRUE(calc->type("MENU"));  // nothing to go back to: the menu stays
    EXPECT_EQ(launcher_in_menu(), 1);
    // The application's start empties the heap: it runs again.
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(launcher_app_message(), kMsgPython);
    EXPECT_EQ(launcher_in_menu(), 0);
    ASSERT_TRUE(calc->type("F4"));
    line("print(6 * 7)");
    EXPECT_EQ(rows().front(), "Python v1.0");
    EXPECT_EQ(rows().back(), "42");
}

}  // namespace

namespace {

// The name screen of a new script in examination mode edits where its cursor stands: characters
// go in at the cursor, DEL removes the one before it, AC empties the field; five at most.
TEST_F(PythonApp, ExaminationNameScreenEditsAtTheCursor) {
    model_region.store(MODEL_FRANCE);
    ASSERT_TRUE(calc->start());
    exam_state.store(1);
    ASSERT_EQ(pyport_script_write("ab.py", "x = 1"), PYPORT_STORAGE_OK);
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN EXE"));
    ASSERT_EQ(launcher_app_message(), kMsgPython);
    ASSERT_TRUE(calc->type("F3"));
    chars("qq");
    ASSERT_TRUE(calc->type("AC"));  // emptied
    chars("abd");
    ASSERT_TRUE(calc->type("LEFT"));
    chars("c");                            // abcd
    ASSERT_TRUE(calc->type("RIGHT DEL"));  // abc
    ASSERT_TRUE(calc->type("LEFT LEFT LEFT LEFT"));
    chars("x");   // xabc
    chars("yz");  // xyabc: the z finds no room
    png("exam_name_edited");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(pyport_script_exists("xyabc.py"));
    EXPECT_FALSE(pyport_script_exists("xabc.py"));
    ASSERT_TRUE(calc->type("EXIT"));
}

}  // namespace

namespace {

// Saving needs room for the new text, less what the old script gives back: with the storage
// memory full a script may keep its size but not grow ("Storage Memory Full", the old script
// kept).
TEST_F(PythonApp, SavingRefusesATextTheStorageMemoryCannotHold) {
    std::vector<std::string> lines(100, "#" + std::string(77, 'c'));
    const auto joined = [](const std::vector<std::string>& l) {
        std::string out;
        for (size_t i = 0; i < l.size(); ++i) out += (i > 0 ? "\r\n" : "") + l[i];
        return out;
    };
    const std::string old_text = joined(lines);
    write_host("a.py", old_text);
    open();
    write_host("fill.bin", std::string(pyport_file_free_space(), 'f'));
    ASSERT_EQ(pyport_file_free_space(), 0u);
    ASSERT_TRUE(calc->type("F2 F1"));  // the space warning: open anyway
    chars("a");                        // one byte more
    ASSERT_TRUE(calc->type("F1 F1"));  // save
    png("save_no_room");
    EXPECT_EQ(read_host("a.py"), old_text);
    ASSERT_TRUE(calc->type("EXIT EXIT"));  // the box, then the nearly-full popup
    ASSERT_TRUE(calc->type("RIGHT DEL"));  // the "#" goes: the old size again
    ASSERT_TRUE(calc->type("F1 F1 EXIT"));
    lines[0][0] = 'a';
    EXPECT_EQ(read_host("a.py"), joined(lines));
    EXPECT_EQ(pyapp_pending_script(), 0);
}

}  // namespace

namespace {

// EXIT and QUIT in the script list show the list again; MENU leaves the application, which then
// starts afresh (with its banner).
TEST_F(PythonApp, ExitInTheListStaysAndMenuLeaves) {
    open();
    ASSERT_TRUE(calc->type("F4"));
    line("print(1)");
    ASSERT_TRUE(calc->type("EXIT EXIT"));  // the shell, then EXIT in the list
    EXPECT_EQ(launcher_in_menu(), 0);
    EXPECT_EQ(launcher_app_message(), kMsgPython);
    ASSERT_TRUE(calc->type("SHIFT EXIT"));  // QUIT
    EXPECT_EQ(launcher_in_menu(), 0);
    EXPECT_GT(pyport_history.count, 0);
    ASSERT_TRUE(calc->type("F4"));  // the list still answers: the shell, history kept
    EXPECT_EQ(rows().back(), "* SHELL Initialized *");
    ASSERT_TRUE(calc->type("EXIT MENU"));
    EXPECT_EQ(launcher_in_menu(), 1);
    ASSERT_TRUE(calc->type("EXE"));  // the menu stands on Python
    EXPECT_EQ(launcher_app_message(), kMsgPython);
    EXPECT_EQ(launcher_in_menu(), 0);
    png("list_again");
    ASSERT_TRUE(calc->type("F4"));
    EXPECT_EQ(rows().front(), "Python v1.0");
}

}  // namespace

namespace {

// In the editor a catalogue template goes in whole: the text after the cursor moves to a line
// below it, and the cursor stays behind the text before it.
TEST_F(PythonApp, EditorCatalogueTemplateMovesTheRestOfTheLine) {
    open();
    ASSERT_TRUE(calc->type("F3"));
    chars("t");
    ASSERT_TRUE(calc->type("EXE"));
    chars("ab");
    ASSERT_TRUE(calc->type("LEFT SHIFT 4"));
    chars("for");  // then "for:", the entry after "for"
    ASSERT_TRUE(calc->type("DOWN EXE"));
    png("editor_catalogue_template");
    chars("x");
    ASSERT_TRUE(calc->type("EXIT F1"));
    EXPECT_EQ(read_host("t.py"), "afor i in x:\r\n  \r\nb");
}

}  // namespace

namespace {

// A script that went away after the list was drawn: RUN and OPEN say "Invalid file name or
// folder name." and stay in the list.
TEST_F(PythonApp, AScriptThatIsGoneIsNotRunOrOpened) {
    write_host("a.py", "print(1)");
    open();
    fs::remove(flash / "a.py");
    ASSERT_TRUE(calc->type("F1"));  // RUN
    png("run_missing_script");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(pyport_history.count, 0);  // no shell ran
    EXPECT_EQ(launcher_app_message(), kMsgPython);
}

}  // namespace

namespace {

// A folder of the storage memory is a package: its modules import by dotted names.
TEST_F(PythonApp, AFolderIsAPackage) {
    fs::create_directories(flash / "pkg");
    write_host("pkg/__init__.py", "");
    write_host("pkg/m.py", "v = 5\n");
    open();
    ASSERT_TRUE(calc->type("F4"));
    line("from pkg.m import v");
    line("print(v * 2)");
    EXPECT_EQ(rows().back(), "10");
    line("import pkg.none");
    EXPECT_EQ(pyport_history.lines[pyport_history.count - 1].error, 1);
    png("package_import");
}

}  // namespace

namespace {

// AC/ON breaks a script that never ends: "KeyboardInterrupt" in red, what it had printed on its
// unfinished line dropped, and the shell takes lines again.
TEST_F(PythonApp, ACOnBreaksARunningScript) {
    open();
    ASSERT_TRUE(calc->type("F4"));
    chars("print('abc', end=''); exec('while True: pass')");
    ASSERT_TRUE(queue_control_keys({KEY_CTRL_EXE}));
    // AC/ON once the line runs (break checking armed and the line in the history).
    bool running = false;
    for (int i = 0; i < 30000 && !running; ++i) {
        running = break_check_enabled.load() == 1 && pyport_history.count > 0 &&
                  pyport_history.lines[pyport_history.count - 1].prompt == 1;
        if (!running) ::usleep(1000);
    }
    ASSERT_TRUE(running);
    ASSERT_EQ(key_queue_host_put(1, 1, 0), 1);
    ASSERT_TRUE(calc->wait_idle());
    png("break");
    const std::vector<std::string> got = rows();
    EXPECT_EQ(got.back().rfind("KeyboardInterrupt", 0), 0u) << got.back();
    EXPECT_EQ(pyport_history.lines[pyport_history.count - 1].error, 1);
    for (int32_t i = 0; i < pyport_history.count; ++i) {
        const ShellHistoryLine& l = pyport_history.lines[i];
        if (l.prompt == 0) {
            EXPECT_EQ(l.text.find("abc"), std::string::npos) << l.text;
        }
    }
    line("print(2 + 2)");
    EXPECT_EQ(rows().back(), "4");
}

}  // namespace

namespace {

// The clipboard starts empty in the application, and what was copied in it goes when it ends.
TEST_F(PythonApp, TheClipboardIsEmptiedAtTheStartAndTheEnd) {
    ASSERT_TRUE(calc->start());
    const std::string before = "from elsewhere";
    ASSERT_EQ(item_clip_store(reinterpret_cast<const uint8_t*>(before.c_str()),
                              static_cast<uint32_t>(before.size()), CLIP_FORM_LINEAR),
              0);
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN EXE"));
    EXPECT_EQ(item_clip_text_length(), 0u);
    ASSERT_TRUE(item_clip_store(reinterpret_cast<const uint8_t*>("x"), 1, CLIP_FORM_LINEAR) == 0);
    ASSERT_TRUE(calc->type("MENU UP EXE"));  // another application: Python ends
    EXPECT_NE(launcher_app_message(), kMsgPython);
    EXPECT_EQ(item_clip_text_length(), 0u);
}

}  // namespace

namespace {

// A script the storage memory will not replace (a read-only file): the save on leaving shows
// "Data is protected", the editor stays, and the file keeps its old text.
TEST_F(PythonApp, AProtectedScriptIsNotSaved) {
    write_host("a.py", "old");
    fs::permissions(flash / "a.py", fs::perms::owner_write, fs::perm_options::remove);
    open();
    ASSERT_TRUE(calc->type("F2"));  // OPEN
    chars("#");
    ASSERT_TRUE(calc->type("EXIT F1"));  // leave, saving
    png("save_protected");
    EXPECT_GE(popup_stack.level, 0);
    ASSERT_TRUE(calc->type("EXIT"));  // the box closes: the editor stays, still changed
    EXPECT_LT(popup_stack.level, 0);
    EXPECT_EQ(pyapp_pending_script(), 1);
    ASSERT_TRUE(calc->type("EXIT F6"));  // leave without saving
    EXPECT_EQ(pyapp_pending_script(), 0);
    EXPECT_EQ(read_host("a.py"), "old");
    fs::permissions(flash / "a.py", fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace

namespace {

// A script too large for the editor's 300 lines, of either size: "Invalid Data Size", then the
// list again.
TEST_F(PythonApp, AScriptTooLargeForTheEditorIsNotOpened) {
    for (const std::string& text : {std::string(301, '\n'), std::string(160000, 'x')}) {
        write_host("big.py", text);
        open();
        ASSERT_TRUE(calc->type("F2"));  // OPEN
        png("editor_too_large_" + std::to_string(text.size()));
        EXPECT_GE(popup_stack.level, 0) << text.size();
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_LT(popup_stack.level, 0);
        EXPECT_EQ(pyapp_pending_script(), 0);
        EXPECT_EQ(launcher_app_message(), kMsgPython);
        calc.reset();
        calc = std::make_unique<HeadlessCalculator>(user);
    }
}

}  // namespace

namespace {

// The catalogue's search and keys: only letters and the blank search, the search text is edited
// with LEFT, RIGHT and DEL (DEL searches again) and kept when the list moves, back in the
// category menu leaves the catalogue, a category chosen starts at its first row, Symbol takes
// the letters' shift state away, and the rows are remembered only when an entry is chosen.
TEST_F(PythonApp, CatalogueSearchAndKeys) {
    struct Case {
        std::string name;
        std::vector<std::string> steps;  // key scripts, or "'text" for characters
        std::string line;                // the shell line that runs afterwards
    };
    const Case cases[] = {
        {"digit_no_search", {"'7n"}, ">>>None"},
        {"colon_no_search", {"'for:"}, ">>>for "},
        {"del_searches_again", {"'ran", "DEL"}, ">>>raise "},
        {"left_inserts_before", {"'rn", "LEFT", "'a"}, ">>>randint(,)"},
        {"right_after_left", {"'ra", "LEFT RIGHT", "'n"}, ">>>randint(,)"},
        {"moves_keep_the_text", {"'ra", "DOWN", "'n"}, ">>>randint(,)"},
        {"same_category_first_row", {"DOWN DOWN F6", "1"}, ">>>abs()"},
        {"back_leaves", {"F6 EXIT", "'7"}, ">>>7"},
        {"back_key_leaves", {"F6 F6", "'7"}, ">>>7"},
        {"exit_remembers_nothing", {"DOWN DOWN EXIT", "SHIFT 4"}, ">>>abs()"},
    };
    for (const Case& c : cases) {
        open();
        ASSERT_TRUE(calc->type("F4 SHIFT 4"));  // the shell, then CATALOG
        for (const std::string& step : c.steps) {
            if (step[0] == '\'') {
                chars(step.substr(1));
            } else {
                ASSERT_TRUE(calc->type(step)) << c.name;
            }
        }
        png("catalogue_keys_" + c.name);
        // Still in the catalogue: EXE chooses; else the shell runs its line.
        ASSERT_TRUE(calc->type("EXE"));
        if (c.line != ">>>7") {
            ASSERT_TRUE(calc->type("EXE"));
        }
        const std::vector<std::string> got = rows();
        EXPECT_NE(std::find(got.begin(), got.end(), c.line), got.end())
            << c.name << ": " << (got.empty() ? "" : got.back());
        calc.reset();
        calc = std::make_unique<HeadlessCalculator>(user);
    }
}

// Choosing Symbol clears the letters' shift state that the search field had put on; another
// category gets it back.
TEST_F(PythonApp, CatalogueSymbolClearsTheShiftState) {
    open();
    ASSERT_TRUE(calc->type("F4 SHIFT 4"));
    EXPECT_EQ(system_state.shift_state, KEY_STATE_ALPHA_LOCK);
    ASSERT_TRUE(calc->type("F6 6"));  // Symbol
    png("catalogue_symbol");
    EXPECT_EQ(system_state.shift_state, KEY_STATE_NONE);
    ASSERT_TRUE(calc->type("F6 2"));  // Built-in
    EXPECT_EQ(system_state.shift_state, KEY_STATE_ALPHA_LOCK);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(system_state.shift_state, KEY_STATE_NONE);
}

}  // namespace

namespace {

// The shell's edit line is the system's line editor: in overwrite mode (SHIFT DEL) a key types
// over the character under the cursor and DEL deletes it; the insert mode comes back after.
TEST_F(PythonApp, ShellLineFollowsTheInsertMode) {
    open();
    ASSERT_TRUE(calc->type("F4"));
    chars("abc");
    ASSERT_TRUE(calc->type("LEFT LEFT SHIFT DEL"));  // overwrite, on "b"
    chars("x");
    ASSERT_TRUE(calc->type("DEL"));  // "c", under the cursor
    png("shell_overwrite");
    ASSERT_TRUE(calc->type("SHIFT DEL EXE"));
    std::vector<std::string> got = rows();
    EXPECT_NE(std::find(got.begin(), got.end(), ">>>ax"), got.end());
    chars("ab");
    ASSERT_TRUE(calc->type("LEFT"));
    chars("x");
    ASSERT_TRUE(calc->type("DEL EXE"));  // insert mode: DEL deletes before the cursor
    got = rows();
    EXPECT_NE(std::find(got.begin(), got.end(), ">>>ab"), got.end());
}

// Output left without its line end is committed after the run; a traceback is red from the line
// it completes, and the output after it plain. The shell draws its scroll bar right of the text.
TEST_F(PythonApp, ShellCommitsOutputAndErrors) {
    open();
    ASSERT_TRUE(calc->type("F4"));
    line("print(5, end='')");
    const PyPortHistory& h = pyport_history;
    EXPECT_EQ(h.lines[h.count - 1].text, "5");
    EXPECT_EQ(h.lines[h.count - 1].error, 0);
    line("print(6, end=''); 1/0");
    line("print(1)");
    png("shell_commits");
    const std::vector<std::string> got = rows();
    ASSERT_GE(got.size(), 8u);
    EXPECT_EQ(got[got.size() - 3], "6ZeroDivisionError: division by zero");
    EXPECT_EQ(h.lines[h.count - 3].error, 1);
    EXPECT_EQ(got.back(), "1");
    EXPECT_EQ(h.lines[h.count - 1].error, 0);
    // The scroll bar's track at x 378 to 383 of the content rows.
    int dark = 0;
    for (int32_t y = 24; y < 24 + 168; ++y) {
        for (int32_t x = 378; x < 384; ++x) dark += calc->pixel(x, y) != 0xFFFF ? 1 : 0;
    }
    EXPECT_GT(dark, 0);
}

// The shell starts without SHIFT or ALPHA: run from the editor, which types in lower case, a
// letter key gives its function (here "x" of X,θ,T is no letter) and digits are digits.
TEST_F(PythonApp, ShellStartsWithoutTheCallersShiftState) {
    open();
    ASSERT_TRUE(calc->type("F3"));
    chars("t");
    ASSERT_TRUE(calc->type("EXE"));  // the editor, in lower-case alpha lock
    EXPECT_EQ(system_state.shift_state, KEY_STATE_ALPHA_LOWER_LOCK);
    ASSERT_TRUE(calc->type("F2"));  // RUN the empty script
    png("shell_from_editor");
    EXPECT_EQ(system_state.shift_state, KEY_STATE_NONE);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(system_state.shift_state, KEY_STATE_ALPHA_LOWER_LOCK);
}

}  // namespace

namespace {

// The search word is a line of the system's line editor: in overwrite mode a key types over the
// character under the cursor.
TEST_F(PythonApp, EditorSearchWordFollowsTheInsertMode) {
    write_host("s.py", "a\nb key\nc");
    open();
    ASSERT_TRUE(calc->type("F2"));     // OPEN
    ASSERT_TRUE(calc->type("F6 F4"));  // search
    chars("kez");
    ASSERT_TRUE(calc->type("LEFT SHIFT DEL"));  // overwrite, on "z"
    chars("y");
    png("editor_search_overwrite");
    ASSERT_TRUE(calc->type("SHIFT DEL EXE"));  // "key": found on line 2, the cursor behind it
    chars("Q");
    ASSERT_TRUE(calc->type("EXIT F1"));
    EXPECT_EQ(read_host("s.py"), "a\r\nb keyQ\r\nc");
}

}  // namespace
