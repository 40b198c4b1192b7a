// The Distribution application's input forms (see distapp_form.h).
#include "apps/distapp/distapp_form.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "apps/distapp/distapp_app.h"
#include "apps/distapp/distapp_calc.h"
#include "apps/distapp/distapp_graph.h"
#include "apps/distapp/distapp_pictures.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "eval/format_cells.h"
#include "storage/app_folders.h"
#include "sysui/color_popup.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/setup_screen.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"
#include "value/value.h"

namespace {

enum : int32_t { MSG_EXECUTE = 12 };
enum : int16_t {
    LABEL_TAIL_POINT = 1402,
    LABEL_TAIL_LOWER = 1403,
    LABEL_TAIL_BETWEEN = 1404,
    LABEL_TAIL_UPPER = 1405,
    LABEL_DETAIL = 1406,
    LABEL_EXE = 388,
};
// key_wait hands these back as control keys (its result is 0), so they share one switch in
// distapp_form with the KEY_CTRL_ values and must differ from them. A tail key carries 3 plus its
// tail number: code 5 sets tail 2.
enum : int32_t {
    CODE_DETAIL = 1,
    CODE_EXECUTE = 2,
    CODE_TAIL_FIRST = 3,  // 3 + tail: tails 0 to 3
};
// The two masks differ only in bit 0x20. distapp_form picks between them on each pass from
// graph_shown.
constexpr KeyMask kFormMask = 0xF7;
constexpr KeyMask kFormGraphMask = 0xD7;  // the SHIFT menu allowed
constexpr int32_t kShiftGraphMenus = 5;
// Form rows visible below the title, at y 24 to 144. A seven-row form, such as the hypergeometric
// one with Lower and Upper, therefore has to scroll by one.
constexpr int kShown = 6;
constexpr int32_t kFormMenus = 4;
constexpr int32_t kCell = 18;           // pixels a character
constexpr int32_t kColonX = 7 * kCell;  // column 8
constexpr int32_t kValueX = 8 * kCell;  // column 9
constexpr int32_t kTailX = 10 * kCell;  // column 11
// The tail picture follows the longest tail text (five characters from column 11).
constexpr int32_t kTailPicX = 16 * kCell;
constexpr int32_t kArrowX = 19 * kCell;  // column 20
constexpr int32_t kInputColumn = 10;

// The row lists of the forms (DIST_ROW_DATA stands for the data rows), by type - 1.
constexpr int kRowListLength = 6;
// Shorter lists are filled with 0, which rows_of_list takes as the end, so no row code may be 0.
// Tail and the data row must stay first and second: distapp_graph_run moves the selection by one
// only when it is beyond row 2. The parameter rows must follow the order of the record's
// parameters array, because the graph's readout pairs the two by counting (σ is parameters[0], μ
// is parameters[1]).
constexpr int kRowLists[DISTAPP_TYPES][kRowListLength] = {
    {DIST_ROW_TAIL_CONTINUOUS, DIST_ROW_DATA, DIST_ROW_SIGMA, DIST_ROW_MU, DIST_ROW_EXECUTE},
    {DIST_ROW_TAIL_CONTINUOUS, DIST_ROW_DATA, DIST_ROW_DF, DIST_ROW_EXECUTE},
    {DIST_ROW_TAIL_CONTINUOUS, DIST_ROW_DATA, DIST_ROW_DF, DIST_ROW_EXECUTE},
    {DIST_ROW_TAIL_CONTINUOUS, DIST_ROW_DATA, DIST_ROW_NUMERATOR_DF, DIST_ROW_DENOMINATOR_DF,
     DIST_ROW_EXECUTE},
    {DIST_ROW_TAIL_DISCRETE, DIST_ROW_DATA, DIST_ROW_NUMTRIAL, DIST_ROW_P, DIST_ROW_EXECUTE},
    {DIST_ROW_TAIL_DISCRETE, DIST_ROW_DATA, DIST_ROW_LAMBDA, DIST_ROW_EXECUTE},
    {DIST_ROW_TAIL_DISCRETE, DIST_ROW_DATA, DIST_ROW_P, DIST_ROW_EXECUTE},
    {DIST_ROW_TAIL_DISCRETE, DIST_ROW_DATA, DIST_ROW_N, DIST_ROW_M, DIST_ROW_POPULATION,
     DIST_ROW_EXECUTE},
};

// The label message of a row code (4 to 18).
int32_t row_label(int code) {
    // Indexed by the code less DIST_ROW_NUMTRIAL, so the entries must stay in the order of the row
    // codes, with a placeholder for a code that has no row.
    static constexpr int32_t kLabels[] = {
        3326,  // Numtrial
        3334,  // σ
        3335,  // μ
        3336,  // p
        3331,  // df
        3329,  // n:df
        3330,  // d:df
        3333,  // n
        3338,  // M
        3339,  // N
        3340,  // λ
        0,     // area: no row
        3327,  // Lower
        3328,  // Upper
        3332,  // x
    };
    // Codes outside the table, such as Tail, data and Execute, give 0, which the graph's readout
    // takes as "no label" and skips.
    return code >= DIST_ROW_NUMTRIAL && code <= DIST_ROW_X ? kLabels[code - DIST_ROW_NUMTRIAL] : 0;
}
constexpr int32_t kTailLabel = 3337;  // "Tail"
// Indexed by the tail number: 0 point, 1 lower, 2 between, 3 upper. A hex escape swallows every
// hex digit that follows it; X and ) are not hex digits, so each escape here ends after its two
// digits.
constexpr const char* kTailTexts[4] = {"(X=)", "(X\x10)", "(\x10X\x10)", "(X\x12)"};

bool is_tail_row(int code) {
    return code == DIST_ROW_TAIL_DISCRETE || code == DIST_ROW_TAIL_CONTINUOUS;
}

// The label in its own code page, then ":"; white on black when selected.
void draw_label(int32_t message, int32_t y, bool selected) {
    const uint32_t flags = selected ? TEXT_REVERSE : 0;
    (void)text_draw_msg(-1, message, 0, y, flags, COLOR_BLACK);
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    const uint16_t white = disp_palette_color(COLOR_WHITE);
    // The colon has a fixed column of its own, so the values line up whatever the width of the
    // label.
    text_draw(kColonX, y, reinterpret_cast<const uint8_t*>(":"), flags, -1, black, white, 1);
}

// Draws one row with its top at y, in one of three ways: Execute, Tail or a value. An unselected
// row clears nothing itself and relies on form_draw having whitened the content area first.
void draw_row(DistAppSettings& settings, int type, int code, int32_t y, bool selected) {
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    const uint16_t white = disp_palette_color(COLOR_WHITE);
    const uint16_t fg = selected ? white : black;
    const uint16_t bg = selected ? black : white;
    if (code == DIST_ROW_EXECUTE) {
        // The message draws black on white; the selected row is then reversed as a whole, so
        // the whole row is cleared to white first.
        if (selected) disp_fill_content_clipped(0, y, 383, y + 23, COLOR_WHITE);
        text_draw_msg(-1, MSG_EXECUTE, 0, y, 0, COLOR_BLACK);
        if (selected) {
            const uint8_t from[2] = {COLOR_WHITE, COLOR_BLACK};
            const uint8_t to[2] = {COLOR_BLACK, COLOR_WHITE};
            // The area is passed bottom row first, then top row, left column and right column.
            // Both colour pairs are handed over in one call, because two separate passes would
            // turn the whole row into a single colour.
            disp_recolor_area(y + 23, y, 0, 383, from, to, 2);
        }
        return;
    }
    if (is_tail_row(code)) {
        // The label stays black on white even when the row is selected; only the tail text and its
        // picture are highlighted.
        draw_label(kTailLabel, y, false);
        const uint8_t tail = distapp_tail_get(settings, type);
        // The mask keeps the index inside the four texts whatever byte the settings hold.
        text_draw(kTailX, y, reinterpret_cast<const uint8_t*>(kTailTexts[tail & 3]), 0, -1, fg, bg,
                  1);
        distapp_tail_draw(tail & 3, distapp_colour_get(settings, type), kTailPicX, y);
        if (selected) {
            // The highlighted picture: its white and black change places.
            const uint8_t from[2] = {COLOR_WHITE, COLOR_BLACK};
            const uint8_t to[2] = {COLOR_BLACK, COLOR_WHITE};
            disp_recolor_area(y + DISTAPP_TAIL_PIC_HEIGHT - 1, y, kTailPicX,
                              kTailPicX + DISTAPP_TAIL_PIC_WIDTH - 1, from, to, 2);
        }
        return;
    }
    if (selected) disp_fill_content_clipped(0, y, 20 * kCell - 1, y + 23, COLOR_BLACK);
    draw_label(row_label(code), y, selected);
    std::array<char, 32> text{};
    const BcdNumber* field = distapp_field_ptr(settings, type, code);
    CalcValue v{};
    // Only the number's own bytes are copied; the rest of the value stays zero, and so does all of
    // it when the row has no field.
    if (field != nullptr) std::memcpy(v.bytes, field->bytes, sizeof field->bytes);
    fmt_value_left10(v, text);
    // fg and bg are already exchanged for a selected row, so the flags stay 0, unlike in
    // draw_label, where TEXT_REVERSE does the highlighting. The limit of 360 matches the end of
    // the black bar drawn above.
    text_draw(kValueX, y, reinterpret_cast<const uint8_t*>(text.data()), 0, 20 * kCell, fg, bg, 1);
}

// top and sel count from 1, while rows is indexed from 0. The whole content area is redrawn on
// each call, with the title in the distribution's colour.
void form_draw(DistAppSettings& settings, int type, const int* rows, int count, int top, int sel) {
    disp_fill_content(COLOR_WHITE);
    DistMenuEntry entry{};
    (void)distapp_menu_entry(1, type, entry);
    text_draw_msg(-1, entry.title, 0, 0, 0, distapp_colour_get(settings, type));
    // With top 2 and 7 rows, this draws rows[1] to rows[6] at y 24 to 144. A short list ends the
    // loop early.
    for (int i = 0; i < kShown && top - 1 + i < count; ++i) {
        const int row = top - 1 + i;
        draw_row(settings, type, rows[row], 24 * (i + 1), row + 1 == sel);
    }
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    const uint16_t white = disp_palette_color(COLOR_WHITE);
    // The arrows come after the rows because their column, x 342 to 359, lies inside the black bar
    // of a selected value row, which would otherwise cover them.
    if (top != 1) {
        const uint8_t up[3] = {0xE6, 0x92, 0};
        text_draw(kArrowX, 24, up, 0, -1, black, white, 1);
    }
    // Compares the index of the last visible row with that of the last row. For 7 rows, top 1
    // gives 5 < 6 and an arrow; top 2 gives 6 < 6 and none.
    if (top - 1 + kShown - 1 < count - 1) {
        const uint8_t down[3] = {0xE6, 0x93, 0};
        text_draw(kArrowX, 24 * kShown, down, 0, -1, black, white, 1);
    }
}

// The function keys of the selected row's kind.
void menu_for_row(int code, FkeyMenu& menu) {
    // The caller reuses one menu object on every pass, so all slots are blanked first; otherwise
    // the tail keys would remain after the selection moves to a value row.
    for (auto& item : menu.items) item = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    menu.items[5] = {LABEL_DETAIL, FKEY_KIND_CONTROL, CODE_DETAIL};
    if (is_tail_row(code)) {
        menu.items[0] = {LABEL_TAIL_LOWER, FKEY_KIND_CONTROL, CODE_TAIL_FIRST + 1};
        menu.items[1] = {LABEL_TAIL_BETWEEN, FKEY_KIND_CONTROL, CODE_TAIL_FIRST + 2};
        menu.items[2] = {LABEL_TAIL_UPPER, FKEY_KIND_CONTROL, CODE_TAIL_FIRST + 3};
        // Only the discrete forms offer a key for the point tail, P(X = x).
        if (code == DIST_ROW_TAIL_DISCRETE) {
            menu.items[3] = {LABEL_TAIL_POINT, FKEY_KIND_CONTROL, CODE_TAIL_FIRST};
        }
    } else if (code == DIST_ROW_EXECUTE) {
        menu.items[0] = {LABEL_EXE, FKEY_KIND_CONTROL, CODE_EXECUTE};
    }
}

// Shares edit_row's result range with 0 and DISTAPP_FORM_QUIT (2), so it must differ from both.
constexpr int kEditAccepted = 1;

// Edits a value row from its first key; answers DISTAPP_FORM_QUIT for QUIT, kEditAccepted when
// a value was stored, else 0.
int edit_row(DistAppSettings& settings, int type, int code, int32_t line, KeyCode key,
             int first_is_char) {
    BcdNumber* field = distapp_field_ptr(settings, type, code);
    if (field == nullptr) return 0;
    const int32_t y = 24 * (line - 1);
    disp_fill_content_clipped(0, y, 383, y + 23, COLOR_WHITE);
    draw_label(row_label(code), y, false);
    FkeyMenu empty{};
    for (auto& item : empty.items) item = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    // The form's function keys are blanked during the edit; distapp_form registers the row's menu
    // again on its next pass.
    fkey_register_menu(0, &empty);
    fkey_draw_bar();
    // The edit works on a copy, so leaving it in any way but acceptance keeps the stored value.
    BcdNumber value = *field;
    InputPlace place{first_is_char, key, kInputColumn, line};
    const int result = input_number_at(&place, nullptr, &value);
    if (result == INPUT_QUIT) return DISTAPP_FORM_QUIT;
    if (result != INPUT_ACCEPTED) return 0;
    *field = value;
    (void)distapp_lists_save(0, settings, type);
    // The last graph no longer matches the settings, so G↔T must not bring it back.
    settings.graph_shown = 0;
    return kEditAccepted;
}

// The selection one row down, the first after the last.
void select_next(int& sel, int& top, int count) {
    if (sel == count) {
        sel = top = 1;
        return;
    }
    ++sel;
    // The view scrolls only when the selection passes the sixth visible row: from top 1, moving
    // from row 6 to row 7 makes top 2.
    if (sel > top + kShown - 1) ++top;
}

// ---- The DETAIL screen ------------------------------------------------------------------------

constexpr KeyMask kDetailMask = 0xE7;
constexpr int kDetailLines = 7;
// The width of a group in kGroups, where shorter groups are filled with 0. It also sizes the line
// buffer of distapp_detail_screen, so a longer group needs this raised.
constexpr int kMaxGroupLines = 4;

// The explanation lines of a form row (0 ends the group).
void detail_group(int type, int code, int32_t* out) {
    // The switch below refers to these groups by position, so inserting or moving one means
    // renumbering its cases.
    static constexpr int32_t kGroups[][kMaxGroupLines] = {
        {3282},                    // x
        {3284, 3285, 3286},        // σ
        {3287},                    // μ
        {3289},                    // Lower
        {3291},                    // Upper
        {3293, 3294},              // df, Student-t
        {3295, 3296, 3297},        // df, χ²
        {3298, 3299, 3300},        // n:df
        {3302, 3303, 3304, 3305},  // d:df
        {3306, 3307},              // Numtrial
        {3310, 3311},              // p, binomial
        {3310, 3341},              // p, geometric
        {3312},                    // λ
        {3313, 3314, 3315},        // n
        {3317, 3318, 3319, 3320},  // M
        {3321, 3322},              // N
    };
    int group = -1;
    switch (code) {
        case DIST_ROW_X:
            group = 0;
            break;
        case DIST_ROW_SIGMA:
            group = 1;
            break;
        case DIST_ROW_MU:
            group = 2;
            break;
        case DIST_ROW_LOWER:
            group = 3;
            break;
        case DIST_ROW_UPPER:
            group = 4;
            break;
        case DIST_ROW_DF:
            // Two distributions have a df row, and the text depends on which one it is; any type
            // but Student-t gets the χ² text.
            group = type == DIST_STUDENT_T ? 5 : 6;
            break;
        case DIST_ROW_NUMERATOR_DF:
            group = 7;
            break;
        case DIST_ROW_DENOMINATOR_DF:
            group = 8;
            break;
        case DIST_ROW_NUMTRIAL:
            group = 9;
            break;
        case DIST_ROW_P:
            // The p row is shared in the same way: binomial has its own text and any other type
            // gets the geometric one.
            group = type == DIST_BINOMIAL ? 10 : 11;
            break;
        case DIST_ROW_LAMBDA:
            group = 12;
            break;
        case DIST_ROW_N:
            group = 13;
            break;
        case DIST_ROW_M:
            group = 14;
            break;
        case DIST_ROW_POPULATION:
            group = 15;
            break;
        // Tail and Execute have no explanation. The group stays -1, which fills out with zeros,
        // and detail_lines then skips the row.
        default:
            break;
    }
    for (int i = 0; i < kMaxGroupLines; ++i) out[i] = group < 0 ? 0 : kGroups[group][i];
}

// The lines of the screen: each row's group and a blank line after it (0 stands for blank).
int detail_lines(int type, uint8_t tail, int32_t* lines) {
    // lines must have room for kMaxGroupLines + 1 entries for each form row, as nothing here
    // checks its size.
    int rows[DISTAPP_FORM_ROWS] = {};
    const int count = distapp_form_rows(type, tail, rows);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        int32_t group[kMaxGroupLines] = {};
        detail_group(type, rows[i], group);
        if (group[0] == 0) continue;
        for (const int32_t m : group) {
            if (m != 0) lines[n++] = m;
        }
        // The blank line is added after the last group too and is counted. The normal form with a
        // single x gives 2 lines for x, 4 for σ and 2 for μ, 8 in all, so the seven-line screen
        // can scroll by one.
        lines[n++] = 0;
    }
    return n;
}

