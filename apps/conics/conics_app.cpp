// The Conics application's entry, form list and coefficient screen.
#include "apps/conics/conics_app.h"

#include <array>
#include <cstring>

#include "apps/conics/conics_forms.h"
#include "apps/conics/conics_graph.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "engines/graph/screen/graph_screen.h"
#include "eval/format_cells.h"
#include "storage/alpha.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"
#include "value/alpha_read.h"
#include "value/calc_numbers.h"
#include "value/value.h"
#include "value/value_functions.h"

namespace {

// Runs the application as a small state machine: the entry loop calls one screen after another,
// and each screen writes the next state back through a pointer. The form list picks a form number,
// the coefficient screen edits that form's letters, and the graph state passes the form and a
// command to conics_app_body. Coefficients are not held here but in the calculator's alpha
// variables, so drawing, editing and checking share them through storage. Accepted input and
// changed settings call graph_work_reset, so that an earlier graph is not taken for the current
// one. The chosen form is also stored, which lets a later start go straight to its graph.
enum : int16_t { LABEL_RECT = 0x3C, LABEL_POL = 0xD5, LABEL_PARAM = 0x112 };
enum : int16_t { LABEL_MODIFY = 0x45D, LABEL_DRAW = 0x13 };
enum : int32_t { MSG_SELECT_EQUATION = 284, MSG_B2C2_HINT = 3448 };
// A screen runs only while the state holds its own value, so assigning another value is how it
// ends. STATE_LEAVE is the one value that ends the entry loop.
enum : int { STATE_LIST = 0, STATE_COEF = 1, STATE_GRAPH = 2, STATE_LEAVE = 255 };
constexpr KeyMask kMask = 0xC7;
constexpr uint32_t kIndicators = 0x373;
constexpr int kInvalidSetting = 69;

// Declared ahead because both screens call it, while its definition further down needs helpers
// that come after them.
bool settings_key(KeyCode k, int code);
constexpr int kCmdModify = 30;
constexpr int kCmdDraw = 34;
constexpr int kCmdResume = 35;
// SHIFT families of the screens: 2 plain, 6 with a drawn graph to show again.
constexpr int32_t kShiftPlain = 2;
constexpr int32_t kShiftWithGraph = 6;

// Place in the list: top is the 1-based entry shown first, cursor the text row of the highlight,
// 2, 4 or 6, since an entry takes two rows. The highlighted entry is top + (cursor − 2) / 2, so
// top 3 with cursor 6 is entry 5.
struct ListPos {
    int group = CONIC_GROUP_RECT;
    int top = 1;
    int cursor = 2;
};

// Fills slots 1, 2, 3 and 6 and leaves 4 and 5 empty. A labelled slot gets its own number as its
// code, so the sixth reports 6, the value the coefficient screen tests for; an empty slot gets 0.
void set_menu(FkeyMenu& menu, int16_t f1, int16_t f2, int16_t f3, int16_t f6) {
    const int16_t labels[FKEY_SLOTS] = {f1, f2, f3, FKEY_LABEL_EMPTY, FKEY_LABEL_EMPTY, f6};
    for (int i = 0; i < FKEY_SLOTS; ++i) {
        menu.items[i] = {labels[i], FKEY_KIND_CONTROL, labels[i] == FKEY_LABEL_EMPTY ? 0 : i + 1};
    }
}

// The key mask, the menu families and menu 0 of the screen before it, kept while the screen's
// own menu 0 is its base menu.
class ScreenMenu {
  public:
    // The members are initialised before this body runs, so mask_ and kept_ are set up before menu
    // 0 is replaced. The object must live as long as its screen, because the menu registered is
    // its own member.
    ScreenMenu(int16_t f1, int16_t f2, int16_t f3, int16_t f6) : mask_(key_mask) {
        fkey_set_shift_menus(kShiftPlain);
        set_menu(menu_, f1, f2, f3, f6);
        fkey_register_menu(0, &menu_);
        fkey_clear_base_stack();
        fkey_clear_menu_stack();
        fkey_push_base_menu(0);
    }
    ~ScreenMenu() { key_mask = mask_; }
    // A copy would put the key mask back a second time, and the registered menu address would
    // still be that of the first object.
    ScreenMenu(const ScreenMenu&) = delete;
    ScreenMenu& operator=(const ScreenMenu&) = delete;

