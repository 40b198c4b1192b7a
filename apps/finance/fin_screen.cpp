// The shared input and result screens of the financial calculations (see fin_screen.h).
#include "apps/finance/fin_screen.h"

#include <cstring>
#include <functional>
#include <span>

#include "apps/finance/fin_dates.h"
#include "base/busy.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "eval/format_number.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/result_keys.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/finance/fin_calendar.h"
#include "value/finance/fin_num.h"
#include "value/finance/fin_tvm.h"
#include "value/value.h"

namespace {

// ---- Status-bar pictures ---------------------------------------------------------------------

constexpr int32_t kIconWidth = 36, kIconHeight = 22;
// Two pixels share a byte, so a picture takes 36 / 2 * 22 = 396 bytes.
constexpr int32_t kIconBytes = kIconWidth / 2 * kIconHeight;
// The values index both kIconNames and icon_pictures, so a new picture needs its name at the same
// position, before ICON_COUNT.
enum FinIcon {
    ICON_365,
    ICON_360,
    ICON_BEGIN,
    ICON_END,
    ICON_ANNUAL,
    ICON_SEMI,
    ICON_BEGIN_FR,
    ICON_END_FR,
    ICON_SEMI_FR,
    ICON_COUNT
};
// Names that fit the 36-pixel pictures in the mini font.
constexpr const char* kIconNames[ICON_COUNT] = {"365",  "360", "Begin", "End", "Ann",
                                                "Semi", "Deb", "Fin",   "Sem"};
// Static because put_icon hands the status bar a pointer to the picture, which has to stay valid
// after the calling function returns.
uint8_t icon_pictures[ICON_COUNT][kIconBytes];
bool icons_drawn = false;

// The first request draws all the pictures and later ones just return a pointer. Switching
// language needs no redrawing, since the French names have pictures of their own.
const uint8_t* icon(int which) {
    if (!icons_drawn) {
        for (int i = 0; i < ICON_COUNT; ++i) {
            status_label_icon_draw(icon_pictures[i], kIconWidth, kIconHeight, kIconNames[i],
                                   COLOR_BLUE);
        }
        icons_drawn = true;
    }
    return icon_pictures[which];
}

// Asked at each use rather than remembered, so a changed language shows the next time the
// indicator is set.
bool french() {
    return msg_current_language() == MSG_LANG_FRENCH;
}

// Any date mode other than 1 counts as 365.
const uint8_t* date_mode_icon() {
    return icon(system_state.date_mode == 1 ? ICON_360 : ICON_365);
}

// Timing 0 means payments at the beginning of the period, and any other value means the end.
const uint8_t* payment_icon() {
    const bool begin = system_state.payment_timing == 0;
    if (french()) return icon(begin ? ICON_BEGIN_FR : ICON_END_FR);
    return icon(begin ? ICON_BEGIN : ICON_END);
}

// The annual picture serves every language, so French is tested just for the semi-annual one.
const uint8_t* periods_icon() {
    if (system_state.periods == 1) return icon(french() ? ICON_SEMI_FR : ICON_SEMI);
    return icon(ICON_ANNUAL);
}

// Slot 1 ends 1 pixel from the bar's right edge, slot 2 37 pixels from it.
void put_icon(int slot, const uint8_t* picture) {
    // The second slot's distance is the first slot's 1 pixel plus the 36-pixel width of its
    // picture, so two pictures stand side by side without overlapping.
    status_user_icons[slot] = StatusUserIcon{kIconWidth, kIconHeight, picture, 2,
                                             static_cast<int16_t>(slot == 0 ? 1 : 37)};
}

// ---- Lines -----------------------------------------------------------------------------------

int32_t line_y(int32_t line) {
    return TEXT_CELL_HEIGHT * (line - 1);
}

// label + a calculator text into a message record in the label's code page.
MessageText joined(int32_t label, const uint8_t* text) {
    MessageText record{};
    // The label has to be fetched first: it sets the record's code page, which the appended text
    // must then be put into.
    msg_get_text(label, &record);
    (void)msg_append_calc_text(&record, text);
    return record;
}

// The scroll marks of a form with more variables than lines.
void draw_scroll_marks(int32_t first, int32_t count) {
    static constexpr uint8_t kUp[] = {0xE6, 0x92, 0};
    static constexpr uint8_t kDown[] = {0xE6, 0x93, 0};
    // When every variable fits there is nothing to scroll to, so neither mark is drawn.
    if (count <= FIN_VISIBLE_LINES) return;
    if (first > 1) {
        text_locate(TEXT_COLUMNS - 1, FIN_FIRST_LINE - 1);
        text_print(kUp, COLOR_BLACK);
    }
    // Compares the last visible variable with the count. If six of seven variables fit, first 1
    // gives 6 < 7 and the mark appears; after scrolling to first 2, 7 < 7 fails and it goes.
    if (first + FIN_VISIBLE_LINES - 1 < count) {
        text_locate(TEXT_COLUMNS - 1, FIN_LAST_LINE - 1);
        text_print(kDown, COLOR_BLACK);
    }
}

// ---- Entries ---------------------------------------------------------------------------------

// A typed first key opens an entry unless it is "," or the assignment arrow.
bool opens_entry(int kind, KeyCode key) {
    // Kind 1 is a typed character and kind 0 a control key.
    if (kind == 1) return key != ',' && key != 0x0E && input_char_allowed(key);
    // Among the control keys, Right edits the present value and XTT types its variable character;
    // the rest are left to the form's own key handling.
    return key == KEY_CTRL_RIGHT || key == KEY_CTRL_XTT;
}

// The number entry on a line from column 4 with the prompt "=": INPUT_ACCEPTED with the plain
// decimal value in number, or the input's cancel code. first_is_char: key is the first char.
int number_entry(int32_t prompt, int32_t line, int first_is_char, KeyCode key, BcdNumber& number) {
    static constexpr uint8_t kEquals[] = "=";
    MessageText text{};
    msg_get_text(prompt, &text);
    text_draw_msg_record_field(0, line_y(line), FIN_LINE_RIGHT, &text, 0, COLOR_BLACK, 0);
    InputPlace place{first_is_char, key, 4, line};
    // The input works on a copy, so a cancelled entry leaves the caller's number as it was.
    BcdNumber value = number;
    const int r = input_number_at_with_menu(&place, kEquals, &value);
    // Converts to a plain decimal just on acceptance, so the checks and the record do not have to
    // deal with other number forms.
    if (r == INPUT_ACCEPTED) number_unop_b(value, number, NUMOP_TO_DECIMAL);
    return r;
}

// P/Y, C/Y: an integer 1..9999 (64 with a fraction, 16 outside); D: 0..2147483647 (16), its
// integer part 1..72684 (16), no fraction (64).
uint16_t check_field(FinFieldKind kind, const BcdNumber& value) {
    // An error value is caught first, since comparing it with the limits would mean nothing.
    if (number_is_error(value)) return gnum_error_code(value);
    if (kind == FIN_FIELD_PY || kind == FIN_FIELD_CY) {
        // For P/Y and C/Y the fraction is tested before the range, so 0.5 is reported as not an
        // integer and 0 as out of range.
        if (!gnum_eq(value, fnum_int_part(value))) return CALC_ERR_NOT_INTEGER;
        if (gnum_lt(value, gnum_int(1)) || gnum_gt(value, gnum_int(9999))) return CALC_ERR_DOMAIN;
        return 0;
    }
    if (kind == FIN_FIELD_DAYS) {
        if (gnum_lt(value, gnum_int(0)) || gnum_gt(value, gnum_int(2147483647))) {
            return CALC_ERR_DOMAIN;
        }
        const BcdNumber whole = fnum_int_part(value);
        // For D the range is tested on the integer part before the fraction. So 0.5, with whole
        // part 0, is out of range, while 12.5 passes this test and fails the next one as not an
        // integer.
        if (gnum_lt(whole, gnum_int(1)) || gnum_gt(whole, gnum_int(FIN_LAST_DAY_NUMBER))) {
            return CALC_ERR_DOMAIN;
        }
        if (!gnum_eq(value, whole)) return CALC_ERR_NOT_INTEGER;
    }
    return 0;
}

// The entry of the variable under the cursor. Answers whether a value was stored.
bool edit_field(const FinField& field, int32_t line, int kind, KeyCode key) {
    FinMem record = fin_record();
    // A list number is not typed on its line; it is chosen through the F6 popup in fin_form_run.
    // Returning here also matters because this field has no slot to read below.
    if (field.kind == FIN_FIELD_LIST) return false;
    if (field.kind == FIN_FIELD_DATE1 || field.kind == FIN_FIELD_DATE2) {
        const bool digit = kind == 1 && key >= '0' && key <= '9';
        // A date opens on a digit or on Right. Other keys that open a number entry, such as a
        // minus sign, do nothing here.
        if (!digit && !(kind == 0 && key == KEY_CTRL_RIGHT)) return false;
        const bool first = field.kind == FIN_FIELD_DATE1;
        int32_t month = first ? record.d1_month : record.d2_month;
        int32_t day = 0, year = 0;
        // A digit is passed on as the first key of the date, while Right passes 0. The month goes
        // in with its stored value, day and year with 0.
        const int r = fin_input_date(digit ? key : 0, month, day, year);
        if (r == CALC_ERR_DOMAIN) err_raise(CALC_ERR_DOMAIN);
        // Any nonzero answer leaves the stored date unchanged, and a domain error has had its box
        // by then. The three parts are written together, so a half-entered date is not stored.
        if (r != 0) return false;
        (first ? record.d1_month : record.d2_month) = static_cast<int16_t>(month);
        (first ? record.d1_day : record.d2_day) = static_cast<int16_t>(day);
        (first ? record.d1_year : record.d2_year) = static_cast<int16_t>(year);
        return fin_record_write(record);
    }
    int first_is_char = 1;
    if (kind == 0 && key == KEY_CTRL_XTT) {
        // The control key is replaced by the character it stands for, and first_is_char stays 1,
        // so it becomes the first character of the entry.
        key = key_xthetat_char();
    } else if (kind == 0) {
        // Right brings no character, so the entry opens on the present value.
        first_is_char = 0;
    }
    // The slot is a member pointer and is null for dates and lists. Those kinds have returned
    // above, and that has to stay so for this access to be valid.
    BcdNumber value = record.*field.slot;
    // A prompt of 0 means the field's label serves as the prompt too; of the forms using this
    // screen, Compound Interest alone has separate prompts.
    const int32_t prompt = field.prompt != 0 ? field.prompt : field.label;
    for (;;) {
        // Cancelling leaves before the record is touched, also after earlier rejected tries. On a
        // retry, value still holds the rejected number, so the user can correct it.
        if (number_entry(prompt, line, first_is_char, key, value) != INPUT_ACCEPTED) return false;
        const uint16_t status = check_field(field.kind, value);
        if (status == 0) break;
        err_raise(status);
        // A bad D ends the entry after its error box, and the form shows the old value again.
        if (field.kind == FIN_FIELD_DAYS) return false;
        // P/Y and C/Y: the entry starts again on the typed value.
        first_is_char = 0;
        key = KEY_CTRL_RIGHT;
    }
    record.*field.slot = value;
    // Entering P/Y sets C/Y to the same number: typing 12 makes both 12. A different C/Y therefore
    // has to be entered after P/Y.
    if (field.kind == FIN_FIELD_PY) record.cy = value;
    return fin_record_write(record);
}

// Moves the cursor one variable down after an entry (scrolling at line 7).
void next_line(FinScreenState& state, int32_t count) {
    // The position among all variables, counted from 1: with first 2 and the cursor on the top
    // line it is 2.
    const int32_t field = state.first + state.line - FIN_FIRST_LINE;
    // On the last variable the cursor stays where it is instead of wrapping to the top.
    if (field >= count) return;
    if (state.line < FIN_LAST_LINE) {
        ++state.line;
    } else {
        ++state.first;
    }
}

}  // namespace

