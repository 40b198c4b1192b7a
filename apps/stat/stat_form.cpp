// The input form of the test, interval and distribution screens (see stat_form.h).
#include "apps/stat/stat_form.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>

#include "apps/stat/stat_matrix_editor.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "number/number_dispatch.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr int kVisible = 6;  // lines on text rows 2..7
constexpr int32_t kLineRight = 377;
constexpr int32_t kColonColumn = 9;  // 1-based text columns
constexpr int32_t kValueColumn = 10;
// stat_input_form picks between these two SHIFT families on every pass: the graph one while
// graph_valid is 1, otherwise the form one.
constexpr int16_t kShiftFamilyForm = 2;
constexpr int16_t kShiftFamilyGraph = 6;
constexpr uint8_t kUpMark[] = {0xE6, 0x92, 0};
constexpr uint8_t kDownMark[] = {0xE6, 0x93, 0};

// Value messages.
constexpr int32_t kMsgList = 1358;
constexpr int32_t kMsgVariable = 1387;
constexpr int32_t kMsgListChoice = 1388;
constexpr int32_t kMsgOn = 1389;
constexpr int32_t kMsgOff = 1390;
constexpr int32_t kMsgNone = 1400;
constexpr int32_t kMsgLeft = 1392;
constexpr int32_t kMsgCentral = 1393;
constexpr int32_t kMsgRight = 1395;
constexpr int32_t kMsgMat = 1396;
constexpr int32_t kMsgOne = 1398;
constexpr int32_t kMsgZero = 1399;
constexpr int32_t kMsgSelectList = 440;
constexpr int32_t kMsgBlank = 441;
constexpr int32_t kMsgMatName = 1328;
// Colour names of codes 0..7.
constexpr int32_t kMsgColours[8] = {935, 934, 931, 930, 933, 932, 929, 928};
constexpr uint32_t kNoWhite = 0xC080;

// Actions of the function keys.
enum FormAction : int32_t {
    // These values come back from key_wait as key codes and share one switch with the KEY_CTRL_
    // codes in stat_input_form, so an action number must not equal any control code handled there.
    ACT_LIST_MODE = 1,
    ACT_VAR_MODE,
    ACT_ON,
    ACT_OFF,
    ACT_NOT_EQUAL,
    ACT_LESS,
    ACT_GREATER,
    ACT_LIST_POPUP,
    ACT_ZERO,
    ACT_FREQ_ONE,
    ACT_HOW_ONE,
    ACT_HOW_TWO,
    ACT_MAT,
    ACT_MAT_EDIT,
    ACT_LEFT,
    ACT_RIGHT,
    ACT_CENTRAL,
    ACT_NONE,
    ACT_CALC,
    ACT_DRAW,
    ACT_COLOR,
};

// Label codes of the function keys.
enum FormLabel : int16_t {
    LBL_ON = 17,
    LBL_OFF = 18,
    LBL_DRAW = 19,
    LBL_COLOR = 76,
    LBL_ONE = 103,
    LBL_LIST_MODE = 162,
    LBL_LIST = 178,
    LBL_MAT = 200,
    LBL_TWO = 323,
    LBL_NONE = 362,
    LBL_GREATER = 550,
    LBL_LESS = 551,
    LBL_RIGHT = 752,
    LBL_LEFT = 753,
    LBL_VAR = 830,
    LBL_NOT_EQUAL = 831,
    LBL_TO_MAT = 832,
    LBL_CENTRAL = 833,
    LBL_ZERO = 834,
    LBL_CALC = 881,
};

