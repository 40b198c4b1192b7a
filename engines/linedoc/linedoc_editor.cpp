// The key loop of the line-document editor and the key handling of a calculation line.
#include "engines/linedoc/linedoc_editor.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_calc.h"
#include "engines/linedoc/linedoc_host.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_lineops.h"
#include "engines/linedoc/linedoc_result_cmds.h"
#include "engines/linedoc/linedoc_textkeys.h"
#include "engines/linedoc/linedoc_textwrap.h"
#include "engines/linedoc/linedoc_view.h"
#include "engines/linedoc/notebook_prompts.h"
#include "engines/linedoc/notebook_strip_menu.h"
#include "engines/linedoc/notebook_strip_title.h"
#include "storage/alpha.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/storage_hooks.h"
#include "sysui/catalog.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/mathedit/mathed_keys.h"
#include "sysui/pick_pad.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"
#include "value/value.h"

namespace {

constexpr uint16_t kTokenMatrixTemplate = 0x7F5D;
constexpr int32_t kCmdMatrixSize = 12;
constexpr int32_t kCmdMarker = 29;
constexpr int32_t kCmdCharColour = 30;
constexpr int32_t kCmdSetColour = 31;
// The function-key level of SET while a colour is being applied.
constexpr int32_t kColourLevel = 11;
// Entries of the colour list that cannot be chosen: for a marker Black, Blue, Red, White and
// Auto; for the characters Auto.
constexpr uint32_t kMarkerChoiceMask = 0x8087;
constexpr uint32_t kCharChoiceMask = 0x8000;
// A frame line style (Norm, Thick or Thin; Broken and Dot are not offered) and its colour from
// the ten-entry list without Auto; Clear takes the frame away.
constexpr uint8_t kFrameDefaultStyle = 2;
constexpr uint32_t kFrameColourMask = 0x8000;
// Key mask of the editor: PRGM, the SHIFT menu and the ALPHA menu are off.
constexpr KeyMask kEditorKeyMask = KEY_MASK_PRGM | KEY_MASK_SHIFT_MENU | KEY_MASK_ALPHA_MENU;
// The matrix pages' template commands with a fixed size: 2x2, 3x3, the columns of 2 and 3 and
// the rows of 2 and 3 (low byte rows, high byte columns).
constexpr int32_t kCmdMatrix2x2 = 10;
constexpr int32_t kCmdMatrix3x3 = 11;
constexpr int32_t kCmdColumnVector2 = 44;
constexpr int32_t kCmdColumnVector3 = 45;
constexpr int32_t kCmdRowVector2 = 46;
constexpr int32_t kCmdRowVector3 = 47;
struct TemplateSize {
    int32_t command;
    uint16_t dims;
};
constexpr TemplateSize kTemplateSizes[] = {{kCmdMatrix2x2, 0x0202},     {kCmdMatrix3x3, 0x0303},
                                           {kCmdColumnVector2, 0x0102}, {kCmdColumnVector3, 0x0103},
                                           {kCmdRowVector2, 0x0201},    {kCmdRowVector3, 0x0301}};

const FkeyMenu kRunMenus[7] = {
    {{linedoc_menu_open(508, 4), linedoc_menu_open(56, 1),
      linedoc_menu_command(1264, LINEDOC_CMD_MATRIX), linedoc_menu_open(407, 2)}},
    {{linedoc_menu_command(684, LINEDOC_CMD_DELETE_LINE),
      linedoc_menu_command(260, LINEDOC_CMD_DELETE_ALL)}},
    {{linedoc_menu_open(1263, 5), linedoc_menu_token(410, 0x7F85), linedoc_menu_token(157, 0x97),
      linedoc_menu_token(185, 0x7F26), linedoc_menu_token(186, 0x7F27), linedoc_menu_next(3)}},
    {{linedoc_menu_token(187, 0x8D),
      linedoc_menu_token(190, 0x7F29),
      {},
      {},
      {},
      linedoc_menu_next(2)}},
    {{linedoc_menu_command(393, LINEDOC_MOVE_TOP), linedoc_menu_command(394, LINEDOC_MOVE_BOTTOM),
      linedoc_menu_command(1079, KEY_CTRL_SHIFT_UP),
      linedoc_menu_command(1080, KEY_CTRL_SHIFT_DOWN)}},
    {{linedoc_menu_command(411, 10), linedoc_menu_command(412, 11), linedoc_menu_command(413, 12),
      linedoc_menu_command(1257, 44), linedoc_menu_command(1258, 45), linedoc_menu_next(6)}},
    {{linedoc_menu_command(1259, 46),
      linedoc_menu_command(1260, 47),
      {},
      {},
      {},
      linedoc_menu_next(5)}},
};

// The Notes strip's menus: jump, delete line, new text line, the math pages, character select
// and the letter case.
const FkeyMenu kNotesMenus[6] = {
    {{linedoc_menu_open(508, 4), linedoc_menu_command(684, LINEDOC_CMD_DELETE_LINE),
      linedoc_menu_command(11, LINEDOC_CMD_INSERT_TEXT), linedoc_menu_open(407, 1),
      linedoc_menu_command(673, LINEDOC_CMD_CHAR_SELECT),
      linedoc_menu_command(775, LINEDOC_CMD_ALPHA_CASE)}},
    {{linedoc_menu_open(1263, 3), linedoc_menu_token(410, 0x7F85), linedoc_menu_token(157, 0x97),
      linedoc_menu_token(185, 0x7F26), linedoc_menu_token(186, 0x7F27), linedoc_menu_next(2)}},
    {{linedoc_menu_token(187, 0x8D),
      linedoc_menu_token(190, 0x7F29),
      {},
      {},
      {},
      linedoc_menu_next(1)}},
    {{linedoc_menu_command(411, 10), linedoc_menu_command(412, 11), linedoc_menu_command(413, 12),
      linedoc_menu_command(1257, 44), linedoc_menu_command(1258, 45), linedoc_menu_next(5)}},
    {{linedoc_menu_command(393, LINEDOC_MOVE_TOP), linedoc_menu_command(394, LINEDOC_MOVE_BOTTOM),
      linedoc_menu_command(1079, KEY_CTRL_SHIFT_UP),
      linedoc_menu_command(1080, KEY_CTRL_SHIFT_DOWN)}},
    {{linedoc_menu_command(1259, 46),
      linedoc_menu_command(1260, 47),
      {},
      {},
      {},
      linedoc_menu_next(3)}},
};

// The hosting applications' services (linedoc_host.h), each with its quiet road when missing.
int catalog_run(int32_t* chosen) {
    const auto run = linedoc_host().catalog_run;
    return run != nullptr ? run(chosen) : 0;
}

int host_save(int32_t code) {
    const auto save = linedoc_host().save;
    return save != nullptr ? save(code) : 0;
}

int host_command(int32_t command, int32_t* wanted_column) {
    const auto run = linedoc_host().command;
    return run != nullptr ? run(command, wanted_column) : 0;
}

bool optn_opens_catalog() {
    return linedoc_host().catalog_run != nullptr;
}

uint8_t type_of(int32_t n) {
    return line_type_byte(linedoc_line_type(n));
}

bool is_edit_type(uint8_t type) {
    return type == LINE_CALC || type == LINE_TEXT || type == LINE_TEXT_MATH;
}

}  // namespace

