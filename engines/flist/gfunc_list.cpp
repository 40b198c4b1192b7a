// The graph-function list's model: types, labels, titles, the cursor's rows, and the stores and
// deletes the list screens run on a function.
#include "engines/flist/gfunc_list.h"

#include <cstring>

#include "base/system_state.h"
#include "engines/flist/graph_profile.h"
#include "eval/function_text.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "sysui/choice_popup.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// The index is the setup value, so the order must match kTypeTexts below: value 4 gives Y> here
// and "Y>" there.
constexpr uint16_t kTypes[12] = {GFUNC_TYPE_Y,    GFUNC_TYPE_R,    GFUNC_TYPE_PARAM,
                                 GFUNC_TYPE_X,    GFUNC_TYPE_Y_GT, GFUNC_TYPE_Y_LT,
                                 GFUNC_TYPE_Y_GE, GFUNC_TYPE_Y_LE, GFUNC_TYPE_X_GT,
                                 GFUNC_TYPE_X_LT, GFUNC_TYPE_X_GE, GFUNC_TYPE_X_LE};

// The text of each default type, by setup value; Param is shown as message 968.
constexpr const char* kTypeTexts[12] = {"Y=",    "r=",    "",   "X=", "Y>",    "Y<",
                                        "Y\x12", "Y\x10", "X>", "X<", "X\x12", "X\x10"};
constexpr int32_t kMsgParam = 968;

constexpr uint8_t kStyleBroken = 5;
constexpr int32_t kMsgDeleteFormula = 8;
constexpr int32_t kMsgYes = 3;
constexpr int32_t kMsgNo = 4;

bool is_parametric(uint16_t type) {
    return type == GFUNC_TYPE_PARAM;
}

// The plain relation sign of a type, and its reversed (selected) form's trail byte.
uint8_t plain_sign(uint16_t type) {
    // Bit 0x80 marks the inequality types; a type without it has '=' as its sign.
    if ((type & 0x80) == 0) return '=';
    // Masking out the two class bits (0x100 and 0x200) lets Y> and X> meet in one case, so the X
    // types need no cases of their own. The less-or-equal types fall to the default.
    switch (type & ~0x300) {
        case GFUNC_TYPE_Y_GT & ~0x300:
            return '>';
        case GFUNC_TYPE_Y_LT & ~0x300:
            return '<';
        case GFUNC_TYPE_Y_GE & ~0x300:
            return 0x12;
        default:
            return 0x10;
    }
}
// The trail bytes 0xB8 to 0xBC run in the order '=', '<', '>', 0x10, 0x12. The label drawing in
// gfunc_list_draw.cpp turns them back through a table in that same order, so the two must change
// together.
uint8_t reversed_sign(uint8_t plain) {
    switch (plain) {
        case '<':
            return 0xB9;
        case '>':
            return 0xBA;
        case 0x10:
            return 0xBB;
        case 0x12:
            return 0xBC;
        default:
            return 0xB8;
    }
}

}  // namespace

uint16_t gfunc_type_of_setting(int v) {
    return v >= 0 && v < 12 ? kTypes[v] : static_cast<uint16_t>(GFUNC_TYPE_Y);
}

uint16_t gfunc_default_type() {
    return gfunc_type_of_setting(system_state.func_type);
}

// The null test comes first because text[0] is read afterwards. A parametric function that holds
// only a Yt part begins with the separator, so it counts as having text even though its Xt row is
// empty.
int gfunc_has_text(int n) {
    const uint8_t* text = gfunc_item_ptr(n);
    return text != nullptr && gfunc_item_size(n) > 4 && text[0] != 0 ? 1 : 0;
}

// An empty function has no type of its own here: a change of the setup's default type changes its
// label, and can change it from one row to two.
uint16_t gfunc_effective_type(int n) {
    return gfunc_has_text(n) != 0 ? gfunc_type_read(n) : gfunc_default_type();
}

