// The SETUP screen: item lists per application, the items with their value texts and choice
// keys, the choice codes, the list drawing and the key loop.
#include "sysui/setup_screen.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "number/number_forms.h"
#include "storage/app_folders.h"
#include "storage/background_link.h"
#include "storage/files/fls_file.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "sysui/capture.h"
#include "sysui/choice_popup.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/list_cursor.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

// ---- Items of the applications ------------------------------------------------------------------

struct AppItems {
    // Compared without regard to case by setup_items_of, which takes the first entry that matches.
    const char* folder;
    // Item numbers in the order of the screen's lines, top first. The tutor and system folders
    // have no list: null here goes with a count of 0.
    const uint8_t* items;
    // A count of 0 still means a known folder; setup_app_screen then returns SETUP_DONE without
    // opening anything.
    int32_t count;
};

// Takes the count from the array's type, so adding an item to a list needs no second edit. The
// entry keeps a pointer and not a copy, so the array must have static storage.
template <size_t N>
constexpr AppItems app(const char* folder, const uint8_t (&items)[N]) {
    return {folder, items, static_cast<int32_t>(N)};
}

// clang-format off
constexpr uint8_t kRunMat[] = {SETUP_ITEM(linear_input), SETUP_ITEM(base_n_mode),
                               SETUP_ITEM(fraction_result), SETUP_ITEM(func_type),
                               SETUP_ITEM(draw_type), SETUP_ITEM(derivative_display),
                               SETUP_ITEM(angle_unit), SETUP_ITEM(complex_mode),
                               SETUP_ITEM(coord_display), SETUP_ITEM(grid), SETUP_ITEM(axes),
                               SETUP_ITEM(label), SETUP_ITEM(display_format),
                               SETUP_ITEM(simplify_setting)};
// An item named in a list needs its entry in kItems as well; without one its line is drawn with an
// empty title and value and gets no function keys.
constexpr uint8_t kStat[] = {SETUP_ITEM(keep_vwin), SETUP_ITEM(resid_list), SETUP_ITEM(list_file),
                             SETUP_ITEM(sub_name), SETUP_ITEM(fraction_result),
                             SETUP_ITEM(func_type), SETUP_ITEM(func_label),
                             SETUP_ITEM(background_picture), SETUP_ITEM(sketch_colour),
                             SETUP_ITEM(sketch_line), SETUP_ITEM(angle_unit),
                             SETUP_ITEM(complex_mode), SETUP_ITEM(coord_display), SETUP_ITEM(grid),
                             SETUP_ITEM(axes), SETUP_ITEM(label), SETUP_ITEM(display_format),
                             SETUP_ITEM(q1q3_type)};
// The one application folder whose list offers graph_dual_screen. kAll names it too, but there
// show_menus_for leaves its keys blank.
constexpr uint8_t kGraph[] = {SETUP_ITEM(linear_input), SETUP_ITEM(draw_type),
                              SETUP_ITEM(ineq_fill), SETUP_ITEM(func_label),
                              SETUP_ITEM(graph_dual_screen), SETUP_ITEM(simul_graph),
                              SETUP_ITEM(derivative_display), SETUP_ITEM(background_picture),
                              SETUP_ITEM(sketch_colour), SETUP_ITEM(sketch_line),
                              SETUP_ITEM(angle_unit), SETUP_ITEM(complex_mode),
                              SETUP_ITEM(coord_display), SETUP_ITEM(grid), SETUP_ITEM(axes),
                              SETUP_ITEM(label), SETUP_ITEM(display_format)};
constexpr uint8_t kDyna[] = {SETUP_ITEM(linear_input), SETUP_ITEM(dyna_type),
                             SETUP_ITEM(dyna_locus), SETUP_ITEM(fast_dyna), SETUP_ITEM(draw_type),
                             SETUP_ITEM(func_label), SETUP_ITEM(background_picture),
                             SETUP_ITEM(angle_unit), SETUP_ITEM(complex_mode), SETUP_ITEM(grid),
                             SETUP_ITEM(axes), SETUP_ITEM(label)};
// Like kTable and kAll, this list offers table_dual_screen; switching that off (code 74) also
// writes the off value of graph_dual_screen, which is not in this list.
constexpr uint8_t kRecur[] = {SETUP_ITEM(linear_input), SETUP_ITEM(sigma_display),
                              SETUP_ITEM(draw_type), SETUP_ITEM(func_label),
                              SETUP_ITEM(table_dual_screen), SETUP_ITEM(fraction_result),
                              SETUP_ITEM(simul_graph), SETUP_ITEM(background_picture),
                              SETUP_ITEM(sketch_colour), SETUP_ITEM(sketch_line),
                              SETUP_ITEM(angle_unit), SETUP_ITEM(complex_mode),
                              SETUP_ITEM(coord_display), SETUP_ITEM(grid), SETUP_ITEM(axes),
                              SETUP_ITEM(display_format)};
constexpr uint8_t kEqua[] = {SETUP_ITEM(linear_input), SETUP_ITEM(fraction_result),
                             SETUP_ITEM(func_type), SETUP_ITEM(angle_unit),
                             SETUP_ITEM(complex_mode), SETUP_ITEM(display_format)};
constexpr uint8_t kProg[] = {SETUP_ITEM(func_type)};
// answer_type stands here without complex_mode, yet its two choices write both settings, see codes
// 57 and 58 in apply_choice.
constexpr uint8_t kCas[] = {SETUP_ITEM(angle_unit), SETUP_ITEM(answer_type),
                            SETUP_ITEM(display_format)};
constexpr uint8_t kAlgebra[] = {SETUP_ITEM(display_format)};
constexpr uint8_t kConics[] = {SETUP_ITEM(func_type), SETUP_ITEM(draw_type), SETUP_ITEM(func_label),
                               SETUP_ITEM(slope_display), SETUP_ITEM(background_picture),
                               SETUP_ITEM(sketch_colour), SETUP_ITEM(sketch_line),
                               SETUP_ITEM(angle_unit), SETUP_ITEM(complex_mode),
                               SETUP_ITEM(coord_display), SETUP_ITEM(grid), SETUP_ITEM(axes),
                               SETUP_ITEM(label), SETUP_ITEM(display_format)};
constexpr uint8_t kLink[] = {SETUP_ITEM(hcopy)};
constexpr uint8_t kMat[] = {SETUP_ITEM(fraction_result), SETUP_ITEM(func_type),
                            SETUP_ITEM(angle_unit), SETUP_ITEM(complex_mode),
                            SETUP_ITEM(display_format)};
// 19 items on 7 lines, so the list has to scroll: with 13 as the first position shown, item 19 is
// on the bottom line.
constexpr uint8_t kSsheet[] = {SETUP_ITEM(sheet_auto_calc), SETUP_ITEM(sheet_show_cell),
                               SETUP_ITEM(sheet_move), SETUP_ITEM(keep_vwin),
                               SETUP_ITEM(resid_list), SETUP_ITEM(fraction_result),
                               SETUP_ITEM(func_type), SETUP_ITEM(func_label),
                               SETUP_ITEM(background_picture), SETUP_ITEM(sketch_colour),
                               SETUP_ITEM(sketch_line), SETUP_ITEM(angle_unit),
                               SETUP_ITEM(complex_mode), SETUP_ITEM(coord_display),
                               SETUP_ITEM(grid), SETUP_ITEM(axes), SETUP_ITEM(label),
                               SETUP_ITEM(display_format), SETUP_ITEM(q1q3_type)};
