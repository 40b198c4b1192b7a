// Editing the list's rows in natural display and in linear input, and converting the texts
// between the two forms.
#include "engines/flist/gfunc_edit.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "eval/function_text.h"
#include "eval/mathed_text.h"
#include "eval/natural_convert.h"
#include "eval/paren_complete.h"
#include "eval/token_cursor.h"
#include "number/number_forms.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_area.h"
#include "sysui/edit_line_cursor.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/mathedit/mathed_keys.h"
#include "sysui/menu_families.h"
#include "sysui/text.h"

namespace {

constexpr KeyMask kEditKeyMask = 0x60;
constexpr int32_t kMathTextLimit = 255;
// The CLIP family's word for copy and cut.
constexpr int32_t kClipCopyAndCut = 1;

// Label codes of the function-reference items and the tokens they give.
constexpr int16_t kLabelRefY = 1280, kLabelRefR = 1281, kLabelRefXt = 1282, kLabelRefYt = 1283,
                  kLabelRefX = 1284;

FkeyMenu g_ref_menu{};

// The menus of an edit, on a level of its own: the function-reference items on menu 0 and the
// CLIP family on. The edit keeps the caller's menu 0 and families (FkeyMenusKept) before it.
void open_reference_menu(const GraphProfile& profile) {
    (void)fkey_set_clip_menu(kClipCopyAndCut);
    g_ref_menu = FkeyMenu{};
    int k = 0;
    const bool all = profile.reference_menu == GraphReferenceMenu::All;
    const bool dyna = profile.reference_menu == GraphReferenceMenu::YPolarParam;
    const bool stat = profile.reference_menu == GraphReferenceMenu::Y;
    if (all || dyna || stat) g_ref_menu.items[k++] = {kLabelRefY, FKEY_KIND_CHAR, 0x7FF0};
    if (all || dyna) {
        g_ref_menu.items[k++] = {kLabelRefR, FKEY_KIND_CHAR, 0x7FF1};
        g_ref_menu.items[k++] = {kLabelRefXt, FKEY_KIND_CHAR, 0x7FF2};
        g_ref_menu.items[k++] = {kLabelRefYt, FKEY_KIND_CHAR, 0x7FF3};
    }
    if (all) g_ref_menu.items[k++] = {kLabelRefX, FKEY_KIND_CHAR, 0x7FF4};
    fkey_register_menu(0, &g_ref_menu);
    fkey_open_level(0);
}

// EXE in natural display: the text in natural form (for the function list, of the function's
// variable class), with the implied brackets made explicit. The result replaces the text when
// it is not longer, or when main memory has room for the growth (rounded up to 4 bytes); a
// conversion or completion that cannot take place leaves the text as typed.
void finish_natural_text(MathEditRecord& record, uint32_t flags) {
    uint8_t converted[MATHED_TEXT_BYTES] = {};
    std::memcpy(converted, record.text, MATHED_TEXT_BYTES);
    (void)eval_expr_to_natural(converted, 0, flags);
    uint16_t error = 0;
    int position = 0;
    uint8_t completed[MATHED_TEXT_BYTES] = {};
    std::memcpy(completed, converted, MATHED_TEXT_BYTES);
    if (eval_paren_complete(&error, kMathTextLimit, completed, &position) == 1 && error == 0) {
        std::memcpy(converted, completed, MATHED_TEXT_BYTES);
    }
    const size_t before = std::strlen(reinterpret_cast<const char*>(record.text));
    const size_t after = std::strlen(reinterpret_cast<const char*>(converted));
    if (after > before && mcs_free_room() < ((after - before + 3) & ~size_t{3})) return;
    std::memcpy(record.text, converted, MATHED_TEXT_BYTES);
    // The colours follow no token any more: the default colour throughout.
    std::memset(record.colour, MATHED_ATTR_DEFAULT, MATHED_TEXT_BYTES);
}

// The keys that start, extend, copy, cut or delete a CLIP selection of the math editor.
bool selecting_key(KeyCode key) {
    return key == KEY_CTRL_CLIP || (key >= KEY_CTRL_CLIP_UP && key <= KEY_CTRL_CLIP_DOWN) ||
           key == KEY_CTRL_COPY || key == KEY_CTRL_CUT || key == KEY_CTRL_DEL;
}

// The function-memory commands of the linear editor: the store, recall and list popups over
// the list, with the screen and the print position put back afterwards.
bool is_fmem_command(KeyCode key) {
    return key == KEY_CMD_FMEM_LIST || key == KEY_CMD_FMEM_STORE || key == KEY_CMD_FMEM_RECALL ||
           key == FMEM_LIST_STORE || key == FMEM_LIST_RECALL || key == FMEM_LIST_INSERT;
}

void run_fmem_command(KeyCode key, uint8_t* buffer, int32_t* pos, int32_t limit) {
    const int type = key == FMEM_LIST_STORE || key == KEY_CMD_FMEM_STORE     ? FMEM_STORE
                     : key == FMEM_LIST_RECALL || key == KEY_CMD_FMEM_RECALL ? FMEM_RECALL
                                                                             : FMEM_LIST;
    static uint8_t screen[VRAM_BYTES];
    std::memcpy(screen, Vram, VRAM_BYTES);
    (void)popup_fmem_guarded(type, buffer, pos, limit);
    std::memcpy(Vram, screen, VRAM_BYTES);
    disp_dirty_all();
}

// The state of a function before an edit, put back by EXIT and QUIT.
struct Remembered {
    uint8_t text[GFUNC_TEXT_MAX];
    uint8_t header[4];
    uint8_t grpmode;
    bool had_text;
};

void put_back(const Remembered& before, GfuncListCursor& cursor) {
    const int n = cursor.function;
    if (!before.had_text) {
        gfunc_delete_keep(n);
    } else {
        (void)gfunc_expr_write_keep(before.text, n);
        const uint16_t type = static_cast<uint16_t>(before.header[0] | before.header[1] << 8);
        (void)gfunc_type_write_keep(n, type);
        (void)gfunc_flag_set_keep(n, 0, static_cast<uint8_t>(~before.header[2]));
        (void)gfunc_flag_set_keep(n, 1, before.header[2]);
        (void)gfunc_style_write(n, before.header[3] == 0 ? 2 : before.header[3], 0);
    }
    graph_table_delete();
    graph_coordval_clear();
    if (before.grpmode != 0) (void)graph_grpmode_write(before.grpmode);
}

void remember(Remembered& before, int n) {
    std::memset(&before, 0, sizeof before);
    before.had_text = gfunc_has_text(n) != 0;
    if (gfunc_expr_copy(n, before.text) != 0) before.text[0] = 0;
    gfunc_header_read(n, before.header);
    before.grpmode = graph_grpmode_read();
}

int yt_part_of(const GfuncListCursor& cursor) {
    return cursor.parametric != 0 && cursor.first_part == 0 ? 1 : 0;
}

// After a key: the item holds the text on the screen (keep kind), or is deleted when the text
// became empty (its line style put back, so that the text typed next keeps it).
int store_typed(const GraphProfile& profile, const uint8_t* text, GfuncListCursor& cursor,
                uint8_t style) {
    const int n = cursor.function;
    if (text[0] == 0) {
        if (cursor.parametric != 0) {
            GfuncListCursor c = cursor;
            gfunc_delete_cursor(profile, c);
        } else if (gfunc_has_text(n) != 0) {
            gfunc_delete_keep(n);
        }
        if (gfunc_has_text(n) == 0) (void)gfunc_style_write(n, style, 0);
        return 0;
    }
    return gfunc_store_text(profile, text, n, yt_part_of(cursor), 1, 1);
}

void draw_edit_line(const GraphProfile& profile, MathEditRecord& record, uint16_t* cursor_pos,
                    GfuncListCursor& cursor) {
    const int part = cursor.parametric != 0 ? cursor.first_part : 1;
    const int columns = gfunc_row_label_columns(cursor.function);
    const int32_t x = columns * TEXT_CELL_WIDTH;
    LayoutBox box{};
    disp_fill_content_clipped(
        0, std::max(cursor.top, 0), 383,
        std::min(cursor.top + gfunc_row_height(cursor.function, part) - 1, GFUNC_LIST_BOTTOM - 1),
        COLOR_WHITE);
    mathed_draw_buffer(record, 1, x, cursor_pos, cursor.top, 1, 1, 1, &box);
    const uint8_t colour = graph_func_colour(cursor.function);
    const int32_t y =
        record.text[0] == 0 ? cursor.top : std::max(0, box.height + cursor.top - box.depth - 15);
    gfunc_label_draw(profile, cursor.function, part, 1, 0, y, colour <= COLOR_ORANGE ? colour : 0);
    gfunc_list_title_draw(profile);
    fkey_draw_bar();
}

}  // namespace

