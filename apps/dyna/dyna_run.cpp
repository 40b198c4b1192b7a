// The run of Vave Durar: the variable, setting and speed screens (see dyna_run.h).
#include "apps/dyna/dyna_run.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "apps/dyna/dyna_mem.h"
#include "apps/dyna/dyna_play.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/flist/gfunc_edit.h"
#include "engines/graph/screen/dyna_frames.h"
#include "engines/graph/table/gtable_screen.h"
#include "eval/format_cells.h"
#include "eval/function_text.h"
#include "number/number_forms.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_funcs.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"
#include "value/alpha_read.h"
#include "value/value.h"

namespace {

// Commands of the variable screen's menu.
constexpr int32_t CMD_SELECT = 1;
constexpr int32_t CMD_SET = 2;
constexpr int32_t CMD_SPEED = 3;
constexpr int32_t CMD_DYNA = 4;

constexpr int16_t kLabelSelect = 55;
constexpr int16_t kLabelSet = 16;
constexpr int16_t kLabelSpeed = 344;
constexpr int16_t kLabelDyna = 346;
constexpr int16_t kLabelSpeedFirst = 347;  // 347..350: the four speed symbols

constexpr KeyMask kRunMask = 0xC1;
constexpr KeyMask kInputMask = 0xE7;

// Messages.
constexpr int32_t kMsgTooMany = 173;
constexpr int32_t kMsgDynamicVar = 174;
constexpr int32_t kMsgDynamicSetting = 175;
constexpr int32_t kMsgSpeedControl = 176;
constexpr int32_t kMsgDynamicSpeed = 177;
constexpr int32_t kMsgSpeedLines = 519;  // 519..522: " F1:Stop&Go" .. " F4:Fast"

constexpr uint32_t kFontNormal = 0x100;
// The list takes text rows 2..6. The cursor and top are kept so that top <= cursor < top + 5.
constexpr int kVisibleLetters = 5;
constexpr int32_t kFirstListRow = 2;
constexpr int32_t kColumns = 21;
constexpr int32_t kRowHeight = 24;
constexpr int32_t kLastX = 377;

// The speed symbols: a pause sign and an outlined play triangle; " >"; blank and the outlined
// triangle; blank and a double chevron.
constexpr const char* kSpeedSymbols[4] = {"\xE6\xD7\xE6\x9F", " >", " \xE6\x9F", " \xE5\xA4"};

const uint8_t* bytes(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// The letters marked by the scan, in alphabetical order (indexes 0..25); their count.
int letters_in_order(const DynaLetters& letters, int out[DYNA_LETTERS]) {
    // Only the first count entries of out are written. With A and C marked, out begins 0, 2 and
    // the result is 2.
    int count = 0;
    for (int i = 0; i < DYNA_LETTERS; ++i) {
        if (letters.marks[i] != DYNA_LETTER_UNUSED) out[count++] = i;
    }
    return count;
}

// The selected function whose title the screens show: the last one with a letter.
int titled_function(const DynaLetters& letters) {
    if (letters.last != 0) return letters.last;
    // No function with a letter was recorded: take the lowest selected one, or 1 when none is
    // selected, so that the caller still gets a valid function number.
    for (int n = 1; n <= GFUNC_COUNT; ++n) {
        if (gfunc_flag_test(n, GFUNC_SELECT_DYNA) != 0) return n;
    }
    return 1;
}

// The variable's value reduced to its real part and stored back (an error value stays).
CalcValue real_value(uint8_t code) {
    // Reading has a side effect: the variable itself loses its imaginary part. dyna_var_list_draw
    // calls this for the rows it shows, so merely drawing the list makes those variables real.
    CalcValue v{};
    if (item_alpha_get(code, v) != MCS_OK) return v;
    const BcdNumber real = value_real_part(v);
    if (number_is_error(real)) return v;
    // Starts as zeros, and only the leading real number is copied in, so nothing of the old
    // imaginary part is carried over.
    CalcValue r{};
    std::memcpy(r.bytes, real.bytes, sizeof real.bytes);
    (void)item_alpha_set(r, code);
    return r;
}

// Turns the 24 pixel rows of a text row into reverse video: white to black, black to white,
// magenta (the arrows) to green.
void reverse_row(int32_t row) {
    // Pixels are read back as 16-bit colours but written as palette indexes, so the four colours
    // are converted once for the comparisons. Each pixel is changed at most once, other colours
    // stay, and a second call on the same row undoes the first.
    const uint16_t white = disp_palette_color(COLOR_WHITE);
    const uint16_t black = disp_palette_color(COLOR_BLACK);
    const uint16_t magenta = disp_palette_color(COLOR_MAGENTA);
    const uint16_t green = disp_palette_color(COLOR_GREEN);
    for (int32_t y = row * kRowHeight; y < (row + 1) * kRowHeight; ++y) {
        for (int32_t x = 0; x <= kLastX; ++x) {
            const uint16_t c = disp_get_pixel(y, x);
            if (c == white) {
                disp_set_pixel(y, COLOR_BLACK, x);
            } else if (c == black) {
                disp_set_pixel(y, COLOR_WHITE, x);
            } else if (c == magenta) {
                disp_set_pixel(y, COLOR_GREEN, x);
            } else if (c == green) {
                disp_set_pixel(y, COLOR_MAGENTA, x);
            }
        }
    }
}

// The caller's key mask and menu 0, kept from where the record is made; close_menu gives them
// back (and so does any other way out of the record's scope).
struct SavedMenus {
    FkeyScreenKeep keep{0, 0};
};

// The unused parameter makes the caller have a SavedMenus first: it must be built before this
// call, or it would keep the new mask and menu in place of the caller's.
void open_menu(SavedMenus& /*saved*/, const FkeyMenu* menu, KeyMask mask) {
    key_mask = mask;
    fkey_register_menu(0, menu);
    fkey_open_level(0);
}

void close_menu(SavedMenus& saved) {
    // The level opened by open_menu is closed before the older menu and mask come back.
    fkey_close_level();
    saved.keep.give_back();
}

// One number typed on the row of the screen; INPUT_ACCEPTED with number.
int input_number(BcdNumber& number, KeyCode key, int first_is_char, const uint8_t* prompt,
                 int32_t y) {
    // Gives the key mask back when the input ends, so the calling screen goes on with its own.
    const FkeyScreenKeep screen_keep;
    key_mask = kInputMask;
    // The key that opened the input is passed on as its first key, so the first character typed is
    // not lost.
    const int r = input_number_with_menu(&number, y, prompt, first_is_char, &key, 1);
    return r;
}

// The first key of an input: a character, X,θ,T as its character, or RIGHT to edit the value.
bool input_start_key(int kind, KeyCode& key, int& first_is_char) {
    // For RIGHT the flag stays at the kind of the key, which is not 1, so the input starts by
    // editing the present value and not with a new character. For other control keys the answer is
    // false and the caller handles the key itself.
    first_is_char = kind;
    if (kind == 1) return true;
    if (key == KEY_CTRL_XTT) {
        key = static_cast<KeyCode>(key_xthetat_char());
        first_is_char = 1;
        return true;
    }
    return key == KEY_CTRL_RIGHT;
}

// The state of one dyna_run call. frames_ready belongs to the caller, outlives this record and
// must be set before a method is used. top and cursor count from 1 through the letters in
// alphabetical order, not through A..Z.
struct Run {
    DynaCond cond{};
    DynaLetters letters{};
    int* frames_ready = nullptr;
    int top = 1;
    int cursor = 1;

    // Called after a change the frames depend on: a variable's value, the dynamic letter, the
    // range, the V-Window or the set-up. A new speed does not need it, as the same frames are just
    // played at another pace. Flag and store pointer are dropped together, so the next DYNA builds
    // again.
    void invalidate() {
        *frames_ready = 0;
        dyna_frame_store = nullptr;
    }

    // Fills letters. When there is nothing to animate it raises one of two errors: functions are
    // selected but hold no variable, or no function is selected at all. On 0 letters.distinct is
    // at least 1, which the cursor movement relies on.
    int scan_or_fail() {
        int selected = 0;
        const int occurrences = dyna_scan_functions(selected, letters);
        if (occurrences == 0 || letters.distinct == 0) {
            (void)err_raise(selected > 0 ? CALC_ERR_NO_VARIABLE : CALC_ERR_NO_ITEM_SELECTED);
            return -2;
        }
        return 0;
    }

    // Plays; -1 after QUIT, else 0.
    int play(int mode, int count) {
        const int r = dyna_play(mode, cond, count, letters);
        // EXIT from the speed menu becomes 0 and leads back to the variable screen; only QUIT is
        // passed on. dyna and start_recall mark the frames ready before the play, so a failed play
        // has to take that mark back here.
        if (r == DYNA_PLAY_QUIT) return -1;
        if (r == DYNA_PLAY_FAILED) invalidate();
        return 0;
    }

    // DYNA and EXE: computes the frames when they are stale, else plays the store.
    int dyna() {
        // Errors end in 0 after their box, so the user stays on the variable screen and can
        // correct the range or the functions.
        int error = 0;
        int count = 0;
        if (*frames_ready == 0) {
            if (dyna_frame_buffer(error, cond, count) == nullptr) {
                (void)err_raise(error);
                return 0;
            }
            *frames_ready = 1;
            return play(DYNA_PLAY_BUILD, count);
        }
        // The store is played from its first frame. The count is worked out again from the range,
        // and 0 means the range is not valid, with the reason in error.
        cond.frame = 0;
        count = dyna_range_count(cond, error);
        if (count == 0) {
            (void)err_raise(error);
            return 0;
        }
        return play(DYNA_PLAY_STORE, count);
    }

    void enter_value(int letter, KeyCode key, int kind) {
        // letter is the index 0..25, so 2 gives C.
        const uint8_t code = static_cast<uint8_t>('A' + letter);
        int first_is_char = 0;
        if (!input_start_key(kind, key, first_is_char)) return;
        BcdNumber number{};
        // The present value is loaded first so that RIGHT has something to edit.
        const CalcValue current = real_value(code);
        std::memcpy(number.bytes, current.bytes, sizeof number.bytes);
        const uint8_t prompt[4] = {' ', code, '=', 0};
        // The input takes the place of the variable's own row: cursor 4 with top 2 gives row 4, at
        // y = 96.
        const int row = kFirstListRow + cursor - top;
        if (input_number(number, key, first_is_char, prompt, row * kRowHeight) != INPUT_ACCEPTED)
            return;
        // An error number is dropped before the store, so the variable and the computed frames
        // stay as they were.
        if (number_is_error(number)) return;
        CalcValue v{};
        std::memcpy(v.bytes, number.bytes, sizeof number.bytes);
        (void)item_alpha_set(v, code);
        invalidate();
        // Moving on lets the values be typed one after another; after the last letter the cursor
        // is back on the first.
        move_down();
    }

    // Scrolls by one row when the cursor leaves the window. With 7 letters, top 1 and cursor 5,
    // the next step gives cursor 6, and 6 - 1 >= 5 moves top to 2. From the last letter it wraps
    // to the first.
    void move_down() {
        if (cursor < letters.distinct) {
            ++cursor;
            if (cursor - top >= kVisibleLetters) ++top;
        } else {
            cursor = 1;
            top = 1;
        }
    }

    void move_up() {
        if (cursor > 1) {
            --cursor;
            if (cursor < top) top = cursor;
        } else {
            cursor = letters.distinct;
            // Wrapping upwards shows the last full window: 7 letters give top 3, rows 3..7. Up to
            // 5 letters fit without scrolling, so top stays 1.
            top = letters.distinct > kVisibleLetters ? letters.distinct - kVisibleLetters + 1 : 1;
        }
    }

    // The variable screen's loop; the result of dyna_run.
    int screen() {
        // Each pass draws the whole screen from cond, letters, top and cursor, so a key handler
        // need only change these. Drawing the list also yields the letter under the cursor, which
        // the handlers below use.
        for (;;) {
            disp_fill_content(COLOR_WHITE);
            dyna_var_header_draw(cond, letters);
            const int letter = dyna_var_list_draw(top, cursor, letters);
            fkey_draw_bar();
            KeyCode k = 0;
            const int kind = key_wait(&k);
            // Keys that may begin an input are taken first; the commands below are reached by the
            // other keys.
            if (kind == 1 || k == KEY_CTRL_XTT || k == KEY_CTRL_RIGHT) {
                enter_value(letter, k, kind);
                continue;
            }
            if (k == CMD_SELECT) {
                // The list gives indexes from 0, the conditions count letters from 1: with the
                // cursor on C, 2 becomes 3.
                cond.letter = static_cast<uint16_t>(letter + 1);
                (void)dyna_cond_write(cond);
                invalidate();
            } else if (k == CMD_SET) {
                int changed = 0;
                const int r = dyna_setting_screen(cond, &changed);
                // Tested before the result, so a range changed just before QUIT still drops the
                // old frames. EXIT (-2) and EXE (0) both come back to this screen.
                if (changed != 0) invalidate();
                if (r == -1) return -1;
            } else if (k == CMD_SPEED) {
                int changed = 0;
                if (dyna_speed_screen(cond, &changed) == -1) return -1;
            } else if (k == CMD_DYNA || k == KEY_CTRL_EXE) {
                if (dyna() == -1) return -1;
                // The play may have stored a new speed; the variables hold the last frame's value.
                (void)dyna_cond_read(cond);
            } else if (k == KEY_CTRL_UP) {
                move_up();
            } else if (k == KEY_CTRL_DOWN) {
                move_down();
            } else if (k == KEY_CTRL_VWINDOW) {
                if (vwin_screen(VWIN_SCREEN_NORMAL) == 0) invalidate();
            } else if (k == KEY_CTRL_SETUP) {
                // Kept from before the set-up screen to tell a change of input mode from other
                // changes. Another setting only drops the frames; a new input mode also ends the
                // run, with its own result for the caller.
                const uint8_t mode = system_state.linear_input;
                int changed = 0;
                (void)setup_app_screen(FOLDER_DYNA, &changed);
                if (changed != 0) {
                    invalidate();
                    if (system_state.linear_input != mode) return DYNA_RUN_MODE_CHANGED;
                }
            } else if (k == KEY_CTRL_EXIT) {
                return -2;
            } else if (k == KEY_CTRL_QUIT) {
                return -1;
            }
        }
    }

    // The start of VAR: the letters, the conditions, the dynamic variable among the letters.
    int start_var() {
        if (scan_or_fail() != 0) return -2;
        if (dyna_cond_read(cond) != 0) {
            // Conditions that cannot be read are replaced by the defaults and read once more; the
            // Memory error comes only when that fails too.
            if (dyna_cond_default() != 0 || dyna_cond_read(cond) != 0) {
                (void)err_raise(CALC_ERR_MEMORY);
                return -2;
            }
        }
        // The kept letter may not occur in the functions selected now, in which case the first one
        // that does is taken. The range is tested first, because a letter of 0 would otherwise
        // index marks at -1.
        if (cond.letter < 1 || cond.letter > DYNA_LETTERS ||
            letters.marks[cond.letter - 1] == DYNA_LETTER_UNUSED) {
            cond.letter = static_cast<uint16_t>(dyna_first_letter(letters));
        }
        (void)dyna_cond_write(cond);
        return 0;
    }

    // The start of RECALL: the stored set-up back, then its animation computed and played.
    int start_recall() {
        (void)dyna_cond_read(cond);
        const int recalled = dyna_recall(cond);
        // Neither a D_MEM nor anything else stored: no box is shown here, and the caller learns it
        // from the result. The remaining failures all show the Memory error.
        if (recalled == DYNA_MEM_EMPTY || recalled == DYNA_MEM_MISSING)
            return DYNA_RUN_NOTHING_STORED;
        if (recalled != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            return -2;
        }
        // The recall has just replaced the function texts, so they are converted to suit the
        // present input mode before the scan and the titles use them.
        gfunc_convert_all(system_state.linear_input == 1 ? 0 : 1);
        (void)dyna_cond_write(cond);
        // The recalled setup bytes include settings such as Angle and Complex Mode, so the status
        // bar is drawn anew.
        status_redraw();
        if (scan_or_fail() != 0) return -2;
        // The same check as in start_var, made after the scan because the marks must describe the
        // recalled functions and not the earlier ones.
        if (cond.letter < 1 || cond.letter > DYNA_LETTERS ||
            letters.marks[cond.letter - 1] == DYNA_LETTER_UNUSED) {
            cond.letter = static_cast<uint16_t>(dyna_first_letter(letters));
            (void)dyna_cond_write(cond);
        }
        int error = 0;
        int count = 0;
        if (dyna_frame_buffer(error, cond, count) == nullptr) {
            (void)err_raise(error);
            return -2;
        }
        *frames_ready = 1;
        cond.frame = 0;
        // Leaving the animation by EXIT, or a play that failed, gives 0, and dyna_run goes on to
        // the variable screen with the recalled set-up.
        if (play(DYNA_PLAY_BUILD, count) == -1) return -1;
        (void)dyna_cond_read(cond);
        return 0;
    }
};

// Two separate menus, since the speed screen opens on top of the variable screen: filling a shared
// one would overwrite the menu that is to come back when the speed screen closes.
FkeyMenu g_run_menu;
FkeyMenu g_speed_menu;

}  // namespace

void dyna_title_row_draw(const DynaLetters& letters) {
    text_locate(0, 0);
    // A title can stand for one function only. With any other count the row shows the reversed
    // message instead.
    if (letters.selected == 1) {
        char title[64] = {};
        dyna_func_title_text(title, titled_function(letters));
        text_print_padded(bytes(title), kColumns, COLOR_BLUE);
        return;
    }
    MessageText text{};
    msg_get_text(kMsgTooMany, &text);
    // The message brings its own code page, which must be selected while it is printed and set
    // back to 0 afterwards, or later texts would be printed with it.
    msg_select_codepage(text.code_page);
    text_print_padded_reverse(text.text, kColumns, COLOR_BLACK);
    msg_select_codepage(0);
}

// Each of F1..F4 sends its speed value as the command, so the screens store the key directly in
// cond.speed. F5 is left to the caller: STORE between plays, empty on the speed screen.
FkeyMenu dyna_speed_keys_menu(int16_t f5_label, int32_t f5_command) {
    using I = FkeyMenuItem;
    constexpr int16_t C = FKEY_KIND_CONTROL;
    return {
        {I{kLabelSpeedFirst, C, DYNA_SPEED_STOP_GO}, I{kLabelSpeedFirst + 1, C, DYNA_SPEED_SLOW},
         I{kLabelSpeedFirst + 2, C, DYNA_SPEED_NORMAL}, I{kLabelSpeedFirst + 3, C, DYNA_SPEED_FAST},
         I{f5_label, C, f5_command}, I{FKEY_LABEL_EMPTY, C, 0}}};
}

const uint8_t* dyna_speed_symbol(int speed) {
    // Speeds 1..4 give indexes 0..3. Any other value, for instance 0, gives index 2, the symbol of
    // the normal speed, so the table is never read outside its four entries.
    const int i = speed >= DYNA_SPEED_STOP_GO && speed <= DYNA_SPEED_FAST ? speed - 1 : 2;
    return bytes(kSpeedSymbols[i]);
}

char* dyna_func_title_text(char* buffer, int n) {
    const uint16_t type = gfunc_type_read(n);
    char letter = 'Y';
    // The two exact types are compared before the bit test, so the bit decides only for the types
    // left over; without it the letter stays Y.
    if (type == GFUNC_TYPE_PARAM) {
        letter = 'f';
    } else if (type == GFUNC_TYPE_R) {
        letter = 'r';
    } else if ((type & 0x200) != 0) {
        letter = 'X';
    }
    int k = 0;
    buffer[k++] = letter;
    // No leading zero: function 5 gives "Y5=", function 12 gives "Y12=". Two digits are the most
    // this can write.
    if (n >= 10) buffer[k++] = static_cast<char>('0' + n / 10);
    buffer[k++] = static_cast<char>('0' + n % 10);
    buffer[k++] = '=';
    buffer[k] = 0;
    uint8_t text[GFUNC_TEXT_MAX + 2] = {};
    // A function that cannot be copied gives an empty text, and the title ends after the equals
    // sign.
    if (gfunc_expr_copy(n, text) != 0) text[0] = 0;
    gfunc_convert_text_mode(text);
    // The title is cut at 21 characters; a character takes at most two bytes.
    uint8_t shown[2 * kColumns + 1] = {};
    // The prefix counts towards the 21 columns: after "Y12=" 17 characters remain, after "Y5=" 18.
    tok_string_to_text(shown, text, kColumns - k);
    // "Y20=" and 2 x 21 bytes with the 0: within the 64 bytes of the buffer.
    std::memcpy(buffer + k, shown, std::strlen(reinterpret_cast<const char*>(shown)) + 1);
    // No blanks at the end: the screens pad the title themselves.
    for (size_t end = std::strlen(buffer); end > 0 && buffer[end - 1] == ' '; --end) {
        buffer[end - 1] = 0;
    }
    return buffer;
}

void dyna_var_header_draw(const DynaCond& cond, const DynaLetters& letters) {
    dyna_title_row_draw(letters);
    disp_fill_content_clipped(0, kRowHeight, 383, 2 * kRowHeight - 1, COLOR_WHITE);
    (void)text_print_msg(2, COLOR_BLACK, 1, kMsgDynamicVar);
    text_locate(12, 1);
    text_print(bytes(":"), COLOR_BLACK);
    const uint8_t letter[2] = {dyna_letter_code(cond.letter), 0};
    text_locate(13, 1);
    text_print(letter, COLOR_RED);
    text_locate(16, 1);
    text_print(bytes("/"), COLOR_BLACK);
    // No new position is set: the symbol follows directly after the slash.
    text_print(dyna_speed_symbol(cond.speed), COLOR_BLACK);
}

int dyna_var_list_draw(int top, int cursor, const DynaLetters& letters) {
    int order[DYNA_LETTERS] = {};
    const int count = letters_in_order(letters, order);
    // The cursor is held within 1..count, so the result is a marked letter whenever there is one;
    // with none it is 0, the index of A. The result is an index from 0, not a letter number as in
    // cond.letter.
    int chosen = count > 0 ? order[std::clamp(cursor, 1, count) - 1] : 0;
    for (int row = 0; row < kVisibleLetters; ++row) {
        const int32_t text_row = kFirstListRow + row;
        // Cleared before the test for a letter, so rows beyond a short list do not keep old text.
        disp_fill_content_clipped(0, text_row * kRowHeight, 383, text_row * kRowHeight + 23,
                                  COLOR_WHITE);
        const int i = top + row;
        if (i < 1 || i > count) continue;
        const uint8_t code = static_cast<uint8_t>('A' + order[i - 1]);
        const CalcValue value = real_value(code);
        std::array<char, FMT_CELL_SIZE> cell{};
        const char* digits = fmt_value_left10(value, cell);
        // Letter, equals sign and final 0 take three of the four extra bytes, so a full cell still
        // fits.
        uint8_t line[4 + FMT_CELL_SIZE] = {code, '=', 0};
        std::strncat(reinterpret_cast<char*>(line), digits, FMT_CELL_SIZE);
        text_locate(1, text_row);
        text_print(line, COLOR_BLACK);
    }
    static const uint8_t kUp[] = "\xE6\x92";
    static const uint8_t kDown[] = "\xE6\x93";
    if (top > 1) {
        text_locate(20, kFirstListRow);
        text_print(kUp, COLOR_MAGENTA);
    }
    // With 7 letters and top 2 the last row shows number 6, and 6 < 7 draws the arrow; with top 3
    // the last letter is visible and there is none.
    if (top + kVisibleLetters - 1 < count) {
        text_locate(20, kFirstListRow + kVisibleLetters - 1);
        text_print(kDown, COLOR_MAGENTA);
    }
    // Done last, so an arrow standing in the cursor's row is reversed along with the text.
    if (cursor >= top && cursor < top + kVisibleLetters && cursor <= count) {
        reverse_row(kFirstListRow + cursor - top);
    }
    return chosen;
}

int dyna_setting_screen(DynaCond& cond, int* changed) {
    SavedMenus saved{};
    // An empty menu replaces the variable screen's, whose commands do not apply while the range is
    // edited.
    static const FkeyMenu kEmpty{};
    open_menu(saved, &kEmpty, kInputMask);
    disp_fill_content_clipped(0, 2 * kRowHeight, 383, 3 * kRowHeight - 1, COLOR_WHITE);
    *changed = 0;
    int line = 1;
    int result = 0;
    for (;;) {
        disp_fill_content_clipped(0, kRowHeight, 383, 2 * kRowHeight - 1, COLOR_WHITE);
        (void)text_draw_msg(-1, kMsgDynamicSetting, 0, kRowHeight, 0, COLOR_BLACK);
        const uint8_t letter[2] = {dyna_letter_code(cond.letter), 0};
        text_locate(0, 2);
        text_print_padded(letter, kColumns, COLOR_RED);
        // Taken from cond on each pass, so an input that was not accepted leaves the old value on
        // the screen.
        const BcdNumber values[3] = {cond.start, cond.end, cond.pitch};
        graph_range_draw_lines(line, values);
        fkey_draw_bar();
        KeyCode key = 0;
        const int kind = key_wait(&key);
        int first_is_char = 0;
        if (input_start_key(kind, key, first_is_char)) {
            BcdNumber number = values[line - 1];
            static const uint8_t kColon[] = ":";
            const int32_t y = kRowHeight * (line + 2);
            const int r = input_number(number, key, first_is_char, kColon, y);
            if (r == INPUT_ACCEPTED) {
                // The same order as values above, since line picks from both: 1 start, 2 end, 3
                // pitch.
                BcdNumber* field[3] = {&cond.start, &cond.end, &cond.pitch};
                *field[line - 1] = number;
                *changed = 1;
                // Each accepted number is written at once, so leaving by EXIT or QUIT keeps it.
                // When the write fails the box is shown, but cond still holds the new number.
                if (dyna_cond_write(cond) != 0) (void)err_raise(CALC_ERR_MEMORY);
                if (line < 3) ++line;
            } else if (r == INPUT_QUIT) {
                result = -1;
                break;
            }
            // The key has been used up by the input, so it must not also act as a movement or exit
            // key below.
            continue;
        }
        if (key == KEY_CTRL_UP && line > 1) --line;
        if (key == KEY_CTRL_DOWN && line < 3) ++line;
        if (key == KEY_CTRL_EXE) {
            result = 0;
            break;
        }
        if (key == KEY_CTRL_EXIT) {
            result = -2;
            break;
        }
        if (key == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
    }
    close_menu(saved);
    return result;
}

void dyna_speed_screen_draw() {
    // The symbols start 8 pixels after the widest of the four texts, so they stand in one column
    // whatever the length of the messages.
    int32_t widest = 0;
    for (int i = 0; i < 4; ++i) {
        widest = std::max(widest, text_msg_width(kMsgSpeedLines + i, kFontNormal));
    }
    for (int i = 0; i < 4; ++i) {
        const int32_t y = 2 * kRowHeight + i * kRowHeight;
        disp_fill_content_clipped(0, y, kLastX, y + kRowHeight - 1, COLOR_WHITE);
        (void)text_draw_msg(-1, kMsgSpeedLines + i, 0, y, 0, COLOR_BLACK);
        (void)text_draw_at(widest + 8, dyna_speed_symbol(i + 1), COLOR_BLACK, y, 0);
    }
    // The four lines fill rows 2..5; row 6 is cleared too, as the variable list may have left text
    // there.
    disp_fill_content_clipped(0, 6 * kRowHeight, 383, 7 * kRowHeight - 1, COLOR_WHITE);
}

int dyna_speed_screen(DynaCond& cond, int* changed) {
    g_speed_menu = dyna_speed_keys_menu(FKEY_LABEL_EMPTY, 0);
    SavedMenus saved{};
    open_menu(saved, &g_speed_menu, kInputMask);
    disp_fill_content(COLOR_WHITE);
    (void)text_draw_msg(-1, kMsgSpeedControl, 0, 0, 0, COLOR_BLUE);
    dyna_speed_screen_draw();
    *changed = 0;
    int result = 0;
    // Only row 1 is drawn again here, because the choice of a speed changes nothing else. The
    // screen stays open after a choice, so several speeds can be tried before EXE or EXIT.
    for (;;) {
        disp_fill_content_clipped(0, kRowHeight, 383, 2 * kRowHeight - 1, COLOR_WHITE);
        (void)text_draw_msg(-1, kMsgDynamicSpeed, 0, kRowHeight, 0, COLOR_BLACK);
        text_locate(14, 1);
        text_print(bytes(":"), COLOR_BLACK);
        text_locate(17, 1);
        text_print(dyna_speed_symbol(cond.speed), COLOR_BLACK);
        fkey_draw_bar();
        KeyCode key = 0;
        (void)key_wait(&key);
        if (key >= DYNA_SPEED_STOP_GO && key <= DYNA_SPEED_FAST) {
            cond.speed = static_cast<uint16_t>(key);
            cond.frame = 0;
            cond.cycles = 0;
            *changed = 1;
            (void)dyna_cond_write(cond);
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_EXE) {
            (void)dyna_cond_write(cond);
            result = key == KEY_CTRL_EXE ? 0 : -2;
            break;
        } else if (key == KEY_CTRL_QUIT) {
            // Nothing is written on QUIT, but a speed chosen earlier was written when its key was
            // pressed.
            result = -1;
            break;
        }
    }
    close_menu(saved);
    return result;
}

int dyna_run(int mode, int* frames_ready) {
    using I = FkeyMenuItem;
    constexpr int16_t C = FKEY_KIND_CONTROL;
    g_run_menu = {{I{kLabelSelect, C, CMD_SELECT}, I{kLabelSet, C, CMD_SET},
                   I{kLabelSpeed, C, CMD_SPEED}, I{FKEY_LABEL_EMPTY, C, 0},
                   I{FKEY_LABEL_EMPTY, C, 0}, I{kLabelDyna, C, CMD_DYNA}}};
    // Made before open_menu, which replaces the mask and menu 0 that this record keeps.
    SavedMenus saved{};
    open_menu(saved, &g_run_menu, kRunMask);
    Run run;
    run.frames_ready = frames_ready;
    // Either start fills the letters and conditions the variable screen needs. Only 0 leads on to
    // that screen; any other result is already the answer for the caller, and the menus are still
    // closed on the way out.
    int result = mode == DYNA_RUN_RECALL ? run.start_recall() : run.start_var();
    if (result == 0) result = run.screen();
    close_menu(saved);
    return result;
}