constexpr uint8_t kTable[] = {SETUP_ITEM(linear_input), SETUP_ITEM(variable_list),
                              SETUP_ITEM(func_label), SETUP_ITEM(table_dual_screen),
                              SETUP_ITEM(fraction_result), SETUP_ITEM(simul_graph),
                              SETUP_ITEM(derivative_display), SETUP_ITEM(background_picture),
                              SETUP_ITEM(sketch_colour), SETUP_ITEM(sketch_line),
                              SETUP_ITEM(angle_unit), SETUP_ITEM(complex_mode),
                              SETUP_ITEM(coord_display), SETUP_ITEM(grid), SETUP_ITEM(axes),
                              SETUP_ITEM(label), SETUP_ITEM(display_format)};
// In this folder display_format gets two function keys in place of four, see kDisplayFinanceKeys.
constexpr uint8_t kFinance[] = {SETUP_ITEM(payment_timing), SETUP_ITEM(date_mode),
                                SETUP_ITEM(periods), SETUP_ITEM(graph_colour),
                                SETUP_ITEM(background_picture), SETUP_ITEM(label),
                                SETUP_ITEM(display_format)};
constexpr uint8_t kFolv[] = {SETUP_ITEM(list_file), SETUP_ITEM(sub_name),
                             SETUP_ITEM(fraction_result), SETUP_ITEM(func_type),
                             SETUP_ITEM(angle_unit), SETUP_ITEM(complex_mode),
                             SETUP_ITEM(display_format), SETUP_ITEM(simplify_setting)};
constexpr uint8_t kText[] = {SETUP_ITEM(func_type)};
constexpr uint8_t kList[] = {SETUP_ITEM(list_file), SETUP_ITEM(sub_name)};
// The longest list, 43 items, one for each entry of kItems. It sets the room a caller of
// setup_items_of must provide; setup_app_screen gives 64 bytes.
constexpr uint8_t kAll[] = {SETUP_ITEM(base_n_mode), SETUP_ITEM(func_type), SETUP_ITEM(draw_type),
                            SETUP_ITEM(derivative_display), SETUP_ITEM(angle_unit),
                            SETUP_ITEM(coord_display), SETUP_ITEM(grid), SETUP_ITEM(axes),
                            SETUP_ITEM(label), SETUP_ITEM(keep_vwin), SETUP_ITEM(func_label),
                            SETUP_ITEM(graph_dual_screen), SETUP_ITEM(simul_graph),
                            SETUP_ITEM(dyna_type), SETUP_ITEM(sigma_display),
                            SETUP_ITEM(slope_display), SETUP_ITEM(payment_timing),
                            SETUP_ITEM(date_mode), SETUP_ITEM(answer_type),
                            SETUP_ITEM(complex_mode), SETUP_ITEM(display_format),
                            SETUP_ITEM(background_picture), SETUP_ITEM(resid_list),
                            SETUP_ITEM(list_file), SETUP_ITEM(variable_list),
                            SETUP_ITEM(table_dual_screen), SETUP_ITEM(hcopy),
                            SETUP_ITEM(sheet_auto_calc), SETUP_ITEM(sheet_show_cell),
                            SETUP_ITEM(sheet_move), SETUP_ITEM(sub_name), SETUP_ITEM(dyna_locus),
                            SETUP_ITEM(fast_dyna), SETUP_ITEM(sketch_line),
                            SETUP_ITEM(fraction_result), SETUP_ITEM(sketch_colour),
                            SETUP_ITEM(graph_colour), SETUP_ITEM(ineq_fill), SETUP_ITEM(periods),
                            SETUP_ITEM(q1q3_type), SETUP_ITEM(linear_input),
                            SETUP_ITEM(simplify_setting), SETUP_ITEM(syntax_help)};
constexpr uint8_t kDist[] = {SETUP_ITEM(fraction_result), SETUP_ITEM(background_picture),
                             SETUP_ITEM(angle_unit), SETUP_ITEM(grid), SETUP_ITEM(axes),
                             SETUP_ITEM(label)};
constexpr uint8_t kSimCalc[] = {SETUP_ITEM(angle_unit), SETUP_ITEM(complex_mode),
                                SETUP_ITEM(display_format), SETUP_ITEM(simplify_setting)};
// clang-format on

constexpr AppItems kApps[] = {
    app(FOLDER_RUNMAT, kRunMat), app(FOLDER_STAT, kStat),       app(FOLDER_GRAPH, kGraph),
    app(FOLDER_DYNA, kDyna),     app(FOLDER_RECUR, kRecur),     app(FOLDER_EQUA, kEqua),
    app(FOLDER_PROG, kProg),     app(FOLDER_CAS, kCas),         app(FOLDER_ALGEBRA, kAlgebra),
    {FOLDER_TUTOR, nullptr, 0},  app(FOLDER_CONICS, kConics),   app(FOLDER_LINK, kLink),
    {FOLDER_SYSTEM, nullptr, 0}, app(FOLDER_MAT, kMat),         app(FOLDER_SSHEET, kSsheet),
    app(FOLDER_TABLE, kTable),   app(FOLDER_FINANCE, kFinance), app(FOLDER_FOLV, kFolv),
    app(FOLDER_TEXT, kText),     app(FOLDER_LIST, kList),       app("All", kAll),
    app(FOLDER_DIST, kDist),     app(FOLDER_SIMCALC, kSimCalc),
};

// ---- Items, their values and choices --------------------------------------------------------

constexpr int32_t kMsgOn = 982, kMsgOff = 983;
// Picture numbers run from 1 to 20, so 21 is the next free value; it marks a linked file that is
// shown by its name and not by a number.
constexpr uint8_t kBackgroundItem = SETUP_ITEM(background_picture), kBackgroundOtherFile = 21;
constexpr int32_t kMsgNone = 1020, kMsgPict = 1021, kMsgList = 1023, kMsgFile = 1025;
constexpr int32_t kMsgRange = 1027;
constexpr int32_t kMsgEngMark = 2223;
constexpr int32_t kMsgMathExam = 3255;
// The first of four consecutive messages: display_format_text adds a kind of 0 to 3 and so reaches
// 1015 to 1018.
constexpr int32_t kMsgNorm1 = 1015;
constexpr int16_t kLabelNextPage = 6;
constexpr uint32_t kWhiteDisabled = 0x80;  // colour-list mask bit of White

// Selects the branch of setup_value_record that turns an item's byte into text. VALUES_LISTED
// alone reads the values array; the other forms compute the text from the byte.
enum ValueForm : uint8_t {
    VALUES_LISTED,   // value -> message pairs
    VALUES_DISPLAY,  // the display format byte
    VALUES_PICTURE,  // None, Pict + two digits
    VALUES_LIST_NO,  // None / Range, List + number
    VALUES_FILE_NO,  // File + number
    VALUES_COLOUR,   // colour names
};

struct ValueText {
    // The byte as stored in the system state. The values of an item need not be consecutive (kMode
    // has 0, 9, 15, 1, 7), so they are searched for and not used as an index.
    uint8_t value;
    int32_t message;
};

struct Choice {
    int16_t label;
    // The key code the function key delivers. It has to lie in 1 to 122, the range the key loop
    // accepts and kCodeValues covers. Two items may share a code (110 serves both colour items),
    // because the choice is written to the item under the cursor.
    uint8_t code;
};