int gfunc_edit_math_row(const GfuncMathRowEdit& edit, KeyCode first_key, int is_char) {
    if (is_char != 0 && (first_key == TOK_NEWLINE || first_key == TOK_ASSIGN)) return 0;
    const EditLineCursor edit_cursor;
    const FkeyScreenKeep screen_keep;
    key_mask = kEditKeyMask;
    const FkeyMenusKept menus_kept(0, edit.kept_menus - 1);
    edit.open_menus(edit.context);

    MathEditRecord record{};
    uint8_t undo_text[MATHED_TEXT_BYTES] = {};
    uint8_t undo_colours[MATHED_TEXT_BYTES] = {};
    const MathedUndoBuffers undo(undo_text, undo_colours);
    uint16_t pos = 0;
    if (is_char == 0 && first_key != KEY_CTRL_PASTE) {
        edit.read_text(edit.context, record.text);
        if (first_key == KEY_CTRL_LEFT)
            pos = static_cast<uint16_t>(mathed_text_length(record.text));
    }
    system_state.insert_mode = 2;
    std::memcpy(undo_text, record.text, MATHED_TEXT_BYTES);
    KeyCode key = first_key;
    int kind = is_char != 0 ? 1 : 0;
    uint16_t anchor = MATHED_ANCHOR_INACTIVE;
    // LEFT and RIGHT only place the cursor; PASTE is handed to the editor.
    bool have_key = is_char != 0 || first_key == KEY_CTRL_PASTE;
    int result = 0;
    for (;;) {
        if (!have_key) {
            undo.use();
            edit.draw(edit.context, record, &pos);
            kind = key_wait(&key);
        }
        have_key = false;
        mathed_state_use(record);
        undo.use();
        mathed_state.cursor = pos;
        if (edit.drops_newline_and_assign && kind == 1 &&
            (key == TOK_NEWLINE || key == TOK_ASSIGN)) {
            continue;
        }
        if (mathed_type_key(key, kind, edit.xtt_char)) {
            pos = mathed_state.cursor;
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            if (system_state.insert_mode == 1) {
                system_state.insert_mode = 2;
                continue;
            }
            edit.put_back(edit.context);
            result = key;
            break;
        } else if (key == KEY_CTRL_EXE) {
            if (record.text[0] == 0) continue;
            MathEditRecord typed = record;
            finish_natural_text(record, edit.natural_flags);
            if (edit.store_final(edit.context, record.text) == 0) {
                result = GFUNC_EDIT_STORED_DOWN;
                break;
            }
            record = typed;
            err_raise(CALC_ERR_MEMORY);
            continue;
        } else if (key == KEY_CTRL_SHIFT || key == KEY_CTRL_ALPHA || key == KEY_CTRL_UP ||
                   key == KEY_CTRL_DOWN) {
            // Up and down leave the slot structure alone: no line above or below in a row.
            int k = key;
            if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
                uint8_t chosen = 255;
                int colour_mode = 0;
                mathed_edit_key({&record, &pos, &k, &chosen, &colour_mode});
            }
            continue;
        } else {
            int k = key;
            uint8_t chosen = 255;
            int colour_mode = 0;
            // A CLIP selection lasts through the keys that extend or use it; any other key
            // ends it.
            mathed_state.anchor = selecting_key(key) ? anchor : MATHED_ANCHOR_INACTIVE;
            mathed_edit_key({&record, &pos, &k, &chosen, &colour_mode});
            anchor = mathed_state.anchor;
        }
        if (edit.store_typed(edit.context, record.text) != 0) {
            // No room: the last change is undone and the error shown.
            mathed_undo_swap();
            pos = mathed_state.cursor;
            err_raise(CALC_ERR_MEMORY);
        }
    }
    fkey_close_level();
    return result;
}

