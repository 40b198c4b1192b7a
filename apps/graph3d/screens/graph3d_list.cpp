// The 3D graph's entry and graph list.
#include "apps/graph3d/screens/graph3d_list.h"

#include <algorithm>
#include <cstring>

#include "apps/graph3d/model/graph3d_gmem.h"
#include "apps/graph3d/model/graph3d_messages.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/model/graph3d_text_forms.h"
#include "apps/graph3d/screens/graph3d_chooser.h"
#include "apps/graph3d/screens/graph3d_editor.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "apps/graph3d/screens/graph3d_setup_screen.h"
#include "apps/graph3d/screens/graph3d_template_summary.h"
#include "apps/graph3d/screens/graph3d_view.h"
#include "apps/graph3d/screens/graph3d_vwin_screen.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/flist/gfunc_list_draw.h"
#include "eval/mathed_text.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"

namespace {

// Runs the graph list as one endless loop: each pass loads the records from the stored state,
// draws the entries that fit, waits for a key and hands it to a dialog, an editor or the graph
// screen. The cursor and the top are graph numbers from 1 that belong to the loop; the layout
// function moves them and fits them again after edits, type changes and SETUP. Scrolling and
// drawing share one row-counting function, so they agree on where an entry ends. Editing, deleting
// and selecting discard the rendered grids. The menu tables and the saved key mask are file-wide
// state, set before the loop starts.
constexpr KeyMask kStartMask = 0x44;
constexpr KeyMask kScreenMask = 0xD7;
constexpr int16_t kOptnWord = 2;
constexpr int kListRows = 6;
constexpr int32_t kExprX = 72;
constexpr int32_t kLabelX = 36;
constexpr int32_t kNameRight = 287;
constexpr int32_t kIconColumn = 16;
constexpr int32_t kRecolourRight = 377;
constexpr int32_t kSignX = 19;
constexpr uint32_t kStatusAll = 127;
constexpr uint32_t kStatusBarMode = 0x8000;

// Label codes of the system label set.
constexpr int16_t kLabelSelect = 15, kLabelDelete = 9, kLabelType = 57, kLabelDraw = 19,
                  kLabelVwin = 560, kLabelGt = 563, kLabelStore = 69, kLabelRecall = 70;

// Each value is both the id a menu is registered under and its index in menus. The largest is 4,
// so the array has five slots, and slot 1 is never registered.
enum MenuId : int32_t { MENU_MAIN = 0, MENU_SHIFT = 2, MENU_SHIFT_PICTURE = 3, MENU_GMEM = 4 };

FkeyMenu menus[5] = {};
// The key mask graph3d_screen_init found, put back by graph3d_leave. When the loop starts the
// screen this is kStartMask, which the loop sets first.
KeyMask mask_before_screen = 0;

void register_menus() {
    // The tables are static and keep their contents between runs, so they are emptied before being
    // filled.
    for (FkeyMenu& m : menus) m = FkeyMenu{};
    FkeyMenu& main = menus[MENU_MAIN];
    main.items[0] = {kLabelSelect, FKEY_KIND_CONTROL, G3D_CMD_SELECT};
    main.items[1] = {kLabelDelete, FKEY_KIND_CONTROL, G3D_CMD_DELETE};
    main.items[2] = {kLabelType, FKEY_KIND_CONTROL, G3D_CMD_TYPE};
    main.items[3] = {g3d_user(G3D_LABEL_GMEM), FKEY_KIND_OPEN_MENU, MENU_GMEM};
    main.items[5] = {kLabelDraw, FKEY_KIND_CONTROL, G3D_CMD_DRAW};
    menus[MENU_SHIFT].items[2] = {kLabelVwin, FKEY_KIND_CONTROL, G3D_CMD_VWIN};
    // Shown instead of MENU_SHIFT when rendered grids exist; it alone offers the key that goes
    // back to the graph screen.
    menus[MENU_SHIFT_PICTURE].items[2] = {kLabelVwin, FKEY_KIND_CONTROL, G3D_CMD_VWIN};
    menus[MENU_SHIFT_PICTURE].items[5] = {kLabelGt, FKEY_KIND_CONTROL, KEY_CTRL_GRAPH_TABLE};
    menus[MENU_GMEM].items[0] = {kLabelStore, FKEY_KIND_CONTROL, G3D_CMD_GMEM_STORE};
    menus[MENU_GMEM].items[1] = {kLabelRecall, FKEY_KIND_CONTROL, G3D_CMD_GMEM_RECALL};
    for (int id : {MENU_MAIN, MENU_SHIFT, MENU_SHIFT_PICTURE, MENU_GMEM})
        fkey_register_menu(id, &menus[id]);
}

void show_menu(int32_t id) {
    // Going back to the base first keeps repeated calls from stacking menus. The main menu is that
    // base, so it is not pushed.
    fkey_reset_to_base();
    if (id != MENU_MAIN) fkey_push_menu(id);
}

// A white screen and the status bar drawn again in full.
void white_screen() {
    disp_fill_content(COLOR_WHITE);
    status_flags_op(kStatusAll, nullptr, nullptr, 4);
    status_display_mode = static_cast<uint16_t>(kStatusBarMode);
    status_dirty = 1;
}

// A natural-display text laid out at (x, top) in the palette colour (draw 0 measures); an empty
// text measures 24 high.
LayoutBox natural(const uint8_t* text, int colour, int32_t x, int32_t top, int draw) {
    return mathed_layout_coloured(text, colour, x, top, draw, 1, GFUNC_EMPTY_ROW_HEIGHT);
}

// The parts of a graph's text in the current input form: part k of a type-3 text, the entered
// function of a rotation graph, the whole text of type 2.
void part_text(const Graph3dRecord& r, int part, uint8_t* out) {
    // out must hold 256 bytes, as the buffers of both callers do. part matters for a parametric
    // graph only; the other types ignore it.
    std::memset(out, 0, 256);
    uint8_t text[G3D_EXPR_MAX + 1] = {};
    if (r.type == G3D_TYPE_PARAM) {
        graph3d_expr_read_part(text, r.number, part);
    } else if (r.type == G3D_TYPE_ROT_X || r.type == G3D_TYPE_ROT_Y) {
        graph3d_expr_read_entered(text, r.number);
    } else {
        graph3d_expr_read(text, r.number);
    }
    // At most 255 bytes are copied, which leaves the last cleared byte of out as the terminator.
    const size_t length = strnlen(reinterpret_cast<const char*>(text), 255);
    std::memcpy(out, text, length);  // out was cleared above: the text stays ended
    // Only natural display gets the normalised form; in linear input the stored text stays as it
    // was read.
    if (system_state.linear_input == 0) graph3d_expr_normalise(out, 1);
}

// Measures without drawing. The line count adds up these heights, and natural_part answers the
// same measure when it paints, so counted and painted sizes stay in step.
int32_t part_height(const Graph3dRecord& r, int part) {
    uint8_t text[256];
    part_text(r, part, text);
    return natural(text, 0, kExprX, 0, 0).height;
}

int template_rows(int kind) {
    // A kind without a table row still counts as one line, so the entry keeps a row for its number
    // and the rows below it move on.
    const Graph3dKindRow* row = graph3d_template_kind(kind);
    return row != nullptr ? row->list_lines : 1;
}

// l[0] is unused, as graphs count from 1. last_fitting is the last graph that still ends within
// the six rows; it is the last graph of all when the rows are never filled. Rows of 3, 2 and 4
// from top 1 give sum 9 and last_fitting 2.
struct Counts {
    int l[4];  // by graph number; graphs above the top count 0
    int sum;
    int last_fitting;
};

Counts counts_of(const Graph3dRecord* records, int top) {
    Counts c{};
    c.last_fitting = G3D_GRAPHS;
    int run = 0;
    bool found = false;
    for (int n = 1; n <= G3D_GRAPHS; ++n) {
        c.l[n] = n < top ? 0 : graph3d_list_line_count(records[n - 1]);
        c.sum += c.l[n];
        // After the limit is found, only run stops; sum still takes in the graphs that follow, and
        // the layout needs that to tell whether the list scrolls.
        if (n < top || found) continue;
        run += c.l[n];
        if (run == kListRows) {
            c.last_fitting = n;
            found = true;
        } else if (run > kListRows) {
            // This graph overflows, so the one before it is the last that fits. The lower bound of
            // 1 covers a first graph that is taller than the list by itself.
            c.last_fitting = std::max(1, n - 1);
            found = true;
        }
    }
    return c;
}

// Shows the cursor by exchanging the text colour and white, with magenta turned white too. It
// works on pixels already drawn, so it must come after everything else in the entry.
void recolour(int32_t y1, int32_t y2, int text_code) {
    const uint8_t from[3] = {COLOR_WHITE, static_cast<uint8_t>(text_code), COLOR_MAGENTA};
    const uint8_t to[3] = {static_cast<uint8_t>(text_code), COLOR_WHITE, COLOR_WHITE};
    disp_recolor_area(y2, y1, 0, kRecolourRight, from, to, 3);
}

// The selection sign: a colon cut out of a filled 16 x 20 block.
void draw_selection_sign(int32_t row, int colour) {
    static const uint8_t kSign[40] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0x3F,
                                      0xFC, 0x3F, 0xFC, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0x3F, 0xFC, 0x3F,
                                      0xFC, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    BitmapRecord r{};
    r.x = kSignX;
    // The bitmap's y counts from the top of the display, so the status rows are added here; the
    // text calls of an entry pass positions without them.
    r.y = TEXT_CELL_HEIGHT * row + 1 + DISP_STATUS_ROWS;
    // 16 one-bit pixels take 2 bytes a row, so 20 rows use the 40 bytes of kSign exactly. Change
    // the size and the table together.
    r.width = 16;
    r.height = 20;
    r.pixel_type = BITMAP_MONO;
    r.data = kSign;
    r.colour_pair = static_cast<uint16_t>((colour & 0x0F) | (COLOR_WHITE << 8));
    r.transparent = COLOR_NONE;
    r.effect = BITMAP_EFFECT_NONE;
    r.combine = COMBINE_SET;
    disp_bitmap_draw(&r, BITMAP_TO_VRAM);
}

void print_at(int32_t column, int32_t row, const uint8_t* text, int32_t pad, int code) {
    // Drops rows outside the list. After entries of 3 rows and 1 row, a linear parametric graph
    // starts at row 5: X= and Y= land on rows 5 and 6, and Z= for row 7 is left out.
    if (row < 1 || row > kListRows) return;
    text_locate(column, row);
    text_print_padded(text, pad, code);
}

// One part in the linear form: the label and the display text.
void linear_part(const char* label, const uint8_t* text, int32_t row, int32_t pad, int code) {
    // The label goes in first and the converted tokens are appended to it, so that both are
    // printed by one call with one padding and colour.
    uint8_t shown[64] = {};
    std::strcpy(reinterpret_cast<char*>(shown), label);
    uint8_t display[48] = {};
    tok_string_to_text(display, text, 19);
    (void)str_append_n(40, display, shown);
    print_at(2, row, shown, pad, code);
}

// One part in natural display from pixel row top: the label standing on the expression's
// baseline. Answers the part's height.
int32_t natural_part(const char* label, const uint8_t* text, int32_t top, int code) {
    // Measured first, because the centring below needs the height before anything is painted.
    const LayoutBox box = natural(text, code, kExprX, top, 0);
    // Centres the text in its whole number of cells. With cells 24 high, a height of 30 leaves 30
    // % 24 = 6, so 18 pixels are spare and the text starts 9 lower; a height of 48 leaves nothing
    // and does not move. The outer remainder turns a spare of 24 into 0.
    const int32_t y =
        top + (TEXT_CELL_HEIGHT - box.height % TEXT_CELL_HEIGHT) % TEXT_CELL_HEIGHT / 2;
    (void)natural(text, code, kExprX, y, 1);
    // Worked out from the shifted y, not from top, or the label would miss the baseline by the
    // centring.
    const int32_t label_y = gfunc_expr_layout_top(text, 0, y);
    (void)text_draw_at(kLabelX, reinterpret_cast<const uint8_t*>(label), code, label_y, 0);
    // The bare height without the centring, the same measure that graph3d_list_line_count sums.
    return box.height;
}

// Paints one entry of count rows from text row on. The order matters: the expression comes first,
// then the blanks that clear the icon's columns of any text that ran into them, then the icon, and
// last the cursor colours over the finished entry.
void draw_entry(const Graph3dRecord& r, int32_t row, int count, bool on_cursor) {
    int frame = 0, text_code = 0;
    graph3d_list_colour_code(r.number, &frame, &text_code);
    const bool linear = system_state.linear_input != 0;
    const int32_t top = TEXT_CELL_HEIGHT * row;
    uint8_t text[256];
    auto name = [&](Graph3dMessageId n) {
        MessageText record{};
        graph3d_msg_text(&record, n);
        // The message may need its own code page; page 0 is selected again afterwards so that the
        // texts drawn next are not affected.
        msg_select_codepage(record.code_page);
        (void)text_draw_msg_record_field(kLabelX, top, kNameRight, &record, 0, text_code, 0);
        msg_select_codepage(0);
    };
    if (r.type == G3D_TYPE_TEMPLATE_0 || r.type == G3D_TYPE_TEMPLATE) {
        // A kind whose name message is 0 gets no name, but its summary is drawn all the same, one
        // row down.
        if (const int32_t message = graph3d_template_kind_name(r.tmpl.kind); message != 0)
            name(message);
        graph3d_template_summary_draw(r.tmpl, TEXT_CELL_HEIGHT * (row + 1) + 2, text_code);
    } else if (r.expression != nullptr && r.type == G3D_TYPE_Z) {
        part_text(r, 1, text);
        if (linear) {
            linear_part("Z=", text, row, kIconColumn, text_code);
        } else {
            natural_part("Z=", text, top, text_code);
        }
    } else if (r.expression != nullptr && r.type == G3D_TYPE_PARAM) {
        // In linear form each part has a text row of its own. In natural display the parts follow
        // each other by their measured pixel heights, so one may start in the middle of a row.
        static constexpr const char* kLabels[3] = {"X=", "Y=", "Z="};
        int32_t y = top;
        for (int part = 1; part <= 3; ++part) {
            part_text(r, part, text);
            if (linear) {
                linear_part(kLabels[part - 1], text, row + part - 1, part == 1 ? kIconColumn : 19,
                            text_code);
            } else {
                y += natural_part(kLabels[part - 1], text, y, text_code);
            }
        }
    } else if (r.type == G3D_TYPE_ROT_X || r.type == G3D_TYPE_ROT_Y) {
        // The axis name takes the first row even when no function is entered; a Z or parametric
        // graph without one shows only its number, sign and icon.
        name(r.type == G3D_TYPE_ROT_X ? G3D_MSG_X_AXIS_ROTATE : G3D_MSG_Y_AXIS_ROTATE);
        if (r.expression != nullptr) {
            part_text(r, 1, text);
            if (linear) {
                linear_part("Y=", text, row + 1, 19, text_code);
            } else {
                natural_part("Y=", text, top + TEXT_CELL_HEIGHT, text_code);
            }
        }
    }
    // The number and the selection.
    uint8_t number[2] = {static_cast<uint8_t>('0' + r.number), 0};
    text_locate(0, row);
    text_print(number, text_code);
    // The block takes the place of the colon, so a selected graph gets no printed one.
    if (r.selected == 1) {
        draw_selection_sign(row, text_code);
    } else {
        static constexpr uint8_t kColon[] = ":";
        text_print(kColon, text_code);
    }
    // The colour icon in columns 16..19.
    static constexpr uint8_t kBlank[] = " ";
    // Relies on the four expression types having consecutive values from G3D_TYPE_Z to
    // G3D_TYPE_ROT_Y.
    const bool expression_type = r.type >= G3D_TYPE_Z && r.type <= G3D_TYPE_ROT_Y;
    // An expression can be wide on each of its rows, so all of them are cleared from the icon
    // column to the end, as far as they lie in the list. A template entry clears one cell in its
    // first row.
    for (int k = 0; k < (expression_type ? count : 1); ++k) {
        if (row + k > kListRows) break;
        if (expression_type) {
            text_locate(kIconColumn, row + k);
            text_print_padded(kBlank, TEXT_COLUMNS, COLOR_BLACK);
        } else {
            text_locate(TEXT_COLUMNS - 1, row);
            text_print(kBlank, COLOR_BLACK);
        }
    }
    // The icon drawing blanks from the text cursor on, so the cursor must be set here again after
    // the loop above moved it.
    text_locate(kIconColumn, row);
    // A white icon would vanish on the white screen, so a white frame colour is shown by the icon
    // of key 1 in black. The icon is drawn 18 pixels left of the x passed, hence the column after
    // kIconColumn.
    if (frame == COLOR_WHITE) {
        graph3d_type_icon_draw(1, TEXT_CELL_WIDTH * (kIconColumn + 1), top, COLOR_BLACK);
    } else {
        graph3d_type_icon_draw(2, TEXT_CELL_WIDTH * (kIconColumn + 1), top, frame);
    }
    if (on_cursor) {
        // The last pixel row, cut at the end of the list. With cells 24 high, an entry of 3 rows
        // at row 5 would reach 24 * 8 - 1 = 191 and is cut to 24 * 7 - 1 = 167.
        const int32_t last =
            std::min(TEXT_CELL_HEIGHT * (row + count), TEXT_CELL_HEIGHT * (kListRows + 1)) - 1;
        recolour(top, last, text_code);
    }
}

void select_toggle(const Graph3dRecord& r) {
    const uint32_t size = graph3d_expr_size(r.number);
    // A graph with no stored data, or with at most one byte of it, cannot be selected; the key
    // then does nothing and the grids are kept.
    if (graph3d_expr_data(r.number) == nullptr || size <= 1) return;
    err_raise(graph3d_select_set(r.selected == 1 ? 0 : 1, r.number));
    graph3d_render_discard();
}

// Clears the stored state only. The record passed in still shows the old graph until the loop
// loads it again at the start of its next pass.
void delete_graph(const Graph3dRecord& r) {
    const int n = r.number;
    graph3d_expr_delete(n);
    (void)graph3d_template_reset(n);
    (void)graph3d_type_set(0, n);
    (void)graph3d_colour_reset(n, G3D_ITEM_AREACOL);
    (void)graph3d_colour_reset(n, G3D_ITEM_LINECOL);
    if (graph3d_select_get(n) == 1) (void)graph3d_select_set(0, n);
    graph3d_render_discard();
}

// The editor of a graph's own type or template kind (left and right on the list).
void edit_graph(Graph3dRecord* records, int n) {
    // Graph numbers start at 1 and the records at 0.
    Graph3dRecord& r = records[n - 1];
    if (r.type >= G3D_TYPE_Z && r.type <= G3D_TYPE_ROT_Y) {
        (void)graph3d_edit_entry(r, r.type, 0);
        return;
    }
    const int kind = r.tmpl.kind;
    const Graph3dKindRow* row = graph3d_template_kind(kind);
    if ((r.type == G3D_TYPE_TEMPLATE_0 || r.type == G3D_TYPE_TEMPLATE) && row != nullptr &&
        row->editor != G3D_EDITOR_NONE) {
        (void)graph3d_template_editor(r, graph3d_template_category(kind));
        return;
    }
    // Reached by a template whose kind is unknown or has no editor: the type chooser opens
    // instead.
    graph3d_type_choose(records, n);
}

}  // namespace