// Has to run after each change of cursor.function or of the function's type, since the parametric
// flag is a cached copy. It also resets first_part to 1, so a caller that wants the Yt row must
// set first_part to 0 afterwards.
void gfunc_cursor_from_type(GfuncListCursor& cursor) {
    cursor.parametric = is_parametric(gfunc_effective_type(cursor.function)) ? 1 : 0;
    cursor.first_part = 1;
}

void gfunc_cursor_init(GfuncListCursor& cursor) {
    cursor.function = 1;
    cursor.top = 24;
    gfunc_cursor_from_type(cursor);
}

int gfunc_cursor_next_line(GfuncListCursor& cursor) {
    // From Xt the step goes to Yt of the same function. This comes before the end test, so the Yt
    // row of the last function can still be reached.
    if (cursor.parametric != 0 && cursor.first_part != 0) {
        cursor.first_part = 0;
        return 0;
    }
    if (cursor.function >= GFUNC_COUNT) return 1;
    ++cursor.function;
    gfunc_cursor_from_type(cursor);
    return 0;
}

int gfunc_cursor_prev_line(GfuncListCursor& cursor) {
    if (cursor.parametric != 0 && cursor.first_part == 0) {
        cursor.first_part = 1;
        return 0;
    }
    if (cursor.function <= 1) return 1;
    --cursor.function;
    gfunc_cursor_from_type(cursor);
    // Moving up enters a parametric function from below, so the cursor lands on its Yt row rather
    // than on the Xt row that gfunc_cursor_from_type chose.
    if (cursor.parametric != 0) cursor.first_part = 0;
    return 0;
}

int gfunc_cursor_text(const GfuncListCursor& cursor, uint8_t* out) {
    out[0] = 0;
    // The whole stored text is copied first and cut afterwards, so out needs room for both parts
    // even when one is wanted. A failed copy is treated as an empty row.
    if (gfunc_expr_copy(cursor.function, out) != 0) out[0] = 0;
    if (cursor.parametric != 0) {
        // With the text A, separator, B, yt points at B (offset 2). The Xt row puts the zero at
        // offset 1, over the separator; the Yt row moves B to the front.
        const uint8_t* yt = gfunc_text_after_separator(out);
        if (cursor.first_part != 0) {
            // yt[-1] exists only behind the first byte: an empty text has no separator.
            out[yt - out - (yt != out && yt[-1] == GFUNC_PARAM_SEPARATOR ? 1 : 0)] = 0;
        } else {
            // Source and target overlap in the same buffer, which is why this is memmove; the
            // extra byte carries the terminating zero along.
            std::memmove(out, yt, std::strlen(reinterpret_cast<const char*>(yt)) + 1);
        }
    }
    return out[0] != 0 ? 1 : 0;
}

int gfunc_variable_char(int n) {
    const uint16_t type = gfunc_effective_type(n);
    if (type == GFUNC_TYPE_PARAM) return 'T';
    if (type == GFUNC_TYPE_R) return 0xCE;
    // The X types give x in terms of y, so their variable is 'Y'. Parametric and polar have been
    // answered above, and what remains uses X.
    if ((type & GFUNC_CLASS_X) != 0) return 'Y';
    return 0x90;
}

int gfunc_variable_kind(int character) {
    switch (character) {
        case 'T':
            return 8;
        case 'Y':
            return 2;
        case 0xCE:
            return 4;
        default:
            return 1;
    }
}

// Counts screen cells, not bytes, and must agree with the width gfunc_row_label returns. A
// parametric function 12 takes 2 + 2 + 1 = 5 columns, a Y= function 3 takes 1 + 1 + 1 = 3.
int gfunc_row_label_columns(int n) {
    const uint16_t type = gfunc_effective_type(n);
    // The letters (two for Xt and Yt), the number's digits and the sign.
    return (type == GFUNC_TYPE_PARAM ? 2 : 1) + (n >= 10 ? 2 : 1) + 1;
}

