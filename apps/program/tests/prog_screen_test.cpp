// The program text screen and what writes into it: text statements, Locate, Disps with its wait,
// the input command, and AC stopping a running program. Screens that wait for keys run under a
// headless host; pictures of them go to the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "apps/program/prog_disp.h"
#include "apps/program/tests/prog_test_support.h"
#include "base/display.h"
#include "base/system_state.h"
#include "storage/files/fls_file.h"
#include "storage/graph/graph_funcs.h"
#include "sysui/capture.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/sysui_hooks.h"
#include "testsupport/lcd_png.h"
#include "testsupport/test_output.h"

namespace {

using ProgScreen = ProgTest;

// The host's copy of the display as a PNG for review.
void save_png(const HeadlessHost& host, const char* name) {
    EXPECT_TRUE(lcd_buffer_save_png(host.display(), test_output_path(name)));
}

std::string right_aligned(const std::string& text) {
    return std::string(PROG_SCREEN_COLUMNS - text.size(), ' ') + text;
}

TEST_F(ProgScreen, TextRowsAndLocate) {
    const struct {
        const char* program;
        std::vector<std::string> rows;  // rows 1.. of the text screen
        int32_t output_row;
    } cases[] = {
        {"\"AB\"\n\"CD\"", {"AB", "CD"}, 3},
        {"\"1\"\n\"2\"\n\"3\"\n\"4\"\n\"5\"\n\"6\"\n\"7\"\n\"8\"",
         {"2", "3", "4", "5", "6", "7", "8"},
         8},
        {"Locate 19,1,\"ABCDE\"", {"                  ABC"}, 1},
        {"\"12345\"\nLocate 1,1,\"AB\"", {"AB345"}, 2},
        {"3->A\nLocate 2,2,A+1", {"", " 4"}, 1},
        {"\"X\"->List 1\nLocate 3,1,List 1[0]", {"  X"}, 1},
        {"\""
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
         "\"",
         {"ABCDEFGHIJKLMNOPQRSTU", "VWXYZ"},
         3},
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        const ProgRunResult r = run_program(c.program);
        ASSERT_EQ(r.ok, 1) << c.program << " error " << static_cast<int>(r.error);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(screen_row(r.screen, static_cast<int>(i + 1)), c.rows[i]) << c.program;
        }
        EXPECT_EQ(r.screen.output_row, c.output_row) << c.program;
    }
}

TEST_F(ProgScreen, PrintedTextWithALineBreak) {
    ProgTextScreen screen{};
    prog_textscreen_reset(screen, 0);
    screen.output_row = 1;
    const uint8_t text[] = {'A', 'B', 0x0D, 'C', 'D', 0};
    EXPECT_EQ(prog_textscreen_print(text, nullptr, screen, 1, 0), 3);
    EXPECT_EQ(screen_row(screen, 1), "AB");
    EXPECT_EQ(screen_row(screen, 2), "CD");
}

// A value shown on two rows and shown again in a one-row form (a format key at "- Disp -")
// leaves no stale second row: the new row stands where the first stood, "- Disp -" on the row
// below, and the row of the old mark is blank.
TEST_F(ProgScreen, ValueShownAgainOnFewerRowsLeavesNoStaleRow) {
    ProgTextScreen screen{};
    prog_textscreen_reset(screen, 0);
    screen.output_row = 1;
    int printed = 0;
    prog_print_value_right("12\r34", screen, printed);
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(screen_row(screen, 1), right_aligned("12"));
    EXPECT_EQ(screen_row(screen, 2), right_aligned("34"));
    EXPECT_EQ(screen.output_row, 3);
    prog_print_value_right("5", screen, printed);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(screen_row(screen, 1), right_aligned("5"));
    EXPECT_EQ(screen_row(screen, 2), "");
    EXPECT_EQ(screen_row(screen, 3), "");
    EXPECT_EQ(screen.output_row, 2) << "the mark's row";
}