using GraphLauncher = int (*)(DistFormState&, DistAppSettings&, DistGraphRecord&, int);

// A form routine: the form until it ends, Execute computing the result into the record and
// launching the distribution's graph; G↔T shows the last graph again.
int32_t form_routine(DistAppSettings& settings, int type, GraphLauncher launcher) {
    // Both objects outlive each run of the form: the selection returns to its row after a graph,
    // and the record keeps the graph that G↔T shows again.
    DistFormState form{1, 1};
    DistGraphRecord record{};
    distapp_work_reset(record);
    for (;;) {
        // top and sel go in by reference. The launcher may change them as well, when a tail chosen
        // on the graph adds or removes a bound row.
        const int result = distapp_form(settings, form.top, kRowLists[type - 1], type, form.sel);
        if (result == DISTAPP_FORM_QUIT) return KEY_CTRL_QUIT;
        if (result == DISTAPP_FORM_EXIT) return KEY_CTRL_EXIT;
        int mode = 0;
        if (result == DISTAPP_FORM_EXECUTE) {
            // The previous graph is discarded before the calculation is tried. distapp_form has
            // already cleared graph_shown on its way out, so after an error G↔T stays off until
            // another graph has been shown and left.
            distapp_work_reset(record);
            // An error shows its box and leaves the user in the form.
            if (distapp_calc_dispatch(1, 1, 1, 0, type, settings) == 0) mode = DISTAPP_GRAPH_DRAW;
        } else if (result == DISTAPP_FORM_GRAPH) {
            mode = DISTAPP_GRAPH_AGAIN;
        }
        // Mode 0 means that the calculation failed, and the form simply opens again.
        if (mode == 0) continue;
        // Only QUIT on the graph ends the routine. After any other outcome, a failed drawing
        // included, the loop returns to the form.
        if (launcher(form, settings, record, mode) == DISTAPP_GRAPH_QUIT) return KEY_CTRL_QUIT;
    }
}

}  // namespace