int gfunc_row_label(const GraphProfile& profile, int n, int first_part, int editing, uint8_t* out,
                    int* mark) {
    const uint16_t type = gfunc_effective_type(n);
    // k counts bytes while columns counts cells, because a character led by 0xE5 takes two bytes
    // and one cell. The longest label, a selected parametric function from 10 up, is 3 + 2 + 2
    // bytes and the zero, so out needs 8 bytes.
    int k = 0;
    if (type == GFUNC_TYPE_PARAM) {
        out[k++] = 0xE5;
        out[k++] = first_part != 0 ? 0xB3 : 0xB4;
        out[k++] = 't';
    } else if (type == GFUNC_TYPE_R) {
        out[k++] = 0xE5;
        out[k++] = 0xB2;
    } else if ((type & 0x400) == 0 && (type & GFUNC_CLASS_Y) != 0) {
        out[k++] = 0xE5;
        out[k++] = 0xB4;
    } else if ((type & 0x400) == 0 && (type & GFUNC_CLASS_X) != 0) {
        out[k++] = 0xE5;
        out[k++] = 0xB3;
    } else {
        out[k++] = '?';
    }
    int columns = type == GFUNC_TYPE_PARAM ? 2 : 1;
    if (n >= 10) {
        out[k++] = static_cast<uint8_t>('0' + n / 10);
        ++columns;
    }
    out[k++] = static_cast<uint8_t>('0' + n % 10);
    ++columns;
    const uint8_t sign = plain_sign(type);
    const int has_text = gfunc_has_text(n);
    uint8_t header[4] = {};
    gfunc_header_read(n, header);
    const uint8_t flags = header[2];
    // The order of these tests decides the sign: editing shows the plain sign even for an empty or
    // selected function, and an empty function shows ':' whatever its select bits hold.
    if (editing != 0) {
        out[k++] = sign;
    } else if (has_text == 0) {
        out[k++] = ':';
    } else if (profile.select_bit != 0 && (flags & profile.select_bit) != 0) {
        out[k++] = 0xE5;
        out[k++] = reversed_sign(sign);
    } else {
        out[k++] = sign;
    }
    ++columns;
    out[k] = 0;
    if (mark != nullptr) {
        *mark = 0;
        // The marks appear only outside dual screen and for a function with text. Bits 0x40 and
        // 0x80 together give 1, 0x40 alone gives 2, and 0x80 alone leaves the mark at 0.
        if (profile.list_marks_halves && system_state.graph_dual_screen == 0 && has_text != 0) {
            if ((flags & 0xC0) == 0xC0)
                *mark = 1;
            else if ((flags & 0x40) != 0)
                *mark = 2;
        }
    }
    return columns;
}

int32_t gfunc_list_title_msg(const GraphProfile& profile, int32_t* colon_column) {
    *colon_column = 13;
    switch (profile.list_title) {
        case GraphListTitle::Graph:
            switch (system_state.graph_dual_screen) {
                case 0:
                    return 459;
                case 1:
                    *colon_column = 15;
                    return 303;
                case 2:
                    return 458;
                default:
                    return 302;
            }
        case GraphListTitle::Dyna:
            return 172;
        case GraphListTitle::Table:
            return system_state.table_dual_screen != 0 ? 703 : 458;
        case GraphListTitle::Recursion:
            return 305;
        case GraphListTitle::Statistics:
            return 302;
        case GraphListTitle::None:
            break;
    }
    return -1;
}

int32_t gfunc_default_type_text(uint8_t* out) {
    const int v = system_state.func_type;
    // Out-of-range setup values fall back to row 0 (Y=), the same rule as gfunc_type_of_setting,
    // so the title and the rows agree. out needs 3 bytes.
    const int row = v >= 0 && v < 12 ? v : 0;
    std::strcpy(reinterpret_cast<char*>(out), kTypeTexts[row]);
    return row == 2 ? kMsgParam : 0;
}

