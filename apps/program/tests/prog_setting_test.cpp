// Setting commands, Rnd and the communication commands in programs.
#include "apps/program/prog_setting.h"

#include <gtest/gtest.h>

#include <string>

#include "apps/program/tests/prog_test_support.h"
#include "base/system_state.h"
#include "eval/value_text.h"
#include "storage/background_link.h"
#include "storage/files/container_header.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/graph_items.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "storage/tests/flash_folder_fixture.h"
#include "sysui/status_bar.h"

namespace {

using ProgSettings = ProgTest;
using ProgCommunication = ProgTest;

TEST_F(ProgSettings, DisplayFormat) {
    const struct {
        uint8_t before;
        const char* program;
        uint8_t after;
        uint8_t error;
    } cases[] = {
        {0x23, "Norm ", 0x00, 0},
        {0x00, "Norm ", 0x10, 0},
        {0x80, "Norm ", 0x90, 0},
        {0x10, "Norm 1", 0x00, 0},
        {0x00, "Norm 3", 0x00, CALC_ERR_INVALID_TYPE},
        {0x80, "Fix 5", 0xA5, 0},
        {0x00, "Sci 2", 0x32, 0},
        {0x00, "Fix A", 0x00, CALC_ERR_INVALID_TYPE},
        {0x25, "Eng", 0xA5, 0},
        {0xA5, "EngOff", 0x25, 0},
        {0x25, "EngOn", 0xA5, 0},
    };
    for (const auto& c : cases) {
        system_state.display_format = c.before;
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, c.error) << c.program;
        EXPECT_EQ(system_state.display_format, c.after) << c.program;
    }
}

// A setting that changes drawn graphs makes the statistical graphs forget the lists they drew
// from: those of slots 0 to 3 and the common ones; slot 4's stay.
TEST_F(ProgSettings, GraphSettingsForgetTheStatisticalGraphLists) {
    const int gone[] = {10, 11, 17, 30, 2};  // slot 1 data and colour backup, slot 3, common
    const int kept = 40;                     // slot 4
    for (const char* program : {"GridOn", "IneqTypeUnion"}) {
        for (int n : gone) ASSERT_EQ(item_list_ensure(2, ITEM_LIST_CODE_STAT, n), 0);
        ASSERT_EQ(item_list_ensure(2, ITEM_LIST_CODE_STAT, kept), 0);
        const ProgRunResult r = run_program(program);
        EXPECT_EQ(r.error, 0) << program;
        for (int n : gone) EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, n), 0) << program << n;
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, kept), 2) << program;
    }
}

TEST_F(ProgSettings, SetupBytesAndTheirRefusals) {
    const struct {
        const char* program;
        uint8_t SystemState::*field;
        uint8_t value;
    } cases[] = {
        {"Rad", &SystemState::angle_unit, 1},
        {"Gra", &SystemState::angle_unit, 2},
        {"GridLine", &SystemState::grid, 3},
        {"AxesScale", &SystemState::axes, 3},
        {"a+bi", &SystemState::complex_mode, 1},
        {"re^Theta", &SystemState::complex_mode, 2},
        {"G-Plot", &SystemState::draw_type, 1},
        {"X<=Type", &SystemState::func_type, 11},
        {"File4", &SystemState::list_file, 4},
        {"SimplifyMan", &SystemState::simplify_setting, 1},
        {"PeriodsSemi", &SystemState::periods, 1},
        {"DateMode360", &SystemState::date_mode, 1},
        {"PmtEnd", &SystemState::payment_timing, 1},
        {"SigmadispOff", &SystemState::sigma_display, 1},
        {"S-L-Thin", &SystemState::sketch_line, 4},
        {"Plot/Line-Color Red ", &SystemState::sketch_colour, 4},
    };
    for (const auto& c : cases) {
        const ProgRunResult r = run_program(c.program);
        EXPECT_EQ(r.error, 0) << c.program;
        EXPECT_EQ(system_state.*c.field, c.value) << c.program;
    }
    // A setting command takes nothing after it; the base commands only in a Base-N program.
    EXPECT_EQ(run_program("Rad 1").error, CALC_ERR_SYNTAX);
    EXPECT_EQ(run_program("&H").error, CALC_ERR_SYNTAX);
    EXPECT_EQ(run_program("Scatter").error, CALC_ERR_SYNTAX);
    EXPECT_EQ(run_program("ThickG ").error, CALC_ERR_SYNTAX);
    EXPECT_EQ(run_program("ThickG Subscriptn").error, CALC_ERR_INVALID_TYPE);
    ASSERT_TRUE(store_program("MAIN", "&H", true));
    system_state.base_n_mode = 9;
    EXPECT_EQ(run_program_stored().error, 0);
    EXPECT_EQ(system_state.base_n_mode, 15);
    system_state.base_n_mode = 0;
}