// A control-kind entry reaches the form with key kind 0 and its action as the key, which is why
// the loop can test ACT_ values directly beside EXE and EXIT.
constexpr FkeyMenuItem cmd(int16_t label, int32_t action) {
    return {label, FKEY_KIND_CONTROL, action};
}
// Action 0 lies outside FormAction, whose values start at 1, so an empty position can never name
// an action.
constexpr FkeyMenuItem none() {
    return {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
}

// The menus by key set.
enum FormMenu : int32_t {
    // Each value is both the id a menu is registered under and its index in kMenus, so the order
    // here and the order of the rows there must change together.
    MENU_EMPTY = 0,
    MENU_DATA,
    MENU_ON_OFF,
    MENU_CONDITION,
    MENU_LIST,
    MENU_LIST_ZERO,
    MENU_FREQ,
    MENU_HOW_MANY,
    MENU_MATRIX,
    MENU_TAIL,
    MENU_SAVE_RES,
    MENU_EXECUTE_DRAW,
    MENU_EXECUTE,
    MENU_COLOR,
    MENU_COUNT,
};
// Rows follow FormMenu: row 0 is MENU_EMPTY, row 1 is MENU_DATA and so on. A row put in the wrong
// place compiles but shows the keys of another line class.
constexpr FkeyMenu kMenus[MENU_COUNT] = {
    {{none(), none(), none(), none(), none(), none()}},
    {{cmd(LBL_LIST_MODE, ACT_LIST_MODE), cmd(LBL_VAR, ACT_VAR_MODE), none(), none(), none(),
      none()}},
    {{cmd(LBL_ON, ACT_ON), cmd(LBL_OFF, ACT_OFF), none(), none(), none(), none()}},
    {{cmd(LBL_NOT_EQUAL, ACT_NOT_EQUAL), cmd(LBL_LESS, ACT_LESS), cmd(LBL_GREATER, ACT_GREATER),
      none(), none(), none()}},
    {{cmd(LBL_LIST, ACT_LIST_POPUP), none(), none(), none(), none(), none()}},
    {{cmd(LBL_LIST, ACT_LIST_POPUP), cmd(LBL_ZERO, ACT_ZERO), none(), none(), none(), none()}},
    {{cmd(LBL_ONE, ACT_FREQ_ONE), cmd(LBL_LIST, ACT_LIST_POPUP), none(), none(), none(), none()}},
    {{cmd(LBL_ONE, ACT_HOW_ONE), cmd(LBL_TWO, ACT_HOW_TWO), none(), none(), none(), none()}},
    {{cmd(LBL_MAT, ACT_MAT), cmd(LBL_TO_MAT, ACT_MAT_EDIT), none(), none(), none(), none()}},
    {{cmd(LBL_LEFT, ACT_LEFT), cmd(LBL_RIGHT, ACT_RIGHT), cmd(LBL_CENTRAL, ACT_CENTRAL), none(),
      none(), none()}},
    {{cmd(LBL_NONE, ACT_NONE), cmd(LBL_LIST, ACT_LIST_POPUP), none(), none(), none(), none()}},
    {{cmd(LBL_CALC, ACT_CALC), none(), none(), none(), none(), cmd(LBL_DRAW, ACT_DRAW)}},
    {{cmd(LBL_CALC, ACT_CALC), none(), none(), none(), none(), none()}},
    {{cmd(LBL_COLOR, ACT_COLOR), none(), none(), none(), none(), none()}},
};

// What a line is.
enum LineClass : uint8_t {
    // The class decides three things for a line: its function key menu (menu_of), how its value is
    // turned into text (value_text), and whether it takes typed numbers (is_number). A new class
    // needs a look at all three, and at line_draw if it has no ordinary value.
    CLS_NONE = 0,
    CLS_DATA,
    CLS_NUMBER,
    CLS_C_LEVEL,
    CLS_POOLED,
    CLS_FREQ,
    CLS_LIST,
    CLS_LIST_ZERO,
    CLS_HOW_MANY,
    CLS_CONDITION,
    CLS_MATRIX,
    CLS_SAVE_RES,
    CLS_EXECUTE_DRAW,
    CLS_EXECUTE,
    CLS_TAIL,
    CLS_COLOR,
};

// Where a line keeps its value: a number or a 16-bit word of one of the two records.
enum FieldRecord : uint8_t { IN_AP = 0, IN_APX = 1 };

// One row ties a line kind to its label message, its class and the place of its value. For
// CLS_CONDITION the offset is a message number instead of a byte position, so such a row must
// never be passed to field_bytes, word_of or set_word.
struct LineKindInfo {
    int32_t kind;
    int32_t label;
    LineClass cls;
    FieldRecord record;
    uint16_t offset;  // of the number or the word; for conditions the other side's message
    int32_t extra;    // Save Res: the largest list
};

// Each macro fills two members of a row, the record and the offset. AP_NUM and AP_WORD expand to
// the same thing; whether the bytes are read as a BcdNumber or as a 16-bit word follows from the
// class in the same row, so the two must agree.
#define AP_NUM(field) IN_AP, static_cast<uint16_t>(offsetof(StatApRecord, field))
#define AP_WORD(field) IN_AP, static_cast<uint16_t>(offsetof(StatApRecord, field))
#define APX_FIELD(field) IN_APX, static_cast<uint16_t>(offsetof(StatApXRecord, field))

// Several kinds deliberately share one field: FORM_X and FORM_X1 both keep x, and FORM_LIST,
// FORM_XLIST and FORM_LOWER_LIST all keep list1, so a value set on one screen appears on the
// others. Row order also matters where labels repeat, because stat_form_kind_labelled takes the
// first match.
constexpr LineKindInfo kKinds[] = {
    {FORM_DATA, 1330, CLS_DATA, AP_WORD(data_mode), 0},
    {FORM_P0, 1377, CLS_NUMBER, AP_NUM(p0), 0},
    {FORM_P, 1378, CLS_NUMBER, AP_NUM(p), 0},
    {FORM_NUMTRIAL, 1331, CLS_NUMBER, AP_NUM(numtrial), 0},
    {FORM_LOWER, 1332, CLS_NUMBER, AP_NUM(lower), 0},
    {FORM_UPPER, 1333, CLS_NUMBER, AP_NUM(upper), 0},
    {FORM_NDF, 1334, CLS_NUMBER, AP_NUM(ndf), 0},
    {FORM_DDF, 1335, CLS_NUMBER, AP_NUM(ddf), 0},
    {FORM_DF, 1336, CLS_NUMBER, AP_NUM(df), 0},
    {FORM_AREA, 1337, CLS_NUMBER, AP_NUM(area), 0},
    {FORM_C_LEVEL, 1338, CLS_C_LEVEL, AP_NUM(c_level), 0},
    {FORM_POOLED, 1339, CLS_POOLED, AP_WORD(pooled), 0},
    {FORM_X, 1340, CLS_NUMBER, AP_NUM(x), 0},
    {FORM_X1, 1341, CLS_NUMBER, AP_NUM(x), 0},
    {FORM_X2, 1342, CLS_NUMBER, AP_NUM(x2), 0},
    {FORM_N, 1344, CLS_NUMBER, AP_NUM(n), 0},
    {FORM_N1, 1345, CLS_NUMBER, AP_NUM(n), 0},
    {FORM_N2, 1346, CLS_NUMBER, AP_NUM(n2), 0},
    {FORM_SIGMA, 1347, CLS_NUMBER, AP_NUM(sigma), 0},
    {FORM_SIGMA1, 1348, CLS_NUMBER, AP_NUM(sigma), 0},
    {FORM_SIGMA2, 1349, CLS_NUMBER, AP_NUM(sigma2), 0},
    {FORM_XBAR, 1350, CLS_NUMBER, AP_NUM(xbar), 0},
    {FORM_XBAR1, 1351, CLS_NUMBER, AP_NUM(xbar), 0},
    {FORM_XBAR2, 1352, CLS_NUMBER, AP_NUM(xbar2), 0},
    {FORM_FREQ, 1363, CLS_FREQ, AP_WORD(freq_list), 0},
    {FORM_FACTOR_A, 1357, CLS_LIST, AP_WORD(factor_a_list), 0},
    {FORM_DEPENDENT, 1372, CLS_LIST, AP_WORD(dep_list), 0},
    {FORM_HOW_MANY, 1373, CLS_HOW_MANY, AP_WORD(how_many), 0},
    {FORM_FACTOR_A2, 1357, CLS_LIST, AP_WORD(factor_a_list), 0},
    {FORM_FACTOR_B, 1374, CLS_LIST, AP_WORD(factor_b_list), 0},
    {FORM_COND_SIGMA1, 1348, CLS_CONDITION, IN_AP, 1349, 0},
    {FORM_LIST, 1358, CLS_LIST, AP_WORD(list1), 0},
    {FORM_LIST_1, 1359, CLS_LIST, AP_WORD(list1), 0},
    {FORM_LIST_2, 1360, CLS_LIST, AP_WORD(list2), 0},
    {FORM_XLIST, 1361, CLS_LIST, AP_WORD(list1), 0},
    {FORM_YLIST, 1362, CLS_LIST, AP_WORD(list2), 0},
    {FORM_FREQ_1, 1364, CLS_FREQ, AP_WORD(freq_list), 0},
    {FORM_FREQ_2, 1365, CLS_FREQ, AP_WORD(freq2_list), 0},
    {FORM_SX, 1366, CLS_NUMBER, AP_NUM(sx), 0},
    {FORM_SX1, 1367, CLS_NUMBER, AP_NUM(sx), 0},
    {FORM_SX2, 1368, CLS_NUMBER, AP_NUM(sx2), 0},
    {FORM_OBSERVED_MAT, 1369, CLS_MATRIX, AP_WORD(observed_mat), 0},
    {FORM_EXPECTED_MAT, 1370, CLS_MATRIX, AP_WORD(expected_mat), 0},
    {FORM_COND_BETA_RHO, 1371, CLS_CONDITION, IN_AP, kMsgZero, 0},
    {FORM_MU0, 1353, CLS_NUMBER, AP_NUM(mu0), 0},
    {FORM_MU, 1355, CLS_NUMBER, AP_NUM(mu), 0},
    {FORM_COND_PROP, 1375, CLS_CONDITION, IN_AP, 1377, 0},
    {FORM_COND_P1, 1376, CLS_CONDITION, IN_AP, 1397, 0},
    {FORM_COND_MU, 1355, CLS_CONDITION, IN_AP, 1353, 0},
    {FORM_COND_MU1, 1354, CLS_CONDITION, IN_AP, 1356, 0},
    {FORM_SAVE_RES, 1379, CLS_SAVE_RES, AP_WORD(save_res), 26},
    {FORM_EXECUTE_DRAW, 1380, CLS_EXECUTE_DRAW, IN_AP, 0, 0},
    {FORM_EXECUTE, 1380, CLS_EXECUTE, IN_AP, 0, 0},
    {FORM_TAIL, 1381, CLS_TAIL, AP_WORD(tail), 0},
    {FORM_SAVE_RES_22, 1379, CLS_SAVE_RES, AP_WORD(save_res), 22},
    {FORM_M, 1382, CLS_NUMBER, APX_FIELD(M), 0},
    {FORM_BIG_N, 1383, CLS_NUMBER, APX_FIELD(N), 0},
    {FORM_UPPER_LIST, 1385, CLS_LIST, AP_WORD(list2), 0},
    {FORM_LOWER_LIST, 1384, CLS_LIST, AP_WORD(list1), 0},
    {FORM_OBSERVED_LIST, 1369, CLS_LIST, APX_FIELD(observed_list), 0},
    {FORM_EXPECTED_LIST, 1370, CLS_LIST, APX_FIELD(expected_list), 0},
    {FORM_CNTRB_LIST, 1386, CLS_LIST, APX_FIELD(cntrb_list), 0},
    {FORM_SAVE_RES_24, 1379, CLS_SAVE_RES, AP_WORD(save_res), 24},
    {FORM_SAVE_RES_25, 1379, CLS_SAVE_RES, AP_WORD(save_res), 25},
    {FORM_GRAPH_COLOR, 1391, CLS_COLOR, IN_APX, 0, 0},
    {FORM_LAMBDA, 2139, CLS_NUMBER, APX_FIELD(lambda), 0},
    {FORM_LOWER_LIST_ZERO, 1384, CLS_LIST_ZERO, AP_WORD(list1), 0},
};

#undef AP_NUM
#undef AP_WORD
#undef APX_FIELD

// An unknown kind gives nullptr, and the callers rely on that: line_draw leaves the row blank,
// menu_of gives the empty menu and is_number says no.
const LineKindInfo* info_of(int32_t kind) {
    for (const LineKindInfo& k : kKinds) {
        if (k.kind == kind) return &k;
    }
    return nullptr;
}

// Turns a row of kKinds into an address inside the caller's record. The row must hold a real
// offset, which rules out conditions.
uint8_t* field_bytes(StatApRecord& ap, StatApXRecord& apx, const LineKindInfo& k) {
    uint8_t* base =
        k.record == IN_AP ? reinterpret_cast<uint8_t*>(&ap) : reinterpret_cast<uint8_t*>(&apx);
    return base + k.offset;
}

// Copied with memcpy because the field is reached through a byte pointer; this needs no alignment
// and breaks no aliasing rule.
int16_t word_of(StatApRecord& ap, StatApXRecord& apx, const LineKindInfo& k) {
    int16_t w = 0;
    std::memcpy(&w, field_bytes(ap, apx, k), sizeof w);
    return w;
}

void set_word(StatApRecord& ap, StatApXRecord& apx, const LineKindInfo& k, int16_t w) {
    std::memcpy(field_bytes(ap, apx, k), &w, sizeof w);
}

// Accepts nullptr, so a caller can pass the result of info_of unchecked and may dereference k once
// this has returned true.
bool is_number(const LineKindInfo* k) {
    return k != nullptr && (k->cls == CLS_NUMBER || k->cls == CLS_C_LEVEL);
}

// Whether the CLS_LIST_ZERO line stands for zero instead of a list. It lives outside both records,
// so writing them does not carry it, and it is shared by every form. While it is set, list1 keeps
// its old number, which shows again once the flag is cleared.
bool lower_zero = false;

// Number and C-Level lines fall to the default and get the empty menu, since their input is typed
// and not chosen from keys.
FormMenu menu_of(const LineKindInfo* k) {
    if (k == nullptr) return MENU_EMPTY;
    switch (k->cls) {
        case CLS_DATA:
            return MENU_DATA;
        case CLS_POOLED:
            return MENU_ON_OFF;
        case CLS_CONDITION:
            return MENU_CONDITION;
        case CLS_LIST:
            return MENU_LIST;
        case CLS_LIST_ZERO:
            return MENU_LIST_ZERO;
        case CLS_FREQ:
            return MENU_FREQ;
        case CLS_HOW_MANY:
            return MENU_HOW_MANY;
        case CLS_MATRIX:
            return MENU_MATRIX;
        case CLS_TAIL:
            return MENU_TAIL;
        case CLS_SAVE_RES:
            return MENU_SAVE_RES;
        case CLS_EXECUTE_DRAW:
            return MENU_EXECUTE_DRAW;
        case CLS_EXECUTE:
            return MENU_EXECUTE;
        case CLS_COLOR:
            return MENU_COLOR;
        default:
            return MENU_EMPTY;
    }
}

const uint8_t* bytes(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// A message as the start of a value text, in its own code page.
void put_msg(MessageText& out, int32_t message) {
    (void)msg_get_text(message, &out);
}

// A number of a value text after its message ("List1", "Mat A").
void append_number(MessageText& out, int32_t n) {
    // Sixteen bytes hold any 32-bit number: the longest, -2147483648, takes 11 characters and the
    // terminator.
    char digits[16] = {};
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(n));
    (void)msg_append_calc_text(&out, bytes(digits));
}

// The formatter takes a CalcValue, so the number's bytes are copied to the front of a zeroed one
// and the rest stays zero. snprintf cuts the text to the caller's buffer if it is longer.
void number_text(const BcdNumber& number, char* out, size_t size) {
    CalcValue v{};
    std::memcpy(v.bytes, number.bytes, sizeof number.bytes);
    char cell[FMT_CELL_SIZE] = {};
    fmt_value_left10(v, std::span<char>(cell));
    std::snprintf(out, size, "%s", cell);
}

// Corrects the record itself, not just the result: a condition of 5 becomes STAT_COND_NOT_EQUAL in
// ap. line_draw depends on the range -1 to 1, because it uses the value plus one as an index into
// three operators. Nothing is written to storage here.
int16_t condition_shown(StatApRecord& ap) {
    if (ap.condition < -1 || ap.condition > 1) ap.condition = STAT_COND_NOT_EQUAL;
    return ap.condition;
}

// The value text of a line.
void value_text(StatApRecord& ap, StatApXRecord& apx, const LineKindInfo& k, const BcdNumber& value,
                MessageText& out) {
    // Clearing first means that a class without a case below yields an empty text and not the
    // remains of an earlier one.
    out = MessageText{};
    // The word is read before the class is looked at, so even rows that do not use it must have an
    // offset that lies inside the record. This is why line_draw handles conditions without calling
    // this function.
    const int16_t w = word_of(ap, apx, k);
    switch (k.cls) {
        case CLS_NUMBER:
        case CLS_C_LEVEL:
            number_text(value, reinterpret_cast<char*>(out.text), sizeof out.text);
            break;
        case CLS_DATA:
            // Only 1 means list data; any other stored word is shown as variable.
            put_msg(out, w == 1 ? kMsgListChoice : kMsgVariable);
            break;
        case CLS_POOLED:
            put_msg(out, w == 1 ? kMsgOn : kMsgOff);
            break;
        case CLS_FREQ:
            // Lists are numbered from 1, which leaves 0 free to mean a frequency of one for each
            // value. Any other word falls through and is shown as a list, so 3 gives the list
            // message followed by 3.
            if (w == 0) {
                put_msg(out, kMsgOne);
                break;
            }
            [[fallthrough]];
        case CLS_LIST:
            put_msg(out, kMsgList);
            append_number(out, w);
            break;
        case CLS_LIST_ZERO:
            // The flag wins over the stored word, which may still hold the list used before zero
            // was chosen.
            if (lower_zero) {
                put_msg(out, kMsgZero);
            } else {
                put_msg(out, kMsgList);
                append_number(out, w);
            }
            break;
        case CLS_HOW_MANY:
            std::snprintf(reinterpret_cast<char*>(out.text), sizeof out.text, "%d", w);
            break;
        case CLS_MATRIX: {
            put_msg(out, kMsgMat);
            // Matrices are numbered 1 to 26 for A to Z: 3 gives 'A' + 2 = 'C'. A word outside that
            // range, such as 0 in a record never set, is shown as A, but the record is left as it
            // is.
            const char letter[2] = {static_cast<char>('A' + (w >= 1 && w <= 26 ? w - 1 : 0)), 0};
            (void)msg_append_calc_text(&out, bytes(letter));
            break;
        }
        case CLS_SAVE_RES:
            if (w == 0) {
                put_msg(out, kMsgNone);
            } else {
                put_msg(out, kMsgList);
                append_number(out, w);
            }
            break;
        case CLS_TAIL:
            put_msg(out, w == STAT_TAIL_CENTRAL ? kMsgCentral
                         : w == STAT_TAIL_RIGHT ? kMsgRight
                                                : kMsgLeft);
            break;
        case CLS_COLOR:
            // The mask keeps the index inside the eight names whatever the record holds; a code of
            // 9 would show the name of colour 1.
            put_msg(out, kMsgColours[apx.graph_color & 7]);
            break;
        default:
            break;
    }
}

// Rows count from 1 and both edges are inclusive: for row 2 the band runs from TEXT_CELL_HEIGHT to
// 2 * TEXT_CELL_HEIGHT - 1, the same band the line drawing fills.
void invert_row(int32_t row) {
    const DispArea area{0, TEXT_CELL_HEIGHT * (row - 1), kLineRight, TEXT_CELL_HEIGHT * row - 1};
    disp_invert_rect(&area);
}

// Line `line` of the form on text row `row` (2..7).
void line_draw(StatApRecord& ap, StatApXRecord& apx, const LineKindInfo* k, const BcdNumber& value,
               int32_t row, bool current) {
    const int32_t y = TEXT_CELL_HEIGHT * (row - 1);
    // The white fill comes before the null check so that a row with an unknown kind is still
    // wiped. It also removes the old highlight, which is why a redraw never has to undo the
    // inversion.
    disp_fill_content_clipped(0, y, kLineRight, y + TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
    if (k == nullptr) return;
    (void)text_draw_msg(kColonColumn - 1, k->label, 0, y, 0, COLOR_BLACK);
    if (k->cls == CLS_CONDITION) {
        // The label, the operator and the other side.
        static constexpr const char* kOps[3] = {">", "\x11", "<"};
        // The order of kOps follows the stored value: -1 picks index 0 (>), 0 picks the middle one
        // and 1 picks index 2 (<). Each piece starts at the x where the one before it ended.
        const int16_t c = condition_shown(ap);
        int32_t x = TEXT_CELL_WIDTH * (kColonColumn - 1);
        x = text_draw_at(x, bytes(":"), COLOR_BLACK, y, 0);
        x = text_draw_at(x, bytes(kOps[c + 1]), COLOR_BLACK, y, 0);
        (void)text_draw_msg(-1, k->offset, x, y, 0, COLOR_BLACK);
    } else if (k->cls != CLS_EXECUTE && k->cls != CLS_EXECUTE_DRAW) {
        (void)text_draw_at(TEXT_CELL_WIDTH * (kColonColumn - 1), bytes(":"), COLOR_BLACK, y, 0);
        MessageText text{};
        // Execute lines never get here; they show their label alone, with no colon and no value.
        value_text(ap, apx, *k, value, text);
        (void)text_draw_msg_record_ex(-1, 0, COLOR_BLACK, TEXT_CELL_WIDTH * (kValueColumn - 1), y,
                                      &text);
    }
    // Inversion flips the pixels already on the screen, so it has to follow all drawing of the
    // row.
    if (current) invert_row(row);
}

}  // namespace

// Finds a kind from its label message. Labels are not unique, so the first row wins: 1348 gives
// FORM_SIGMA1 and not FORM_COND_SIGMA1, and 1379 gives FORM_SAVE_RES and not the variants with
// smaller limits. 0 means no line has that label.
int32_t stat_form_kind_labelled(int32_t message) {
    for (const LineKindInfo& k : kKinds) {
        if (k.label == message) return k.kind;
    }
    return 0;
}

// Draws one line in the layout of the form from plain message numbers, without a record or a kind.
// Both label and value are messages; relation may be null, and a nonzero highlight inverts the row
// as for the current line.
void stat_form_line_draw(int32_t label, int32_t value, const char* relation, int32_t row,
                         int highlight) {
    const int32_t y = TEXT_CELL_HEIGHT * (row - 1);
    disp_fill_content_clipped(0, y, kLineRight, y + TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
    (void)text_draw_msg(kColonColumn - 1, label, 0, y, 0, COLOR_BLACK);
    // With a relation, x moves on past the colon and the operator and the value follows directly.
    // Without one, the value starts at the fixed value column.
    int32_t x = text_draw_at(TEXT_CELL_WIDTH * (kColonColumn - 1), bytes(":"), COLOR_BLACK, y, 0);
    if (relation != nullptr) x = text_draw_at(x, bytes(relation), COLOR_BLACK, y, 0);
    (void)text_draw_msg(-1, value, relation != nullptr ? x : TEXT_CELL_WIDTH * (kValueColumn - 1),
                        y, 0, COLOR_BLACK);
    if (highlight != 0) invert_row(row);
}

namespace {

// Paints title, visible lines and scroll marks from scratch on every pass of the form loop. Line
// numbers count from 1 while values and kinds are indexed from 0, hence the line - 1; both arrays
// need at least line_count entries.
void form_draw(StatApRecord& ap, StatApXRecord& apx, const BcdNumber* values, const int32_t* kinds,
               int32_t cur, int32_t top) {
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, COLOR_WHITE);
    stat_draw_screen_title(ap.screen_id);
    for (int r = 0; r < kVisible; ++r) {
        const int32_t line = top + r;
        const int32_t row = r + 2;
        if (line > ap.line_count) break;
        const LineKindInfo* k = info_of(kinds[line - 1]);
        // Save Res is one field shared by screens with different limits. If it holds 25 and this
        // screen allows lists up to 22, it is reset to 0 (none) and written at once. This must
        // happen before line_draw, which would otherwise show the list that is not allowed here.
        if (k != nullptr && k->cls == CLS_SAVE_RES && ap.save_res > k->extra) {
            ap.save_res = 0;
            (void)stat_ap_write(ap);
        }
        line_draw(ap, apx, k, values[line - 1], row, line == cur);
    }
    // The marks go in the last text column, on the first and last form rows, and are drawn after
    // the lines so that no line's white fill can wipe them.
    const int32_t mark_x = TEXT_CELL_WIDTH * (TEXT_COLUMNS - 1);
    if (top != 1)
        text_draw(mark_x, TEXT_CELL_HEIGHT, kUpMark, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
    // True when at least one line lies below the window: with top 1, seven lines give 7 >= 7 and a
    // mark, six lines give none.
    if (ap.line_count >= top + kVisible) {
        text_draw(mark_x, TEXT_CELL_HEIGHT * kVisible, kDownMark, 0, -1, RGB565_BLACK, RGB565_WHITE,
                  1);
    }
}

void move_down(int32_t& cur, int32_t& top, int32_t count) {
    if (cur >= count) {
        cur = 1;
        top = 1;
        return;
    }
    ++cur;
    if (cur >= top + kVisible) ++top;
}

void move_up(int32_t& cur, int32_t& top, int32_t count) {
    if (cur <= 1) {
        cur = count;
        if (count > kVisible) top = count - kVisible + 1;
        return;
    }
    --cur;
    if (cur < top) top = cur;
}

// The C-Level rule: v in [0, 1) stays, [1, 100) is a percentage; false otherwise.
bool c_level_fix(BcdNumber& v) {
    // The error test comes first so that the comparisons see only a real number. Examples: 95
    // becomes 0.95, 0.95 stays, 1 becomes 0.01, while 100 and negative numbers are refused and v
    // is left unchanged.
    if (number_is_error(v) || gnum_lt(v, gnum_int(0)) || gnum_ge(v, gnum_int(100))) return false;
    if (gnum_ge(v, gnum_int(1))) v = gnum_div(v, gnum_int(100));
    return true;
}

// The number entry of the current line; first_is_char with key the first character, else key
// RIGHT edits the shown value. 0 accepted, or the input's negative code.
int value_input(StatApRecord& ap, StatApXRecord& apx, BcdNumber& value, int first_is_char,
                KeyCode key, int32_t row, const LineKindInfo& k) {
    static constexpr uint8_t kColon[] = ":";
    const int32_t y = TEXT_CELL_HEIGHT * (row - 1);
    disp_fill_content_clipped(0, y, kLineRight, y + TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
    (void)text_draw_msg(kColonColumn - 1, k.label, 0, y, 0, COLOR_BLACK);
    // Kept because a refused C-Level is put into value for another try; leaving the input after
    // that must bring back the number from before the first attempt.
    const BcdNumber before = value;
    for (;;) {
        InputPlace place{first_is_char, key, kColonColumn, row};
        // The input works on a copy that starts as the shown value, which is what RIGHT edits.
        // value itself changes only after the input has been accepted.
        BcdNumber entered = value;
        const int r = input_number_at_with_menu(&place, kColon, &entered);
        if (r != INPUT_ACCEPTED) {
            value = before;
            return r;
        }
        // Conversion comes before the range check, so the check, the shown value and the stored
        // bytes all use the same form of the number.
        number_unop_b(entered, entered, NUMOP_TO_DECIMAL);
        // An entry of 150 raises the domain error, then the loop opens the input again in edit
        // mode with 150 in it, so the user can correct it without typing it anew. Nothing has been
        // stored at this point.
        if (k.cls == CLS_C_LEVEL && !c_level_fix(entered)) {
            (void)err_raise(CALC_ERR_DOMAIN);
            value = entered;
            first_is_char = 0;
            key = KEY_CTRL_RIGHT;
            continue;
        }
        value = entered;
        // Besides copying the number into its record this marks the graph as out of date and
        // writes the settings, so the caller has only the cursor to move.
        stat_form_store_value(ap, k.kind, value, apx);
        return 0;
    }
}

// The caller's key mask, menus and family state kept and put back on every way out.
class FormGuard {
  public:
    // The two members are initialised before this body runs, whatever their place in the class, so
    // they hold the caller's state from before the mask and menus are changed. Create the guard
    // before anything is drawn or any key is read.
    FormGuard() {
        key_mask = static_cast<KeyMask>(key_mask & ~KEY_MASK_SHIFT_MENU);
        // Registering takes over menu ids 0 to 13, which the caller may be using for its own
        // menus; menus_ has to cover this range, so MENU_COUNT must not grow beyond kSaved.
        for (int32_t id = 0; id < MENU_COUNT; ++id) fkey_register_menu(id, &kMenus[id]);
        fkey_open_level(MENU_EMPTY);
    }
    // A destructor's body runs before its members are destroyed, so the form's own level is closed
    // while its menus are still registered, and only then do the caller's come back.
    ~FormGuard() { fkey_close_level(); }
    FormGuard(const FormGuard&) = delete;
    FormGuard& operator=(const FormGuard&) = delete;

  private:
    static constexpr int32_t kSaved = 23;
    // Destroyed in reverse: the menus and families first, then the mask.
    const FkeyScreenKeep keep_;
    const FkeyMenusKept menus_{0, kSaved - 1};
};

// The list popup of a list-like line into its word.
bool list_popup_into(StatApRecord& ap, StatApXRecord& apx, const LineKindInfo& k) {
    const int32_t max = k.cls == CLS_SAVE_RES ? k.extra : 26;
    int32_t n = 0;
    if (stat_list_number_popup(max, n) != 0) return false;
    set_word(ap, apx, k, static_cast<int16_t>(n));
    // Picking a list on this line ends the zero setting; without this the new number would be
    // stored but the line would still show zero.
    if (k.cls == CLS_LIST_ZERO) lower_zero = false;
    return true;
}

}  // namespace

bool stat_lower_list_zero() {
    return lower_zero;
}

// Changes only the flag: neither record is touched or written.
void stat_lower_list_zero_set(bool on) {
    lower_zero = on;
}

// Reads a number line straight from the records by kind. For an unknown kind or one that holds no
// number it returns false and leaves out as it was, so the result must be tested before out is
// used.
bool stat_form_value_of(const StatApRecord& settings, int32_t kind, const StatApXRecord& settings_x,
                        BcdNumber& out) {
    const LineKindInfo* k = info_of(kind);
    if (!is_number(k)) return false;
    const uint8_t* base = k->record == IN_AP ? reinterpret_cast<const uint8_t*>(&settings)
                                             : reinterpret_cast<const uint8_t*>(&settings_x);
    std::memcpy(out.bytes, base + k->offset, sizeof out.bytes);
    return true;
}

// The counterpart of stat_form_value_of, with the same mapping from kind to field. A kind that is
// not a number is ignored, with no write and no effect on the graph.
void stat_form_store_value(StatApRecord& settings, int32_t kind, const BcdNumber& value,
                           StatApXRecord& settings_x) {
    const LineKindInfo* k = info_of(kind);
    if (!is_number(k)) return;
    std::memcpy(field_bytes(settings, settings_x, *k), value.bytes, sizeof value.bytes);
    // Cleared before the write call, which is given settings as well, so that it sees the graph
    // already marked as out of date.
    settings.graph_valid = 0;
    (void)stat_apx_write(settings, &settings_x);
}

// Returns 0 with the list in number, or the input's code with number untouched. A popup that
// cannot be opened counts as EXIT.
int stat_list_number_popup(int32_t max, int32_t& number) {
    constexpr PopupSize kSize = 3;
    if (popup_open(kSize) == 0) return INPUT_EXIT;
    (void)popup_print_msg(kMsgSelectList, kSize, 1, 1);
    (void)popup_print_msg(kMsgBlank, kSize, 1, 2);
    char prompt[16] = {};
    std::snprintf(prompt, sizeof prompt, "List[1~%d]:", static_cast<int>(max));
    const int32_t end_x = popup_print_text(kSize, bytes(prompt), 3, 3, 0, COLOR_BLACK, COLOR_WHITE);
    // Turns the pixel where the prompt ends into a 1-based text column, so the digits follow the
    // prompt whatever its length: an end at 11 cell widths gives column 12.
    const int32_t column = end_x / TEXT_CELL_WIDTH + 1;
    int32_t n = 0;
    // The prompt was printed on the popup's third text line, hence the + 2 from the first one; the
    // two must move together.
    const int r = input_integer_range(popup_first_text_line[kSize] + 2, column, 1, &n, max);
    (void)popup_close();
    // The popup is already closed here, so both the refused and the accepted outcome leave the
    // screen in the same state.
    if (r != INPUT_ACCEPTED) return r;
    number = n;
    return 0;
}

// Collects one letter and returns it as 1 to 26 for A to Z. number is written only on EXE with a
// letter chosen; EXIT and QUIT leave it alone and are reported by their own codes, because the
// form must close on QUIT but not on EXIT.
int stat_mat_name_popup(int32_t& number) {
    // The letter printed above each key, for the keys typed without ALPHA.
    struct KeyLetter {
        KeyCode key;
        char letter;
    };
    static constexpr KeyLetter kLetters[] = {
        {'0', 'Z'},  {'1', 'U'},  {'2', 'V'},  {'3', 'W'},  {'4', 'P'},  {'5', 'Q'},  {'6', 'R'},
        {'7', 'M'},  {'8', 'N'},  {'9', 'O'},  {0xA9, 'S'}, {0xB9, 'T'}, {0x89, 'X'}, {0x99, 'Y'},
        {0x95, 'B'}, {0x85, 'C'}, {0x81, 'D'}, {0x82, 'E'}, {0x83, 'F'}, {0xBB, 'G'}, {0x8B, 'H'},
        {0x0E, 'L'}, {'(', 'I'},  {')', 'J'},  {',', 'K'},
    };
    constexpr PopupSize kSize = 3;
    if (popup_open(kSize) == 0) return INPUT_EXIT;
    // 0 stands for no letter yet, which is why letters count from 1.
    int32_t chosen = 0;
    for (;;) {
        // Everything is printed again on each pass, so a replaced or deleted letter disappears
        // without separate erasing.
        popup_clear_text_area(kSize);
        (void)popup_print_msg(kMsgMatName, kSize, 1, 1);
        const int32_t end_x =
            popup_print_text(kSize, bytes("    Mat[A~Z]:"), 1, 3, 0, COLOR_BLACK, COLOR_WHITE);
        if (chosen != 0) {
            const char letter[2] = {static_cast<char>('A' + chosen - 1), 0};
            (void)text_draw_at(end_x, bytes(letter), COLOR_BLACK, popup_text_y(kSize, 3), 0);
        }
        KeyCode key = 0;
        const int kind = key_wait(&key);
        if (kind != 0) {
            // A key that already is a letter is used directly: 'C' gives 3. Other characters go
            // through the table: '1' carries U and gives 21. A character found in neither leaves
            // the current choice in place.
            if (key >= 'A' && key <= 'Z') {
                chosen = key - 'A' + 1;
                continue;
            }
            for (const KeyLetter& l : kLetters) {
                if (l.key == key) chosen = l.letter - 'A' + 1;
            }
            continue;
        }
        switch (key) {
            case KEY_CTRL_XTT:
                chosen = 1;
                break;
            case KEY_CTRL_AC:
            case KEY_CTRL_DEL:
                chosen = 0;
                break;
            case KEY_CTRL_EXE:
                // EXE without a letter does nothing and the popup keeps waiting, so a return of 0
                // guarantees a number from 1 to 26.
                if (chosen == 0) break;
                (void)popup_close();
                number = chosen;
                return 0;
            case KEY_CTRL_EXIT:
                (void)popup_close();
                return INPUT_EXIT;
            case KEY_CTRL_QUIT:
                (void)popup_close();
                return INPUT_QUIT;
            default:
                break;
        }
    }
}

// Runs the form until a key needs the caller: each pass puts the cursor in range, redraws, waits
// for one key and changes the records. Changes that only affect the shown value stay in the loop;
// others return a FormResult. cur_line and top_line are references, so a caller that comes back
// after stat_form_changed resumes at the same place. line_count must be at least 1, since the
// current line's kind is read on every pass.
FormResult stat_input_form(StatApRecord& settings, int32_t& cur_line, int32_t& top_line,
                           StatApXRecord& settings_x, BcdNumber* values, const int32_t* kinds) {
    StatApRecord& ap = settings;
    StatApXRecord& apx = settings_x;
    const FormGuard guard;
    for (;;) {
        const int32_t count = ap.line_count;
        if (cur_line < 1 || cur_line > count) cur_line = 1;
        if (top_line < 1 || top_line > cur_line) top_line = cur_line;
        if (cur_line >= top_line + kVisible) top_line = cur_line - kVisible + 1;
        const LineKindInfo* k = info_of(kinds[cur_line - 1]);
        fkey_set_shift_menus(ap.graph_valid == 1 ? kShiftFamilyGraph : kShiftFamilyForm);
        form_draw(ap, apx, values, kinds, cur_line, top_line);
        // After SHIFT the key wait has opened the SHIFT menu over the form's keys: it stays on
        // the bar until the next key, which the SHIFT state then changes.
        if (system_state.shift_state != KEY_STATE_SHIFT) {
            fkey_back_to_level_root();
            fkey_set_level_menu(menu_of(k), 0);
        }
        fkey_draw_bar();
        KeyCode key = 0;
        const int kind = key_wait(&key);
        const int32_t row = cur_line - top_line + 2;
        // A character typed on a number line starts a new entry with that character. The X key
        // arrives as a control code and is first turned into its character; on lines that hold no
        // number both are ignored.
        if (kind != 0 || key == KEY_CTRL_XTT) {
            if (!is_number(k)) continue;
            if (key == KEY_CTRL_XTT) key = static_cast<KeyCode>(key_xthetat_char());
            if (!input_char_allowed(key)) continue;
            const int r = value_input(ap, apx, values[cur_line - 1], 1, key, row, *k);
            if (r == INPUT_QUIT) return stat_form_quit;
            // An accepted number moves the cursor on, so a form can be filled in from top to
            // bottom; after the last line it wraps to the first. A cancelled entry leaves the
            // cursor where it is.
            if (r == 0) move_down(cur_line, top_line, count);
            continue;
        }
        bool changed = false;  // graph_valid cleared
        switch (key) {
            case KEY_CTRL_EXIT:
                return stat_form_exit;
            case KEY_CTRL_EXE:
                return stat_form_execute;
            case KEY_CTRL_QUIT:
                ap.graph_valid = 0;
                return stat_form_quit;
            case KEY_CTRL_UP:
                move_up(cur_line, top_line, count);
                break;
            case KEY_CTRL_DOWN:
                move_down(cur_line, top_line, count);
                break;
            // Unlike a typed character, RIGHT opens the input with the present value in it for
            // editing.
            case KEY_CTRL_RIGHT:
                if (is_number(k)) {
                    const int r =
                        value_input(ap, apx, values[cur_line - 1], 0, KEY_CTRL_RIGHT, row, *k);
                    if (r == INPUT_QUIT) return stat_form_quit;
                    if (r == 0) move_down(cur_line, top_line, count);
                }
                break;
            case KEY_CTRL_SETUP: {
                int setup_changed = 0;
                (void)setup_app_screen(FOLDER_STAT, &setup_changed);
                // A graph depends on the setup as well, so it is dropped only if the setup screen
                // reports a change.
                changed = setup_changed != 0;
                break;
            }
            case KEY_CTRL_VWINDOW:
                changed = vwin_screen(VWIN_SCREEN_NORMAL) == 0;
                break;
            case KEY_CTRL_GRAPH_TABLE:
                (void)stat_apx_write(ap, &apx);
                return stat_form_show_graph;
            case ACT_LIST_MODE:
            case ACT_VAR_MODE:
                // The kinds and values arrays belong to the caller, so a change of data mode goes
                // back to it instead of continuing with the present lines. The record is written
                // first because this path skips the write at the end of the loop.
                ap.data_mode = key == ACT_LIST_MODE ? 1 : 0;
                ap.graph_valid = 0;
                (void)stat_ap_write(ap);
                return stat_form_changed;
            case ACT_NOT_EQUAL:
            case ACT_LESS:
            case ACT_GREATER:
                // Only the operator on the line changes, so the form stays open and the end of the
                // loop clears the graph and writes.
                ap.condition = key == ACT_NOT_EQUAL ? STAT_COND_NOT_EQUAL
                               : key == ACT_LESS    ? STAT_COND_LESS
                                                    : STAT_COND_GREATER;
                changed = true;
                break;
            case ACT_ON:
            case ACT_OFF:
                ap.pooled = key == ACT_ON ? 1 : 0;
                changed = true;
                break;
            case ACT_HOW_ONE:
            case ACT_HOW_TWO:
                ap.how_many = key == ACT_HOW_ONE ? 1 : 2;
                ap.graph_valid = 0;
                (void)stat_ap_write(ap);
                return stat_form_changed;
            case ACT_LEFT:
            case ACT_RIGHT:
            case ACT_CENTRAL:
                ap.tail = key == ACT_LEFT    ? STAT_TAIL_LEFT
                          : key == ACT_RIGHT ? STAT_TAIL_RIGHT
                                             : STAT_TAIL_CENTRAL;
                ap.graph_valid = 0;
                (void)stat_ap_write(ap);
                return stat_form_changed;
            case ACT_LIST_POPUP:
                if (k != nullptr) changed = list_popup_into(ap, apx, *k);
                break;
            case ACT_FREQ_ONE:
                // The class test ensures that 0, which means a frequency of one, goes only into a
                // frequency field and not into whatever the current line stores.
                if (k != nullptr && k->cls == CLS_FREQ) {
                    set_word(ap, apx, *k, 0);
                    changed = true;
                }
                break;
            case ACT_ZERO:
                lower_zero = true;
                break;
            case ACT_MAT:
                if (k != nullptr && k->cls == CLS_MATRIX) {
                    int32_t n = 0;
                    const int r = stat_mat_name_popup(n);
                    // QUIT in the popup closes the whole form, while EXIT only returns to it with
                    // the matrix unchanged.
                    if (r == INPUT_QUIT) return stat_form_quit;
                    if (r == 0) {
                        set_word(ap, apx, *k, static_cast<int16_t>(n));
                        changed = true;
                    }
                }
                break;
            case ACT_MAT_EDIT:
                stat_matrix_editor_open();
                // The editor gives no result to test, so opening it always counts as a change and
                // the graph is dropped.
                changed = true;
                break;
            case ACT_NONE:
                ap.save_res = 0;
                changed = true;
                break;
            case ACT_COLOR: {
                // The popup works on a copy, and 255 is taken as no choice, so the record keeps
                // its colour in that case.
                uint8_t code = apx.graph_color;
                (void)popup_choose_color(0, &code, COLOR_LIST_8, kNoWhite, 1);
                if (code != 255) apx.graph_color = code;
                ap.graph_valid = 0;
                (void)stat_apx_write(ap, &apx);
                return stat_form_changed;
            }
            case ACT_CALC:
                return stat_form_execute;
            case ACT_DRAW:
                (void)stat_ap_write(ap);
                return stat_form_draw;
            default:
                break;
        }
        // Reached by each key that does not return or continue, cursor moves included. The graph
        // is marked out of date before the write so that the call receives the final state of ap.
        if (changed) ap.graph_valid = 0;
        (void)stat_apx_write(ap, &apx);
    }
}

namespace {

struct ScreenTitle {
    // Screen ids are character codes, so a title is found by comparing with the character: '5'
    // gives message 253. The ids are not in order throughout ('R' stands between '2' and '3'),
    // which is why the lookup searches instead of computing an index.
    int32_t id;
    int32_t message;
};
// Tests, intervals, then distributions.
constexpr ScreenTitle kTitles[41] = {
    {'5', 253}, {'6', 254}, {'7', 255}, {'8', 256}, {'9', 257}, {':', 258}, {';', 259},
    {'2', 260}, {'R', 810}, {'3', 261}, {'4', 262}, {'=', 263}, {'>', 264}, {'?', 265},
    {'@', 266}, {'A', 267}, {'B', 268}, {'C', 269}, {'D', 270}, {'E', 271}, {'F', 272},
    {'G', 273}, {'H', 274}, {'I', 275}, {'J', 276}, {'K', 277}, {'L', 278}, {'M', 279},
    {'N', 280}, {'O', 281}, {'P', 282}, {'Q', 283}, {'Z', 796}, {'[', 797}, {'\\', 798},
    {']', 799}, {'^', 800}, {'_', 801}, {'`', 802}, {'a', 803}, {'b', 804},
};

}  // namespace

// Returns 0 for a screen without a title, which stat_draw_screen_title takes as nothing to draw.
int32_t stat_screen_title_message(int32_t screen_id) {
    for (const ScreenTitle& t : kTitles) {
        if (t.id == screen_id) return t.message;
    }
    return 0;
}

// Draws over the top row without clearing it first; form_draw has wiped the area before calling.
// For an unknown screen the row is left as it is.
void stat_draw_screen_title(int32_t screen_id) {
    const int32_t message = stat_screen_title_message(screen_id);
    if (message == 0) return;
    MessageText text{};
    msg_get_text(message, &text);
    (void)text_draw_msg_record_field(0, 0, kLineRight, &text, 0, COLOR_BLACK, 1);
}