// Asks for a list number from 1 to 26. Answers 0 with the number in out, or 1 with out unchanged
// when the input was cancelled.
int fin_select_list_popup(int32_t& out) {
    constexpr PopupSize kSize = 3;
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, kSize, nullptr);
    popup_print_msg(440, kSize, 1, 1);
    popup_print_msg(441, kSize, 1, 2);
    popup_print_msg(1182, kSize, 1, 3);
    int32_t value = 0;
    const int r = input_integer_range(5, 17, 1, &value, 26);
    if (opened > 0) popup_close();
    // The text state is put back on both ways out, so it has to come before the test of the
    // answer.
    text_state_restore(&print);
    if (r != INPUT_ACCEPTED) return 1;
    out = value;
    return 0;
}

// ---- Lines -------------------------------------------------------------------------------------

void fin_draw_title(int32_t title) {
    MessageText text{};
    msg_get_text(title, &text);
    // The final 1 is the same flag fin_draw_var_line sets for a selected line, so the title is
    // drawn in that style.
    text_draw_msg_record_field(0, 0, FIN_LINE_RIGHT, &text, 0, COLOR_BLACK, 1);
}

void fin_draw_var_line(int32_t label, const uint8_t* value_text, int32_t line, int selected) {
    if (line == 1) {
        fin_draw_title(label);
        return;
    }
    const MessageText record = joined(label, value_text);
    text_draw_msg_record_field(0, line_y(line), FIN_LINE_RIGHT, &record, 0, COLOR_BLACK,
                               selected != 0 ? 1 : 0);
}

