// The calculator end to end on its own thread, driven by key names through the headless host:
// start-up into the main menu, the cursor, launching an application, MENU over it and back,
// and the notice after a damaged main memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appmgr/app_entries.h"
#include "appmgr/app_table.h"
#include "appmgr/launcher.h"
#include "appmgr/restart_points.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/running_app.h"
#include "eval/number_writers.h"
#include "number/number_utils.h"
#include "storage/files/csv_field.h"
#include "storage/mcs_area.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/qr_code.h"
#include "testsupport/headless_calc.h"
#include "testsupport/stand_in_app.h"
#include "testsupport/test_output.h"

namespace {

std::vector<uint8_t> screen(const HeadlessCalculator& calc) {
    const LcdBuffer& lcd = calc.display();
    return std::vector<uint8_t>(lcd.pixels, lcd.pixels + LCD_PIXEL_BYTES);
}

bool all_white(const std::vector<uint8_t>& pixels) {
    for (const uint8_t byte : pixels) {
        if (byte != 0xFF) return false;
    }
    return true;
}

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
    }
    void TearDown() override { calc.reset(); }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(EndToEnd, StartsIntoTheMainMenu) {
    ASSERT_TRUE(calc->start());
    EXPECT_EQ(launcher_state.in_menu, 1);
    EXPECT_EQ(launcher_state.menu_state, 3);
    EXPECT_EQ(launcher_state.selection.index, 0);
    EXPECT_FALSE(all_white(screen(*calc)));
    EXPECT_TRUE(calc->save_png(test_output_path("main_menu.png")));
}

TEST_F(EndToEnd, MenuOverAnApplicationAndBack) {
    // The second application as one that returns on EXIT (the stand-in screen).
    struct StandIn {
        StandIn() { app_entry_override("@STAT", stand_in_app_entry); }
        ~StandIn() { app_entry_override("@STAT", nullptr); }
    } stand_in;
    ASSERT_TRUE(calc->start());
    const std::vector<uint8_t> first_menu = screen(*calc);
    ASSERT_TRUE(calc->type("RIGHT"));
    EXPECT_EQ(launcher_state.selection.index, 1);
    const std::vector<uint8_t> menu = screen(*calc);
    EXPECT_NE(menu, first_menu);

    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(launcher_state.current.index, 1);
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_EQ(launcher_state.child_flag, 1);
    EXPECT_EQ(launcher_state.menu_state, 0);
    EXPECT_STREQ(running_app_folder, "@STAT");
    const std::vector<uint8_t> application = screen(*calc);
    EXPECT_NE(application, menu);

    // MENU brings the menu over the application, with the cursor on it.
    ASSERT_TRUE(calc->type("MENU"));
    EXPECT_EQ(launcher_state.in_menu, 1);
    EXPECT_EQ(launcher_state.child_flag, 0);
    EXPECT_EQ(screen(*calc), menu);

    // Choosing the same application resumes it where it waited, screen and all.
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_EQ(launcher_state.child_flag, 1);
    EXPECT_EQ(screen(*calc), application);

    // An application that returns brings the menu back with the cursor on it.
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(launcher_state.in_menu, 1);
    EXPECT_EQ(launcher_state.selection.index, 1);
    EXPECT_EQ(screen(*calc), menu);
}

// The main menu shows in full colour; an application starts in the plain screen style unless
// it asks for full colour itself, and gets its own mode back when the menu over it returns.
TEST_F(EndToEnd, AnApplicationStartsInThePlainColourMode) {
    struct StandIn {
        StandIn() { app_entry_override("@STAT", stand_in_app_entry); }
        ~StandIn() { app_entry_override("@STAT", nullptr); }
    } stand_in;
    ASSERT_TRUE(calc->start());
    const struct {
        const char* keys;
        uint8_t full_colour;
    } steps[] = {{"RIGHT", 1}, {"EXE", 0}, {"MENU", 1}, {"EXE", 0}, {"EXIT", 1}, {"EXE", 0}};
    for (const auto& step : steps) {
        ASSERT_TRUE(calc->type(step.keys));
        EXPECT_EQ(status_full_colour_mode, step.full_colour) << step.keys;
        EXPECT_EQ(status_display_mode & STATUS_DISPLAY_MODE_PENDING, 0) << step.keys;
    }
}