// Gives the graph's readout the same labels as the form rows.
int32_t distapp_row_label(int code) {
    return row_label(code);
}

namespace {

// The rows of a row list for the tail: the data row becomes x, or Lower and Upper.
int rows_of_list(const int* row_list, uint8_t tail, int* rows) {
    // rows must hold DISTAPP_FORM_ROWS entries: the hypergeometric list has six codes, and tail 2
    // turns its data row into two, which makes seven.
    int count = 0;
    for (int i = 0; i < kRowListLength; ++i) {
        const int code = row_list[i];
        // A list that uses all six places has no 0 and ends by the loop's bound instead.
        if (code == 0) break;
        if (code != DIST_ROW_DATA) {
            rows[count++] = code;
        } else if (tail == DIST_TAIL_BETWEEN) {
            rows[count++] = DIST_ROW_LOWER;
            rows[count++] = DIST_ROW_UPPER;
        } else {
            rows[count++] = DIST_ROW_X;
        }
    }
    return count;
}

}  // namespace

int distapp_form_rows(int type, uint8_t tail, int* rows) {
    // An unknown type answers 0 rows and leaves the caller's array untouched.
    if (type < 1 || type > DISTAPP_TYPES) return 0;
    return rows_of_list(kRowLists[type - 1], tail, rows);
}