TEST_F(ProgScreen, LocateErrorsAndColours) {
    const struct {
        const char* program;
        uint8_t error;
    } cases[] = {
        {"Locate 1,8,\"A\"", CALC_ERR_DOMAIN},
        {"Locate 22,1,\"A\"", CALC_ERR_DOMAIN},
        {"Locate 1,1", CALC_ERR_SYNTAX},
        {"Locate 1 1,\"A\"", CALC_ERR_SYNTAX},
        {"Locate 1,1,List 1[0]", CALC_ERR_NO_DATA},
    };
    for (const auto& c : cases) {
        reset_calculator_state();
        EXPECT_EQ(run_program(c.program).error, c.error) << c.program;
    }
    reset_calculator_state();
    const ProgRunResult r = run_program("\"12345\"\nRed Locate 2,1,\"AB\"\nBlue \"CD\"");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(screen_row(r.screen, 1), "1AB45");
    EXPECT_EQ(r.screen.colour_a[0][0], 0);
    EXPECT_EQ(r.screen.colour_a[0][1], COLOR_RED);
    EXPECT_EQ(r.screen.colour_a[0][2], COLOR_RED);
    EXPECT_EQ(r.screen.colour_a[0][3], 0);
    EXPECT_EQ(screen_row(r.screen, 2), "CD");
    EXPECT_EQ(r.screen.colour_a[1][0], COLOR_BLUE);
}

TEST_F(ProgScreen, ColouredTextScrollsWithItsColours) {
    // Six rows used, then a red text of two rows from row 7: the rows scroll up one and both
    // rows of the text keep the colour, the first across all 21 columns, the second over its 9.
    const ProgRunResult r = run_program(
        "\"1\"\n\"2\"\n\"3\"\n\"4\"\n\"5\"\n\"6\"\nRed \"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234\"");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    int last = 0;
    for (int row = 1; row <= PROG_SCREEN_ROWS; ++row) {
        if (screen_row(r.screen, row) == "VWXYZ1234") last = row;
    }
    ASSERT_GT(last, 2);
    EXPECT_EQ(screen_row(r.screen, last - 1), "ABCDEFGHIJKLMNOPQRSTU");
    EXPECT_EQ(screen_row(r.screen, last - 2), "6");
    for (int c = 0; c < PROG_SCREEN_COLUMNS; ++c) {
        EXPECT_EQ(r.screen.colour_a[last - 2][c], COLOR_RED) << c;
        EXPECT_EQ(r.screen.colour_a[last - 1][c], c < 9 ? COLOR_RED : 0) << c;
        EXPECT_EQ(r.screen.colour_a[last - 3][c], 0) << c;
    }
}

// Runs the program on a calculator thread of its own; the test plays the window thread.
// Its own host, not the screen tests' fixture (testsupport/screen_fixture.h): a calculator thread
// may run on a user folder of its own, and several run one after the other in one test.
class CalculatorThread {
  public:
    explicit CalculatorThread(std::string program, std::filesystem::path user_folder = {},
                              bool result_screens = false)
        : host_(std::move(user_folder)) {
        host_.set_key_sink(key_queue_host_put);
        host_.attach();
        idle_ = host_.idle_count();
        result_ = std::async(std::launch::async, [program, result_screens] {
            return run_program(program, result_screens);
        });
    }
    ~CalculatorThread() { host_.detach(); }
    // Waits until the calculator waits for a key.
    bool wait_for_key_wait() { return host_.wait_idle_after(idle_, 10000); }
    void press(const char* name) {
        const auto position = key_position_by_name(name);
        idle_ = host_.idle_count();
        EXPECT_EQ(key_queue_host_put(position->column, position->row, 0), 1);
    }
    bool finished_within(std::chrono::seconds limit) {
        return result_.wait_for(limit) == std::future_status::ready;
    }
    ProgRunResult result() { return result_.get(); }
    HeadlessHost& host() { return host_; }

  private:
    HeadlessHost host_;
    uint64_t idle_ = 0;
    std::future<ProgRunResult> result_;
};

bool mark_shown(const HeadlessHost& host, int row) {
    // "- Disp -" stands right of the middle of its text row.
    int dark = 0;
    for (int y = 24 * row; y < 24 * row + 24; ++y) {
        for (int x = 230; x < 380; ++x) {
            if (host.pixel(x, y + DISP_STATUS_ROWS) != 0xFFFF) ++dark;
        }
    }
    return dark > 20;
}