struct ItemDef {
    // Also the index given to system_state_byte, so the same number finds both the description and
    // the stored setting.
    uint8_t item;
    int32_t title;
    ValueForm form;
    // Null for the entries made by special(), whose value_count is then 0.
    const ValueText* values;
    uint8_t value_count;
    const Choice* choices;
    uint8_t choice_count;
    // With more than one page this must leave the last slot free, since build_menus writes the F6
    // key there. func_type uses 4, which puts its 12 choices on three pages.
    uint8_t per_page;  // choices on a page before F6 turns it (6: one page)
};

// On is stored as 0 and off as 1, the reverse of the usual C meaning; code that tests such a byte
// directly must allow for it.
constexpr ValueText kOnOff[] = {{0, kMsgOn}, {1, kMsgOff}};
// Builds the two keys of an on/off item from one code: ONOFF(22) gives label 17 with code 22 and
// label 18 with code 23. The first code also has to stand in the pairs list of CodeValues, which
// gives the two codes the values 0 and 1.
#define ONOFF(code)                            \
    {                                          \
        {17, code}, {                          \
            18, static_cast<uint8_t>(code + 1) \
        }                                      \
    }

constexpr ValueText kAngle[] = {{0, 956}, {1, 957}, {2, 958}};
constexpr Choice kAngleKeys[] = {{359, 24}, {360, 25}, {361, 26}};
// In the order of the keys below: codes 1 to 5 store 0, 9, 15, 1 and 7, a sequence that CodeValues
// repeats and that must stay in step with this one.
constexpr ValueText kMode[] = {{0, 960}, {9, 961}, {15, 962}, {1, 963}, {7, 964}};
constexpr Choice kModeKeys[] = {{352, 1}, {353, 2}, {354, 3}, {355, 4}, {356, 5}};
constexpr ValueText kFuncType[] = {{0, 966}, {1, 967}, {2, 968}, {3, 969}, {4, 970},  {5, 971},
                                   {6, 972}, {7, 973}, {8, 974}, {9, 975}, {10, 976}, {11, 977}};
// Code 14 is left out of the run, so the first eight keys store 0 to 7 from codes 6 to 13 and the
// last four store 8 to 11 from codes 15 to 18.
constexpr Choice kFuncTypeKeys[] = {{61, 6},  {62, 7},  {63, 8},   {723, 9},  {65, 10},  {66, 11},
                                    {67, 12}, {68, 13}, {724, 15}, {725, 16}, {726, 17}, {727, 18}};
constexpr ValueText kDrawType[] = {{0, 979}, {1, 980}};
constexpr Choice kDrawTypeKeys[] = {{357, 20}, {358, 21}};
constexpr Choice kDerivativeKeys[] = ONOFF(22);
constexpr Choice kCoordKeys[] = ONOFF(27);
// The third state is stored as 3, not 2. Its code 120 lies outside the pair 29 and 30 and has its
// own line in CodeValues; kAxes does the same with code 118.
constexpr ValueText kGrid[] = {{0, kMsgOn}, {1, kMsgOff}, {3, 986}};
constexpr Choice kGridKeys[] = {{17, 29}, {18, 30}, {666, 120}};
constexpr ValueText kAxes[] = {{0, kMsgOn}, {1, kMsgOff}, {3, 1068}};
constexpr Choice kAxesKeys[] = {{17, 31}, {18, 32}, {1108, 118}};
constexpr Choice kLabelKeys[] = ONOFF(33);
constexpr ValueText kStatWind[] = {{0, 989}, {1, 990}};
constexpr Choice kStatWindKeys[] = {{53, 35}, {54, 36}};
constexpr Choice kGraphFuncKeys[] = ONOFF(37);
// Off is 3 here but 1 in kDual49, so the two dual-screen items cannot share a value table. Value 2
// has a text but no key in kDual34Keys.
constexpr ValueText kDual34[] = {{0, 993}, {1, 994}, {2, 995}, {3, kMsgOff}};
constexpr Choice kDual34Keys[] = {{384, 39}, {385, 40}, {18, 41}};
constexpr Choice kSimulKeys[] = ONOFF(45);
constexpr ValueText kDynaType[] = {{0, 998}, {1, 999}};
constexpr Choice kDynaTypeKeys[] = {{386, 47}, {387, 48}};
constexpr Choice kSigmaKeys[] = ONOFF(49);
constexpr Choice kSlopeKeys[] = ONOFF(51);
constexpr ValueText kPayment[] = {{0, 1003}, {1, 1004}};
constexpr Choice kPaymentKeys[] = {{815, 53}, {816, 54}};
constexpr ValueText kDateMode[] = {{0, 1006}, {1, 1007}};
constexpr Choice kDateModeKeys[] = {{817, 55}, {818, 56}};
constexpr ValueText kAnswerType[] = {{0, 1009}, {1, 1010}};
constexpr Choice kAnswerTypeKeys[] = {{942, 57}, {943, 58}};
constexpr ValueText kComplexMode[] = {{0, 1009}, {1, 1012}, {2, 1013}};
// Code 59 has the same effect as code 57 of the answer type, and code 60 the same as 58: both
// items are written together in apply_choice.
constexpr Choice kComplexKeys[] = {{942, 59}, {125, 60}, {126, 61}};
constexpr Choice kDisplayKeys[] = {{372, 62}, {373, 63}, {374, 64}, {375, 65}};
// The subset of kDisplayKeys that the finance folder shows: codes 62 and 64, moved together into
// the first two slots.
constexpr Choice kDisplayFinanceKeys[] = {{372, 62}, {374, 64}};
// 66 stores 0 through kCodeValues, while 67 and 121 open the file choice in link_background.
constexpr Choice kBackgroundKeys[] = {{362, 66}, {1155, 67}, {945, 121}};
// 68 simply stores 0; 69 asks for a list number from 1 to 26. kVariableKeys works the same way
// with 71 and 72.
constexpr Choice kResidKeys[] = {{362, 68}, {178, 69}};
constexpr Choice kListFileKeys[] = {{947, 70}};
constexpr Choice kVariableKeys[] = {{376, 71}, {178, 72}};
constexpr ValueText kDual49[] = {{0, 995}, {1, kMsgOff}};
constexpr Choice kDual49Keys[] = {{705, 44}, {18, 74}};
constexpr ValueText kHCopy[] = {{0, 1029}, {1, 1030}};
// The keys carry the plain on and off labels, although the value texts in kHCopy are messages of
// their own.
constexpr Choice kHCopyKeys[] = ONOFF(75);
constexpr Choice kAutoCalcKeys[] = ONOFF(77);
constexpr ValueText kShowCell[] = {{0, 1033}, {1, 1034}};
constexpr Choice kShowCellKeys[] = {{133, 79}, {974, 80}};
constexpr ValueText kMove[] = {{0, 1036}, {1, 1037}};
constexpr Choice kMoveKeys[] = {{272, 81}, {44, 82}};
constexpr Choice kSubNameKeys[] = ONOFF(83);
constexpr ValueText kInputOutput[] = {{0, 1040}, {1, 1041}};
constexpr Choice kInputOutputKeys[] = {{132, 86}, {666, 87}};
// Takes the place of kInputOutputKeys when exam_kind() is 2. The added code 122 keeps linear_input
// at 0 and sets exam_nl, so the third choice is no third value of the item's byte.
constexpr Choice kInputOutputExamKeys[] = {{132, 86}, {666, 87}, {1401, 122}};
constexpr Choice kLocusKeys[] = ONOFF(88);
constexpr ValueText kDrawSpeed[] = {{0, 1044}, {1, 1045}};
constexpr Choice kDrawSpeedKeys[] = {{374, 90}, {776, 91}};
constexpr ValueText kSketch[] = {{0, 1047}, {1, 1048}, {2, 1049}, {3, 1050}, {4, 1051}};
// Code 119 was not in line with 92 to 95, so CodeValues sets its value 4 separately.
constexpr Choice kSketchKeys[] = {{1101, 92}, {1102, 93}, {1103, 94}, {1104, 95}, {1105, 119}};
constexpr ValueText kFracResult[] = {{0, 1053}, {1, 1054}};
constexpr Choice kFracResultKeys[] = {{671, 96}, {672, 97}};
// One key for both colour items; it opens a colour popup that starts on the present colour of the
// item under the cursor.
constexpr Choice kColourKeys[] = {{1178, 110}};
constexpr ValueText kQ1Q3[] = {{0, 1062}, {1, 1063}};
constexpr Choice kQ1Q3Keys[] = {{1092, 98}, {1093, 99}};
constexpr ValueText kIneqType[] = {{0, 1056}, {1, 1057}};
constexpr Choice kIneqTypeKeys[] = {{1236, 100}, {1237, 101}};
constexpr ValueText kPeriods[] = {{0, 1059}, {1, 1060}};
constexpr Choice kPeriodsKeys[] = {{696, 102}, {706, 103}};
constexpr Choice kSimplifyKeys[] = {{53, 104}, {54, 105}};