int graph3d_list_line_count(const Graph3dRecord& r) {
    const bool linear = system_state.linear_input != 0;
    switch (r.type) {
        case G3D_TYPE_Z:
            // The division drops the remainder and the 1 puts a row back. With cells 24 high, a
            // height of 30 gives 2 rows and 50 gives 3; an exact multiple gets a spare row, so 48
            // gives 3 as well.
            return linear ? 1 : part_height(r, 1) / TEXT_CELL_HEIGHT + 1;
        case G3D_TYPE_PARAM:
            // The pixel heights are added before the division, as the parts are painted without
            // gaps: three parts of 30 make 90 / 24 + 1 = 4 rows, not 6.
            return linear ? 3
                          : (part_height(r, 1) + part_height(r, 2) + part_height(r, 3)) /
                                    TEXT_CELL_HEIGHT +
                                1;
        case G3D_TYPE_ROT_X:
        case G3D_TYPE_ROT_Y:
            // The 25 pixels stand for the name above the function: a height of 30 gives 55 / 24 +
            // 1 = 3 rows.
            return linear ? 2 : (part_height(r, 1) + 25) / TEXT_CELL_HEIGHT + 1;
        case G3D_TYPE_TEMPLATE_0:
        case G3D_TYPE_TEMPLATE:
            return template_rows(r.tmpl.kind);
        default:
            return 1;
    }
}