namespace {

// A natural edit of a row of the function list: the list's own parts.
struct FunctionRowEdit {
    const GraphProfile& profile;
    GfuncListCursor& cursor;
    Remembered before;
    uint8_t style;  // the line style an emptied function keeps
};

void function_open_menus(void* context) {
    open_reference_menu(static_cast<FunctionRowEdit*>(context)->profile);
}

void function_read_text(void* context, uint8_t* text) {
    gfunc_cursor_text(static_cast<FunctionRowEdit*>(context)->cursor, text);
}

void function_draw(void* context, MathEditRecord& record, uint16_t* pos) {
    auto& e = *static_cast<FunctionRowEdit*>(context);
    gfunc_list_fit_cursor(e.cursor);
    gfunc_list_draw_math(e.profile, e.cursor, 0);
    draw_edit_line(e.profile, record, pos, e.cursor);
}

int function_store_typed(void* context, const uint8_t* text) {
    auto& e = *static_cast<FunctionRowEdit*>(context);
    return store_typed(e.profile, text, e.cursor, e.style);
}

int function_store_final(void* context, const uint8_t* text) {
    auto& e = *static_cast<FunctionRowEdit*>(context);
    return gfunc_store_text(e.profile, text, e.cursor.function, yt_part_of(e.cursor), 0, 1);
}

void function_put_back(void* context) {
    auto& e = *static_cast<FunctionRowEdit*>(context);
    put_back(e.before, e.cursor);
}

}  // namespace