  private:
    KeyMask mask_;
    const FkeyMenusKept kept_{0, 0};
    FkeyMenu menu_{};
};

// The list's scroll arrows: 84 magenta pixels in columns 372..382 over 19 rows, a head of eight
// rows widening to the full 11 columns and a 3-pixel shaft of ten rows, the row beyond the
// shaft left blank. Rows from the tip.
constexpr int kArrowWidths[19] = {3, 3, 5, 5, 7, 9, 11, 11, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0};
// Widths are odd and centred here: 11 / 2 gives 5 columns on each side, so 372 to 382.
constexpr int32_t kArrowCentre = 377;

// The arrow with its tip at content row tip, pointing up (direction 1: the rows go down from
// the tip) or down (-1).
void draw_arrow(int32_t tip, int direction) {
    for (int i = 0; i < 19; ++i) {
        const int half = kArrowWidths[i] / 2;
        // Width 0 has to be skipped, because a half width of 0 would still fill the centre column.
        if (kArrowWidths[i] == 0) continue;
        const int32_t y = tip + direction * i;
        disp_fill_content_clipped(kArrowCentre - half, y, kArrowCentre + half, y, COLOR_MAGENTA);
    }
}

int highlighted_code(const ListPos& p) {
    return conics_group_code(p.group, p.top + (p.cursor - 2) / 2);
}

// Moves the list as the up and down keys do.
void list_move(ListPos& p, int down) {
    // Wraps at both ends and scrolls only when the highlight is already on the outer row. With 9
    // entries, up from entry 1 gives top 7 and cursor 6, which is entry 9; down from there returns
    // to top 1 and cursor 2. The wrap upwards needs a group of at least three entries, or top
    // would fall below 1.
    const int size = conics_group_size(p.group);
    const int position = p.top + (p.cursor - 2) / 2;
    if (down != 0) {
        if (position >= size) {
            p.top = 1;
            p.cursor = 2;
        } else if (p.cursor < 6) {
            p.cursor += 2;
        } else {
            ++p.top;
        }
    } else if (position <= 1) {
        p.top = size - 2;
        p.cursor = 6;
    } else if (p.cursor > 2) {
        p.cursor -= 2;
    } else {
        --p.top;
    }
}

}  // namespace

// Works on a local copy of the position and writes it back once the state has changed. The arrow
// keys move only the highlight; the form number behind code_out changes on F1 to F3 and on EXE.
void conics_form_select_screen(int* code_out, int* top, int* cursor_row, int* state_byte,
                               int* group) {
    ListPos p{*group, *top, *cursor_row};
    int& code = *code_out;
    int& state = *state_byte;
    ScreenMenu screen(LABEL_RECT, LABEL_POL, LABEL_PARAM, FKEY_LABEL_EMPTY);
    while (state == STATE_LIST) {
        key_mask = kMask;
        conics_draw_form_list(conics_group_size(p.group), p.top, p.cursor, p.group);
        fkey_draw_bar();
        status_set_indicators(kIndicators);
        KeyCode k = 0;
        // A nonzero answer is ignored here; the coefficient screen treats the same answer as a
        // typed character.
        if (key_wait(&k) != 0) continue;
        if (k >= 1 && k <= 3) {
            // Pressing the key of the group already shown keeps the position; another group starts
            // at its first entry.
            if (k != p.group) p = ListPos{static_cast<int>(k), 1, 2};
            code = highlighted_code(p);
        } else if (k == KEY_CTRL_EXE) {
            code = highlighted_code(p);
            state = STATE_COEF;
        } else if (k == KEY_CTRL_UP || k == KEY_CTRL_DOWN) {
            list_move(p, k == KEY_CTRL_DOWN ? 1 : 0);
        } else if (k == KEY_CTRL_QUIT) {
            // QUIT does not leave the list, it only returns the highlight to the first entry of
            // the group.
            p.top = 1;
            p.cursor = 2;
        } else if (settings_key(k, highlighted_code(p))) {
        } else if (k == KEY_CTRL_MENU) {
            state = STATE_LEAVE;
        }
    }
    *group = p.group;
    *top = p.top;
    *cursor_row = p.cursor;
}