void graph3d_list_layout(int* cursor, const Graph3dRecord* records, int* top, int32_t key) {
    // c counts from the current top for moves inside the window; all counts from graph 1, since
    // wrapping and fitting again may pick another top.
    const Counts c = counts_of(records, *top);
    const Counts all = counts_of(records, 1);
    const int l1 = all.l[1], l2 = all.l[2], l3 = all.l[3];
    // The smallest top that shows graph 3 whole, used when the cursor wraps upwards, or 3 when
    // that graph fills the list alone. Rows of 1, 2 and 3 give 1; 2, 2 and 3 give 2, as all three
    // need 7; 2, 3 and 4 give 3, as the last two need 7.
    const int wrap_top = l3 >= kListRows || l2 + l3 > kListRows             ? 3
                         : l2 + l3 == kListRows || l1 + l2 + l3 > kListRows ? 2
                                                                            : 1;
    auto top_follows = [&]() {
        // The test for the last graph comes first and keeps the index top + 1 inside l.
        if (*top < G3D_GRAPHS && c.l[*top] + c.l[*top + 1] > kListRows) *top = *cursor;
    };
    if (key == KEY_CTRL_DOWN) {
        if (*cursor == G3D_GRAPHS) {
            *cursor = 1;
            *top = 1;
        } else if (*cursor == c.last_fitting && c.sum > kListRows) {
            // Scrolling by one entry may not be enough. Rows of 1, 4 and 3 with the cursor on 2
            // move cursor and top to 3 and 2; 4 + 3 = 7 is still too much, so top follows to 3.
            ++*cursor;
            ++*top;
            top_follows();
        } else {
            // Also takes a graph 2 taller than the list: with top 2 its last_fitting is 1, which
            // the cursor never equals, and top_follows then moves top to 3.
            ++*cursor;
            top_follows();
        }
    } else if (key == KEY_CTRL_UP) {
        // Inside the window only the cursor moves; on its first entry both go back by one, so the
        // new entry is again the first shown.
        if (*cursor != *top) {
            --*cursor;
        } else if (*cursor > 1) {
            --*cursor;
            --*top;
        } else {
            *cursor = G3D_GRAPHS;
            *top = c.sum <= kListRows ? 1 : wrap_top;
        }
    } else if (key == 0) {
        // Fitting again leaves the cursor where it is and never lowers top. It raises top only as
        // far as the cursor's entry needs: top 1, cursor 3 and rows 1, 4 and 3 give top 3.
        if (*top == 1 && *cursor == 2) {
            *top = l1 + l2 > kListRows ? 2 : 1;
        } else if (*top == 1 && *cursor == 3) {
            *top = l2 + l3 > kListRows                                ? 3
                   : l2 + l3 == kListRows || l1 + l2 + l3 > kListRows ? 2
                                                                      : 1;
        } else if (*top == 2 && *cursor == 3) {
            *top = l2 + l3 > kListRows ? 3 : 2;
        }
    }
}

