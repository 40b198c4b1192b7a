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

#include "appmgr/app_table.h"
#include "appmgr/headless_calc.h"
#include "appmgr/launcher.h"
#include "appmgr/strip_host.h"
#include "python/port/pyapp_editor.h"
#include "python/port/pyport_console.h"
#include "python/port/pyport_storage.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/base/system_state.h"
#include "testsupport/key_script.h"
#include "testsupport/test_output.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kMsgPython = 3136;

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
        ASSERT_EQ(app_table_message[launcher_state.current.index], kMsgPython);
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
    ASSERT_EQ(app_table_message[launcher_state.current.index], kMsgPython);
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
    // A box's frame crosses the screen row 140, which the name screen and the list leave white.
    const auto framed = [&] {
        int inked = 0;
        for (int32_t x = 0; x < 384; ++x) inked += calc->pixel(x, 140) != 0xFFFF ? 1 : 0;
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
    ASSERT_TRUE(calc->type("F2"));       // OPEN the first script
    EXPECT_EQ(app_pending_prompt(), 1);  // nothing changed: nothing to save
    EXPECT_EQ(read_host("c.py"), "x = 1");
    chars("2");
    png("editor_changed");
    EXPECT_EQ(pyapp_pending_script(), 1);
    // The calculator waits for a key: the prompt runs as the examination mode's entry would.
    EXPECT_EQ(app_pending_prompt(), 1);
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
    chars("for:");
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