namespace {

// The variable's value reduced to its real part and stored back (an error value stays as it is
// and is not stored).
CalcValue real_stored_back(char letter, const CalcValue& value) {
    // Callers get the reduced value back for display or editing, while the variable itself loses
    // any imaginary part.
    if (value_kind(value) == VALUE_KIND_ERROR) return value;
    CalcValue real{};
    value_real_part(value, real);
    (void)mcs_alpha_store(real, static_cast<uint8_t>(letter));
    return real;
}

}  // namespace

// Reads one coefficient on its own row and stores it in the alpha variable of that row. Row 3
// belongs to letters[0], so *cursor_row must lie between 3 and *letter_count + 2. When the input
// is not accepted, the variable, the graph and the cursor stay as they were.
int conics_coef_input(const char* prompt, CalcValue* value, int* cursor_row, int mode,
                      const char* letters, KeyCode* key, const BcdNumber* zero_imag,
                      CalcValue* result, int* letter_count) {
    const char letter = letters[*cursor_row - 3];
    const KeyMask saved_mask = key_mask;
    // The mask is opened for the input line only and put back before the result is tested, so a
    // cancelled input restores it too.
    key_mask = 0xFF;
    FkeyMenu empty{};
    set_menu(empty, FKEY_LABEL_EMPTY, FKEY_LABEL_EMPTY, FKEY_LABEL_EMPTY, FKEY_LABEL_EMPTY);
    // The empty menu hides the screen's own labels during input. It is a local object, so it has
    // to be popped before this function returns.
    fkey_register_menu(1, &empty);
    fkey_push_menu(1);
    fkey_draw_bar();
    std::array<uint8_t, 256> buffer{};
    const int y = 24 * (*cursor_row - 1);
    disp_fill_content_clipped(0, y, 383, y + 23, COLOR_WHITE);
    const int accepted =
        input_value_line(reinterpret_cast<const uint8_t*>(prompt), key, buffer.data(), mode, 1, y,
                         value, 255, INPUT_CLASS_NUMBER, nullptr, 1);
    (void)fkey_pop_menu();
    key_mask = saved_mask;
    if (accepted != INPUT_ACCEPTED) return accepted;
    // The value's real part joined with the zero imaginary part: a complex input keeps only
    // its real part.
    if (value_kind(*value) != VALUE_KIND_ERROR &&
        value_join_complex(value_real_part(*value), *zero_imag, *result) == 0) {
        (void)mcs_alpha_store(*result, static_cast<uint8_t>(letter));
    }
    // An accepted input discards the graph even if the same value was entered again, since no
    // comparison with the old value is made.
    graph_work_reset();
    // Moves on to the next coefficient and stops at the last one: with three letters the rows are
    // 3 to 5, and row 5 stays.
    if (*cursor_row < *letter_count + 2) ++*cursor_row;
    return accepted;
}

namespace {

// One coefficient typed (mode 1, key the first character) or edited (mode 0, from the value
// reduced to its real part).
void coef_input(int code, int& cursor, char letter, KeyCode key, int mode) {
    // The prompt is a space, the letter and an equals sign, the same start as the drawn row, so
    // the text does not shift when input opens.
    const char prompt[4] = {' ', letter, '=', 0};
    CalcValue value{};
    (void)item_alpha_get(static_cast<uint8_t>(letter), value);
    // Only editing shows the old value, so only then is it reduced first; typing begins a new one.
    if (mode == 0) value = real_stored_back(letter, value);
    const char* letters = conics_form_letters(code);
    int count = static_cast<int>(std::strlen(letters));
    const BcdNumber zero = cn_zero();
    CalcValue stored{};
    (void)conics_coef_input(prompt, &value, &cursor, mode, letters, &key, &zero, &stored, &count);
}

}  // namespace