TEST_F(EndToEnd, LaunchingAnotherApplicationFromTheMenuOverOne) {
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("RIGHT EXE MENU RIGHT EXE"));
    EXPECT_EQ(launcher_state.current.index, 2);
    EXPECT_EQ(launcher_state.in_menu, 0);
    // Round trips through the menu do not pile up frames on either area.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(calc->type("MENU RIGHT EXE MENU LEFT EXE"));
    EXPECT_EQ(launcher_state.current.index, 2);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(launcher_state.in_menu, 1);
}

TEST_F(EndToEnd, ShiftMenuStaysWithTheApplication) {
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(launcher_state.in_menu, 0);
    ASSERT_TRUE(calc->type("SHIFT MENU"));
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_EQ(launcher_state.child_flag, 1);
}

// In the calculation screen the catalogue's search text has the cursor after it, in its field;
// the help link's code of the row found stays on the display through MENU, and EXIT goes back
// through the list to the calculation screen.
TEST_F(EndToEnd, CatalogueSearchCursorAndTheHelpLinkOverTheCalculationScreen) {
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_STREQ(running_app_folder, "@RUNMAT");
    // SHIFT 4: the catalogue; in its ALPHA lock SIN, COS and / type "DET".
    ASSERT_TRUE(calc->type("SHIFT 4 SIN COS /"));
    EXPECT_EQ(lcd_cursor.visible.load(), 1);
    EXPECT_EQ(lcd_cursor.pixel_cursor.load(), 0);
    EXPECT_EQ(lcd_cursor.column.load(), 15);
    EXPECT_EQ(lcd_cursor.row.load(), 0);
    calc->host().blink_cursor(1);
    EXPECT_TRUE(calc->save_png(test_output_path("catalog_search_det.png")));
    calc->host().blink_cursor(0);
    ASSERT_TRUE(calc->type("F2"));
    const std::string link = qr_current_text();
    EXPECT_NE(link.find("+K-7F21101"), std::string::npos) << link;
    ASSERT_TRUE(calc->type("MENU"));
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_EQ(qr_current_text(), link);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    EXPECT_EQ(qr_current_text(), "");
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_STREQ(running_app_folder, "@RUNMAT");
}

// The help link's code with room on the calculator heap for its symbol's rows but not for the
// copy of the link: the Memory ERROR box stands while the rows' block is held, and MENU from
// the box starts another application. The screen's frame is unwound only after that start has
// emptied the heap: the rows' block went with it and nothing is given back to the new heap.
TEST_F(EndToEnd, TheHelpLinksMemoryErrorLeftThroughMenuGivesNothingBack) {
    constexpr size_t kRowsBytes = size_t{QR_MATRIX_ROOM} * QR_MATRIX_ROOM;
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_STREQ(running_app_folder, "@RUNMAT");
    ASSERT_TRUE(calc->type("SHIFT 4 SIN COS /"));  // the catalogue on "DET", which has a link
    // The calculator waits for a key: the heap is the test's until the next one.
    ASSERT_NE(heap_alloc(HEAP_LIMIT - heap_total() - kRowsBytes - 1), nullptr);
    const uint64_t strays = heap_stray_free_count();
    ASSERT_TRUE(calc->type("F2"));
    EXPECT_EQ(qr_current_text(), "") << "no code without the link's copy";
    EXPECT_TRUE(calc->save_png(test_output_path("help_link_memory_error.png")));
    ASSERT_TRUE(calc->type("MENU"));
    ASSERT_EQ(launcher_state.in_menu, 1);
    ASSERT_TRUE(calc->type("RIGHT EXE"));
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_STREQ(running_app_folder, "@STAT");
    EXPECT_EQ(heap_stray_free_count(), strays);
    EXPECT_TRUE(calc->save_png(test_output_path("help_link_memory_error_menu.png")));
}