int linedoc_matrix_template_command(int32_t key) {
    if (key == kCmdMatrixSize) {
        int32_t rows = mathed_state.matrix_dims & 0xFF;
        int32_t columns = mathed_state.matrix_dims >> 8;
        if (linedoc_matrix_dim_dialog(&rows, &columns) == 0) return LINEDOC_TEMPLATE_NONE;
        mathed_state.matrix_dims = static_cast<uint16_t>(rows | columns << 8);
        return LINEDOC_TEMPLATE_TYPE;
    }
    for (const TemplateSize& t : kTemplateSizes) {
        if (t.command == key) {
            mathed_state.matrix_dims = t.dims;
            return LINEDOC_TEMPLATE_TYPE;
        }
    }
    return LINEDOC_NO_TEMPLATE;
}

bool linedoc_is_result_format_key(int32_t key) {
    return key == KEY_CTRL_FD || key == KEY_CTRL_SHIFT_FD ||
           (key >= KEY_CMD_DMS && key <= KEY_CMD_EXP_STEP_UP);
}

void linedoc_alpha_case_toggle(int state) {
    int toggled = state;
    if (state == KEY_STATE_ALPHA) toggled = KEY_STATE_ALPHA_LOWER;
    if (state == KEY_STATE_ALPHA_LOWER) toggled = KEY_STATE_ALPHA;
    if (state == KEY_STATE_ALPHA_LOCK) toggled = KEY_STATE_ALPHA_LOWER_LOCK;
    if (state == KEY_STATE_ALPHA_LOWER_LOCK) toggled = KEY_STATE_ALPHA_LOCK;
    (void)status_set_shift_state(toggled);
    // The cursor takes the shape of the new case; the editor shows it again where it draws.
    key_set_cursor_for_state();
    text_cursor_hide();
}