int gfunc_store_text(const GraphProfile& profile, const uint8_t* text, int n, int yt_part, int keep,
                     int join) {
    // Read before anything is written: an empty function answers the default type here, and that
    // is the type stored with its first text further down.
    uint16_t type = gfunc_effective_type(n);
    uint8_t joined[GFUNC_TEXT_MAX + 4] = {};
    const uint8_t* stored = text;
    const auto length = [](const uint8_t* t) {
        return static_cast<int>(std::strlen(reinterpret_cast<const char*>(t)));
    };
    if (is_parametric(type) && profile.joins_parametric_parts) {
        uint8_t old[GFUNC_TEXT_MAX] = {};
        if (gfunc_expr_copy(n, old) != 0) old[0] = 0;
        const uint8_t* yt = gfunc_text_after_separator(old);
        const bool has_separator = yt != old && yt[-1] == GFUNC_PARAM_SEPARATOR;
        // xt_length leaves the separator out: for A, separator, B, yt - old is 2 and the length 1.
        // Without a separator the whole old text is the Xt part.
        const int xt_length = has_separator ? static_cast<int>(yt - old) - 1 : length(old);
        if (yt_part == 0) {
            // The Xt part: the new text, and with join the separator and the old Yt part.
            const int yt_length = join != 0 ? (has_separator ? length(yt) : 0) : -1;
            // yt_length is -1 when no separator is to follow, and 0 when the separator follows
            // with nothing behind it. A 200-byte Xt part with a 53-byte Yt part needs 200 + 54 =
            // 254 and just fits; one byte more is refused before anything is stored.
            if (length(text) + (yt_length >= 0 ? yt_length + 1 : 0) > GFUNC_STORE_MAX) return 4;
            std::memcpy(joined, text, length(text));
            if (yt_length >= 0) {
                joined[length(text)] = GFUNC_PARAM_SEPARATOR;
                std::memcpy(joined + length(text) + 1, yt, yt_length);
            }
        } else if (join != 0) {
            // The Yt part behind the old Xt part (a text without separator is all Xt).
            if (xt_length + 1 + length(text) > GFUNC_STORE_MAX) return 4;
            // joined was zero-filled and is larger than the limit, so the copies need no
            // terminating zero of their own.
            std::memcpy(joined, old, xt_length);
            joined[xt_length] = GFUNC_PARAM_SEPARATOR;
            std::memcpy(joined + xt_length + 1, text, length(text));
        } else if (!has_separator) {
            std::memcpy(joined, text, length(text));
        } else {
            std::memcpy(joined, old, xt_length);
        }
        stored = joined;
    } else if (length(text) > GFUNC_STORE_MAX) {
        return 4;
    }
    // An empty result stores nothing and leaves the function's text, type and flags as they were;
    // emptying a row is the job of gfunc_delete_cursor.
    if (stored[0] == 0) return 0;
    const int written = keep != 0 ? gfunc_expr_write_keep(stored, n) : gfunc_expr_write(stored, n);
    if (written != 0) return 4;
    // Strict inequalities get the broken line style. This tests the row's own type, before
    // stores_as_y may replace it with Y=.
    if (type == GFUNC_TYPE_Y_LT || type == GFUNC_TYPE_Y_GT || type == GFUNC_TYPE_X_LT ||
        type == GFUNC_TYPE_X_GT) {
        if (gfunc_style_write(n, kStyleBroken, keep != 0 ? 0 : 1) != 0) return 4;
    }
    const uint8_t bits = profile.stored_select_bits;
    const uint8_t style = profile.stored_style;
    if (profile.stores_as_y) type = GFUNC_TYPE_Y;
    const int typed = keep != 0 ? gfunc_type_write_keep(n, type) : gfunc_type_write(n, type);
    if (typed != 0) return 4;
    // All eight flag bits are cleared before the profile's select bits are set, so selections from
    // an earlier text do not survive.
    if (keep != 0) {
        if (gfunc_flag_set_keep(n, 0, 0xFF) != 0 || gfunc_flag_set_keep(n, 1, bits) != 0) return 4;
    } else if (gfunc_flag_set(n, 0, 0xFF) != 0 || gfunc_flag_set(n, 1, bits) != 0) {
        return 4;
    }
    // Written last so that a profile's own style replaces the broken style set above; 0 means the
    // profile sets none.
    if (style != 0 && gfunc_style_write(n, style, keep != 0 ? 0 : 1) != 0) return 4;
    return 0;
}