void fin_draw_msg_line(int32_t label, int32_t line, int selected, int32_t value_message) {
    MessageText value{};
    msg_get_text(value_message, &value);
    fin_draw_var_line(label, value.text, line, selected);
}

// Clears from the given line down to the last variable line. The lower edge is one pixel above the
// following line, which keeps the function-key bar intact.
void fin_clear_rows(int32_t first) {
    if (first > FIN_LAST_LINE) return;
    disp_fill_content_clipped(0, line_y(first), DISP_WIDTH - 1, line_y(FIN_LAST_LINE + 1) - 1,
                              COLOR_WHITE);
}

// The buffer must hold at least 25 bytes: up to 24 of text and the terminator, which is written at
// index 24 even when the text is short.
void fin_number_text(const BcdNumber& number, uint8_t* out) {
    // Zeroed first, so any bytes of the value beyond the copied number are defined when it is
    // formatted.
    CalcValue value{};
    std::memcpy(value.bytes, number.bytes, sizeof number.bytes);
    char text[64] = {};
    fmt_value_text(value, std::span<char>(text), FMT_OPTION_PLAIN);
    fmt_trim_blanks(text);
    (void)str_copy_bounded(24, out, reinterpret_cast<const uint8_t*>(text));
    out[24] = 0;
}