// Pixels of the content area that are not white: a few hundred for the text screen, thousands
// for a graph screen with its grid and axes.
int content_ink(const HeadlessHost& host) {
    int ink = 0;
    for (int y = DISP_STATUS_ROWS; y < DISP_HEIGHT - 24; ++y) {
        for (int x = 0; x < DISP_WIDTH; ++x) ink += host.pixel(x, y) != 0xFFFF ? 1 : 0;
    }
    return ink;
}

TEST_F(ProgScreen, DisplayStopShowsTheValueAndWaits) {
    for (const char* key : {"EXE", "AC"}) {
        reset_calculator_state();
        CalculatorThread calc("3Disps4->A");
        ASSERT_TRUE(calc.wait_for_key_wait());
        EXPECT_TRUE(mark_shown(calc.host(), 1)) << key;
        if (std::string(key) == "EXE") {
            save_png(calc.host(), "program_disp.png");
        }
        calc.press("1");  // characters do nothing
        ASSERT_TRUE(calc.wait_for_key_wait());
        calc.press(key);
        ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
        const ProgRunResult r = calc.result();
        EXPECT_EQ(screen_row(r.screen, 1), right_aligned("3")) << key;
        EXPECT_EQ(screen_row(r.screen, 2), "") << key;  // the mark went with the key
        if (std::string(key) == "EXE") {
            EXPECT_EQ(r.ok, 1);
            EXPECT_TRUE(variable_is('A', "4"));
        } else {
            EXPECT_EQ(r.error, CALC_ERR_BREAK);
            EXPECT_TRUE(variable_is('A', "0"));
        }
    }
}

// While "- Disp -" waits, a value keeps OPTN (its program-run menus) and shuts VARS, PRGM, the
// ALPHA menu and the catalogue; other results shut OPTN too; the function-key bar is an empty
// menu. The run's own keys come back when the wait ends.
TEST_F(ProgScreen, DisplayWaitSetsItsKeysAndPutsThemBack) {
    struct KeysCase {
        const char* program;
        KeyMask mask;
        int16_t optn;
    };
    constexpr int16_t OPTN_BEFORE = 3;
    for (const KeysCase& c : {KeysCase{"3Disps", 0xC6, 6}, KeysCase{"\"A\"Disps", 0xC7, 3}}) {
        reset_calculator_state();
        key_mask = 0;
        fkey_build_family(FKEY_FAMILY_OPTN, OPTN_BEFORE);
        fkey_open_level(0);  // the level of the screen that runs the program
        const int32_t depth = fkey_menu_stack_depth();
        CalculatorThread calc(c.program);
        ASSERT_TRUE(calc.wait_for_key_wait());
        EXPECT_EQ(key_mask, c.mask) << c.program;
        EXPECT_EQ(fkey_family_word(FKEY_FAMILY_OPTN), c.optn) << c.program;
        FkeyMenu bar{};
        ASSERT_EQ(fkey_get_menu_items(fkey_effective_menu(), &bar), 1);
        for (const FkeyMenuItem& item : bar.items) EXPECT_EQ(item.label, FKEY_LABEL_EMPTY);
        calc.press("EXE");
        ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
        EXPECT_EQ(calc.result().ok, 1);
        EXPECT_EQ(key_mask, 0) << c.program;
        EXPECT_EQ(fkey_family_word(FKEY_FAMILY_OPTN), OPTN_BEFORE) << c.program;
        EXPECT_EQ(fkey_menu_stack_depth(), depth) << c.program;
    }
}

// "- Disp -" asks the key wait for the default status-bar colours: a full-colour screen left
// before it is over.
TEST_F(ProgScreen, DisplayWaitAsksForTheDefaultStatusColours) {
    status_full_colour_mode = 1;
    status_display_mode = 0;
    CalculatorThread calc("3Disps4->A");
    ASSERT_TRUE(calc.wait_for_key_wait());
    EXPECT_EQ(status_full_colour_mode, 0);
    EXPECT_EQ(status_display_mode, 0);  // the request was taken by the wait
    calc.press("EXE");
    ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
    EXPECT_EQ(calc.result().ok, 1);
}