// Answers the last key, because EXIT and QUIT both lead to the list and the caller must tell them
// apart. The command is written only when the state becomes STATE_GRAPH. The row passed in is
// overwritten at the start.
int conics_coef_screen(int* state_byte, int* cursor_row, int code, int* command_out) {
    int& state = *state_byte;
    int& cursor = *cursor_row;
    int& command = *command_out;
    ScreenMenu screen(LABEL_MODIFY, FKEY_LABEL_EMPTY, FKEY_LABEL_EMPTY, LABEL_DRAW);
    disp_fill_content(COLOR_WHITE);
    const char* letters = conics_form_letters(code);
    const int count = static_cast<int>(std::strlen(letters));
    // For forms 17 to 20 the variable E is set to 1 on each entry and the cursor starts on row 4.
    // UP is ignored for them, so the cursor cannot go back to row 3.
    const bool fixed_e = code >= 17 && code <= 20;
    if (fixed_e) {
        CalcValue one{};
        value_from_int16(1, one);
        (void)mcs_alpha_store(one, 'E');
        cursor = 4;
    } else {
        cursor = 3;
    }
    KeyCode k = 0;
    while (state == STATE_COEF) {
        key_mask = kMask;
        // Read again on each pass, because a key handled in this loop may have discarded the graph
        // that the second family offers to show.
        fkey_set_shift_menus(graph_grpmode_read() != 0 ? kShiftWithGraph : kShiftPlain);
        conics_coef_screen_draw(code, count, cursor, letters);
        fkey_draw_bar();
        status_set_indicators(kIndicators);
        const int kind = key_wait(&k);
        // The cursor stays within 3 to count + 2, which keeps this index inside the letters.
        const char letter = letters[cursor - 3];
        if (kind != 0) {
            // The typed character opens the input line and becomes its first character; the two
            // codes excluded here do nothing.
            if (k != ',' && k != 0x0E) coef_input(code, cursor, letter, k, 1);
        } else if (k == 1 || k == 6 || k == KEY_CTRL_EXE || k == KEY_CTRL_GRAPH_TABLE) {
            // Coefficients that fail the check never reach the graph from here: the state stays as
            // it is, so the screen is drawn again after the error box.
            if (conics_check_params(code) != 0) {
                graph_work_reset();
                (void)err_box(kInvalidSetting, 1);
            } else {
                command = k == 1 ? kCmdModify : k == KEY_CTRL_GRAPH_TABLE ? kCmdResume : kCmdDraw;
                state = STATE_GRAPH;
            }
        } else if (k == KEY_CTRL_XTT) {
            coef_input(code, cursor, letter, static_cast<KeyCode>(key_xthetat_char()), 1);
        } else if (k == KEY_CTRL_UP) {
            if (!fixed_e && cursor > 3) --cursor;
        } else if (k == KEY_CTRL_DOWN) {
            if (cursor < count + 2) ++cursor;
        } else if (k == KEY_CTRL_RIGHT) {
            // RIGHT opens the present value for editing (mode 0) instead of starting a new one.
            coef_input(code, cursor, letter, k, 0);
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            graph_work_reset();
            state = STATE_LIST;
        } else if (settings_key(k, code)) {
        } else if (k == KEY_CTRL_MENU) {
            state = STATE_LEAVE;
        }
    }
    return k;
}

namespace {

constexpr const char* kFolder = "@CONICS";
constexpr const char* kMemItem = "conicmem";

// Remembers the chosen form (16 bits, little-endian); false when there is no room.
bool conicmem_write(int code) {
    // Low byte first: form 18 is stored as 18, 0.
    const uint8_t bytes[2] = {static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)};
    uint8_t r = mcs_create_in_folder(kFolder, kMemItem, 2, bytes);
    // An item left from an earlier run is overwritten in place, so choosing a form again is not an
    // error.
    if (r == MCS_ERR_FOLDER_EXISTS) r = mcs_write_in_folder(2, kFolder, kMemItem, bytes, 0);
    return r == MCS_OK || r == MCS_WRITE_AT_END;
}

// The remembered form, 0 when there is none.
int conicmem_read() {
    uint32_t size = 0;
    uint8_t bytes[2] = {};
    // The find must come first, since mcs_read_current names no item. An item shorter than two
    // bytes counts as none.
    if (mcs_find_in_folder(kFolder, kMemItem, size) != MCS_OK || size < 2) return 0;
    if (mcs_read_current(1, 2, bytes) != MCS_OK) return 0;
    const int code = bytes[0] | bytes[1] << 8;
    // A stored number that is not a form in use is treated as nothing remembered, and the
    // application then starts with the list.
    return conics_form_used(code) ? code : 0;
}

