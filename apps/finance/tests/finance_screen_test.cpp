// The Financial application through the headless calculator: the menu pages and the working
// values of a fresh calculator, each calculation typed on its input screen with the results the
// calculations are known to give (Ans and "fina_mem" as the screens leave them), the date
// popups, the depreciation table, the bond memo, the chains between Compound Interest and
// Amortization, the error boxes of refused entries and the six graphs with their trace. Every
// screen is saved as a PNG.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/screen/graph_pictures.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/files/fls_folder.h"
#include "storage/fin_mem.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "sysui/evaltool_notes.h"
#include "sysui/status_bar.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"
#include "value/finance/fin_depr.h"

namespace {

constexpr int32_t kMsgFinancial = 1681;

BcdNumber ans() {
    CalcValue v = mcs_alpha_slot_value(mcs_alpha_slot(ALPHA_CODE_ANS));
    BcdNumber out{};
    std::memcpy(out.bytes, v.bytes, sizeof out.bytes);
    return out;
}

// |a - b| <= |b| tolerance (tolerance itself for b = 0); 1E-9 is the ten digits a result screen
// shows.
::testing::AssertionResult near(const BcdNumber& a, const char* expected,
                                const char* tolerance = "1E-9") {
    const BcdNumber b = gnum_text(expected);
    const BcdNumber t = gnum_text(tolerance);
    const BcdNumber bound = gnum_is_zero(b) ? t : gnum_mul(gnum_abs(b), t);
    if (!number_is_error(a) && gnum_le(gnum_abs(gnum_sub(a, b)), bound)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "value differs from " << expected << " (error code " << gnum_error_code(a) << ")";
}

FinMem stored() {
    FinMem record{};
    EXPECT_EQ(fin_mem_read(record), 0);
    return record;
}

class FinanceApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>(user_folder());
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("DOWN DOWN RIGHT RIGHT RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgFinancial);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("finance_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("finance_" + name + ".png"));
    }
    // The per-user folder of the calculator: none, unless a test needs the storage memory.
    virtual std::filesystem::path user_folder() { return {}; }
    // Writes the working values while the calculator waits for a key.
    void write(const FinMem& record) { ASSERT_TRUE(mcs_write_ok(fin_mem_write(record))); }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(FinanceApp, PagesAndTheWorkingValuesOfAFreshCalculator) {
    uint32_t size = 0;
    EXPECT_NE(mcs_find_in_folder(FOLDER_FINANCE, FIN_MEM_NAME, size), MCS_OK)
        << "nothing is made before a calculation is chosen";
    png("page1");
    ASSERT_TRUE(calc->type("EXIT"));  // does nothing on a page
    ASSERT_TRUE(calc->type("F6"));
    png("page2");
    // SHIFT F3: the V-Window screen, then back to the same page.
    ASSERT_TRUE(calc->type("SHIFT F3"));
    png("page_vwindow");
    ASSERT_TRUE(calc->type("EXIT"));
    png("page2_again");
    ASSERT_TRUE(calc->type("F6 F1"));  // page 1 again, Simple Interest
    const FinMem r = stored();
    EXPECT_TRUE(gnum_is_zero(r.n));
    EXPECT_TRUE(gnum_is_zero(r.rate));
    EXPECT_TRUE(gnum_eq(r.py, gnum_int(12)));
    EXPECT_TRUE(gnum_eq(r.cy, gnum_int(12)));
    EXPECT_TRUE(gnum_eq(r.days, gnum_int(1)));
    EXPECT_TRUE(gnum_eq(r.year, gnum_int(1)));
    EXPECT_TRUE(gnum_eq(r.yr1, gnum_int(12)));
    EXPECT_EQ(r.d1_day, 1);
    EXPECT_EQ(r.d1_month, 1);
    EXPECT_EQ(r.d1_year, 1997);
    EXPECT_EQ(r.d2_year, 1997);
    EXPECT_EQ(r.list_number, 1);
    png("simple_input");
}

// Both menu pages lie on the application's background picture in full-colour mode: tinted at
// the top right, the texts drawn over it without a box (the pixels between the letters of
// "F1:" and its entry keep the tint).
TEST_F(FinanceApp, MenuPagesLieOnTheBackgroundPicture) {
    for (const char* page : {"page 1", "page 2"}) {
        EXPECT_EQ(status_full_colour_mode, 1) << page;
        const uint16_t white = disp_palette_color(COLOR_WHITE);
        const uint16_t black = disp_palette_color(COLOR_BLACK);
        EXPECT_NE(calc->pixel(380, 24 + 30), white) << page << ": the tint";
        int tinted = 0;
        for (int x = 0; x < 200; ++x) {
            const uint16_t p = calc->pixel(x, 24 + 24 + 1);
            if (p != white && p != black) ++tinted;
        }
        EXPECT_GT(tinted, 20) << page;
        png(std::string("background_") + (page[5] == '1' ? "page1" : "page2"));
        ASSERT_TRUE(calc->type("F6"));
    }
    // A calculation's screen is cleared to white.
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(calc->pixel(380, 24 + 30), disp_palette_color(COLOR_WHITE));
}

// The date-mode icon of a Financial form belongs to Financial: MENU and the next application
// (the notebook's file list) show a status bar without it.
TEST_F(FinanceApp, TheFormsIconsStayInFinancial) {
    const auto icons = [] {
        int n = 0;
        for (const StatusUserIcon& icon : status_user_icons) n += icon.picture != nullptr ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(calc->type("F1"));
    png("simple_form_icon");
    ASSERT_GT(icons(), 0) << "the form shows its date mode";
    ASSERT_TRUE(calc->type("MENU 3"));
    png("notebook_after_financial");
    EXPECT_EQ(icons(), 0);
}

TEST_F(FinanceApp, SimpleInterestTypedAndInBothDateModes) {
    ASSERT_TRUE(calc->type("F1 9 0 EXE 7 EXE 1 0 0 0 EXE"));
    const FinMem r = stored();
    EXPECT_TRUE(gnum_eq(r.n, gnum_int(90)));
    EXPECT_TRUE(gnum_eq(r.pv, gnum_int(1000)));
    // "," and the assignment arrow open no entry; RIGHT edits the stored value.
    ASSERT_TRUE(calc->type(", UP UP RIGHT EXE"));
    EXPECT_TRUE(gnum_eq(stored().n, gnum_int(90)));
    struct Case {
        uint8_t date_mode;
        const char* key;
        const char* value;
    } cases[] = {{0, "F1", "-17.26027397260274"},
                 {0, "F2", "-1017.26027397260274"},
                 {1, "F1", "-17.5"},
                 {1, "F2", "-1017.5"}};
    for (const Case& c : cases) {
        system_state.date_mode = c.date_mode;
        ASSERT_TRUE(calc->type(c.key));
        EXPECT_TRUE(near(ans(), c.value)) << c.key << " in mode " << int(c.date_mode);
        png(std::string("simple_result_") + c.key + "_" + std::to_string(c.date_mode));
        ASSERT_TRUE(calc->type("F1"));  // REPEAT
    }
    // The graph: bars of PV, SI and SFV, traced PV -> SI -> SFV -> PV.
    system_state.date_mode = 0;
    ASSERT_TRUE(calc->type("F1 F6"));
    png("simple_graph");
    VWindow window{};
    ASSERT_EQ(graph_vwin_read(window), 0);
    EXPECT_TRUE(gnum_eq(window.value[VWIN_XMAX], gnum_int(90)));
    EXPECT_TRUE(near(window.value[VWIN_YMAX], "1017.26027397260274"));
    ASSERT_TRUE(calc->type("F1 RIGHT"));
    png("simple_trace_si");
    ASSERT_TRUE(calc->type("EXIT"));
}

// With a storage memory of its own, emptied first.
class FinanceAppWithStorage : public FinanceApp {
  protected:
    std::filesystem::path user_folder() override {
        const std::filesystem::path user = test_output_path("finance_user");
        std::filesystem::remove_all(user);
        return user;
    }
};

// The picture commands of the graph's OPTN menu: each opens its popup, box or browser over the
// graph, and the graph comes back as it was when that is left; storing in picture memory writes
// the picture.
TEST_F(FinanceAppWithStorage, GraphPictureCommandsOpenOverTheGraph) {
    ASSERT_TRUE(calc->type("F1 9 0 EXE 7 EXE 1 0 0 0 EXE F1 F6"));
    const auto graph = headless_snapshot(*calc);
    struct Case {
        int32_t command;
        const char* leave;
        const char* name;
    } cases[] = {{KEY_CMD_PICTURE_STORE_MEMORY, "EXIT", "store_popup"},
                 {KEY_CMD_PICTURE_SAVE_AS, "EXIT", "save_as_browser"},
                 {KEY_CMD_PICTURE_OPEN, "EXIT", "open_browser"},
                 {KEY_CMD_EXAM_REFUSED, "EXIT", "exam_box"}};
    for (const Case& c : cases) {
        ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, c.command), 1);
        ASSERT_TRUE(calc->wait_idle());
        EXPECT_NE(headless_snapshot(*calc), graph) << c.name;
        png(std::string("graph_") + c.name);
        ASSERT_TRUE(calc->type(c.leave));
        EXPECT_EQ(headless_snapshot(*calc), graph) << c.name;
    }
    // Picture memory 3 keeps the graph.
    FlsChar path[FLS_PATH_BUFFER] = {};
    graph_picture_memory_path(3, path);
    FlsFileInfo info{};
    EXPECT_NE(fls_info(path, &info), 0);
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CMD_PICTURE_STORE_MEMORY),
              1);
    ASSERT_TRUE(calc->type("3 EXE"));
    png("graph_stored");
    EXPECT_EQ(fls_info(path, &info), 0);
    EXPECT_EQ(headless_snapshot(*calc), graph);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(FinanceApp, SimpleInterestGraphWithoutPrincipalIsARangeError) {
    FinMem r = fin_mem_defaults();
    ASSERT_EQ(fin_mem_init(), 0);
    ASSERT_EQ(graph_vwin_reset(1), 0);
    r.n = gnum_int(28);
    r.rate = gnum_int(5);
    write(r);
    VWindow before{};
    ASSERT_EQ(graph_vwin_read(before), 0);
    ASSERT_TRUE(calc->type("F1 F1 F6"));  // SI = SFV = 0: an empty Y range
    png("simple_graph_error");
    VWindow after{};
    ASSERT_EQ(graph_vwin_read(after), 0);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "no window is set";
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(FinanceApp, CompoundInterestSolvesAndStoresEachUnknown) {
    ASSERT_TRUE(calc->type("F2"));
    // n, I%, PV, PMT, FV typed; P/Y 12 and C/Y 12 stay.
    ASSERT_TRUE(calc->type("3 6 0 EXE 4 EXE 2 0 0 0 0 0 EXE 0 EXE 0 EXE"));
    png("cmpd_input");
    system_state.payment_timing = 1;  // End
    ASSERT_TRUE(calc->type("F4"));
    EXPECT_TRUE(near(ans(), "-954.8305909309060"));
    EXPECT_TRUE(near(stored().pmt, "-954.8305909309060")) << "the result goes into its slot";
    png("cmpd_pmt_end");
    ASSERT_TRUE(calc->type("F1"));
    system_state.payment_timing = 0;  // Begin
    ASSERT_TRUE(calc->type("F4"));
    EXPECT_TRUE(near(ans(), "-951.6583962766505"));
    ASSERT_TRUE(calc->type("EXIT"));
    // I% from PV -1000, PMT 0, FV 1100, n 1, P/Y = C/Y = 1.
    FinMem r = stored();
    r.n = gnum_int(1);
    r.pv = gnum_int(-1000);
    r.pmt = gnum_int(0);
    r.fv = gnum_int(1100);
    r.py = r.cy = gnum_int(1);
    write(r);
    ASSERT_TRUE(calc->type("F2"));
    EXPECT_TRUE(near(ans(), "10"));
    EXPECT_TRUE(near(stored().rate, "10"));
    ASSERT_TRUE(calc->type("EXIT"));
    // No sign change: Invalid Setting, nothing stored.
    r.pv = gnum_int(1000);
    r.pmt = gnum_int(100);
    r.fv = gnum_int(0);
    write(r);
    ASSERT_TRUE(calc->type("F2"));
    png("cmpd_rate_error");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(gnum_eq(stored().pv, gnum_int(1000)));
}

TEST_F(FinanceApp, PeriodsPerYearEntryRulesAndTheScrolledView) {
    ASSERT_TRUE(calc->type("F2"));
    // Down to P/Y (line 7 after one scroll), 4 is also stored as C/Y.
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN DOWN 4 EXE"));
    EXPECT_TRUE(gnum_eq(stored().py, gnum_int(4)));
    EXPECT_TRUE(gnum_eq(stored().cy, gnum_int(4)));
    png("cmpd_scrolled");
    // C/Y = 2.5 is refused with error 64 and the entry stays open; 2 is then accepted.
    ASSERT_TRUE(calc->type("2 . 5 EXE"));
    png("cmpd_cy_refused");
    ASSERT_TRUE(calc->type("EXIT"));  // the box
    EXPECT_TRUE(gnum_eq(stored().cy, gnum_int(4)));
    ASSERT_TRUE(calc->type("AC 2 EXE"));  // the entry is still open
    EXPECT_TRUE(gnum_eq(stored().cy, gnum_int(2)));
    EXPECT_TRUE(gnum_eq(stored().py, gnum_int(4))) << "C/Y leaves P/Y alone";
}

TEST_F(FinanceApp, CompoundInterestAndAmortizationOpenEachOther) {
    ASSERT_EQ(fin_mem_init(), 0);
    FinMem r = stored();
    r.pv = gnum_int(1000);
    r.pmt = gnum_int(-100);
    r.rate = gnum_int(12);
    r.pm1 = gnum_int(1);
    r.pm2 = gnum_int(1);
    write(r);
    system_state.payment_timing = 1;
    ASSERT_TRUE(calc->type("F2 F6"));  // AMORTZN of the input screen
    png("amort_input");
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {{"F1", "910"}, {"F2", "-10"}, {"F3", "-90"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(calc->type(c.key));
        EXPECT_TRUE(near(ans(), c.value)) << c.key;
        ASSERT_TRUE(calc->type("F1"));
    }
    // ΣINT with PM1 = PM2: error 76, Ans unchanged.
    ASSERT_TRUE(calc->type("F4"));
    png("amort_sum_error");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(near(ans(), "-90"));
    // CMPD of the input screen, and AMORTZN of its result screen back.
    ASSERT_TRUE(calc->type("F6 F1"));
    ASSERT_TRUE(calc->type("F4"));
    ASSERT_TRUE(calc->type("F2"));
    EXPECT_TRUE(near(ans(), "-10")) << "INT of Amortization after the chain";
    // Begin: the first payment has no interest.
    system_state.payment_timing = 0;
    ASSERT_TRUE(calc->type("F1 F2"));
    EXPECT_TRUE(near(ans(), "0"));
    ASSERT_TRUE(calc->type("F1 F3"));
    EXPECT_TRUE(near(ans(), "-100"));
}

TEST_F(FinanceApp, AmortizationGraphAndTrace) {
    ASSERT_EQ(fin_mem_init(), 0);
    FinMem r = stored();
    r.n = gnum_int(12);
    r.pv = gnum_int(1000);
    r.pmt = gnum_int(-100);
    r.rate = gnum_int(12);
    r.pm1 = gnum_int(1);
    r.pm2 = gnum_int(2);
    write(r);
    system_state.payment_timing = 1;
    ASSERT_TRUE(calc->type("F4 F2 F6"));
    png("amort_graph");
    ASSERT_TRUE(calc->type("F1 RIGHT"));
    png("amort_trace_2");
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    // Same signs of PV and PMT: Range ERROR.
    r.pmt = gnum_int(100);
    write(r);
    ASSERT_TRUE(calc->type("F2"));
    const BcdNumber before = ans();
    ASSERT_TRUE(calc->type("F6"));
    png("amort_graph_error");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(gnum_eq(ans(), before));
}

// A payment pass that cannot plot its point (an interest of 10 above the window's top of
// |PMT| = 5) shows its Range ERROR over the graph drawn so far, the line at |PMT| across it, and
// the graph ends: EXIT closes the box onto the input screen.
TEST_F(FinanceApp, AmortizationGraphShowsThePassErrorOverTheGraph) {
    ASSERT_EQ(fin_mem_init(), 0);
    FinMem r = stored();
    r.n = gnum_int(10);
    r.pv = gnum_int(1000);
    r.pmt = gnum_int(-5);
    r.rate = gnum_int(12);
    r.pm1 = gnum_int(1);
    r.pm2 = gnum_int(1);
    write(r);
    system_state.payment_timing = 1;
    ASSERT_TRUE(calc->type("F4 F2"));
    const auto result_screen = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("F6"));
    png("amort_graph_pass_error");
    EXPECT_EQ(evaltool_last_result(), evaltool_error_text_of(CALC_ERR_RANGE));
    // The graph under the box, without the function-key bar of the result screen.
    EXPECT_EQ(headless_count(*calc, 0, 192, 383, 215, disp_palette_color(COLOR_BLACK)), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    png("amort_graph_pass_error_closed");
    EXPECT_NE(headless_snapshot(*calc), result_screen);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(FinanceApp, CashFlowValuesGraphAndTheListChoice) {
    const int flows[] = {-1000, 300, 400, 500};
    ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, 2, 4), 0);
    for (uint32_t k = 0; k < 4; ++k) {
        CalcValue v{};
        const BcdNumber n = gnum_int(flows[k]);
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 2, k + 1, v), 0);
    }
    ASSERT_TRUE(calc->type("F3 0 EXE"));  // I% = 0, the cursor on Csh
    ASSERT_TRUE(calc->type("F6 2 EXE"));  // List 2 from the popup
    EXPECT_EQ(stored().list_number, 2);
    png("cash_input");
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {{"F1", "200"}, {"F4", "200"}, {"F3", "2.6"}, {"F2", "8.8963394693"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(calc->type(c.key));
        EXPECT_TRUE(near(ans(), c.value)) << c.key;
        png(std::string("cash_result_") + c.key);
        if (std::string(c.key) != "F2") {
            ASSERT_TRUE(calc->type("F1"));
        }
    }
    EXPECT_TRUE(gnum_eq(stored().rate, ans())) << "the IRR becomes I%";
    ASSERT_TRUE(calc->type("F6"));
    png("cash_graph");
    ASSERT_TRUE(calc->type("F1 RIGHT RIGHT"));
    png("cash_trace_3");
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(FinanceApp, CashFlowListKeyEditsTheListsInTheStatisticsEditor) {
    ASSERT_TRUE(calc->type("F3 0 EXE F6 1 EXE"));  // I% = 0, List 1
    const std::vector<uint16_t> cash_screen = headless_snapshot(*calc);
    png("cash_before_list");
    // LIST (F5): the list editor; the cash flows typed into List 1 from its first row.
    ASSERT_TRUE(calc->type("F5"));
    png("cash_list_editor");
    EXPECT_NE(headless_snapshot(*calc), cash_screen);
    ASSERT_TRUE(calc->type("NEG 4 EXE 1 EXE 5 EXE"));
    png("cash_list_typed");
    ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 1), 3);
    // EXIT and QUIT both come back to the Cash Flow screen as it was, its status bar and menu
    // included.
    for (const char* leave : {"EXIT", "SHIFT EXIT"}) {
        ASSERT_TRUE(calc->type(leave));
        png(std::string("cash_after_") + (leave[0] == 'E' ? "exit" : "quit"));
        EXPECT_EQ(headless_snapshot(*calc), cash_screen) << leave;
        if (std::string(leave) == "EXIT") {
            ASSERT_TRUE(calc->type("F5"));
        }
    }
    // The edited list is the one the calculation reads: NPV at 0 % is -4 + 1 + 5.
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_TRUE(near(ans(), "2"));
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(FinanceApp, ConversionAndCostSellMargin) {
    ASSERT_TRUE(calc->type("F5 1 2 EXE 1 2 EXE F1"));
    EXPECT_TRUE(near(ans(), "12.68250301319697"));
    png("conversion_eff");
    ASSERT_TRUE(calc->type("F1 F2"));  // EFF replaced I%: APR gives 12 again
    EXPECT_TRUE(near(ans(), "12"));
    ASSERT_TRUE(calc->type("F1 UP 0 EXE F1"));  // n = 0: Invalid Setting
    png("conversion_error");
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    ASSERT_TRUE(calc->type("F6 F1"));  // page 2, Cost/Sel/Margin
    ASSERT_TRUE(calc->type("6 0 EXE DOWN 4 0 EXE F2"));
    EXPECT_TRUE(near(ans(), "100"));
    EXPECT_TRUE(near(stored().sel, "100"));
    ASSERT_TRUE(calc->type("F1 F3"));
    EXPECT_TRUE(near(ans(), "40"));
    ASSERT_TRUE(calc->type("F1 F1"));
    EXPECT_TRUE(near(ans(), "60"));
    png("cost_result");
}