// A control code below 30000 at "- Disp -" is a command of the graph screen: it opens the
// program's graph with the code as its first key. Code 376 shows the result of the Tangent drawn
// before (its readouts in the band of the function-key bar); leaving the graph with EXIT comes
// back to "- Disp -". A character, even a two-byte one whose code lies above 30200, does nothing.
TEST_F(ProgScreen, GraphScreenControlCodeAtTheDisplayWait) {
    constexpr int16_t RESULT_DISPLAY = 376;
    const uint16_t two_byte_character = 0x7F50;
    const std::string square = program_tokens("X^2");
    ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>(square.c_str()), 1), 0);
    ASSERT_EQ(gfunc_type_write(1, GFUNC_TYPE_Y), 0);
    CalculatorThread calc("Tangent GraphY 1,1\n3Disps4->A");
    ASSERT_TRUE(calc.wait_for_key_wait());
    uint64_t idle = calc.host().idle_count();
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR,
                                 static_cast<int16_t>(two_byte_character)),
              1);
    ASSERT_TRUE(calc.host().wait_idle_after(idle, 10000));
    EXPECT_TRUE(mark_shown(calc.host(), 1));  // still the text screen
    EXPECT_LT(content_ink(calc.host()), 1000);
    idle = calc.host().idle_count();
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, RESULT_DISPLAY), 1);
    ASSERT_TRUE(calc.host().wait_idle_after(idle, 10000));
    save_png(calc.host(), "program_disp_graph_code.png");
    int readout_ink = 0;  // "X=1" at the left of the lowest row
    for (int32_t y = 198; y <= 213; ++y) {
        for (int32_t x = 0; x < 60; ++x) {
            readout_ink += calc.host().pixel(x, y) == disp_palette_color(COLOR_BLACK) ? 1 : 0;
        }
    }
    EXPECT_GT(readout_ink, 10);
    EXPECT_GT(content_ink(calc.host()), 2000);
    calc.press("EXIT");  // ends the readout, then the graph: back at "- Disp -"
    ASSERT_TRUE(calc.wait_for_key_wait());
    calc.press("EXIT");
    ASSERT_TRUE(calc.wait_for_key_wait());
    EXPECT_TRUE(mark_shown(calc.host(), 1));
    EXPECT_LT(content_ink(calc.host()), 1000);
    EXPECT_TRUE(variable_is('A', "0"));
    calc.press("EXE");
    ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
    const ProgRunResult r = calc.result();
    EXPECT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('A', "4"));
}

TEST_F(ProgScreen, FormatKeyShowsTheValueAgain) {
    CalculatorThread calc("0.5Disps");
    ASSERT_TRUE(calc.wait_for_key_wait());
    calc.press("FD");  // F<>D: the fraction that 0.5 stands for
    ASSERT_TRUE(calc.wait_for_key_wait());
    save_png(calc.host(), "program_disp_fraction.png");
    calc.press("EXE");
    ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
    const ProgRunResult r = calc.result();
    EXPECT_EQ(r.ok, 1);
    const std::string row = screen_row(r.screen, 1);
    EXPECT_NE(row, right_aligned("0.5"));
    EXPECT_EQ(row.size(), static_cast<size_t>(PROG_SCREEN_COLUMNS));  // still right-aligned
}

// The format commands of the OPTN menu (from 31050) show the value again; they are no graph
// commands although their codes lie above 30200.
TEST_F(ProgScreen, FormatCommandShowsTheValueAgain) {
    constexpr int16_t DMS_COMMAND = 31050;
    CalculatorThread calc("0.5Disps");
    ASSERT_TRUE(calc.wait_for_key_wait());
    const uint64_t idle = calc.host().idle_count();
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, DMS_COMMAND), 1);
    ASSERT_TRUE(calc.host().wait_idle_after(idle, 10000));
    EXPECT_TRUE(mark_shown(calc.host(), 1));
    EXPECT_LT(content_ink(calc.host()), 1000);  // no graph screen
    calc.press("EXE");
    ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
    const ProgRunResult r = calc.result();
    EXPECT_EQ(r.ok, 1);
    EXPECT_NE(screen_row(r.screen, 1), right_aligned("0.5"));
}