#undef ONOFF

// Describes an item with a value table. Both counts come from the array types; per_page stays at 6
// unless the choices need F6 to turn pages.
template <size_t V, size_t C>
constexpr ItemDef item(uint8_t n, int32_t title, const ValueText (&values)[V],
                       const Choice (&choices)[C], uint8_t per_page = 6) {
    return {n,
            title,
            VALUES_LISTED,
            values,
            static_cast<uint8_t>(V),
            choices,
            static_cast<uint8_t>(C),
            per_page};
}

// Describes an item whose text is worked out from its byte, so it has no value table; the choices
// still form a single page of at most 6.
template <size_t C>
constexpr ItemDef special(uint8_t n, int32_t title, ValueForm form, const Choice (&choices)[C]) {
    return {n, title, form, nullptr, 0, choices, static_cast<uint8_t>(C), 6};
}

// The order here has no effect on the screen, as find_item searches by number and the lists above
// give the line order. The graph and table dual-screen items share title 992.
constexpr ItemDef kItems[] = {
    item(SETUP_ITEM(angle_unit), 955, kAngle, kAngleKeys),
    item(SETUP_ITEM(base_n_mode), 959, kMode, kModeKeys),
    item(SETUP_ITEM(func_type), 965, kFuncType, kFuncTypeKeys, 4),
    item(SETUP_ITEM(draw_type), 978, kDrawType, kDrawTypeKeys),
    item(SETUP_ITEM(derivative_display), 981, kOnOff, kDerivativeKeys),
    item(SETUP_ITEM(coord_display), 984, kOnOff, kCoordKeys),
    item(SETUP_ITEM(grid), 985, kGrid, kGridKeys),
    item(SETUP_ITEM(axes), 1067, kAxes, kAxesKeys),
    item(SETUP_ITEM(label), 987, kOnOff, kLabelKeys),
    item(SETUP_ITEM(keep_vwin), 988, kStatWind, kStatWindKeys),
    item(SETUP_ITEM(func_label), 991, kOnOff, kGraphFuncKeys),
    item(SETUP_ITEM(graph_dual_screen), 992, kDual34, kDual34Keys),
    item(SETUP_ITEM(simul_graph), 996, kOnOff, kSimulKeys),
    item(SETUP_ITEM(dyna_type), 997, kDynaType, kDynaTypeKeys),
    item(SETUP_ITEM(sigma_display), 1000, kOnOff, kSigmaKeys),
    item(SETUP_ITEM(slope_display), 1001, kOnOff, kSlopeKeys),
    item(SETUP_ITEM(payment_timing), 1002, kPayment, kPaymentKeys),
    item(SETUP_ITEM(date_mode), 1005, kDateMode, kDateModeKeys),
    item(SETUP_ITEM(answer_type), 1008, kAnswerType, kAnswerTypeKeys),
    item(SETUP_ITEM(complex_mode), 1011, kComplexMode, kComplexKeys),
    special(SETUP_ITEM(display_format), 1014, VALUES_DISPLAY, kDisplayKeys),
    special(SETUP_ITEM(background_picture), 1019, VALUES_PICTURE, kBackgroundKeys),
    special(SETUP_ITEM(resid_list), 1022, VALUES_LIST_NO, kResidKeys),
    special(SETUP_ITEM(list_file), 1024, VALUES_FILE_NO, kListFileKeys),
    special(SETUP_ITEM(variable_list), 1026, VALUES_LIST_NO, kVariableKeys),
    item(SETUP_ITEM(table_dual_screen), 992, kDual49, kDual49Keys),
    item(SETUP_ITEM(hcopy), 1028, kHCopy, kHCopyKeys),
    item(SETUP_ITEM(sheet_auto_calc), 1031, kOnOff, kAutoCalcKeys),
    item(SETUP_ITEM(sheet_show_cell), 1032, kShowCell, kShowCellKeys),
    item(SETUP_ITEM(sheet_move), 1035, kMove, kMoveKeys),
    item(SETUP_ITEM(sub_name), 1038, kOnOff, kSubNameKeys),
    item(SETUP_ITEM(linear_input), 1039, kInputOutput, kInputOutputKeys),
    item(SETUP_ITEM(dyna_locus), 1042, kOnOff, kLocusKeys),
    item(SETUP_ITEM(fast_dyna), 1043, kDrawSpeed, kDrawSpeedKeys),
    item(SETUP_ITEM(sketch_line), 1046, kSketch, kSketchKeys),
    item(SETUP_ITEM(fraction_result), 1052, kFracResult, kFracResultKeys),
    special(SETUP_ITEM(sketch_colour), 1066, VALUES_COLOUR, kColourKeys),
    special(SETUP_ITEM(graph_colour), 1072, VALUES_COLOUR, kColourKeys),
    {SETUP_ITEM(syntax_help), 1065, VALUES_LISTED, kOnOff, 2, nullptr, 0, 6},
    item(SETUP_ITEM(q1q3_type), 1061, kQ1Q3, kQ1Q3Keys),
    item(SETUP_ITEM(ineq_fill), 1055, kIneqType, kIneqTypeKeys),
    item(SETUP_ITEM(periods), 1058, kPeriods, kPeriodsKeys),
    item(SETUP_ITEM(simplify_setting), 1064, kStatWind, kSimplifyKeys),
};

// Answers null for a number without a description. build_menus then leaves blank menus,
// setup_list_draw an empty title and setup_value_record an empty text.
const ItemDef* find_item(int32_t n) {
    for (const ItemDef& d : kItems) {
        if (d.item == n) return &d;
    }
    return nullptr;
}