TEST_F(ProgSettings, RecursionTypes) {
    system_state.recursion_type = 0;
    EXPECT_EQ(run_program("an+1Type\nSel a1\nan+2Type").error, 0);
    EXPECT_EQ(system_state.recursion_type, 4);
    EXPECT_EQ(run_program("Sel a0").error, 0);
    EXPECT_EQ(system_state.recursion_type, 3);
}

TEST_F(ProgSettings, SelectionsOfGraphFunctions) {
    const uint8_t y_text[] = {'X', 0};
    ASSERT_EQ(gfunc_expr_write(y_text, 1), 0);
    ASSERT_EQ(gfunc_type_write(1, GFUNC_TYPE_Y), 0);
    ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_GRAPH), 0);
    ASSERT_EQ(gfunc_expr_write(y_text, 3), 0);
    ASSERT_EQ(gfunc_type_write(3, 3 * 256 + 2), 0);  // an X= function
    EXPECT_EQ(run_program("G SelOff ").error, 0);
    EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_GRAPH), 0);
    EXPECT_EQ(run_program("D SelOn 3").error, 0);
    EXPECT_EQ(gfunc_flag_test(3, GFUNC_SELECT_DYNA), 0);
    EXPECT_EQ(run_program("D SelOn 1").error, 0);
    EXPECT_EQ(gfunc_flag_test(1, GFUNC_SELECT_DYNA), 1);
    EXPECT_EQ(run_program("ThickG 1").error, 0);
    EXPECT_EQ(gfunc_style_read(1), 3);
    EXPECT_EQ(run_program("T SelOn 21").error, CALC_ERR_DOMAIN);
}

// The flag write behind the selections: any bit of any type, the graph mode put back to plain.
TEST_F(ProgSettings, FlagWriteSetsAnyBitAndPutsTheGraphModeBack) {
    const uint8_t y_text[] = {'X', 0};
    ASSERT_EQ(gfunc_expr_write(y_text, 3), 0);
    ASSERT_EQ(gfunc_type_write(3, 3 * 256 + 2), 0);  // an X= function takes the dynamic bit here
    ASSERT_EQ(graph_grpmode_write(2), 0);
    const struct {
        int on;
        uint8_t bit;
        int graph;
        int dyna;
    } steps[] = {{1, GFUNC_SELECT_DYNA, 0, 1},
                 {1, GFUNC_SELECT_GRAPH, 1, 1},
                 {0, GFUNC_SELECT_DYNA, 1, 0},
                 {0, GFUNC_SELECT_GRAPH, 0, 0}};
    for (const auto& s : steps) {
        EXPECT_EQ(prog_gfunc_flag_write(3, s.on, s.bit), 0);
        EXPECT_EQ(gfunc_flag_test(3, GFUNC_SELECT_GRAPH), s.graph);
        EXPECT_EQ(gfunc_flag_test(3, GFUNC_SELECT_DYNA), s.dyna);
        EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);
    }
}

// The function number of the selections, line styles and colours is read as Tangent reads the
// number after Y: the same errors for the same arguments.
TEST_F(ProgSettings, FunctionNumbersOfTheSettingsAreReadAsTheGraphCommandsReadThem) {
    const uint8_t y_text[] = {'X', 0};
    ASSERT_EQ(gfunc_expr_write(y_text, 20), 0);
    ASSERT_EQ(gfunc_type_write(20, GFUNC_TYPE_Y), 0);
    struct Case {
        const char* text;
        int error;
    };
    const Case cases[] = {
        {"G SelOn 4*5", 0},
        {"G SelOn 0", CALC_ERR_DOMAIN},
        {"G SelOn 1.5", CALC_ERR_NOT_INTEGER},
        {"T SelOff 21", CALC_ERR_DOMAIN},
        {"D SelOn 2.5", CALC_ERR_NOT_INTEGER},
        {"NormalG 0", CALC_ERR_DOMAIN},
        {"ThickG 20", 0},
        {"DotG 3/2", CALC_ERR_NOT_INTEGER},
        {"G SelOn 1/0", CALC_ERR_MATH},
    };
    for (const Case& c : cases) EXPECT_EQ(run_program(c.text).error, c.error) << c.text;
    EXPECT_EQ(gfunc_flag_test(20, GFUNC_SELECT_GRAPH), 1);
    EXPECT_EQ(gfunc_style_read(20), 3);
}

TEST_F(ProgSettings, RndRoundsTheAnswerByTheFormat) {
    system_state.display_format = 0x22;  // Fix 2
    const ProgRunResult r = run_program("2/3\nRnd");
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(variable_is(0xC0, "0.67"));
    system_state.display_format = 0x00;
}