TEST_F(EndToEnd, ALowerCaseLetterOpensWhatItsCapitalOpens) {
    ASSERT_TRUE(calc->start());
    // A character code as the shell sends a typed PC character.
    const auto type_character = [this](int16_t character) {
        EXPECT_EQ(key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR, character), 1);
        return calc->wait_idle();
    };
    ASSERT_TRUE(type_character('A'));
    ASSERT_EQ(launcher_state.in_menu, 0);
    const int32_t by_capital = launcher_state.current.index;
    ASSERT_TRUE(calc->type("MENU"));
    ASSERT_EQ(launcher_state.in_menu, 1);
    ASSERT_TRUE(calc->type("LEFT"));  // the cursor away from that application
    ASSERT_TRUE(type_character('a'));
    EXPECT_EQ(launcher_state.in_menu, 0);
    EXPECT_EQ(launcher_state.current.index, by_capital);
}

TEST_F(EndToEnd, UnknownKeyNamesTypeNothing) {
    ASSERT_TRUE(calc->start());
    EXPECT_FALSE(calc->type("RIGHT NOSUCHKEY"));
    EXPECT_EQ(launcher_state.selection.index, 0);
}

TEST_F(EndToEnd, StopAndStartAgain) {
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("RIGHT EXE"));
    calc->stop();
    ASSERT_TRUE(calc->start());
    EXPECT_EQ(launcher_state.in_menu, 1);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(launcher_state.in_menu, 0);
}

TEST_F(EndToEnd, AStoredLanguageOutOfRangeTakesTheModelDefault) {
    model_region.store(MODEL_FRANCE);
    calc->host().set_saved_language(9);
    ASSERT_TRUE(calc->start());
    EXPECT_EQ(msg_current_language(), MSG_LANG_FRENCH);
}

void damage_main_memory() {
    // The header's first word points past the end of the area.
    const uint32_t wrong = 0xFFFFFFF0u;
    std::memcpy(mcs_at(0), &wrong, sizeof wrong);
}

TEST_F(EndToEnd, DamagedMainMemoryIsClearedWithANotice) {
    calc->host().set_restore_hook(damage_main_memory);
    ASSERT_TRUE(calc->start());
    // The notice waits for MENU before the launcher runs.
    EXPECT_EQ(launcher_state.menu_state, 2);
    EXPECT_EQ(launcher_state.in_menu, 1);
    EXPECT_EQ(mcs_check(nullptr), 0);
    const std::vector<uint8_t> notice = screen(*calc);
    EXPECT_TRUE(calc->save_png(test_output_path("memory_cleared.png")));
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(launcher_state.menu_state, 2);
    ASSERT_TRUE(calc->type("MENU"));
    EXPECT_EQ(launcher_state.menu_state, 3);
    EXPECT_NE(screen(*calc), notice);
}

}  // namespace

// ---- Exit handlers and the stack areas ----------------------------------------------------------

namespace {

std::vector<std::string> exit_trace;
int depth_inside_application = 0;

uint32_t untouched_at_start = 0;
bool report_returned = false;

// Shows the stack report and leaves when it is closed.
void application_with_stack_report(int, uint16_t) {
    untouched_at_start = app_stack_untouched(AREA_CHILD);
    app_stack_heap_report();
    report_returned = true;
}

void child_exit_handler() {
    exit_trace.push_back(rp_current_area() == AREA_CHILD ? "child handler on child area"
                                                         : "child handler elsewhere");
}

void main_exit_handler() {
    exit_trace.push_back(rp_current_area() == AREA_MAIN ? "main handler on main area"
                                                        : "main handler elsewhere");
}

// An application with an exit handler (child_exit_handler) that waits like any other.
void application_with_exit_handler(int, uint16_t) {
    depth_inside_application = app_stack_depth();
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) == 0 && code == KEY_CTRL_EXIT) return;
    }
}

// The notebook application runs on the main area; its handler (main_exit_handler) goes into the
// main slot.
void main_area_application(int, uint16_t) {
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) == 0 && code == KEY_CTRL_EXIT) return;
    }
}