int gfunc_delete_cursor(const GraphProfile& profile, const GfuncListCursor& cursor) {
    const int n = cursor.function;
    if (cursor.parametric != 0) {
        GfuncListCursor other = cursor;
        other.first_part = cursor.first_part != 0 ? 0 : 1;
        uint8_t part[GFUNC_TEXT_MAX] = {};
        // When the other part has text, the function stays and is rewritten with that part alone.
        // The profile's delete below is reached only if nothing would be left.
        if (gfunc_cursor_text(other, part) != 0) {
            // The other part stays: the Xt part alone, or the separator and the Yt part.
            uint8_t kept[GFUNC_TEXT_MAX + 2] = {};
            const size_t length = std::strlen(reinterpret_cast<const char*>(part));
            if (cursor.first_part != 0) {
                // The leading separator keeps the remaining text a Yt part, since a text without a
                // separator is read as Xt.
                kept[0] = GFUNC_PARAM_SEPARATOR;
                std::memcpy(kept + 1, part, length);
            } else {
                std::memcpy(kept, part, length);
            }
            (void)gfunc_expr_write_keep(kept, n);
            return 0;
        }
    }
    if (profile.delete_keeps_work) {
        gfunc_delete_keep(n);
    } else {
        gfunc_delete(n);
    }
    // The emptied function now shows the default type, so the answer is 1 when that changes its
    // number of rows, in either direction: a deleted Y= row under a Param default also gives 1.
    // The cursor is not updated here; the caller has to refresh its parametric flag.
    return is_parametric(gfunc_default_type()) != (cursor.parametric != 0) ? 1 : 0;
}

int gfunc_delete_confirm(int n) {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, 4, nullptr);
    popup_print_msg(kMsgDeleteFormula, 4, 1, 1);
    popup_print_msg(kMsgYes, 4, 1, 3);
    popup_print_msg(kMsgNo, 4, 1, 4);
    const int yes = popup_wait_yes_no();
    // The popup is closed only if it did open, but the text state is restored in both cases and
    // before the answer is judged, so refusing leaves the same state as confirming.
    if (opened != 0) popup_close();
    text_state_restore(&print);
    if (yes != 1) return -2;
    graph_work_reset();
    graph_table_delete();
    gfunc_delete(n);
    return 0;
}

int gfunc_change_type(const GraphProfile& profile, int n, uint16_t type) {
    if (gfunc_has_text(n) == 0) return 0;
    const uint16_t old = gfunc_type_read(n);
    const uint16_t classes = GFUNC_CLASS_Y | GFUNC_CLASS_X;
    // A stored type with neither class bit is refused, and so is a move between the classes: Y= to
    // Y> passes, Y= to X> does not.
    if ((old & classes) == 0 || (old & classes) != (type & classes)) return 0;
    if (gfunc_type_write(n, type) != 0) return 0;
    // Only a change to Y= leaves the flags alone; X= clears them just as the inequalities do.
    if (type != GFUNC_TYPE_Y) {
        const uint8_t cleared = 0x10 | 0x08 | profile.type_change_clears;
        (void)gfunc_flag_set(n, 0, cleared);
    }
    return 1;
}

int gfunc_exam_refuses_inequalities() {
    constexpr uint32_t kExamActive = 1;
    constexpr uint32_t kExamVariantNoInequalities = 3;
    return exam_state.load() == kExamActive && exam_variant.load() == kExamVariantNoInequalities
               ? 1
               : 0;
}

// Each empty function takes on the new type at once through gfunc_effective_type, so cursors and
// pages held by a caller may need gfunc_cursor_from_type afterwards.
void gfunc_set_default_type(int t) {
    system_state.func_type = static_cast<uint8_t>(t);
    graph_table_delete();
    graph_work_reset();
    graph_work_reset();
}