// ---- Calculations ------------------------------------------------------------------------------

uint16_t fin_store_ans(BcdNumber& value) {
    // Cleaning changes the caller's number too, so what is shown and stored afterwards matches
    // Ans. It comes before the error test, which then judges the cleaned value.
    value = gnum_clean(value);
    if (number_is_error(value)) return gnum_error_code(value);
    CalcValue ans{};
    std::memcpy(ans.bytes, value.bytes, sizeof value.bytes);
    return item_alpha_set(ans, ALPHA_CODE_ANS) == 0 ? 0 : CALC_ERR_MEMORY;
}

bool fin_result_ready(uint16_t error, BcdNumber& value) {
    // Ans is touched just when the calculation succeeded, so a failed one keeps the previous
    // answer. A failure to store it is reported through the same box.
    if (error == 0) error = fin_store_ans(value);
    if (error == 0) return true;
    err_raise(error);
    return false;
}

void fin_calc_start() {
    busy_show_first_frame();
    (void)busy_arm_break();
}

void fin_status_indicator(int kind) {
    // The old pictures go first, so a form with fewer of them, or none, does not keep those of the
    // calculation before it.
    status_clear_text(1);
    switch (kind) {
        case 1:
        case 4:
            put_icon(0, date_mode_icon());
            break;
        case 2:
        case 3:
            put_icon(0, payment_icon());
            break;
        case 5:
            put_icon(0, date_mode_icon());
            put_icon(1, periods_icon());
            break;
        default:
            break;
    }
    // Marks the bar as changed so that the new pictures get drawn.
    status_dirty = 1;
}

FinMem fin_record() {
    FinMem record{};
    // A failed read falls back to the defaults without writing them, so callers get a usable
    // record and need no error path.
    if (fin_mem_read(record) != 0) record = fin_mem_defaults();
    return record;
}

// Shows the memory error itself, so callers just stop on false and need no second box.
bool fin_record_write(const FinMem& record) {
    if (mcs_write_ok(fin_mem_write(record))) return true;
    err_raise(CALC_ERR_MEMORY);
    return false;
}

// ---- The input form ----------------------------------------------------------------------------