TEST_F(FinanceApp, DaysTypedWithTheDatePopups) {
    ASSERT_TRUE(calc->type("F6 F2"));
    // d1 = 1 January 1901 from a typed digit, d2 = 31 December 2099 from RIGHT.
    ASSERT_TRUE(calc->type("1 EXE 1 EXE 1 9 0 1 EXE"));
    ASSERT_TRUE(calc->type("RIGHT"));
    png("days_month_popup");
    ASSERT_TRUE(calc->type("DEL 1 2 EXE 3 1 EXE 2 0 9 9 EXE"));
    FinMem r = stored();
    EXPECT_EQ(r.d1_year, 1901);
    EXPECT_EQ(r.d2_month, 12);
    EXPECT_EQ(r.d2_day, 31);
    EXPECT_EQ(r.d2_year, 2099);
    png("days_input");
    system_state.date_mode = 0;
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_TRUE(near(ans(), "72683"));
    ASSERT_TRUE(calc->type("F1"));
    // 30 February is refused with box 16 and the date stays.
    ASSERT_TRUE(calc->type("UP UP 2 EXE 3 0 EXE 2 0 0 0 EXE"));
    png("days_refused_day");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(stored().d1_month, 1);
    // D: 2.5 refused with box 64, 1 accepted.
    ASSERT_TRUE(calc->type("DOWN DOWN 2 . 5 EXE"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(gnum_eq(stored().days, gnum_int(1)));
    // 28 February 2000 plus one day: 02M29D2000Y(TUE).
    r = stored();
    r.d1_day = 28;
    r.d1_month = 2;
    r.d1_year = 2000;
    write(r);
    ASSERT_TRUE(calc->type("F2"));
    png("days_plus_one");
    ASSERT_TRUE(calc->type("F1"));
    // The 360-day count of 29 February 2000 to 29 February 2004.
    r.d1_day = 29;
    r.d2_day = 29;
    r.d2_month = 2;
    r.d2_year = 2004;
    write(r);
    system_state.date_mode = 1;
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_TRUE(near(ans(), "1440"));
    png("days_360");
}

TEST_F(FinanceApp, DepreciationResultsTableAndGraph) {
    ASSERT_EQ(fin_mem_init(), 0);
    FinMem r = stored();
    r.n = gnum_int(5);
    r.pv = gnum_int(10000);
    r.fv = gnum_int(0);
    write(r);
    ASSERT_TRUE(calc->type("F6 F3 F3"));  // SYD
    EXPECT_TRUE(near(ans(), "3333.333333333333"));
    png("depr_syd");
    ASSERT_TRUE(calc->type("F6"));  // TABLE
    EXPECT_EQ(fin_depr_schedule_rows(), 5);
    EXPECT_TRUE(near(fin_depr_schedule_value(5, 2), "666.6666666666667"));
    png("depr_table");
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN RIGHT"));
    png("depr_table_row5");
    ASSERT_TRUE(calc->type("F6"));
    png("depr_graph");
    ASSERT_TRUE(calc->type("F1 RIGHT"));
    png("depr_trace");
    ASSERT_TRUE(calc->type("EXIT"));
    // SL with a first year of 6 months: six rows.
    r = stored();
    r.yr1 = gnum_int(6);
    r.year = gnum_int(2);
    write(r);
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_EQ(fin_depr_schedule_rows(), 6);
    EXPECT_TRUE(near(fin_depr_schedule_value(1, 2), "1000"));
    EXPECT_TRUE(near(fin_depr_schedule_value(2, 2), "2000"));
    png("depr_sl_partial");
    ASSERT_TRUE(calc->type("EXIT"));
    // The FP rate of n = 5, PV = 10000, FV = 1000 goes into I%.
    r = stored();
    r.yr1 = gnum_int(12);
    r.year = gnum_int(1);
    r.fv = gnum_int(1000);
    write(r);
    ASSERT_TRUE(calc->type("F2 F2"));
    EXPECT_TRUE(near(stored().rate, "36.90426555"));
    png("depr_fp_rate");
    // FV above PV: error box 76.
    r = stored();
    r.fv = gnum_int(20000);
    write(r);
    ASSERT_TRUE(calc->type("EXIT F1"));
    png("depr_fv_error");
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(FinanceApp, BondPriceYieldMemoAndGraph) {
    ASSERT_EQ(fin_mem_init(), 0);
    FinMem r = stored();
    r.d1_day = 15;
    r.d1_month = 3;
    r.d1_year = 2000;
    r.d2_day = 1;
    r.d2_month = 1;
    r.d2_year = 2003;
    r.rdv = gnum_int(100);
    r.cpn = gnum_int(5);
    r.yld = gnum_int(4);
    write(r);
    system_state.date_mode = 0;
    system_state.periods = 0;
    ASSERT_TRUE(calc->type("F6 F4"));
    png("bond_input");
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_TRUE(near(ans(), "-102.5823952"));
    EXPECT_TRUE(near(stored().prc, "-102.5823952"));
    png("bond_price");
    ASSERT_TRUE(calc->type("F5"));
    png("bond_memo");
    // EXE walks the coupon dates back from d2, one at each EXE; EXIT runs the rest unseen.
    ASSERT_TRUE(calc->type("EXE"));
    png("bond_coupon_2003");
    ASSERT_TRUE(calc->type("EXE"));
    png("bond_coupon_2002");
    ASSERT_TRUE(calc->type("EXIT F2"));
    EXPECT_TRUE(near(ans(), "4", "1E-6")) << "the yield of that price";
    ASSERT_TRUE(calc->type("F6"));
    png("bond_graph");
    ASSERT_TRUE(calc->type("F1 RIGHT RIGHT"));
    png("bond_trace_rdv");
    ASSERT_TRUE(calc->type("EXIT"));
    system_state.periods = 1;
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_TRUE(near(ans(), "-102.6152852"));
    // d1 = d2: no coupon left, error 76.
    r = stored();
    r.d1_day = 1;
    r.d1_month = 1;
    r.d1_year = 2003;
    write(r);
    ASSERT_TRUE(calc->type("F1 F1"));
    png("bond_error");
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(FinanceApp, CompoundInterestGraphAndTheColourChoice) {
    ASSERT_EQ(fin_mem_init(), 0);
    FinMem r = stored();
    r.n = gnum_text("2.5");
    r.rate = gnum_int(5);
    r.pv = gnum_int(-1000);
    r.pmt = gnum_int(-100);
    write(r);
    system_state.payment_timing = 1;
    ASSERT_TRUE(calc->type("F2 F5 F6"));
    png("cmpd_graph");
    ASSERT_TRUE(calc->type("SHIFT F1 RIGHT"));  // TRACE of the SHIFT menu
    png("cmpd_trace_pmt");
    ASSERT_TRUE(calc->type("EXIT"));
}

}  // namespace