int gfunc_edit_math(const GraphProfile& profile, KeyCode first_key, int is_char,
                    GfuncListCursor& cursor) {
    FunctionRowEdit row{profile, cursor, {}, 0};
    remember(row.before, cursor.function);
    row.style = row.before.header[3] == 0 ? 2 : row.before.header[3];
    const int variable = gfunc_variable_char(cursor.function);
    const GfuncMathRowEdit edit{
        .context = &row,
        .kept_menus = 1,
        .open_menus = function_open_menus,
        .read_text = function_read_text,
        .draw = function_draw,
        .store_typed = function_store_typed,
        .store_final = function_store_final,
        .put_back = function_put_back,
        .xtt_char = variable,
        .natural_flags = static_cast<uint32_t>(gfunc_variable_kind(variable)),
        .drops_newline_and_assign = false};
    return gfunc_edit_math_row(edit, first_key, is_char);
}

int gfunc_edit_linear(const GraphProfile& profile, KeyCode first_key, int is_char,
                      const GfuncLinearPage& page, GfuncListCursor& cursor) {
    if (is_char != 0 && (first_key == TOK_NEWLINE || first_key == TOK_ASSIGN)) return -6;
    const EditLineCursor edit_cursor;
    const FkeyScreenKeep screen_keep;
    key_mask = kEditKeyMask;
    const FkeyMenusKept menus_kept(0, 0);
    open_reference_menu(profile);

    uint8_t buffer[GFUNC_TEXT_MAX] = {};
    int32_t limit = kMathTextLimit;
    if (cursor.parametric != 0) {
        GfuncListCursor other = cursor;
        other.first_part = cursor.first_part != 0 ? 0 : 1;
        uint8_t part[GFUNC_TEXT_MAX] = {};
        gfunc_cursor_text(other, part);
        limit =
            kMathTextLimit - static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(part))) - 1;
    }
    if (is_char == 0 && first_key == KEY_CTRL_RIGHT) gfunc_cursor_text(cursor, buffer);
    const int row = std::max(1, gfunc_linear_row_of(page, cursor));
    const int32_t y = row * TEXT_CELL_HEIGHT;
    const int part = cursor.parametric != 0 ? cursor.first_part : 1;
    uint8_t label[16] = {};
    const int32_t c = gfunc_row_label(profile, cursor.function, part, 1, label, nullptr);
    int32_t pos = 0, scroll = 0;
    KeyCode key = first_key;
    int kind = is_char;
    // A first character is typed; a first PASTE or function-memory command acts on the empty
    // text.
    bool have_key = is_char != 0 || first_key == KEY_CTRL_PASTE || is_fmem_command(first_key);
    int result = 0;
    const uint8_t colour = graph_func_colour(cursor.function);
    for (;;) {
        if (!have_key) {
            disp_fill_content_clipped(0, y, 383, y + 23, COLOR_WHITE);
            text_locate(0, row);
            text_print(label, colour <= COLOR_ORANGE ? colour : 0);
            scroll = input_line_draw(0, buffer, scroll, pos, 0, c, y, 21, 0, 2, 1);
            fkey_draw_bar();
            kind = key_wait(&key);
        }
        have_key = false;
        if (kind == 0 && key == KEY_CTRL_XTT) {
            key = static_cast<KeyCode>(gfunc_variable_char(cursor.function));
            kind = 1;
        }
        if (kind == 1) {
            pos = input_insert_char(pos, buffer, limit, key);
        } else if (key == KEY_CTRL_EXIT) {
            result = -2;
            break;
        } else if (key == KEY_CTRL_QUIT) {
            result = -1;
            break;
        } else if (key == KEY_CTRL_EXE) {
            if (buffer[0] == 0) continue;
            // The implied brackets made explicit; a text without room for them stays as typed.
            uint8_t completed[GFUNC_TEXT_MAX] = {};
            std::memcpy(completed, buffer, GFUNC_TEXT_MAX);
            uint16_t error = 0;
            int position = 0;
            if (eval_paren_complete(&error, limit, completed, &position) == 1 && error == 0) {
                std::memcpy(buffer, completed, GFUNC_TEXT_MAX);
            }
            if (gfunc_store_text(profile, buffer, cursor.function, yt_part_of(cursor), 0, 1) == 0) {
                result = 0;
                break;
            }
            err_raise(CALC_ERR_MEMORY);
        } else if (key == KEY_CTRL_AC || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
                   key == KEY_CTRL_DEL || key == KEY_CTRL_PASTE || key == KEY_CTRL_CLIP_LEFT ||
                   key == KEY_CTRL_CLIP_RIGHT) {
            // The line editor's keys; a selection may end with a key to be processed next.
            KeyCode next = key;
            const int r = input_edit_key(buffer, &next, &pos, &scroll, limit, c, y, 0, 21, 2, 1);
            if (r == INPUT_CHAR_KEY || r == INPUT_CONTROL_KEY) {
                key = next;
                kind = r == INPUT_CHAR_KEY ? 1 : 0;
                have_key = true;
            }
        } else if (is_fmem_command(key)) {
            run_fmem_command(key, buffer, &pos, limit);
        }
    }
    fkey_close_level();
    return result;
}