int32_t distapp_detail_screen(int type, DistAppSettings& settings) {
    const FkeyScreenKeep screen_keep(0, 0);
    FkeyMenu empty{};
    for (auto& item : empty.items) item = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    int32_t lines[DISTAPP_FORM_ROWS * (kMaxGroupLines + 1)] = {};
    const int count = detail_lines(type, distapp_tail_get(settings, type), lines);
    // Index of the first line on screen. It stays between 0 and the line count less seven, or at 0
    // when everything fits.
    int offset = 0;
    int32_t answer = 0;
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    const uint16_t white = disp_palette_color(COLOR_WHITE);
    while (answer == 0) {
        // The mask and the empty menu are set on each pass, so they are in force again after the
        // setup screen has run.
        key_mask = kDetailMask;
        fkey_register_menu(0, &empty);
        disp_fill_content(COLOR_WHITE);
        for (int i = 0; i < kDetailLines && offset + i < count; ++i) {
            const int32_t m = lines[offset + i];
            // A 0 needs no drawing, since the cleared background already is the blank line.
            if (m != 0) text_draw_msg(-1, m, 0, 24 * i, 0, COLOR_BLACK);
        }
        if (offset > 0) {
            const uint8_t up[3] = {0xE6, 0x92, 0};
            text_draw(kArrowX, 0, up, 0, -1, black, white, 1);
        }
        if (offset + kDetailLines < count) {
            const uint8_t down[3] = {0xE6, 0x93, 0};
            text_draw(kArrowX, 24 * (kDetailLines - 1), down, 0, -1, black, white, 1);
        }
        fkey_draw_bar();
        KeyCode k = 0;
        // A character key does nothing here; the screen is redrawn and waits again.
        if (key_wait(&k) != 0) continue;
        if (k == KEY_CTRL_UP && offset > 0) --offset;
        // Scrolling stops once the last line is at the bottom: with 8 lines the offset goes no
        // further than 1.
        if (k == KEY_CTRL_DOWN && offset + kDetailLines < count) ++offset;
        if (k == KEY_CTRL_EXIT || k == KEY_CTRL_EXE || k == KEY_CTRL_QUIT) answer = k;
        if (k == KEY_CTRL_SETUP) {
            int changed = 0;
            (void)setup_app_screen(FOLDER_DIST, &changed);
            // Changed setup values may not agree with the last graph, so G↔T gives it up.
            if (changed != 0) settings.graph_shown = 0;
        }
    }
    return answer;
}