void graph3d_list_draw(const Graph3dRecord* records, int top, int cursor) {
    const Counts c = counts_of(records, top);
    int last = G3D_GRAPHS;
    int run = 0;
    for (int n = top; n <= G3D_GRAPHS; ++n) {
        run += c.l[n];
        // Unlike last_fitting, this takes in the entry that overflows, so it is drawn in part:
        // rows of 3, 2 and 4 start the third entry at row 6.
        if (run >= kListRows) {
            last = n;
            break;
        }
    }
    disp_fill_content(COLOR_WHITE);
    graph3d_list_title();
    int32_t row = 1;
    for (int n = top; n <= last; ++n) {
        draw_entry(records[n - 1], row, c.l[n], n == cursor);
        row += c.l[n];
    }
}

int graph3d_delete_confirm() {
    // Without a free popup level the answer is the same as for EXIT, so nothing is deleted, and
    // there is no popup to close.
    if (popup_push(POPUP_X1, 9, POPUP_X2, 129) == 0) return -2;
    popup_frame_draw(POPUP_X1, 9, POPUP_X2, 129);
    static constexpr int32_t kLines[4] = {8, 9, 3, 4};
    for (int i = 0; i < 4; ++i) (void)popup_print_msg(kLines[i], 4, 1, i + 1);
    static constexpr KeyCode kAnswers[] = {KEY_CTRL_F1, KEY_CTRL_F6, KEY_CTRL_EXIT, KEY_CTRL_QUIT};
    const KeyCode k = key_wait_one_of(kAnswers);
    const int answer = k == KEY_CTRL_F1 ? 0 : k == KEY_CTRL_QUIT ? -1 : -2;
    (void)popup_close();
    return answer;
}