class ExitHandlers : public EndToEnd {
  protected:
    void SetUp() override {
        EndToEnd::SetUp();
        // The notebook application parks main memory in the storage memory's work file.
        user = std::filesystem::temp_directory_path() /
               ("qel_exit_handlers_" + std::to_string(::getpid()));
        std::filesystem::remove_all(user);
        calc = std::make_unique<HeadlessCalculator>(user);
        exit_trace.clear();
        depth_inside_application = 0;
        app_entry_override("@STAT", application_with_exit_handler, child_exit_handler);
        app_entry_override("@FOLV", main_area_application, main_exit_handler);
    }
    void TearDown() override {
        EndToEnd::TearDown();
        app_entry_override("@STAT", nullptr);
        app_entry_override("@FOLV", nullptr);
        std::filesystem::remove_all(user);
    }
    std::filesystem::path user;
};

TEST_F(ExitHandlers, TheChildHandlerRunsOnTheChildAreaWhenAnotherApplicationStarts) {
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("RIGHT EXE"));
    EXPECT_GT(depth_inside_application, 0);
    EXPECT_LT(depth_inside_application, static_cast<int>(APP_CHILD_AREA_BYTES));
    EXPECT_TRUE(exit_trace.empty());
    ASSERT_TRUE(calc->type("MENU RIGHT RIGHT EXE"));
    EXPECT_EQ(launcher_state.current.index, 3);
    EXPECT_EQ(exit_trace, (std::vector<std::string>{"child handler on child area"}));
}

TEST_F(ExitHandlers, BothHandlersRunChildFirst) {
    ASSERT_TRUE(calc->start());
    // Statistics on the child area, then the notebook application on the main area over it.
    ASSERT_TRUE(calc->type("RIGHT EXE MENU RIGHT EXE"));
    ASSERT_EQ(launcher_state.current.index, 2);
    EXPECT_EQ(exit_trace, (std::vector<std::string>{"child handler on child area"}));
    ASSERT_TRUE(calc->type("MENU RIGHT EXE"));
    EXPECT_EQ(launcher_state.current.index, 3);
    EXPECT_EQ(exit_trace, (std::vector<std::string>{"child handler on child area",
                                                    "main handler on main area"}));
}

TEST_F(ExitHandlers, AnEntryThatReturnsKeepsItsHandlerForTheNextStart) {
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("RIGHT EXE"));
    EXPECT_EQ(launcher_state.child_exit, &child_exit_handler);
    // EXIT returns from the entry: the main menu comes back and the handler has not run.
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(exit_trace.empty());
    EXPECT_EQ(launcher_state.child_exit, &child_exit_handler);
    ASSERT_TRUE(calc->type("RIGHT RIGHT EXE"));
    EXPECT_EQ(launcher_state.current.index, 3);
    EXPECT_EQ(exit_trace, (std::vector<std::string>{"child handler on child area"}));
    // The slot now holds what the new application brought, never the old handler again.
    EXPECT_NE(launcher_state.child_exit, &child_exit_handler);
}

TEST_F(ExitHandlers, StackReportMeasuresTheChildArea) {
    app_entry_override("@GRAPH", application_with_stack_report);
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("DOWN EXE"));
    // Almost all of the area is untouched right after the start; the application's frames
    // and the report's own lie above the count.
    EXPECT_GT(untouched_at_start, APP_CHILD_AREA_BYTES - 64 * 1024);
    EXPECT_LT(untouched_at_start, APP_CHILD_AREA_BYTES);
    EXPECT_FALSE(report_returned);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(report_returned);
    app_entry_override("@GRAPH", nullptr);
}

}  // namespace

namespace {

BcdNumber stored(const char* text) {
    BcdWorkNumber work{};
    EXPECT_EQ(number_from_text(text, work), 0);
    BcdNumber number{};
    number_from_work(work, number);
    return number;
}

// CSV exports write their numbers by the formatter's number text, which their callers pass.
TEST_F(EndToEnd, CsvExportsWriteTheFormattersNumbers) {
    ASSERT_TRUE(calc->start());
    char text[CSV_TEXT_BUFFER];
    csv_format_value(stored("1.5"), text, fmt_csv_number_text);
    EXPECT_STREQ(text, "1.5");
    csv_format_value(stored("-0.25"), text, fmt_csv_number_text);
    EXPECT_STREQ(text, "-0.25");
    csv_format_value(stored("1.234567891234E20"), text, fmt_csv_number_text);
    EXPECT_STREQ(text, "1.234567891E+20");
}

}  // namespace