// The list placed on a form: its group, and the form on the first three rows when it can be.
ListPos list_on(int code) {
    // The low four bits are the entry within the group, the two bits above select the group. Form
    // 18 (0x12) is polar entry 2, giving top 1 and cursor 4. Form 5 is past the first three, so it
    // goes on the bottom row: top 3, cursor 6.
    const int p = code & 0x0F;
    const int group = (code & 0x20) != 0   ? CONIC_GROUP_PARAM
                      : (code & 0x10) != 0 ? CONIC_GROUP_POL
                                           : CONIC_GROUP_RECT;
    return p <= 3 ? ListPos{group, 1, 2 * p} : ListPos{group, p - 2, 6};
}

// V-Window and SETUP from the list and the coefficient screen: a change discards the graph.
// FORMAT: the form's colour chosen in the colour popup and kept in GCONICS.
void choose_colour(int code) {
    // The popup starts from the present colour, and COLOR_CHOICE_NONE leaves both the record and
    // the graph untouched.
    uint8_t colour = static_cast<uint8_t>(conics_form_colour(code));
    (void)popup_choose_color(0, &colour, COLOR_LIST_8, 0, 1);
    if (colour == COLOR_CHOICE_NONE) return;
    // One entry per form number 1 to 48, at index n − 1: blue for the forms in use, 255 for the
    // numbers without a form.
    uint8_t defaults[48] = {};
    for (int n = 1; n <= 48; ++n) defaults[n - 1] = conics_form_used(n) ? COLOR_BLUE : 255;
    if (graph_colour_record_write(48, code, MCS_KIND_GRAPH_FUNC, "GCONICS", defaults, colour) !=
        0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return;
    }
    // Reached only after the new colour was stored; a failed write keeps the existing graph.
    graph_work_reset();
}

// Answers true when the key was one of the three settings keys, whether or not anything changed.
// The screens rely on this in their else-if chains, where a handled key needs no further action.
bool settings_key(KeyCode k, int code) {
    if (k == KEY_CTRL_FORMAT) {
        choose_colour(code);
        return true;
    }
    if (k == KEY_CTRL_VWINDOW) {
        disp_fill_content(COLOR_WHITE);
        // 0: the V-Window changed.
        if (vwin_screen(0) == 0) graph_work_reset();
        return true;
    }
    if (k == KEY_CTRL_SETUP) {
        int changed = 0;
        disp_fill_content(COLOR_WHITE);
        (void)setup_app_screen(kFolder, &changed);
        if (changed != 0) graph_work_reset();
        disp_fill_content(COLOR_WHITE);
        return true;
    }
    return false;
}

}  // namespace

// Draws every entry in normal colours first and then recolours the highlighted band, so the text
// and icon routines need not know about the highlight.
void conics_draw_form_list(int entries, int top, int cursor_row, int group) {
    disp_fill_content(COLOR_WHITE);
    disp_fill_content_clipped(0, 0, 383, 23, COLOR_BLACK);
    text_draw_msg(-1, MSG_SELECT_EQUATION, 0, 0, TEXT_REVERSE, COLOR_BLACK);
    // The second condition limits short groups: two entries give rows 2 and 4 only.
    for (int r = 2; r <= 6 && r <= 2 * entries; r += 2) {
        const int code = conics_group_code(group, top + (r - 2) / 2);
        const int colour = conics_form_colour(code);
        conics_form_text(code, colour, 1, r);
        conics_form_icon_draw(r, code, colour);
    }
    if (top > 1) draw_arrow(27, 1);
    // With 9 entries the arrow disappears at top 7, where entries 7 to 9 are showing. It occupies
    // rows 145 to 162, inside the band of the third entry.
    if (top < entries - 2) draw_arrow(162, -1);
    const int code = conics_group_code(group, top + (cursor_row - 2) / 2);
    const uint8_t colour = static_cast<uint8_t>(conics_form_colour(code));
    // White and the form's colour change places, and magenta turns white so that a scroll arrow
    // inside the band stays visible on the coloured ground.
    const uint8_t from[3] = {COLOR_WHITE, colour, COLOR_MAGENTA};
    const uint8_t to[3] = {colour, COLOR_WHITE, COLOR_WHITE};
    const int32_t first = 24 * cursor_row - 24;
    // The band is 44 rows high, from 24 to 67 for cursor 2, which leaves four rows before the next
    // entry at 72.
    disp_recolor_area(first + 43, first, 0, 383, from, to, 3);
}