int graph3d_colour_dialog(int n) {
    // Turns a stored colour into a code for the popup: 254 for clear, else the first palette entry
    // with that value, else the display's own code. Clear is tested first so that it is never
    // taken for a palette colour.
    auto code_of = [](uint16_t rgb) -> uint16_t {
        if (rgb == G3D_COLOUR_CLEAR) return 254;
        for (int c = 0; c < 16; ++c) {
            if (disp_palette_color(c) == rgb) return static_cast<uint16_t>(c);
        }
        return disp_pixel_code(rgb);
    };
    StyleItem items[2] = {
        {STYLE_ITEM_LINE_COLOR + 2, code_of(graph3d_colour_get(G3D_ITEM_LINECOL, n)), 0},
        {STYLE_ITEM_AREA_COLOR + 2, code_of(graph3d_colour_get(G3D_ITEM_AREACOL, n)), 0}};
    // Any result but 1 leaves the colours alone and counts as no error.
    if (popup_style_settings(items, 2) != 1) return 0;
    const uint8_t line = static_cast<uint8_t>(items[0].value);
    const uint8_t area = static_cast<uint8_t>(items[1].value);
    constexpr uint8_t kClear = 254;
    // A graph with both line and area clear would show nothing, so the pair is refused before
    // either is stored.
    if (line == kClear && area == kClear) return CALC_ERR_INVALID_SETTING;
    auto colour_of = [](uint8_t code) -> uint16_t {
        // A clear colour keeps code 15, the palette's near-white key, as the picture reads it.
        return code == kClear ? G3D_COLOUR_CLEAR : disp_palette_color(code % 16);
    };
    // The line colour is stored first; if that fails, the area colour stays unchanged and the
    // error is returned.
    if (const int e = graph3d_colour_set(
            G3D_ITEM_LINECOL, n, graph3d_colour_defaults(G3D_ITEM_LINECOL), colour_of(line));
        e != 0)
        return e;
    return graph3d_colour_set(G3D_ITEM_AREACOL, n, graph3d_colour_defaults(G3D_ITEM_AREACOL),
                              colour_of(area));
}