// Each pass of the loop rebuilds the rows from the current tail, redraws everything, waits for one
// key and handles it. Because of this, the handlers only change the settings, sel or top and leave
// the drawing to the next pass. The loop ends once answer is no longer 0.
int distapp_form(DistAppSettings& settings, int& top, const int* row_list, int type, int& sel) {
    const FkeyScreenKeep screen_keep;
    // The application menus 0-3, one for each kind of row the form can select.
    const FkeyMenusKept menus_kept(0, kFormMenus - 1);
    FkeyMenu menu{};
    int answer = 0;
    while (answer == 0) {
        // Once a graph was left with EXIT or G↔T, the SHIFT graph menus give G↔T back to it.
        key_mask = settings.graph_shown != 0 ? kFormGraphMask : kFormMask;
        int rows[DISTAPP_FORM_ROWS] = {};
        const int count = rows_of_list(row_list, distapp_tail_get(settings, type), rows);
        // The tail may have changed since sel was set, leaving fewer rows. std::clamp needs a
        // count of at least 1, so the row list must not be empty.
        sel = std::clamp(sel, 1, count);
        // Keeps the selected row in view: for row 7, top may be 2 to 7. This has to follow the
        // clamping of sel, which it uses for both limits.
        top = std::clamp(top, std::max(1, sel - kShown + 1), sel);
        form_draw(settings, type, rows, count, top, sel);
        const int code = rows[sel - 1];
        menu_for_row(code, menu);
        fkey_register_menu(0, &menu);
        // The menu level is open only while waiting for a key. It is closed before the key is
        // handled, so the edit, popups and other screens start without it.
        fkey_open_level(0);
        if (settings.graph_shown != 0) fkey_set_shift_menus(kShiftGraphMenus);
        fkey_draw_bar();
        KeyCode k = 0;
        int is_char = key_wait(&k);
        // SHIFT opens its menu on this level: its key comes next.
        while (is_char == 0 && k == KEY_CTRL_SHIFT) is_char = key_wait(&k);
        fkey_close_level();
        const bool value_row = !is_tail_row(code) && code != DIST_ROW_EXECUTE;
        const int32_t line = sel - top + 2;
        // An edit of the row from its first key; an accepted value moves the selection on.
        const auto edit = [&](KeyCode first, int first_is_char) {
            // Typing on the Tail or Execute row is ignored.
            if (!value_row) return;
            const int edited = edit_row(settings, type, code, line, first, first_is_char);
            if (edited == DISTAPP_FORM_QUIT) answer = DISTAPP_FORM_QUIT;
            // The selection moves on through a queued DOWN, taken after the keys already
            // waiting, as a DOWN pressed after them would be.
            if (edited == kEditAccepted) {
                const int32_t position = KEY_INJECT_CODE;
                (void)key_queue_put(&position, &position, static_cast<int16_t>(KEY_CTRL_DOWN), 0);
            }
        };
        // A typed character starts the edit and is passed on as its first key, so it isn't lost.
        if (is_char != 0) {
            edit(k, 1);
            continue;
        }
        switch (k) {
            case KEY_CTRL_RIGHT:
                // RIGHT opens the edit too, but is passed as a control key rather than as text.
                edit(k, 0);
                break;
            case KEY_CTRL_XTT:
                edit(static_cast<KeyCode>(key_xthetat_char()), 1);
                break;
            // EXE calculates from any row, not only from Execute.
            case KEY_CTRL_EXE:
            case CODE_EXECUTE:
                answer = DISTAPP_FORM_EXECUTE;
                break;
            case CODE_DETAIL:
                // Only QUIT carries through to the form's caller; EXIT and EXE just close the
                // explanation.
                if (distapp_detail_screen(type, settings) == KEY_CTRL_QUIT) {
                    answer = DISTAPP_FORM_QUIT;
                }
                break;
            // The new tail may swap x for Lower and Upper. The next pass rebuilds the rows, and
            // the selection stays on the Tail row.
            case CODE_TAIL_FIRST:
            case CODE_TAIL_FIRST + 1:
            case CODE_TAIL_FIRST + 2:
            case CODE_TAIL_FIRST + 3:
                (void)distapp_tail_set(static_cast<uint8_t>(k - CODE_TAIL_FIRST), type, settings);
                settings.graph_shown = 0;
                (void)distapp_lists_save(0, settings, type);
                break;
            case KEY_CTRL_UP:
                // UP on the first row wraps to the last and scrolls down to it: 7 rows give sel 7
                // and top 2.
                if (sel == 1) {
                    sel = count;
                    top = std::max(1, count - kShown + 1);
                } else {
                    --sel;
                    // The view moves up only when the selection would leave it at the top.
                    top = std::min(top, sel);
                }
                break;
            case KEY_CTRL_DOWN:
                select_next(sel, top, count);
                break;
            case KEY_CTRL_EXIT:
                answer = DISTAPP_FORM_EXIT;
                break;
            case KEY_CTRL_QUIT:
                answer = DISTAPP_FORM_QUIT;
                break;
            case KEY_CTRL_VWINDOW:
                if (vwin_screen(VWIN_SCREEN_NORMAL) == 0) settings.graph_shown = 0;
                break;
            case KEY_CTRL_SETUP: {
                int changed = 0;
                (void)setup_app_screen(FOLDER_DIST, &changed);
                if (changed != 0) settings.graph_shown = 0;
                break;
            }
            case KEY_CTRL_GRAPH_TABLE:
                // Without a graph to return to, the key does nothing.
                if (settings.graph_shown != 0) answer = DISTAPP_FORM_GRAPH;
                break;
            case KEY_CTRL_FORMAT: {
                // The popup works on a local copy, which distapp_colour_set then stores. The next
                // pass draws the title and the tail picture in the new colour.
                uint8_t colour = distapp_colour_get(settings, type);
                (void)popup_choose_color(0, &colour, COLOR_LIST_8, 0, 1);
                (void)distapp_colour_set(colour, settings, type);
                break;
            }
            default:
                break;
        }
    }
    // Cleared on every way out. The graph screen sets it again when it is left with EXIT or G↔T,
    // so the next run of the form offers G↔T only after such a return.
    settings.graph_shown = 0;
    return answer;
}