void fin_form_draw(const FinForm& form, const FinScreenState& state) {
    disp_fill_content(COLOR_WHITE);
    fin_draw_title(form.title);
    const FinMem record = fin_record();
    for (int32_t line = FIN_FIRST_LINE; line <= FIN_LAST_LINE; ++line) {
        // Turns a screen line into a variable number counted from 1, hence the - 1 at the array
        // access below.
        const int32_t index = state.first + line - FIN_FIRST_LINE;
        if (index > form.count) break;
        const FinField& field = form.fields[index - 1];
        const int selected = line == state.line ? 1 : 0;
        uint8_t text[40] = {};
        switch (field.kind) {
            case FIN_FIELD_DATE1:
            case FIN_FIELD_DATE2: {
                const bool first = field.kind == FIN_FIELD_DATE1;
                // The label is drawn with an empty text and the date is placed right after it, at
                // the label's width, because a date is drawn by its own function.
                fin_draw_var_line(field.label, text, line, selected);
                const int32_t x = text_msg_width(field.label, FONT_NORMAL);
                fin_draw_date(line, first ? record.d1_year : record.d2_year,
                              first ? record.d1_month : record.d2_month,
                              first ? record.d1_day : record.d2_day, x, selected);
                continue;
            }
            case FIN_FIELD_LIST: {
                const BcdNumber number = gnum_int(record.list_number);
                fin_number_text(number, text);
                break;
            }
            default:
                fin_number_text(record.*field.slot, text);
                break;
        }
        fin_draw_var_line(field.label, text, line, selected);
    }
    draw_scroll_marks(state.first, form.count);
}

// Each pass draws the form, waits for one key and acts on it. Answers 0 when the form was left, or
// the compute function's positive answer when it asked for another calculation.
int fin_form_run(const FinForm& form) {
    const FkeyScreenKeep screen_keep;
    key_mask = 0xE7;
    // Remembers the menus in the slots this form is about to use, so it must be created before
    // they are registered below.
    const FkeyMenusKept menus_kept(0, form.menu_count - 1);
    for (int32_t id = 0; id < form.menu_count; ++id) fkey_register_menu(id, &form.menus[id]);
    fkey_open_level(0);

    FinScreenState state = fin_screen_first_state();
    int answer = 0;
    for (;;) {
        // Set again on each pass, because a setup screen or a result in between may have changed
        // the date mode, the payment timing or the language.
        fin_status_indicator(form.indicator);
        // The whole form is redrawn for each key, so popups, editors and result screens need not
        // restore what they covered.
        fin_form_draw(form, state);
        fkey_draw_bar();
        KeyCode k = 0;
        const int kind = key_wait(&k);
        state.key = k;
        const int32_t field_index = state.first + state.line - FIN_FIRST_LINE;
        // The last line that holds a variable: a form with three fields stops the cursor two lines
        // below FIN_FIRST_LINE.
        const int32_t last_line =
            FIN_FIRST_LINE + (form.count < FIN_VISIBLE_LINES ? form.count : FIN_VISIBLE_LINES) - 1;
        // Tested before the cursor keys, since Right is a control key that opens an entry.
        if (opens_entry(kind, k)) {
            state.typed = kind == 1 ? 1 : 0;
            // The cursor moves on after a stored value and stays on the line after a cancelled or
            // rejected one.
            if (edit_field(form.fields[field_index - 1], state.line, kind, k)) {
                next_line(state, form.count);
            }
            continue;
        }
        if (kind == 1) continue;
        if (k == KEY_CTRL_UP) {
            // The cursor moves within the visible lines first, and the list scrolls once it stands
            // at the edge.
            if (state.line > FIN_FIRST_LINE) {
                --state.line;
            } else if (state.first > 1) {
                --state.first;
            }
        } else if (k == KEY_CTRL_DOWN) {
            if (state.line < last_line) {
                ++state.line;
            } else if (state.first + FIN_VISIBLE_LINES - 1 < form.count) {
                ++state.first;
            }
        } else if (k == KEY_CTRL_SETUP) {
            int changed = 0;
            (void)setup_app_screen(FOLDER_FINANCE, &changed);
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            break;
        } else if (k >= 1 && k <= 16) {
            // On the list line F6 opens the list choice instead of the compute function; on other
            // lines the same key goes to compute as code 6.
            if (form.fields[field_index - 1].kind == FIN_FIELD_LIST && k == 6) {
                int32_t list = 0;
                if (fin_select_list_popup(list) == 0) {
                    FinMem record = fin_record();
                    record.list_number = static_cast<int16_t>(list);
                    (void)fin_record_write(record);
                }
                continue;
            }
            state.code = k;
            const int r = form.compute(k, state);
            state.code = 20;
            fkey_reset_level_to_base();
            // A negative or zero answer other than FIN_FORM_LEAVE falls through both tests, and
            // the loop goes on with the form redrawn.
            if (r == FIN_FORM_LEAVE) break;
            if (r > 0) {
                answer = r;
                break;
            }
        }
    }
    // Each break of the loop comes through here, so the level opened before it is closed exactly
    // once.
    fkey_close_level();
    return answer;
}