// Rnd in the middle of a program: the statement after it runs.
TEST_F(ProgSettings, RndIsFollowedByTheNextStatement) {
    system_state.display_format = 0x31;  // Sci 1
    const ProgRunResult r = run_program("9.6\nRnd:Ans+1->A\n5->B");
    EXPECT_EQ(r.error, 0);
    EXPECT_TRUE(variable_is(0xC0, "10"));
    EXPECT_TRUE(variable_is('A', "11"));
    EXPECT_TRUE(variable_is('B', "5"));
    system_state.display_format = 0x00;
}

// A setting command redraws the status bar at once; an expression statement leaves it alone.
// Run as a line of the calculation screen, whose text screen leaves the status bar alone (in the
// Program application the text screen whitens the whole display and marks the bar for the next
// key wait): what the setting command drew stands at the end of the run.
TEST_F(ProgSettings, SettingCommandRedrawsTheStatusBar) {
    for (const char* line : {"1+1", "Deg"}) {
        status_dirty = 1;
        const std::string tokens = program_tokens(line);
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(tokens.data());
        ProgTextScreen screen{};
        prog_textscreen_reset(screen, 0);
        screen.output_row = 1;
        CalcValue value{};
        ASSERT_EQ(prog_run(&cursor, value, PROG_RUN_TEXT, screen, test_app_profile(FOLDER_RUNMAT)),
                  1)
            << line;
        EXPECT_EQ(status_dirty, line[0] == 'D' ? 0 : 1) << line;
    }
}

TEST_F(ProgCommunication, NoPartnerAnswers) {
    const struct {
        const char* program;
        uint8_t error;
    } cases[] = {
        {"Send(A)", CALC_ERR_COM},
        {"Send(A", CALC_ERR_COM},
        {"Send(A) 1", CALC_ERR_SYNTAX},
        {"Send(List 0)", CALC_ERR_INVALID_TYPE},
        {"Receive(Mat B)", CALC_ERR_COM},
        {"Receive(StoPict 1)", CALC_ERR_COM},
        {"Receive(StoPict 1+1)", CALC_ERR_INVALID_TYPE},
        {"Receive(StoPict 21)", CALC_ERR_DOMAIN},
        {"OpenComport38k", 0},
        {"CloseComport38k", 0},
        {"OpenComport38k 1", CALC_ERR_SYNTAX},
        {"Send38k [[1]]", CALC_ERR_SYNTAX},
        {"Receive38k A", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(run_program(c.program).error, c.error) << c.program;
    EXPECT_EQ(run_program("Send38k 5:Ans+1->B").error, 0);
    EXPECT_TRUE(variable_is('B', "6"));
}

// Receive38k with a quoted name renames the list and leaves its elements; Send38k of a list
// makes it the list answer.
TEST_F(ProgCommunication, Receive38kRenamesAndSend38kAnswers) {
    ProgRunResult r = run_program("{7,8,9}->List 3\nReceive38k List 3\"NEW\"");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    uint8_t name[9] = {};
    item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, 3);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "NEW");
    r = run_program("List 3[1]->A\nList 3[3]->B\nDim List 3->C");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('A', "7"));
    EXPECT_TRUE(variable_is('B', "9"));
    EXPECT_TRUE(variable_is('C', "3"));
    r = run_program("Send38k {4,5}\nList Ans[2]->D");
    ASSERT_EQ(r.ok, 1) << static_cast<int>(r.error);
    EXPECT_TRUE(variable_is('D', "5"));
}

TEST_F(ProgCommunication, ExamModeRefusesEveryCommand) {
    exam_state.store(1);
    for (const char* program : {"Send(A)", "Receive(A)", "Send38k 5", "Receive38k A",
                                "OpenComport38k", "CloseComport38k"}) {
        EXPECT_EQ(run_program(program).error, CALC_ERR_EXAM_MODE) << program;
    }
    exam_state.store(0);
}