// The value each plain choice code stores (0xFF: the code acts by itself).
constexpr uint8_t kActs = 0xFF;
// A table from choice code to stored byte, built at compile time. apply_choice looks here after
// its switch has dealt with the codes that ask for input or touch several settings.
struct CodeValues {
    // Indexed directly by code, so 123 entries cover 0 to 122. A higher code would need a larger
    // table and a wider range check in both apply_choice and the key loop.
    uint8_t v[123];
    constexpr CodeValues() : v{} {
        // Entries not set below keep this mark, and apply_choice refuses them; a new plain choice
        // therefore does nothing until its value is added here.
        for (uint8_t& b : v) b = kActs;
        const uint8_t mode[] = {0, 9, 15, 1, 7};
        for (int i = 0; i < 5; ++i) v[1 + i] = mode[i];
        for (int i = 0; i < 8; ++i) v[6 + i] = static_cast<uint8_t>(i);
        // Goes on from the line above after the gap at code 14: code 15 stores 8 and code 18
        // stores 11.
        for (int i = 0; i < 4; ++i) v[15 + i] = static_cast<uint8_t>(8 + i);
        // The first codes of two-way choices: p stores 0 and p + 1 stores 1. For 20 that means
        // code 20 gives 0 and code 21 gives 1.
        const uint8_t pairs[] = {20, 22, 27, 29, 31, 33, 35, 37, 45, 47, 49,  51,  53,
                                 55, 75, 77, 79, 81, 83, 88, 90, 96, 98, 100, 102, 104};
        for (uint8_t p : pairs) {
            v[p] = 0;
            v[p + 1] = 1;
        }
        for (int i = 0; i < 3; ++i) v[24 + i] = static_cast<uint8_t>(i);
        // Entries for choices that mean none, or the range in the case of 71; the neighbouring
        // code of such an item asks for a number or a file.
        v[66] = v[68] = v[71] = v[73] = 0;
        for (int i = 0; i < 4; ++i) v[92 + i] = static_cast<uint8_t>(i);
        v[119] = 4;
        // The third choice of axes, and below it that of grid. Both store 3, matching the last
        // pair of kAxes and kGrid.
        v[118] = 3;
        v[120] = 3;
    }
};
constexpr CodeValues kCodeValues{};

// ---- Examination mode -----------------------------------------------------------------------

int exam_kind() {
    // The variant counts only while the state is 1. Otherwise -1 is answered, so a caller can test
    // for one kind with == or for any examination with >= 0.
    return exam_state.load() == 1 ? static_cast<int>(exam_variant.load()) : -1;
}

// ---- Menus ----------------------------------------------------------------------------------

FkeyMenu menus[3];

// Lays the item's choices out over the shared menus, per_page to a menu, and links the menus with
// F6 when there are several. show_menus_for may still change the result before registering it.
void build_menus(const ItemDef* d) {
    // All three pages are emptied first, because code_in_menus searches all of them and would
    // otherwise accept codes of the item shown before.
    for (FkeyMenu& m : menus) m = FkeyMenu{};
    if (d == nullptr) return;
    const Choice* choices = d->choices;
    int32_t count = d->choice_count;
    // The table of items is constant, so the extra key for this examination kind is swapped in
    // here, count included.
    if (d->item == SETUP_ITEM(linear_input) && exam_kind() == 2) {
        choices = kInputOutputExamKeys;
        count = 3;
    }
    const int32_t per_page = d->per_page;
    // Rounds up: 12 choices at 4 a page give (12 + 3) / 4 = 3 pages. The limit of 3 is the size of
    // menus.
    const int32_t pages = std::min<int32_t>((count + per_page - 1) / std::max(per_page, 1), 3);
    // The second condition stops before a fourth page, which menus has no room for. With 4 a page,
    // choice 9 lands in menus[2], slot 1.
    for (int32_t i = 0; i < count && i / per_page < 3; ++i) {
        FkeyMenuItem& slot = menus[i / per_page].items[i % per_page];
        slot.label = choices[i].label;
        slot.kind = FKEY_KIND_CONTROL;
        slot.value = choices[i].code;
    }
    // A single page keeps its last slot for a choice; with several pages the last slot of each
    // becomes F6.
    if (pages > 1) {
        for (int32_t p = 0; p < pages; ++p) {
            FkeyMenuItem& f6 = menus[p].items[FKEY_SLOTS - 1];
            f6.label = kLabelNextPage;
            f6.kind = FKEY_KIND_NEXT_PAGE;
            // The page number wraps round: with three pages they lead to 1, 2 and back to 0.
            f6.value = (p + 1) % pages;
        }
    }
}

// Tells whether a code belongs to the item under the cursor, on any of its pages and not just the
// visible one. The key loop relies on this to keep other items' codes away from apply_choice.
bool code_in_menus(KeyCode code) {
    for (const FkeyMenu& m : menus) {
        for (const FkeyMenuItem& it : m.items) {
            // The kind is tested because an F6 slot holds a page number in value, and 1 or 2 would
            // otherwise pass for a choice code.
            if (it.kind == FKEY_KIND_CONTROL && it.value == code) return true;
        }
    }
    return false;
}

// The folder whose SETUP screen is open, read by show_menus_for. It holds the caller's pointer and
// not a copy, so it is reset when the screen closes.
const char* current_folder = "";

// Builds the menus of an item, applies the two exceptions that depend on the folder, then makes
// the first page the base menu. setup_app_screen calls it when the cursor reaches another item.
void show_menus_for(const ItemDef* d) {
    build_menus(d);
    // The Dual Screen choices of the graph screens belong to the graph application alone.
    if (d != nullptr && d->item == SETUP_ITEM(graph_dual_screen) &&
        strcasecmp(current_folder, FOLDER_GRAPH) != 0) {
        for (FkeyMenu& m : menus) m = FkeyMenu{};
    }
    if (d != nullptr && d->item == SETUP_ITEM(display_format) &&
        strcasecmp(current_folder, FOLDER_FINANCE) == 0) {
        // build_menus has already filled four slots; without clearing the page the last two of
        // them would stay beside the two keys set here.
        menus[0] = FkeyMenu{};
        for (int i = 0; i < 2; ++i) {
            menus[0].items[i] = {kDisplayFinanceKeys[i].label, FKEY_KIND_CONTROL,
                                 kDisplayFinanceKeys[i].code};
        }
    }
    // All three pages are registered even when blank, so that no page of the previous item stays
    // behind under these numbers.
    for (int32_t id = 0; id < 3; ++id) fkey_register_menu(id, &menus[id]);
    // The pop balances the push below; without it another base menu would be stacked at each move
    // of the cursor.
    fkey_pop_base_menu();
    fkey_push_base_menu(0);
}

// ---- Values ---------------------------------------------------------------------------------

// Appends message to the text of out. The text takes the message's code page: the messages of
// one language share theirs, and digits are the same bytes in every code page.
void append_message(int32_t message, MessageText* out) {
    MessageText text{};
    // A message without text leaves out as it was.
    if (msg_get_text(message, &text) == nullptr) return;
    char* into = reinterpret_cast<char*>(out->text);
    const size_t used = std::strlen(into);
    // Only the first piece decides the code page; pieces appended later do not change it.
    if (used == 0) out->code_page = text.code_page;
    // Writes behind the existing text and is given just the room that is left, so a long message
    // is cut and the result stays terminated.
    std::snprintf(into + used, sizeof out->text - used, "%s",
                  reinterpret_cast<const char*>(text.text));
}