int gfunc_edit_linear_next(const GraphProfile& profile, KeyCode first_key, int is_char,
                           GfuncLinearPage& page, GfuncListCursor& cursor) {
    const int r = gfunc_edit_linear(profile, first_key, is_char, page, cursor);
    const bool last_row =
        cursor.function == GFUNC_COUNT && (cursor.parametric == 0 || cursor.first_part == 0);
    if (r == 0 && !last_row) gfunc_list_move_cursor(cursor, page, KEY_CTRL_DOWN, 0);
    return r;
}

void gfunc_convert_all(int to_natural) {
    for (int n = 1; n <= GFUNC_COUNT; ++n) {
        if (gfunc_has_text(n) == 0) continue;
        uint8_t text[GFUNC_TEXT_MAX] = {};
        if (gfunc_expr_copy(n, text) != 0) continue;
        uint8_t converted[GFUNC_TEXT_MAX] = {};
        std::memcpy(converted, text, GFUNC_TEXT_MAX);
        if (to_natural == 0) {
            gfunc_convert_text_mode(converted);
        } else {
            const uint32_t flags =
                static_cast<uint32_t>(gfunc_variable_kind(gfunc_variable_char(n)));
            uint8_t* yt = const_cast<uint8_t*>(gfunc_text_after_separator(converted));
            if (yt != converted && yt[-1] == GFUNC_PARAM_SEPARATOR) {
                // Both parts; joined only when the result stays under 256 bytes.
                uint8_t first[GFUNC_TEXT_MAX] = {}, second[GFUNC_TEXT_MAX] = {};
                std::memcpy(first, converted, yt - 1 - converted);
                std::strcpy(reinterpret_cast<char*>(second), reinterpret_cast<char*>(yt));
                eval_expr_to_natural(first, 0, CONVERT_GRAPH_T);
                eval_expr_to_natural(second, 0, CONVERT_GRAPH_T);
                const size_t a = std::strlen(reinterpret_cast<char*>(first));
                const size_t b = std::strlen(reinterpret_cast<char*>(second));
                if (a + b + 1 >= GFUNC_TEXT_MAX) continue;
                std::memset(converted, 0, GFUNC_TEXT_MAX);
                std::memcpy(converted, first, a);
                converted[a] = GFUNC_PARAM_SEPARATOR;
                std::memcpy(converted + a + 1, second, b);
            } else {
                eval_expr_to_natural(converted, 0, flags);
            }
        }
        if (converted[0] != 0 && std::memcmp(converted, text, GFUNC_TEXT_MAX) != 0) {
            char name[4] = {};
            gfunc_item_name(n, name);
            (void)gfunc_text_item_write(converted, 2, name, 1);
        }
    }
    graph_coordval_clear();
    graph_table_delete();
}