// Menu shows its title and nine items in the numbered choice; a digit picks the item and the
// run goes on at its label (Go ERROR when the program has none); AC leaves the choice with
// Break.
TEST_F(ProgScreen, MenuWithNineItemsJumpsToTheChosenLabel) {
    const std::string menu =
        "Menu \"PICK\",\"ONE\",1,\"TWO\",2,\"THREE\",3,\"FOUR\",4,\"FIVE\",5,\"SIX\",6,"
        "\"SEVEN\",7,\"EIGHT\",8,\"NINE\",9\nLbl 1\n1->A\nLbl 8\nA+8->A\nLbl 9\nA+90->A";
    {
        CalculatorThread calc(menu);
        ASSERT_TRUE(calc.wait_for_key_wait());
        save_png(calc.host(), "program_menu_nine.png");
        calc.press("9");
        ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
        EXPECT_EQ(calc.result().error, 0);
        EXPECT_TRUE(variable_is('A', "90"));
    }
    struct Pick {
        std::initializer_list<const char*> keys;
        const char* a;
        uint8_t error;
    };
    for (const Pick& pick :
         {Pick{{"8"}, "98", 0}, Pick{{"EXE"}, "99", 0},
          Pick{{"DOWN", "DOWN", "EXE"}, "0", CALC_ERR_GO}, Pick{{"AC"}, "0", CALC_ERR_BREAK}}) {
        reset_calculator_state();
        HeadlessHost host;
        const ProgRunResult r = run_program_with_keys(menu, keys_named(pick.keys), host);
        EXPECT_EQ(r.error, pick.error) << *pick.keys.begin();
        EXPECT_TRUE(variable_is('A', pick.a)) << *pick.keys.begin();
    }
}

TEST_F(ProgScreen, InputCommandStoresTheTypedValue) {
    CalculatorThread calc("\"X=\"?->X\nX+1->B");
    ASSERT_TRUE(calc.wait_for_key_wait());
    save_png(calc.host(), "program_input.png");
    calc.press("2");
    ASSERT_TRUE(calc.wait_for_key_wait());
    calc.press("EXE");
    ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
    const ProgRunResult r = calc.result();
    EXPECT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('X', "2"));
    EXPECT_TRUE(variable_is('B', "3"));
    EXPECT_EQ(screen_row(r.screen, 1), "X=?");
    EXPECT_EQ(screen_row(r.screen, 2), "2");
}

// The pixels of text cell (column 0..20, row 1..7) of the content area, and its dark ones.
std::vector<uint16_t> text_cell(const HeadlessHost& host, int column, int row) {
    std::vector<uint16_t> pixels;
    for (int y = 24 * (row - 1); y < 24 * row; ++y) {
        for (int x = 18 * column; x < 18 * column + 18; ++x) {
            pixels.push_back(host.pixel(x, y + DISP_STATUS_ROWS));
        }
    }
    return pixels;
}
int dark_pixels(const std::vector<uint16_t>& pixels) {
    return static_cast<int>(
        std::count_if(pixels.begin(), pixels.end(), [](uint16_t p) { return p != 0xFFFF; }));
}

TEST_F(ProgScreen, InputLineShowsEveryCharacterTyped) {
    CalculatorThread calc("?->A");
    ASSERT_TRUE(calc.wait_for_key_wait());
    calc.press("1");
    ASSERT_TRUE(calc.wait_for_key_wait());
    // The prompt "?" on row 1, the input on row 2 from its first column.
    const std::vector<uint16_t> one = text_cell(calc.host(), 0, 2);
    EXPECT_GT(dark_pixels(one), 10) << "the first character typed is shown";
    for (const char* key : {"2", "3"}) {
        calc.press(key);
        ASSERT_TRUE(calc.wait_for_key_wait());
    }
    save_png(calc.host(), "program_input_123.png");
    EXPECT_EQ(text_cell(calc.host(), 0, 2), one);
    EXPECT_GT(dark_pixels(text_cell(calc.host(), 1, 2)), 10);
    EXPECT_GT(dark_pixels(text_cell(calc.host(), 2, 2)), 10);
    // 1+ with EXE: the error box, then the input again on row 1 with its first character.
    for (const char* key : {"AC", "1", "+", "EXE", "EXIT"}) {
        calc.press(key);
        ASSERT_TRUE(calc.wait_for_key_wait());
    }
    save_png(calc.host(), "program_input_after_error.png");
    EXPECT_EQ(text_cell(calc.host(), 0, 1), one);
    EXPECT_GT(dark_pixels(text_cell(calc.host(), 1, 1)), 10) << "the +";
    calc.press("AC");  // the typed line goes, the prompt comes again
    ASSERT_TRUE(calc.wait_for_key_wait());
    calc.press("AC");  // on the empty line: Break
    ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
    EXPECT_EQ(calc.result().error, CALC_ERR_BREAK);
}