// The format must take exactly one int. It sets no code page, so a message normally goes first.
void append_number(const char* format, int value, MessageText* out) {
    char* into = reinterpret_cast<char*>(out->text);
    const size_t used = std::strlen(into);
    std::snprintf(into + used, sizeof out->text - used, format, value);
}

// The byte is read in parts: bit 0x80 is the Eng mark, bits 0x30 the kind and the low four bits
// the digits. For example 0x24 gives message 1017 and "4", and 0xB3 gives message 1018, "3" and
// the Eng mark.
void display_format_text(uint8_t format, MessageText* out) {
    // With bit 0x40 set neither kind nor digits are written and at most the Eng mark appears.
    if ((format & 0x40) == 0) {
        const int kind = (format >> 4) & 3;
        append_message(kMsgNorm1 + kind, out);
        // Kinds 0 and 1 have no digit count; the low bits matter for kinds 2 and 3 alone.
        if (kind >= 2) append_number("%d", format & 0x0F, out);
    }
    if ((format & 0x80) != 0) append_message(kMsgEngMark, out);
}

// Indexed by the stored colour 0 to 7. The message numbers do not follow the colour order, so they
// cannot be computed from it.
constexpr int32_t kColourNames[8] = {2161, 2160, 2157, 2156, 2159, 2158, 2155, 2154};

}  // namespace

// Produces the text of an item's present value: the item's form picks the branch and the byte in
// the system state picks the text. An unknown item or a byte without a text gives an empty record,
// not an error.
void setup_value_record(int32_t n, MessageText* out) {
    *out = MessageText{};
    const ItemDef* d = find_item(n);
    if (d == nullptr) return;
    const uint8_t v = system_state_byte(n);
    switch (d->form) {
        case VALUES_LISTED:
            // In this examination kind the stored 0 has a name of its own. The test has to precede
            // the search, which would find the ordinary text for 0.
            if (n == SETUP_ITEM(linear_input) && v == 0 && exam_kind() == 2) {
                append_message(kMsgMathExam, out);
                return;
            }
            for (int i = 0; i < d->value_count; ++i) {
                if (d->values[i].value == v) {
                    append_message(d->values[i].message, out);
                    return;
                }
            }
            return;
        case VALUES_DISPLAY:
            display_format_text(v, out);
            return;
        case VALUES_PICTURE:
            if (v == 0) {
                append_message(kMsgNone, out);
            } else if (v <= 20) {
                // The number takes two digits, so 5 appears as "05". The value 21 gets no text
                // here; setup_list_draw draws the linked file's name for it.
                append_message(kMsgPict, out);
                append_number("%02d", v, out);
            }
            return;
        case VALUES_LIST_NO:
            if (v == 0) {
                // The same byte 0 means no list for resid_list but a range for variable_list.
                append_message(n == SETUP_ITEM(variable_list) ? kMsgRange : kMsgNone, out);
            } else {
                append_message(kMsgList, out);
                append_number("%d", v, out);
            }
            return;
        case VALUES_FILE_NO:
            append_message(kMsgFile, out);
            append_number("%d", v, out);
            return;
        case VALUES_COLOUR:
            // A byte above 7 takes the name of colour 0, the same colour the popup of code 110
            // then starts on.
            append_message(kColourNames[v <= 7 ? v : 0], out);
            return;
    }
}

// Gives the value as bare bytes, without the code page that setup_value_record also supplies.
void setup_value_text(int32_t n, uint8_t* out) {
    MessageText value{};
    setup_value_record(n, &value);
    // Longer texts are cut to 31 bytes; with the closing zero out needs room for 32.
    constexpr size_t kLongest = 31;
    const size_t length =
        std::min(std::strlen(reinterpret_cast<const char*>(value.text)), kLongest);
    std::memcpy(out, value.text, length);
    out[length] = 0;
}