// In each of these routines the type and the launcher must belong together: the type selects the
// rows and the calculation, the launcher the graph.
int32_t distapp_form_normal(DistAppSettings& settings) {
    return form_routine(settings, DIST_NORMAL, distapp_graph_normal);
}
int32_t distapp_form_student_t(DistAppSettings& settings) {
    return form_routine(settings, DIST_STUDENT_T, distapp_graph_student_t);
}
int32_t distapp_form_chi_square(DistAppSettings& settings) {
    return form_routine(settings, DIST_CHI_SQUARE, distapp_graph_chi_square);
}
int32_t distapp_form_f(DistAppSettings& settings) {
    return form_routine(settings, DIST_F, distapp_graph_f);
}
int32_t distapp_form_binomial(DistAppSettings& settings) {
    return form_routine(settings, DIST_BINOMIAL, distapp_graph_binomial);
}
int32_t distapp_form_poisson(DistAppSettings& settings) {
    return form_routine(settings, DIST_POISSON, distapp_graph_poisson);
}
int32_t distapp_form_geometric(DistAppSettings& settings) {
    return form_routine(settings, DIST_GEOMETRIC, distapp_graph_geometric);
}
int32_t distapp_form_hypergeo(DistAppSettings& settings) {
    return form_routine(settings, DIST_HYPERGEOMETRIC, distapp_graph_hypergeo);
}