// The typed line is edited like a line of the calculation screen: it wraps onto the next row at
// 21 cells, UP goes back one row of cells and DOWN forward one; after an error the line comes
// back from row 1 with the cursor behind the token that failed (here the end).
TEST_F(ProgScreen, InputLineWrapsAndMovesByRows) {
    CalculatorThread calc("\"N\"?->A\n?->B");
    ASSERT_TRUE(calc.wait_for_key_wait());
    const auto type = [&calc](std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            calc.press(key);
            ASSERT_TRUE(calc.wait_for_key_wait()) << key;
        }
    };
    for (int i = 0; i < 22; ++i) type({"1"});
    EXPECT_GT(dark_pixels(text_cell(calc.host(), 20, 2)), 10) << "row 2 is full";
    EXPECT_GT(dark_pixels(text_cell(calc.host(), 0, 3)), 10) << "the 22nd character below it";
    save_png(calc.host(), "program_input_two_rows.png");
    // UP from behind the 22nd character: behind the first; DOWN: one row on, the end here.
    type({"UP", "0", "DOWN", "2", "EXE"});
    // The second input: 1+ fails, then 2 goes behind the +.
    type({"1", "+", "EXE"});
    save_png(calc.host(), "program_input_error_box.png");
    type({"EXIT", "2"});
    calc.press("EXE");  // the run ends
    ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
    const ProgRunResult r = calc.result();
    EXPECT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_EQ(screen_row(r.screen, 1), "1+2");
    EXPECT_TRUE(variable_is('B', "3"));
    // The 0 behind the first 1, the 2 at the end.
    EXPECT_TRUE(variable_is('A', "101111111111111111111112"));
}

TEST_F(ProgScreen, InputLeftEmptyWithACIsBreak) {
    CalculatorThread calc("?->A");
    ASSERT_TRUE(calc.wait_for_key_wait());
    calc.press("AC");
    ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
    EXPECT_EQ(calc.result().error, CALC_ERR_BREAK);
}

// AC/ON stops an endless loop at the next statement; the window side stays free meanwhile.
TEST_F(ProgScreen, ACStopsAnEndlessLoop) {
    CalculatorThread calc("Lbl 1\nA+1->A\nGoto 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(calc.finished_within(std::chrono::seconds(0)));
    calc.press("AC");
    ASSERT_TRUE(calc.finished_within(std::chrono::seconds(20)));
    const ProgRunResult r = calc.result();
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.error, CALC_ERR_BREAK);
    EXPECT_STREQ(r.screen.program_name, "MAIN");
}

// A text statement shows its text and nothing more at Disps (no "Done" below it).
TEST_F(ProgScreen, DisplayStopAfterTextAddsNothing) {
    CalculatorThread calc("\"ABC\"Disps2->A");
    ASSERT_TRUE(calc.wait_for_key_wait());
    calc.press("EXE");
    ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
    const ProgRunResult r = calc.result();
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(screen_row(r.screen, 1), "ABC");
    EXPECT_EQ(screen_row(r.screen, 2), "");
}

// In the Program application a computed string that ends its statement shows nothing; a lone
// literal is shown everywhere.
TEST_F(ProgScreen, ComputedStringsInTheProgramApplication) {
    const KeyWaitHooks saved = key_queue_hooks();
    KeyWaitHooks in_program = saved;
    in_program.current_is = [](const char* name) { return std::string(name) == "@PROG" ? 1 : 0; };
    struct Case {
        const char* program;
        bool program_app;
        const char* row1;
        int32_t kind;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"StrJoin(\"A\",\"B\")", false, "AB", OUTPUT_OWN_TEXT},
             {"StrJoin(\"A\",\"B\")", true, "", OUTPUT_TEXT},
             {"StrJoin(\"A\",\"B\"):1->A", true, "", OUTPUT_VALUE},
             {"\"AB\"", true, "AB", OUTPUT_OWN_TEXT},
         }) {
        reset_calculator_state();
        key_queue_set_hooks(c.program_app ? &in_program : &saved);
        const ProgRunResult r = run_program(c.program);
        key_queue_set_hooks(&saved);
        EXPECT_EQ(r.ok, 1) << c.program;
        EXPECT_EQ(screen_row(r.screen, 1), c.row1) << c.program << " " << c.program_app;
        EXPECT_EQ(r.screen.output_kind, c.kind) << c.program << " " << c.program_app;
    }
}