void conics_coef_screen_draw(int code, int letter_count, int cursor_row, const char* letters) {
    disp_fill_content(COLOR_WHITE);
    conics_form_text(code, conics_form_colour(code), 1, 1);
    conics_form_icon_draw(1, code, conics_form_colour(code));
    for (int r = 3; r <= letter_count + 2; ++r) {
        const char letter = letters[r - 3];
        CalcValue v{};
        (void)item_alpha_get(static_cast<uint8_t>(letter), v);
        // Drawing also writes: a variable holding a complex value is reduced to its real part in
        // storage as soon as this screen shows it.
        v = real_stored_back(letter, v);
        std::array<char, 32> text{};
        text[0] = ' ';
        text[1] = letter;
        text[2] = '=';
        std::array<char, 24> number{};
        const char* formatted = fmt_value_left10(v, number);
        while (*formatted == ' ') ++formatted;
        // Three characters are already in the buffer and strncat adds its own terminator, so at
        // most 28 more fit into 32.
        std::strncat(text.data(), formatted, text.size() - 4);
        const bool on = r == cursor_row;
        const uint16_t ink = disp_palette_color(on ? COLOR_WHITE : COLOR_BLACK);
        const uint16_t paper = disp_palette_color(on ? COLOR_BLACK : COLOR_WHITE);
        const int32_t y = 24 * (r - 1);
        // The fill must come before the text, or it would cover the white letters of the selected
        // row.
        if (on) disp_fill_content_clipped(0, y, 383, y + 23, COLOR_BLACK);
        text_draw(0, y, reinterpret_cast<const uint8_t*>(text.data()), 0, -1, ink, paper, 1);
        const uint8_t* hint = conics_form_hint(code, letter);
        if (hint != nullptr) text_draw(234, y, hint, 0, -1, ink, paper, 1);
    }
    if (code == 6) text_draw_msg(-1, MSG_B2C2_HINT, 0, 144, 0, COLOR_BLACK);
}

// Loops until a screen sets STATE_LEAVE and then answers 1. The remembered form is used only when
// both flags are 0; otherwise the list opens first.
int conics_app_entry(int flag, int flag2) {
    // The graph planes are this application's from here on: nothing drawn before counts.
    graph_work_areas_take();
    // The status bar in its standard colours at the next key wait.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    int state = STATE_LIST;
    int code = 1;
    const int remembered = flag == 0 && flag2 == 0 ? conicmem_read() : 0;
    int cursor = 3;
    int command = kCmdDraw;
    ListPos pos{};
    if (remembered != 0) {
        code = remembered;
        pos = list_on(code);
        // Goes directly to the graph with the draw command. The coefficients are still checked
        // there, so unusable ones lead to the coefficient screen.
        state = STATE_GRAPH;
    }
    for (;;) {
        if (state == STATE_LIST) {
            cursor = 3;
            conics_form_select_screen(&code, &pos.top, &pos.cursor, &state, &pos.group);
            if (!conicmem_write(code)) {
                (void)err_box(CALC_ERR_MEMORY, 1);
                // If the form could not be stored, the user returns to the list instead of going
                // on to the coefficients. STATE_LEAVE is kept, so the failure does not prevent
                // leaving.
                if (state == STATE_COEF) state = STATE_LIST;
            }
        } else if (state == STATE_COEF) {
            if (conics_coef_screen(&state, &cursor, code, &command) == KEY_CTRL_QUIT) {
                // QUIT puts the list back on the first entry of its group, while EXIT keeps the
                // highlight on the chosen form.
                pos = ListPos{pos.group, 1, 2};
            }
        } else if (state == STATE_GRAPH) {
            // Checked again because a remembered form arrives here without passing through the
            // coefficient screen.
            if (conics_check_params(code) != 0) {
                graph_work_reset();
                (void)err_box(kInvalidSetting, 1);
                state = STATE_COEF;
            } else {
                const int r = conics_app_body(code, command);
                status_display_mode = STATUS_DISPLAY_MODE_PENDING;
                // An answer of −1 goes back to the top of the list; other answers go to the
                // coefficients of the same form.
                if (r == -1) {
                    state = STATE_LIST;
                    pos = ListPos{pos.group, 1, 2};
                } else {
                    state = STATE_COEF;
                    fkey_close_level();
                }
            }
        } else if (state == STATE_LEAVE) {
            return 1;
        } else {
            // An unexpected state value falls back to the list, so the loop cannot spin without
            // showing a screen.
            state = STATE_LIST;
        }
    }
}