namespace {

// A dual screen switched: no function stays selected for the right-hand graph. Clearing bits
// never needs room, so the writes cannot fail.
void clear_dual_flags() {
    // Functions are numbered from 1, hence the inclusive upper bound.
    for (int n = 1; n <= GFUNC_COUNT; ++n) (void)gfunc_flag_set_keep(n, 0, GFUNC_SELECT_RIGHT);
}

// The Background choices: 67 a picture of the picture folder, 121 a picture anywhere in the
// storage memory. The chosen file becomes the background link; the setting is its picture
// number (Pict01 .. Pict20) or 21 for any other file, always 21 for 121.
bool link_background(uint8_t& byte, KeyCode code) {
    // Any examination kind blocks this choice, unlike the other checks below, which name one kind
    // each.
    if (exam_kind() >= 0) {
        err_raise(CALC_ERR_EXAM_MODE);
        return false;
    }
    FlsChar path[FLS_PATH_BUFFER] = {};
    const int32_t key =
        capture_choose_picture_file(path, code == 67 ? KEY_CMD_PICTURE_OPEN_FOLDER : 0);
    // Leaving the file choice with any other key ends here, before the link or the setting is
    // touched.
    if (key != CAPTURE_PICTURE_OPEN && key != KEY_CTRL_EXE) return false;
    // The link is written before the setting changes, so a failed write leaves the old byte in
    // place and the caller sees no change.
    const uint8_t written = item_background_write(path);
    if (written != MCS_OK) {
        // Lack of room has its own error; all other failures are reported as a bad name.
        err_raise(written == MCS_ERR_NO_ROOM_CREATE ? CALC_ERR_MEMORY : CALC_ERR_BAD_NAME);
        return false;
    }
    (void)setup_background_info(path);
    // 0 stands for no picture number. From the picture folder a name that gives 5 stores 5, while
    // a name that gives 0 is stored as 21.
    const int32_t number = code == 67 ? capture_picture_number_from_name(path) : 0;
    byte = static_cast<uint8_t>(number != 0 ? number : kBackgroundOtherFile);
    return true;
}

// Applies a choice code to item n; true when a setting changed.
bool apply_choice(int32_t n, KeyCode code) {
    // A reference into the system state, so assigning to it changes the setting at once. Several
    // cases below write named settings instead, or as well, because one choice can affect two
    // items.
    uint8_t& byte = system_state_byte(n);
    switch (code) {
        case 39:
        case 40:
        case 41:
        case 42:
        case 43:
        case 44:
        case 74:
            // Codes 39 and 44 store 0 and keep the right-hand selection; the other codes of this
            // group drop it.
            if (code != 39 && code != 44) clear_dual_flags();
            if (code == 39) byte = 0;
            if (code == 40) byte = 1;
            if (code == 43) byte = 2;
            if (code == 44) byte = 0;
            // Switching the table's dual screen off switches the graph's off too. The off values
            // differ: 1 for the table, 3 for the graph.
            if (code == 74) {
                byte = 1;
                system_state.graph_dual_screen = 3;
            }
            // The counterpart of code 74: here the graph item is the one under the cursor and the
            // table's setting follows it.
            if (code == 41 || code == 42) {
                byte = 3;
                system_state.table_dual_screen = 1;
            }
            return true;
        case 57:
        case 59:
            // The two settings move in step. Choosing code 58 after 61 therefore takes
            // complex_mode from 2 back to 1.
            system_state.answer_type = 0;
            system_state.complex_mode = 0;
            return true;
        case 58:
        case 60:
            system_state.answer_type = 1;
            system_state.complex_mode = 1;
            return true;
        case 61:
            system_state.answer_type = 1;
            system_state.complex_mode = 2;
            return true;
        case 62:
        case 63: {
            const int digits = setup_number_input(438, 439, code == 62 ? 1576 : 1577, 0, 9);
            // A negative answer means the entry was left without a number; the format is then
            // unchanged.
            if (digits < 0) return false;
            // Keeps the Eng bit and replaces the rest. Entering 4 for code 62 on a byte of 0x80
            // gives 0x80 | 0x20 | 4 = 0xA4.
            byte = static_cast<uint8_t>((byte & 0x80) | (code == 62 ? 0x20 : 0x30) | digits);
            return true;
        }
        case 64: {
            // Bits 0x70 all clear is the first of two states that this key switches between. From
            // 0x00 it goes to 0x10, and from 0x10 or a format with digits such as 0x24 it goes to
            // 0x00.
            const bool norm1 = (byte & 0x70) == 0;
            byte = static_cast<uint8_t>((byte & 0x80) | (norm1 ? 0x10 : 0x00));
            return true;
        }
        case 65:
            // Flips the Eng mark alone; kind and digits stay.
            byte ^= 0x80;
            return true;
        case 69:
        case 72: {
            // The lowest number is 1 because a stored 0 already means none or range.
            const int list = setup_number_input(440, 441, 1579, 1, 26);
            if (list < 0) return false;
            byte = static_cast<uint8_t>(list);
            return true;
        }
        case 70: {
            const int file = setup_number_input(442, 443, 1580, 1, 6);
            if (file < 0) return false;
            byte = static_cast<uint8_t>(file);
            return true;
        }
        case 67:
        case 121:
            return link_background(byte, code);
        case 86:
            // Input with this value is refused in this examination kind; code 122, offered beside
            // it there, is the way to set linear_input to 0.
            if (exam_kind() == 2) {
                err_raise(CALC_ERR_EXAM_MODE);
                return false;
            }
            system_state.linear_input = 0;
            // Codes 86, 87 and 122 each write both settings, so exam_nl cannot stay at 1 after
            // another choice.
            system_state.exam_nl = 0;
            return true;
        case 87:
            system_state.linear_input = 1;
            system_state.exam_nl = 0;
            return true;
        case 122:
            system_state.linear_input = 0;
            system_state.exam_nl = 1;
            return true;
        case 110: {
            // The 8-colour list without White; a value above 7 starts on Black.
            uint8_t colour = byte <= 7 ? byte : 0;
            popup_choose_color(0, &colour, COLOR_LIST_8, kWhiteDisabled, 1);
            // Leaving the popup without a colour keeps the stored byte, even one above 7.
            if (colour == COLOR_CHOICE_NONE) return false;
            byte = colour;
            return true;
        }
        default:
            break;
    }
    // These codes store the function types 4 to 7 and 8 to 11, the gap at 14 being the one in
    // kFuncTypeKeys. The check stands before the table lookup so that a refused type is not
    // stored.
    const bool inequality = (code >= 10 && code <= 13) || (code >= 15 && code <= 18);
    if (inequality && exam_kind() == 3) {
        err_raise(CALC_ERR_EXAM_MODE);
        return false;
    }
    // The range tests come first because code is used as an index right after them. A code still
    // marked kActs has no plain value and changes nothing.
    if (code < 1 || code > 122 || kCodeValues.v[code] == kActs) return false;
    byte = kCodeValues.v[code];
    // The old value is not compared, so picking the value already set also counts as a change and
    // makes setup_app_screen reset the graph work on leaving.
    return true;
}

// Lines on the screen at once; the list cursor gets the same number, so scrolling and drawing
// agree.
constexpr int32_t kLines = 7;
constexpr int32_t kTitleRight = 215;
constexpr int32_t kValueX = 234, kValueRight = 359;
// The text item that setup_list_draw deletes while the background setting is 0.
constexpr char kBackgroundLinkName[] = "BACKGROU";
constexpr int32_t kMsgSelect = 7, kMsgPictureMemory = 19, kMsgBlankLine = 20,
                  kMsgLoadVwinFirst = 1769;

// The linked file's name in the mini font, 6 rows below the line's top; reversed on the cursor.
void draw_background_name(int32_t y, int on_cursor) {
    // The field is cleared over the full line height, because the mini characters cover just part
    // of it.
    disp_fill_content_clipped(kValueX, y, kValueRight, y + TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
    uint8_t name[CAPTURE_BACKGROUND_TEXT_BYTES] = {};
    (void)capture_background_name_text(name);
    int32_t x = kValueX;
    int32_t row = y + 6;
    (void)text_draw_mini(&x, &row, name, 0, kValueRight, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
    // The name is drawn black on white in either case, and the whole field is inverted afterwards
    // to match the reversed title.
    if (on_cursor != 0) {
        const DispArea area{kValueX, y, kValueRight, y + TEXT_CELL_HEIGHT - 1};
        disp_invert_rect(&area);
    }
}

}  // namespace

// Copies the folder's list into out and answers its length: 0 for a known folder without items, -1
// for an unknown one, out being untouched in both cases. The size of out is not checked here.
int32_t setup_items_of(const char* folder, uint8_t* out) {
    for (const AppItems& a : kApps) {
        if (strcasecmp(a.folder, folder) != 0) continue;
        // The test also keeps memcpy from being called with the null list of a folder without
        // items.
        if (a.count > 0) std::memcpy(out, a.items, static_cast<size_t>(a.count));
        return a.count;
    }
    return -1;
}

// Redraws the whole content area from position first on; positions count from 1. It also has an
// effect on storage: whenever the background line is drawn with the value 0, the link item is
// deleted, which is how choosing "None" removes the link.
void setup_list_draw(const uint8_t* items, int32_t count, int32_t first, int32_t cursor) {
    disp_fill_content(COLOR_WHITE);
    for (int32_t h = 1; h <= kLines; ++h) {
        const int32_t position = first + h - 1;
        // A list shorter than the screen ends here; the lines below stay white from the fill
        // above.
        if (position > count) break;
        const int32_t y = TEXT_CELL_HEIGHT * (h - 1);
        const int32_t n = items[position - 1];
        const ItemDef* d = find_item(n);
        const int on_cursor = position == cursor ? 1 : 0;
        MessageText title{};
        if (d != nullptr) msg_get_text(d->title, &title);
        text_draw_msg_record_field(0, y, kTitleRight, &title, 0, COLOR_BLACK, on_cursor);
        static constexpr uint8_t kColon[] = ":";
        if (on_cursor != 0) {
            text_draw_at_colors(TEXT_CELL_WIDTH * 12, COLOR_WHITE, COLOR_BLACK, kColon, y, 0);
        } else {
            text_draw_at(TEXT_CELL_WIDTH * 12, kColon, COLOR_BLACK, y, 0);
        }
        // Pictures 1 to 20 show their number like other values; the other-file value alone has no
        // text and needs the file's name.
        if (n == kBackgroundItem && system_state_byte(n) == kBackgroundOtherFile) {
            draw_background_name(y, on_cursor);
        } else {
            MessageText value{};
            setup_value_record(n, &value);
            text_draw_msg_record_field(kValueX, y, kValueRight, &value, 0, COLOR_BLACK, on_cursor);
        }
        // A blank is drawn when there is no arrow, so the last column gets the line's background
        // colour as well.
        uint8_t arrow[3] = {' ', 0, 0};
        if (h == 1 && first > 1) {
            arrow[0] = 0xE6;
            arrow[1] = 0x92;
        } else if (h == kLines && position < count) {
            arrow[0] = 0xE6;
            arrow[1] = 0x93;
        }
        if (on_cursor != 0) {
            text_draw_at_colors(TEXT_CELL_WIDTH * 20, COLOR_GREEN, COLOR_BLACK, arrow, y, 0);
        } else {
            text_draw_at_colors(TEXT_CELL_WIDTH * 20, COLOR_MAGENTA, COLOR_WHITE, arrow, y, 0);
        }
        // A background of "None" has no link item.
        if (n == kBackgroundItem && system_state_byte(n) == 0) {
            (void)mcs_delete_by_kind(MCS_KIND_TEXT, kBackgroundLinkName);
        }
    }
}

// Asks for a number from low to high in a popup. It answers the number, -2 when the input ended
// with INPUT_QUIT and -1 otherwise, so low must not be negative or a number could be taken for one
// of these.
int setup_number_input(int32_t title, int32_t line2, int32_t prompt, int32_t low, int32_t high) {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, 3, nullptr);
    popup_print_msg(title, 3, 1, 1);
    popup_print_msg(line2, 3, 1, 2);
    MessageText text{};
    msg_get_text(prompt, &text);
    const int32_t width = text_width_normal(text.text);
    // Aligned on the right: whatever its width, the prompt ends at x = 270.
    text_draw_msg_record(&text, 270 - width, 96);
    int32_t value = 0;
    const int r = input_integer_range(5, 17, low, &value, high);
    // The popup is closed before the text state saved at its opening is put back, and only if it
    // did open.
    if (opened != 0) popup_close();
    text_state_restore(&print);
    if (r == INPUT_ACCEPTED) return value;
    return r == INPUT_QUIT ? -2 : -1;
}

// The counterpart of setup_number_input for picture numbers 1 to 20, with fixed messages and an
// optional prompt given as text. Its answers follow the same scheme.
int setup_number_input_small(const uint8_t* prompt) {
    constexpr PopupSize kSize = 4;
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, kSize, nullptr);
    popup_print_msg(kMsgSelect, kSize, 1, 1);
    popup_print_msg(kMsgPictureMemory, kSize, 1, 2);
    popup_print_msg(kMsgBlankLine, kSize, 1, 3);
    // At grid column 2 of row 4, the row of the number typed after it.
    if (prompt != nullptr) {
        text_locate(2, 4);
        text_print_black(prompt);
    }
    int32_t value = 0;
    const int r = input_integer_range(5, 17, 1, &value, 20);
    if (opened != 0) popup_close();
    text_state_restore(&print);
    if (r == INPUT_ACCEPTED) return value;
    return r == INPUT_QUIT ? -2 : -1;
}