void graph3d_type_choose(Graph3dRecord* records, int n) {
    Graph3dRecord& r = records[n - 1];
    int start = 0;
    for (;;) {
        // Choices 1 to 5 are template categories and 6 to 9 the expression types; any other leaves
        // the graph as it is. start keeps the last category, so the chooser opens there again
        // after EXIT from its editor.
        const int choice = graph3d_template_select(start);
        if (choice >= 1 && choice <= 5) {
            start = choice;
            const int32_t k = graph3d_template_editor(r, choice);
            if (k == KEY_CTRL_EXIT) continue;
            graph3d_render_discard();
            return;
        }
        if (choice < 6 || choice > 9) return;
        int type = choice - 4;  // 6..9: types 2..5
        // The editor can answer with a type command, which opens it again for the same graph with
        // the new type. The template command goes back to the chooser; any other key ends the
        // choice.
        for (;;) {
            const int32_t k = graph3d_edit_entry(r, type, 1);
            if (k == G3D_CMD_TYPE_Z || k == G3D_CMD_TYPE_PARAM) {
                type = k == G3D_CMD_TYPE_Z ? G3D_TYPE_Z : G3D_TYPE_PARAM;
                continue;
            }
            if (k == G3D_CMD_TYPE_ROT_X || k == G3D_CMD_TYPE_ROT_Y) {
                type = k == G3D_CMD_TYPE_ROT_X ? G3D_TYPE_ROT_X : G3D_TYPE_ROT_Y;
                continue;
            }
            if (k == G3D_CMD_TEMPLATE) break;
            graph3d_render_discard();
            return;
        }
    }
}