// RclCapt names a capture that the next Disps shows full-screen until a key: EXE goes on, AC
// stops the run with Break.
TEST_F(ProgScreen, RecalledCaptureWaitsForAKey) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qel_prog_capture_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    sysui_install_hooks();
    {
        HeadlessHost host(folder);
        host.attach();
        for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) disp_vram_put_raw(x, y, x < 192 ? 0x001F : 0);
        }
        ASSERT_EQ(capture_save_numbered(3), 0);
        host.detach();
    }
    for (const char* key : {"EXE", "AC"}) {
        reset_calculator_state();
        sysui_install_hooks();
        CalculatorThread calc("RclCapt 3Disps1->A", folder);
        ASSERT_TRUE(calc.wait_for_key_wait());
        EXPECT_EQ(calc.host().pixel(10, 100), 0x001F) << key;  // the capture fills the display
        EXPECT_EQ(calc.host().pixel(300, 100), 0x0000) << key;
        if (std::string(key) == "EXE") save_png(calc.host(), "program_capture.png");
        calc.press("1");  // other keys do nothing
        ASSERT_TRUE(calc.wait_for_key_wait());
        calc.press(key);
        ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
        const ProgRunResult r = calc.result();
        if (std::string(key) == "EXE") {
            EXPECT_EQ(r.ok, 1) << static_cast<int>(r.error);
            EXPECT_TRUE(variable_is('A', "1"));
        } else {
            EXPECT_EQ(r.error, CALC_ERR_BREAK);
            EXPECT_TRUE(variable_is('A', "0"));
        }
        EXPECT_EQ(fls_close_all(), 0);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(ProgScreen, RecallCaptureErrors) {
    sysui_install_hooks();
    struct Case {
        const char* program;
        uint8_t error;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"RclCapt 21", CALC_ERR_DOMAIN},
             {"RclCapt 2,3", CALC_ERR_SYNTAX},
             {"RclCapt {1}", CALC_ERR_INVALID_TYPE},
             {"RclCapt 5", CALC_ERR_NO_FILE},  // shown at the end: there is no such capture
         }) {
        reset_calculator_state();
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, c.error) << c.program;
    }
    exam_state.store(1);
    EXPECT_EQ(run_program("RclCapt 3").error, CALC_ERR_EXAM_MODE);
    exam_state.store(0);
}

// A list result at Disps opens the answer list's viewer; EXE there goes on with the program.
TEST_F(ProgScreen, ListResultOpensTheAnswerList) {
    CalculatorThread calc("{7,8,9}Disps1->A", {}, true);
    ASSERT_TRUE(calc.wait_for_key_wait());
    save_png(calc.host(), "program_list_result.png");
    calc.press("EXE");
    ASSERT_TRUE(calc.finished_within(std::chrono::seconds(10)));
    const ProgRunResult r = calc.result();
    EXPECT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('A', "1"));
}

// A list result at Disps opens the answer list's viewer; the key that left it decides: EXE goes
// on, AC stops the run with Break. (A screen's error stops the run the same way: the recalled
// capture's refusal in RecallCaptureErrors.)
TEST_F(ProgScreen, ResultScreenKeyDecides) {
    struct Case {
        const char* program;
        const char* key;  // the key the viewer takes
        int ok;
        uint8_t error;
        const char* a;
    };
    for (const Case& c :
         std::initializer_list<Case>{{"{1,2}Disps1->A", "EXE", 1, 0, "1"},
                                     {"{1,2}Disps1->A", "AC", 0, CALC_ERR_BREAK, "0"}}) {
        reset_calculator_state();
        HeadlessHost host;
        host.set_key_sink(key_queue_host_put);
        host.script_keys(keys_named({c.key}));
        host.attach();
        const ProgRunResult r = run_program(c.program, true);
        host.detach();
        EXPECT_EQ(host.scripted_keys_left(), 0u) << c.program;
        EXPECT_EQ(r.ok, c.ok) << c.program;
        EXPECT_EQ(r.error, c.error) << c.program;
        EXPECT_TRUE(variable_is('A', c.a)) << c.program;
    }
    reset_calculator_state();
}

}  // namespace