LinedocLineShared& linedoc_line_shared() {
    static LinedocLineShared shared;
    return shared;
}

namespace {

bool is_notebook() {
    return linedoc_is_notebook() != 0;
}

// Commands 2, 3, 4: an empty line of that type at the current line (above a result's
// calculation line); it becomes current.
void insert_empty_line(int32_t command) {
    const LineType type = command == LINEDOC_CMD_INSERT_TEXT   ? LINE_TEXT
                          : command == LINEDOC_CMD_INSERT_CALC ? LINE_CALC
                                                               : LINE_SEPARATOR;
    int32_t n = linedoc_state.current_line;
    if (type_of(n) == LINE_RESULT && n > 0) {
        linedoc_state.current_y -= linedoc_line_height(n - 1);
        linedoc_state.current_line = --n;
    }
    LineHeader header{line_type_word(type), LINEDOC_EMPTY_WIDTH, LINEDOC_ROW_HEIGHT};
    if (type == LINE_SEPARATOR) header = LineHeader{line_type_word(type), 378, 12};
    LineMemo memo{};
    memo.colour = LINEDOC_NO_MEMO;
    MathEditRecord record{};
    if (linedoc_line_insert(&header, &memo, &record, nullptr, n, 1) == 0) {
        (void)err_raise(CALC_ERR_MEMORY);
    }
}

// Command 6: a calculation line becomes a text line (losing its result) and the other way round.
void convert_line() {
    int32_t n = linedoc_state.current_line;
    const uint8_t type = type_of(n);
    LineHeader header{};
    LineMemo memo{};
    memo.colour = LINEDOC_NO_MEMO;
    MathEditRecord record{};
    linedoc_load_line(n, &record, &header, &memo,
                      LINEDOC_LOAD_HEADER | LINEDOC_LOAD_TEXT | LINEDOC_LOAD_MEMO);
    if (type == LINE_CALC) {
        if (type_of(n + 1) == LINE_RESULT) {
            linedoc_line_delete(n + 1);
            if (linedoc_state.strip_line > n) --linedoc_state.strip_line;
        }
        header.type = line_type_word(LINE_TEXT) | (header.type & LINE_MEMO_FLAG);
    } else if (type == LINE_TEXT || type == LINE_TEXT_MATH) {
        header.type = line_type_word(LINE_CALC) | (header.type & LINE_MEMO_FLAG);
    } else {
        return;
    }
    linedoc_measure_line(record.text, &header);
    if (linedoc_line_set_header(n, &header) == 0) (void)err_raise(CALC_ERR_MEMORY);
    linedoc_state.current_line = n;
    linedoc_state.modified = 1;
}

// The FORMAT key on a picture line: the frame's style and colour in the style popup (Norm and
// no colour when the picture has no frame). The record keeps its size, so the two bytes are
// written in place.
void picture_frame_popup(int32_t n) {
    uint8_t* bytes = linedoc_line_record(n);
    if (bytes == nullptr) return;
    LinePictureRecord record{};
    std::memcpy(&record, bytes, sizeof record);
    const bool framed = record.frame_style != 0 && record.frame_colour != COLOR_CHOICE_CLEAR;
    StyleItem items[2] = {
        {static_cast<uint16_t>(STYLE_ITEM_LINE_STYLE + 1),
         framed ? record.frame_style : kFrameDefaultStyle, 0},
        {static_cast<uint16_t>(STYLE_ITEM_LINE_COLOR + 2),
         framed ? record.frame_colour : COLOR_CHOICE_CLEAR, kFrameColourMask},
    };
    if (popup_style_settings(items, 2) != 1) return;
    const uint8_t colour = static_cast<uint8_t>(items[1].value & 0xFF);
    record.frame_colour = colour;
    record.frame_style = colour == COLOR_CHOICE_CLEAR ? 0 : static_cast<uint8_t>(items[0].value);
    bytes = linedoc_line_record(n);  // found anew: the popup may have moved items
    if (bytes == nullptr) return;
    std::memcpy(bytes, &record, sizeof record);
    linedoc_state.modified = 1;
}

bool choosing_colour(const LinedocLineShared& shared) {
    return shared.colour_mode == 1 || shared.colour_mode == 2;
}

// Commands 29 (MARKER) and 30 (CHAR) on a calculation line: the colour list opens at the line's
// colour (its first marker colour, or the colour of its first character); a choice enters the
// colour-selection mode, which SET ends by colouring the whole line.
void calc_colour_choose(bool marker, LinedocLineShared& shared) {
    const int32_t n = linedoc_state.current_line;
    MathEditRecord record{};
    LineHeader header{};
    linedoc_load_line(n, &record, &header, nullptr, LINEDOC_LOAD_TEXT);
    uint8_t code = marker ? COLOR_CHOICE_CLEAR : static_cast<uint8_t>(COLOR_BLACK);
    if (record.colour_on != 0 && marker) {
        for (int32_t i = 0; record.text[i] != 0; ++i) {
            const uint8_t found = (record.colour[i] >> 4) & 7;
            if (found != COLOR_WHITE) {
                code = found;
                break;
            }
        }
    } else if (record.colour_on != 0) {
        code = record.colour[0] & 0x0F;
    }
    (void)popup_choose_color(static_cast<PopupSize>(5), &code, COLOR_LIST_10,
                             marker ? kMarkerChoiceMask : kCharChoiceMask, 1);
    if (code == COLOR_CHOICE_NONE) return;
    if (code == COLOR_CHOICE_CLEAR) code = marker ? COLOR_WHITE : COLOR_BLACK;
    shared.colour = code;
    shared.colour_mode = marker ? 1 : 2;
    fkey_open_level(kColourLevel);
    linedoc_state.anchor_line = n;
    (void)status_set_shift_state(KEY_STATE_CLIP);
}

// Leaves the colour-selection mode of a calculation line.
void calc_colour_end(LinedocLineShared& shared) {
    fkey_close_level();
    shared.colour = COLOR_CHOICE_NONE;
    shared.colour_mode = 0;
    (void)status_set_shift_state(KEY_STATE_NONE);
}

// Command 31 (SET) on a calculation line in the colour-selection mode: the whole text takes the
// chosen marker or character colour.
void calc_colour_set(LinedocLineShared& shared) {
    if (!choosing_colour(shared)) return;
    const uint8_t colour = shared.colour;
    const int mode = shared.colour_mode;
    calc_colour_end(shared);
    const int32_t n = linedoc_state.current_line;
    MathEditRecord record{};
    LineHeader header{};
    LineMemo memo{};
    memo.colour = LINEDOC_NO_MEMO;
    linedoc_load_line(n, &record, &header, &memo,
                      LINEDOC_LOAD_HEADER | LINEDOC_LOAD_TEXT | LINEDOC_LOAD_MEMO);
    linedoc_colour_range(0, 0, &record, colour, mathed_text_length(record.text), mode);
    linedoc_state.modified = 1;
    if (linedoc_line_replace(&memo, n, &header, &record) == 0) (void)err_raise(CALC_ERR_MEMORY);
}

}  // namespace