// BG-Pict in a flash folder of its own: numbered pictures come from the picture folder, ",1"
// takes the V-Window kept in the file.
class ProgBackgroundPicture : public FlashFolderTest {
  protected:
    void SetUp() override {
        reset_calculator_state();
        msg_init_default_language();
        FlashFolderTest::SetUp();
    }
    void TearDown() override {
        exam_state.store(0);
        FlashFolderTest::TearDown();
        reset_calculator_state();
    }
    // A picture file without an image, with a V-Window section of X -2..6 and Y -1..3 when asked.
    void write_picture(const std::string& storage_path, bool with_vwindow) {
        const FlsWidePath file(storage_path);
        ASSERT_EQ(fls_create(file.c_str(), nullptr, 0), 0) << storage_path;
        const FlsHandle handle = fls_open(file.c_str(), FLS_OPEN_WRITE);
        ASSERT_GE(handle, 0);
        PictureHeader header{};
        memfile_pict_header_init(&header);
        PictureVWindowSection window{};
        memfile_pict_vwin_init(&window);
        const char* values[11] = {"-2", "6", "2", "0.5", "-1", "3", "1", "91", "91", "91", "91"};
        for (int i = 0; i < 11; ++i) {
            CalcValue v{};
            value_from_text(values[i], v);
            window.numbers[i] = value_real_part(v);
        }
        if (with_vwindow) {
            header.flags = PICTURE_SECTION_VWINDOW;
            header.sizes[3] = sizeof window;
        }
        header.total = static_cast<uint32_t>(PICTURE_HEADER_SIZE) + header.sizes[3];
        ContainerHeader container{};
        memfile_pict_container_header(header.total + 32, container);
        EXPECT_EQ(memfile_container_header_write(handle, &container), 0);
        EXPECT_EQ(memfile_pict_header_write(&header, handle), 0);
        if (with_vwindow) {
            EXPECT_EQ(memfile_pict_vwin_write(handle, &window), 0);
        }
        EXPECT_EQ(fls_close(handle), 0);
    }
    static std::string link() {
        uint16_t path[ITEM_BACKGROUND_PATH_MAX + 1] = {};
        const uint32_t length = item_background_read(path);
        return std::string(path, path + length);
    }
    // X max and Y max of the V-Window record; "none" when there is no record.
    static std::string vwindow_maxima() {
        VWindow r{};
        uint32_t size = 0;
        if (mcs_find_by_kind(MCS_KIND_LIST, "VWIN", size) != MCS_OK) return "none";
        EXPECT_EQ(mcs_read_current(1, sizeof r, &r), MCS_OK);
        std::string text;
        for (int field : {1, 5}) {
            CalcValue v{};
            EXPECT_EQ(value_join_complex(r.value[field], BcdNumber{}, v), 0);
            char digits[VALUE_TEXT_SIZE] = {};
            value_to_text(v, digits);
            text += std::string(text.empty() ? "" : ",") + digits;
        }
        return text;
    }
};

TEST_F(ProgBackgroundPicture, NumberedPicturesAndTheirVWindow) {
    ASSERT_EQ(fls_create(FlsWidePath("\\\\fls0\\Pict").c_str(), nullptr, FLS_CREATE_FOLDER), 0);
    write_picture("\\\\fls0\\Pict\\Pict05.jq3", true);
    write_picture("\\\\fls0\\Pict\\Pict07.jq3", false);
    ASSERT_EQ(run_program("BG-Pict 7,1").error, 0);  // no V-Window in the file: none taken
    EXPECT_EQ(link(), "\\\\fls0\\Pict\\Pict07.jq3");
    EXPECT_EQ(system_state.background_picture, 7);
    const std::string before = vwindow_maxima();
    ASSERT_EQ(run_program("BG-Pict 5,0").error, 0);
    EXPECT_EQ(vwindow_maxima(), before);
    ASSERT_EQ(run_program("BG-Pict 5,1").error, 0);
    EXPECT_EQ(link(), "\\\\fls0\\Pict\\Pict05.jq3");
    EXPECT_EQ(system_state.background_picture, 5);
    EXPECT_EQ(vwindow_maxima(), "6,3");
}

TEST_F(ProgBackgroundPicture, NamesAndRefusals) {
    ASSERT_EQ(run_program("BG-Pict \"Mine\"").error, 0);
    EXPECT_EQ(link(), "\\\\fls0\\Mine.jq3");
    EXPECT_EQ(system_state.background_picture, 21);
    ASSERT_EQ(run_program("BG-Pict \"Pict03.jq3\"").error, 0);
    EXPECT_EQ(link(), "\\\\fls0\\Pict03.jq3");
    EXPECT_EQ(system_state.background_picture, 3);
    const struct {
        const char* program;
        uint8_t error;
    } cases[] = {
        {"BG-Pict 21", CALC_ERR_DOMAIN},
        {"BG-Pict 0", CALC_ERR_DOMAIN},
        {"BG-Pict 5,2", CALC_ERR_INVALID_TYPE},
        {"BG-Pict 5,1 3", CALC_ERR_SYNTAX},
    };
    for (const auto& c : cases) EXPECT_EQ(run_program(c.program).error, c.error) << c.program;
    EXPECT_EQ(link(), "\\\\fls0\\Pict03.jq3");  // the refused commands changed nothing
    exam_state.store(1);
    EXPECT_EQ(run_program("BG-Pict 5,1").error, CALC_ERR_EXAM_MODE);
}

}  // namespace