// Offers to load the V-Window stored in a picture file. It answers 0 when the user agreed and the
// reading succeeded; a file that cannot be opened, a missing section, a No and a failed reading
// all give -1.
int setup_background_info(const FlsChar* path) {
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return -1;
    PictureVWindowSection section{};
    const int32_t read = memfile_pict_vwin_read(handle, &section);
    (void)fls_close(handle);
    // Without a readable V-Window section there is nothing to offer, so the question is not shown.
    // The file is closed by then.
    if (read != 0) return -1;

    constexpr PopupSize kSize = 6;
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, kSize, nullptr);
    for (int32_t line = 1; line <= 4; ++line) {
        popup_print_msg(kMsgLoadVwinFirst + line - 1, kSize, 1, line);
    }
    popup_print_msg(POPUP_MSG_YES_F1, kSize, 1, 5);
    popup_print_msg(POPUP_MSG_NO_F6, kSize, 1, 6);
    const int yes = popup_wait_yes_no();
    if (opened != 0) popup_close();
    text_state_restore(&print);
    if (yes == 0) return -1;
    VWindow record{};
    return vwin_read_from_picture_file(path, &record) == 0 ? 0 : -1;
}

// Runs the SETUP screen of a folder: saves the display, key and status state, loops over drawing
// and keys, then puts the state back. Choices take effect at once, so leaving with EXIT or QUIT
// undoes nothing; the answer tells how the screen was left and changed whether a choice was
// applied.
int setup_app_screen(const char* folder, int* changed) {
    *changed = 0;
    uint8_t items[64] = {};
    const int32_t count = setup_items_of(folder, items);
    // Covers unknown folders (-1) and those without items (0). It has to come before the saving
    // below, as this return restores nothing.
    if (count <= 0) return SETUP_DONE;

    FkeyScreenKeep screen_keep(0, 2);
    fkey_open_level(0);
    key_mask = 0xE7;
    const uint8_t full_colour = status_full_colour_mode;
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    uint8_t colour1 = 0, colour2 = 0;
    // Reads the present flags and both colours, which are handed back after the loop.
    const uint32_t saved_flags = status_flags_op(0, &colour1, &colour2, 2);
    status_flags_op(3, nullptr, nullptr, 3);
    status_dirty = 1;
    // Set before the loop, because show_menus_for decides by folder which keys to offer.
    current_folder = folder;

    ListCursor list;
    // No item has position 0, so the first pass finds a difference and builds the menus.
    int32_t shown = 0;
    int result = SETUP_EXIT;
    for (;;) {
        // Rebuilt when the cursor has moved and not after each key, since show_menus_for goes back
        // to the first page; after a choice on a later page that page is kept.
        if (shown != list.cursor) {
            show_menus_for(find_item(items[list.cursor - 1]));
            shown = list.cursor;
        }
        setup_list_draw(items, count, list.first, list.cursor);
        fkey_draw_bar();
        KeyCode code = 0;
        // No key for this loop to act on; the next pass draws the list and the key bar again.
        if (key_wait(&code) == 1) continue;
        if (code == KEY_CTRL_UP) {
            list_cursor_up(&list, count, kLines);
        } else if (code == KEY_CTRL_DOWN) {
            list_cursor_down(&list, count, kLines);
        } else if (code == KEY_CTRL_EXE || code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) {
            result = code == KEY_CTRL_EXE    ? SETUP_DONE
                     : code == KEY_CTRL_EXIT ? SETUP_EXIT
                                             : SETUP_QUIT;
            break;
        } else if (code >= 1 && code <= 122 && code_in_menus(code)) {
            // The flag is set and never cleared in the loop: one applied choice is enough,
            // whatever follows.
            if (apply_choice(items[list.cursor - 1], code)) *changed = 1;
        }
    }

    fkey_close_level();
    // Stored graph work was made under the old settings, so it is dropped, but once on leaving and
    // not at every choice.
    if (*changed != 0) graph_work_reset();
    screen_keep.give_back();  // before the caller's text state and status line come back
    text_state_restore(&print);
    // The pending bit is set in both cases, and full colour is added if it was on when the screen
    // opened.
    status_display_mode = full_colour != 0
                              ? STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR
                              : STATUS_DISPLAY_MODE_PENDING;
    status_flags_op(saved_flags, &colour1, &colour2, 3);
    status_dirty = 1;
    // The folder string belongs to the caller and may not outlive this call.
    current_folder = "";
    return result;
}