namespace {

int32_t editor_loop(int32_t first_key) {
    int32_t key = first_key;
    bool pending = true;
    int is_character = 0;
    int32_t wanted = 0;
    LinedocLineShared& shared = linedoc_line_shared();
    shared = LinedocLineShared{};
    // The loop starts without SHIFT or ALPHA, in insert mode, with the cursor hidden.
    if (system_state.shift_state != KEY_STATE_NONE) (void)status_set_shift_state(KEY_STATE_NONE);
    system_state.insert_mode = 2;
    key_set_cursor_for_state();
    text_cursor_hide();
    // Sizes first: the first redraw and the view's fit use them.
    for (int32_t n = 0; n < linedoc_state.line_count; ++n) linedoc_result_fit(n);
    if (key == LINEDOC_OPEN_HISTORY) {
        linedoc_cursor_move(LINEDOC_MOVE_BOTTOM, &wanted);
        key = KEY_CTRL_EDIT_LINE;
    }
    if (key == LINEDOC_OPEN_NOTEBOOK) pending = false;
    for (;;) {
        linedoc_view_fit(1);
        int32_t n = linedoc_state.current_line;
        if (type_of(n) == LINE_TITLE && n + 1 < linedoc_state.line_count) {
            linedoc_state.current_y += linedoc_line_height(n);
            linedoc_state.current_line = ++n;
            linedoc_view_fit(1);
        }
        const uint8_t type = type_of(n);
        if (const auto menus = linedoc_host().line_menus; menus != nullptr) {
            menus(linedoc_line_type(n));
        }
        // Editable lines are edited at once: text lines always, calculation lines when empty.
        const bool text_line = type == LINE_TEXT || type == LINE_TEXT_MATH;
        if (!pending && !choosing_colour(shared) &&
            (text_line || (type == LINE_CALC && linedoc_line_text(n) != nullptr &&
                           linedoc_line_text(n)[0] == 0))) {
            key = KEY_CTRL_EDIT_LINE;
            pending = true;
        }
        if (!pending) {
            linedoc_redraw(1);
            fkey_draw_bar();
            linedoc_state.key_state_copy = system_state.shift_state;
            KeyCode code = 0;
            is_character = key_wait(&code);
            key = code;
            if (choosing_colour(shared) && type == LINE_CALC) {
                // While a colour waits for SET, the selection arrows change nothing (the whole
                // line is coloured) and any other key ends the choice unapplied.
                if (is_character == 0 && key >= KEY_CTRL_CLIP_UP && key <= KEY_CTRL_CLIP_DOWN) {
                    continue;
                }
                if (is_character != 0 || key != kCmdSetColour) {
                    calc_colour_end(shared);
                    is_character = 0;
                    continue;
                }
            }
        } else {
            linedoc_redraw(0);
        }
        pending = false;
        const bool sideways = key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT;
        const bool clip_sideways = key == KEY_CTRL_CLIP_LEFT || key == KEY_CTRL_CLIP_RIGHT;
        if ((sideways && text_line) || (clip_sideways && type == LINE_TEXT)) {
            // Out of a text line sideways: into the neighbouring text line.
            int32_t column = 0;
            const bool left = key == KEY_CTRL_LEFT || key == KEY_CTRL_CLIP_LEFT;
            linedoc_cursor_move(left ? LINEDOC_MOVE_UP : LINEDOC_MOVE_DOWN, &column);
            linedoc_view_fit(1);
            linedoc_redraw(0);
            n = linedoc_state.current_line;
            key = linedoc_edit_line(key, 0, &wanted);
            pending = key != 0;
            continue;
        }
        if (is_character == 0 && key_inject_virtual(key) != 0) {
            // A unit pad ran; its choice waits in the key queue for the next key wait.
            continue;
        }
        const bool line_key =
            is_character != 0 || key == KEY_CTRL_EDIT_LINE || key == KEY_CTRL_AC ||
            key == KEY_CTRL_DEL || key == KEY_CTRL_PASTE || key == KEY_CTRL_XTT ||
            key == KEY_CTRL_MIXED_FRACTION ||
            (type == LINE_CALC && (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
                                   key == KEY_CTRL_CLIP_LEFT || key == KEY_CTRL_CLIP_RIGHT));
        if (line_key && is_edit_type(type)) {
            key = linedoc_edit_line(key, is_character, &wanted);
            is_character = 0;
            pending = key != 0;
            continue;
        }
        const bool strip_key = line_key || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT;
        if (strip_key && key != KEY_CTRL_EDIT_LINE && type == LINE_STRIP && is_notebook()) {
            // Typing on a strip line edits its title.
            key = notebook_strip_title_edit(is_character, key);
            is_character = 0;
            pending = key != 0;
            continue;
        }
        is_character = 0;
        switch (key) {
            case KEY_CTRL_EXE:
            case LINEDOC_CMD_EXE:
                if (type == LINE_CALC) {
                    // The line's answer is the cursor column the next edit starts from: the
                    // error's position, or 0.
                    const int32_t error = linedoc_exec_line(&key);
                    wanted = std::max<int32_t>(error, 0);
                    if (error >= 0) key = KEY_CTRL_EDIT_LINE;
                    pending = true;
                } else if (type == LINE_RESULT) {
                    CalcValue* v = linedoc_result_value(n);
                    if (v != nullptr && value_kind(*v) == VALUE_KIND_NUMBER) {
                        (void)mcs_alpha_store(*v, ALPHA_CODE_ANS);
                    } else if (linedoc_result_view() == KEY_CTRL_QUIT) {
                        key = KEY_CTRL_QUIT;
                        pending = true;
                    }
                } else if (type == LINE_STRIP && is_notebook()) {
                    // The strip's application runs; the document goes on when it comes back.
                    (void)notebook_strip_open(n);
                }
                break;
            case KEY_CTRL_FD:
            case KEY_CTRL_SHIFT_FD:
            case KEY_CMD_DMS:
            case KEY_CMD_EXP_STEP_DOWN:
            case KEY_CMD_EXP_STEP_UP:
                // On the empty calculation line below the result, editing goes on there.
                if (linedoc_result_convert(key) != 0 && type == LINE_CALC) {
                    key = KEY_CTRL_EDIT_LINE;
                    pending = true;
                }
                break;
            case KEY_CTRL_COPY:
                (void)linedoc_line_copy_clip();
                break;
            case KEY_CTRL_CLIP:
                // A calculation line that is not edited is selected whole: COPY takes its text,
                // a selection arrow sideways starts the edit with the selection at its cursor.
                if (type == LINE_CALC) {
                    (void)status_set_shift_state(KEY_STATE_CLIP);
                    fkey_open_clip_menu();
                    key_set_cursor_for_state();
                }
                break;
            case KEY_CTRL_OPTN:
                if (optn_opens_catalog()) {
                    int32_t chosen = 0;
                    if (catalog_run(&chosen) == 1 && is_edit_type(type)) {
                        // Typed as if its key had been pressed.
                        key = chosen;
                        is_character = 1;
                        pending = true;
                        continue;
                    }
                }
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case LINEDOC_MOVE_UP:
            case LINEDOC_MOVE_DOWN:
            case LINEDOC_MOVE_TOP:
            case LINEDOC_MOVE_BOTTOM:
            case KEY_CTRL_SHIFT_UP:
            case KEY_CTRL_SHIFT_DOWN: {
                int32_t column = wanted;
                linedoc_cursor_move(key, &column);
                if (key == LINEDOC_MOVE_UP || key == LINEDOC_MOVE_DOWN ||
                    key == KEY_CTRL_SHIFT_UP || key == KEY_CTRL_SHIFT_DOWN) {
                    wanted = column;
                }
                if (key == LINEDOC_MOVE_UP && type_of(linedoc_state.current_line) == LINE_TITLE) {
                    // Nothing above the first line of a notebook: stay.
                    linedoc_cursor_move(LINEDOC_MOVE_DOWN, &column);
                }
                break;
            }
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                if (type == LINE_RESULT) {
                    ResultDisplayState* d = linedoc_result_display(n);
                    if (d != nullptr && d->scroll != 0) {
                        d->scroll = static_cast<uint16_t>(
                            key == KEY_CTRL_LEFT ? std::max<int>(d->scroll - 1, 1) : d->scroll + 1);
                    }
                }
                break;
            case LINEDOC_CMD_DELETE_LINE:
                if (linedoc_confirm_popup(LINEDOC_CONFIRM_DELETE_LINE) == KEY_CTRL_EXE) {
                    linedoc_line_remove(n);
                    (void)status_set_shift_state(KEY_STATE_NONE);
                }
                break;
            case LINEDOC_CMD_INSERT_TEXT:
            case LINEDOC_CMD_INSERT_CALC:
            case LINEDOC_CMD_INSERT_STOP:
                insert_empty_line(key);
                break;
            case LINEDOC_CMD_CONVERT:
                if (type == LINE_CALC || text_line) {
                    convert_line();
                    key = KEY_CTRL_EDIT_LINE;
                    pending = true;
                }
                break;
            case LINEDOC_CMD_DELETE_ALL:
                if (linedoc_confirm_popup(LINEDOC_CONFIRM_DELETE_ALL) == KEY_CTRL_EXE) {
                    (void)mcs_delete_in_folder(linedoc_state.folder, linedoc_state.item);
                    CalcValue zero{};
                    (void)mcs_alpha_store(zero, ALPHA_CODE_ANS);
                    (void)item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, 0);
                    item_ans_matrices_delete();
                    char name[9] = {};
                    std::memcpy(name, linedoc_state.item, sizeof name);
                    key = linedoc_open(name);
                    fkey_reset_to_base();
                    (void)status_set_shift_state(KEY_STATE_NONE);
                    pending = true;
                }
                break;
            case kCmdMarker:
            case kCmdCharColour:
                if (type == LINE_CALC) {
                    calc_colour_choose(key == kCmdMarker, shared);
                } else if (host_command(key, &wanted) != 0) {
                    key = KEY_CTRL_EDIT_LINE;
                    pending = true;
                }
                break;
            case kCmdSetColour:
                if (type == LINE_CALC) {
                    calc_colour_set(shared);
                } else if (host_command(key, &wanted) != 0) {
                    key = KEY_CTRL_EDIT_LINE;
                    pending = true;
                }
                break;
            case KEY_CTRL_FORMAT:
                if (type == LINE_PICTURE) picture_frame_popup(n);
                break;
            case kCmdMatrix2x2:
            case kCmdMatrix3x3:
            case kCmdMatrixSize:
            case kCmdRowVector2:
            case kCmdRowVector3:
            case kCmdColumnVector2:
            case kCmdColumnVector3:
                // A matrix template from a line that is not being edited (a text line hands
                // these back): typed as if its key had been pressed.
                if (is_edit_type(type) &&
                    linedoc_matrix_template_command(key) == LINEDOC_TEMPLATE_TYPE) {
                    key = kTokenMatrixTemplate;
                    is_character = 1;
                    pending = true;
                    continue;
                }
                break;
            case LINEDOC_CMD_CHAR_SELECT: {
                const uint16_t chosen = catalog_char_select(0);
                if (chosen != 0 && is_edit_type(type)) {
                    // Typed as if its key had been pressed.
                    key = chosen;
                    is_character = 1;
                    pending = true;
                    continue;
                }
                break;
            }
            case LINEDOC_CMD_ALPHA_CASE: {
                linedoc_alpha_case_toggle(linedoc_state.key_state_copy);
                key = KEY_CTRL_EDIT_LINE;
                pending = true;
                break;
            }
            case KEY_CTRL_EXIT:
            case KEY_CTRL_QUIT:
                if (is_notebook()) {
                    if (linedoc_state.modified == 0) return key;
                    const int32_t answer = linedoc_confirm_popup(key);
                    if (answer == KEY_CTRL_EXIT) return key;
                    if (answer == KEY_CTRL_EXE && host_save(key) != 0) return key;
                    break;
                }
                if (key == KEY_CTRL_QUIT) {
                    // The history goes to its newest line, the Notes strip to its first.
                    fkey_reset_to_base();
                    const bool history = std::strcmp(linedoc_state.item, "RUN2D1") == 0;
                    linedoc_cursor_move(history ? LINEDOC_MOVE_BOTTOM : LINEDOC_MOVE_TOP, &wanted);
                }
                break;
            case KEY_CTRL_VWINDOW:
                (void)vwin_screen(0);
                break;
            case LINEDOC_CMD_MATRIX:
                (void)linedoc_open_editor_app(LINEDOC_EDITOR_MATRIX);
                break;
            case LINEDOC_CMD_LIST:
                (void)linedoc_open_editor_app(LINEDOC_EDITOR_LIST);
                break;
            case KEY_CTRL_SETUP: {
                int changed = 0;
                (void)setup_app_screen(linedoc_state.folder, &changed);
                if (changed != 0) linedoc_state.modified = 1;
                if (!is_notebook() &&
                    (system_state.linear_input == 1 || system_state.base_n_mode != 0)) {
                    return key;
                }
                break;
            }
            default:
                if (host_command(key, &wanted) != 0) {
                    key = KEY_CTRL_EDIT_LINE;
                    pending = true;
                }
                break;
        }
    }
}

}  // namespace

int32_t linedoc_editor_loop(int32_t first_key, const LinedocHost* host) {
    // The loop runs for the application that hands in its services; a loop run inside it (a
    // strip's document) puts its own in and the outer one's back when it ends.
    const LinedocHost* const outer = linedoc_state.host;
    linedoc_state.host = host;
    const int32_t key = editor_loop(first_key);
    linedoc_state.host = outer;
    return key;
}

const FkeyMenu* linedoc_runmat_menus() {
    return kRunMenus;
}

const FkeyMenu* linedoc_notes_menus() {
    return kNotesMenus;
}

int linedoc_run_document(const char* item, const FkeyMenu* menus, int32_t count,
                         const LinedocHost* host) {
    fkey_reset_menus();
    const int first = linedoc_open(item);
    linedoc_state.modified = 1;
    for (int32_t id = 0; id < count; ++id) fkey_register_menu(id, &menus[id]);
    key_mask = kEditorKeyMask;
    fkey_build_family(FKEY_FAMILY_OPTN, 9);
    fkey_build_family(FKEY_FAMILY_VARS, 1);
    fkey_push_base_menu(0);
    (void)linedoc_editor_loop(first, host);
    key_mask = 0;
    return 1;
}