void graph3d_screen_init() {
    // Saved before it is replaced. A second call before graph3d_leave would save the screen's own
    // mask and lose the earlier one.
    mask_before_screen = key_mask;
    key_mask = kScreenMask;
    white_screen();
    graph3d_exact_flag_update();
}

void graph3d_leave() {
    graph3d_render_discard();
    key_mask = mask_before_screen;
}

void graph3d_list_loop(int start_flag, int option) {
    key_mask = kStartMask;
    // The menus must be registered before the base menu is pushed by its id.
    register_menus();
    fkey_push_base_menu(MENU_MAIN);
    (void)fkey_set_optn_menus(kOptnWord);
    int cursor = 1;
    int top = 1;
    bool shift_menu = false;
    // The heap was reset when the application started: the grids of an earlier run are gone.
    graph3d_view_reset();
    Graph3dRecord records[G3D_GRAPHS];
    for (Graph3dRecord& r : records) graph3d_record_clear(r);
    graph3d_screen_init();
    graph3d_state_init();
    if (start_flag == 0 && option == 0) {
        white_screen();
        // Drawing at once is done by queueing the DRAW command, so the first pass loads the
        // records before the graph screen gets them. With no graph selected the list simply
        // appears.
        if (graph3d_selected_count() > 0) {
            const int32_t position = KEY_INJECT_EVENT;
            (void)key_queue_put(&position, &position, static_cast<int16_t>(G3D_CMD_DRAW), 0);
        }
    }
    for (;;) {
        // Handlers change mostly the stored state, so each pass loads all records again. A
        // selection left on a graph without an expression is removed, and the record is loaded a
        // second time to show that.
        for (int n = 1; n <= G3D_GRAPHS; ++n) {
            graph3d_record_load(records[n - 1], n);
            if (records[n - 1].expression == nullptr && records[n - 1].selected != 0) {
                (void)graph3d_select_set(0, n);
                graph3d_record_load(records[n - 1], n);
            }
        }
        graph3d_list_draw(records, top, cursor);
        graph3d_list_labels();
        // Drawn after the list, because natural-display entries are not cut at row 6 and may run
        // into the rows below.
        fkey_draw_bar();
        KeyCode k = 0;
        const int kind = key_wait_ex(&k, 0, nullptr, 0, 0);
        // The SHIFT menu lasts for one event. It is closed before the key is handled, and before
        // events that are not keys are skipped; k still holds the command chosen from it.
        if (shift_menu && !(kind == 0 && k == KEY_CTRL_SHIFT)) {
            show_menu(MENU_MAIN);
            shift_menu = false;
        }
        if (kind != 0) continue;
        Graph3dRecord& r = records[cursor - 1];
        switch (k) {
            case KEY_CTRL_EXE:
            case KEY_CTRL_GRAPH_TABLE:
            case G3D_CMD_DRAW: {
                if (graph3d_view_screen(records) == KEY_CTRL_QUIT) cursor = top = 1;
                white_screen();
                show_menu(MENU_MAIN);
                break;
            }
            case KEY_CTRL_SHIFT:
                // The SHIFT key toggles: the shift state tells whether this press turned it on or
                // off.
                if ((system_state.shift_state & KEY_STATE_SHIFT) != 0) {
                    show_menu(graph3d_render_empty() != 0 ? MENU_SHIFT : MENU_SHIFT_PICTURE);
                    shift_menu = true;
                } else {
                    show_menu(MENU_MAIN);
                    shift_menu = false;
                }
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
                graph3d_list_layout(&cursor, records, &top, k);
                break;
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                edit_graph(records, cursor);
                white_screen();
                // Discarded even when the editor was left without a change, as its result is not
                // passed on.
                graph3d_render_discard();
                graph3d_list_layout(&cursor, records, &top, 0);
                show_menu(MENU_MAIN);
                break;
            case G3D_CMD_TYPE:
                graph3d_type_choose(records, cursor);
                white_screen();
                graph3d_list_layout(&cursor, records, &top, 0);
                show_menu(MENU_MAIN);
                break;
            case KEY_CTRL_DEL:
            case G3D_CMD_DELETE:
                // Only 0 deletes; EXIT, F6 and QUIT all just close the popup.
                if (graph3d_delete_confirm() == 0) delete_graph(r);
                break;
            case G3D_CMD_SELECT:
                select_toggle(r);
                break;
            case KEY_CTRL_QUIT:
                cursor = top = 1;
                break;
            case KEY_CTRL_SETUP:
                if (graph3d_setup_screen() != 0) graph3d_render_discard();
                // Loaded again before the layout, which counts rows from the record's type and the
                // current input form.
                graph3d_record_load(r, cursor);
                white_screen();
                graph3d_list_layout(&cursor, records, &top, 0);
                break;
            case KEY_CTRL_FORMAT:
                if (r.expression != nullptr) err_raise(graph3d_colour_dialog(cursor));
                break;
            case G3D_CMD_VWIN:
                if (graph3d_vwin_command() != 0) graph3d_render_discard();
                break;
            case G3D_CMD_GMEM_STORE:
            case G3D_CMD_GMEM_RECALL:
                // Only a recall answers other than 0. It can replace the graphs, so the list
                // starts again at the first; after a store the position is kept.
                if (graph3d_gmem_prompt(k) != 0) {
                    cursor = top = 1;
                    white_screen();
                    show_menu(MENU_MAIN);
                }
                break;
            default:
                break;
        }
    }
}

void graph3d_app_entry(int mode, uint16_t option) {
    graph3d_list_loop(mode, option);
}