// ---- Result screens ----------------------------------------------------------------------------

KeyCode fin_wait_key(const std::function<bool(KeyCode)>& accept) {
    // Characters and keys that accept refuses are dropped. EXIT and QUIT come back whatever accept
    // says, so a screen using this can be left.
    for (;;) {
        fkey_draw_bar();
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT || accept(k)) return k;
    }
}

FinResultLine fin_line(int32_t label, const BcdNumber& value) {
    // The zero year makes fin_result_screen show the number; a caller that wants a date fills in
    // the date parts afterwards.
    return FinResultLine{label, value, 0, 0, 0};
}

FinScreenState fin_screen_first_state() {
    FinScreenState state{};
    state.code = FIN_CODE_IDLE;
    state.line = FIN_FIRST_LINE;
    state.first = 1;
    return state;
}

// Shows the lines and waits for one offered key. The answer is FIN_RESULT_QUIT, FIN_RESULT_EXIT or
// the code of the menu item pressed, for example 6 for GRAPH.
int fin_result_screen(int32_t title, const FinResultLine* lines, int32_t count,
                      const FkeyMenu& menu) {
    FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    fkey_register_menu(0, &menu);
    fkey_open_level(0);
    disp_fill_content(COLOR_WHITE);
    fin_draw_title(title);
    // Lines beyond the visible ones are left out, as a result screen does not scroll.
    for (int32_t i = 0; i < count && i < FIN_VISIBLE_LINES; ++i) {
        const FinResultLine& l = lines[i];
        const int32_t line = FIN_FIRST_LINE + i;
        uint8_t text[40] = {};
        if (l.date_year < 0) {  // the label alone
            fin_draw_var_line(l.label, text, line, 0);
            continue;
        }
        // The year selects the kind of line: negative is the label alone, handled above, any other
        // nonzero year a date, and zero the number.
        if (l.date_year != 0) {
            fin_draw_var_line(l.label, text, line, 0);
            fin_draw_date(line, l.date_year, l.date_month, l.date_day,
                          text_msg_width(l.label, FONT_NORMAL), 0);
            continue;
        }
        fin_number_text(l.value, text);
        fin_draw_var_line(l.label, text, line, 0);
    }
    const auto offered = [&](KeyCode k) {
        // A function key counts just when the menu has a labelled item with its code. With an item
        // at F1 and F6 alone, F3 is ignored.
        for (const FkeyMenuItem& item : menu.items) {
            if (item.label != FKEY_LABEL_EMPTY && item.kind == FKEY_KIND_CONTROL &&
                item.value == k) {
                return true;
            }
        }
        return k == KEY_CTRL_SETUP;
    };
    const KeyCode k = fin_wait_key(offered);
    fkey_close_level();
    menus_kept.give_back();  // before a setting key's screen, which shows the caller's menus
    if (k == KEY_CTRL_QUIT) return FIN_RESULT_QUIT;
    if (k == KEY_CTRL_EXIT) return FIN_RESULT_EXIT;
    // After a setting key's screen the result is not shown again; the form returns as after EXIT,
    // because the result may no longer fit the new setting.
    if (result_setting_key(k, FOLDER_FINANCE) != RESULT_KEY_OTHER) return FIN_RESULT_EXIT;
    return k;
}

int fin_result_back(int answer, FinScreenState& state) {
    if (answer == FIN_RESULT_QUIT) return FIN_FORM_LEAVE;
    // EXIT puts the cursor on the top line, while REPEAT leaves it where it was. The scroll
    // position is not changed, so a scrolled form stays scrolled.
    if (answer == FIN_RESULT_EXIT) state.line = FIN_FIRST_LINE;
    return FIN_FORM_STAY;
}
