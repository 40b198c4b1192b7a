// The grid editor of line, plane and sphere templates.
#include "apps/graph3d/screens/graph3d_template_edit.h"

#include <array>
#include <cstring>

#include "apps/graph3d/model/graph3d_gmem.h"
#include "apps/graph3d/model/graph3d_items_io.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "apps/graph3d/screens/graph3d_list.h"
#include "apps/graph3d/screens/graph3d_setup_screen.h"
#include "apps/graph3d/screens/graph3d_shape_pictures.h"
#include "apps/graph3d/screens/graph3d_template_draw.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "sysui/cell_value_line.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// Runs the editing of a line, plane or sphere template, from the graph's record to a grid of cells
// and back. graph3d_template_edit holds the loop: it draws, waits for a key, then edits a cell,
// moves the cursor, changes the form or stores. The shown form's values live in the cells and
// those of the other forms in working templates, so switching forms keeps what was typed. The
// record changes through graph3d_template_store, which has the analysis work on a copy first. The
// key mask and menu level set on entry are undone before the editor returns.
constexpr KeyMask kEditorMask = 0x50;
constexpr int16_t kLabelEdit = 42, kLabelSet = 16;
constexpr int32_t kOptnWord = 1, kVarsWord = 1;
constexpr int32_t kHeaderX = 24, kHeaderY = 6;
constexpr int32_t kPictureX = 298, kPictureY = 2;
constexpr int32_t kCellX = 39, kCellY = 75;
constexpr int32_t kColumnHeaderX = 66, kColumnHeaderY = 48;
constexpr int32_t kHeaderLineY = 66;
constexpr int32_t kRowHeaderY = 74;
// Nine pixels left of kCellX, the distance graph3d_bracket_pair_draw expects between its x and the
// text of the first cell; the two constants have to move together.
constexpr int32_t kBracketX = 30;
// Three rows at a pitch of 24 start at 75, 99 and 123, and the last underline lies at 123 + 18 =
// 141, just above this line. A lower grid would run into the strip that is cleared for the input.
constexpr int32_t kEditLineY = 144;
constexpr uint32_t kStyle = 0;
// Free bytes that have to be exceeded before a store, so exactly 672 is still refused. The larger
// figure applies while the items hold no template.
constexpr uint32_t kRoomWithTemplate = 672;
constexpr uint32_t kRoomWithoutTemplate = 2000;
// The form keys before EDIT and SET.
constexpr int kFormKeys = 4;
enum MenuId : int32_t { MENU_FORMS = 0, MENU_EDITING = 1 };

// Display-form keys and the keys that only redraw.
bool is_form_key(int32_t k) {
    return k == KEY_CTRL_FD || k == KEY_CTRL_SHIFT_FD || k == KEY_CMD_DMS ||
           k == KEY_CMD_EXP_STEP_DOWN || k == KEY_CMD_EXP_STEP_UP;
}

// The kind of a form key of the menus, 0 for another key.
int kind_of_command(int32_t k) {
    const Graph3dKindRow* row = graph3d_template_kind_of_form(k);
    return row != nullptr ? row->kind : 0;
}

// The forms of a shape, each at its function key; -1 for none.
struct ShapeForms {
    int kinds[kFormKeys];
    int count;
};

// Collects the shape's forms from the kinds table, each placed at the function key its row names.
// open_menus walks keys 0 to count - 1 and puts EDIT at index count, so the keys of a shape have
// to run from 0 without a gap; a gap would hand it the -1 of an empty place.
ShapeForms forms_of(int shape) {
    ShapeForms f{};
    for (int& kind : f.kinds) kind = -1;
    for (int kind = 1; kind <= G3D_TEMPLATE_KIND_LAST; ++kind) {
        const Graph3dKindRow* row = graph3d_template_kind(kind);
        if (row->shape != shape || row->editor != G3D_EDITOR_FORMS) continue;
        f.kinds[row->form.key] = kind;
        ++f.count;
    }
    return f;
}

// The form a shape opens in for the graph's template kind: the kind's own when it is one of the
// shape's, else the one on F1.
int first_form(int shape, int kind) {
    if (graph3d_template_shape(kind) == shape) return kind;
    // A shape without forms would give -1 here, which is why graph3d_template_edit tests the count
    // first.
    return forms_of(shape).kinds[0];
}

// The caller's menus are given back when the record goes.
struct Menus {
    FkeyMenusKept kept{0, 1};
    FkeyMenu menus[2];
};

constexpr FkeyMenuItem form(int16_t label_slot, int32_t command) {
    return FkeyMenuItem{g3d_user(label_slot), FKEY_KIND_CONTROL, command};
}

void open_menus(Menus& m, int category) {
    m.menus[MENU_FORMS] = FkeyMenu{};
    // Stays empty: this menu's level is open while a cell is being edited, and it offers no form,
    // EDIT or SET key.
    m.menus[MENU_EDITING] = FkeyMenu{};
    FkeyMenu& f = m.menus[MENU_FORMS];
    constexpr FkeyMenuItem kEdit{kLabelEdit, FKEY_KIND_CONTROL, G3D_KEY_EDIT};
    constexpr FkeyMenuItem kSet{kLabelSet, FKEY_KIND_CONTROL, G3D_CMD_SET};
    // The shape's forms on F1.., EDIT after them, SET on F6.
    const ShapeForms forms = forms_of(category);
    for (int key = 0; key < forms.count; ++key) {
        const Graph3dKindRow* row = graph3d_template_kind(forms.kinds[key]);
        f.items[key] = form(row->form.label, row->form.command);
    }
    // With three forms on F1 to F3, EDIT lands at index 3, which is F4. Four forms, the limit set
    // by kFormKeys, put it on F5 and still leave F6 to SET.
    f.items[forms.count] = kEdit;
    f.items[5] = kSet;
    fkey_register_menu(MENU_FORMS, &m.menus[MENU_FORMS]);
    fkey_register_menu(MENU_EDITING, &m.menus[MENU_EDITING]);
    fkey_open_level(MENU_FORMS);
    (void)fkey_set_optn_menus(kOptnWord);
    (void)fkey_set_vars_menus(kVarsWord);
}

void close_menus() {
    fkey_close_level();
}

// Views a field group as the calculator value it holds, so an assignment through the reference
// changes the grid in place. This relies on a group having the size and layout of CalcValue.
CalcValue& cell(Graph3dFieldGroups& cells, const Graph3dCellCursor& c) {
    return reinterpret_cast<CalcValue&>(cells.g[c.row][c.column]);
}
const CalcValue& cell(const Graph3dFieldGroups& cells, int row, int column) {
    return reinterpret_cast<const CalcValue&>(cells.g[row][column]);
}

// Headers of the columns (over the first row) and of the rows, by kind.
struct Headers {
    const char* columns[4];  // text, or "" for a vector letter picture
    int glyphs[4];           // the vector letter of a picture column, -1 for text
    bool glyph_zero[4];      // with the subscript zero
    // Indexed by column on the second row, so a form with separate headers for each row can have
    // at most three columns.
    const char* second[3];   // kinds 1 and 4: the headers over the second row
    const char* rows[3];
};

Headers headers_of(Graph3dTemplateKind kind) {
    static constexpr const char* kX0 = "X\xE5\xD0";
    static constexpr const char* kY0 = "Y\xE5\xD0";
    static constexpr const char* kZ0 = "Z\xE5\xD0";
    Headers h{{"", "", "", ""}, {-1, -1, -1, -1}, {}, {"", "", ""}, {"", "", ""}};
    switch (kind) {
        case TEMPLATE_LINE_SYMMETRIC:
        case TEMPLATE_LINE_POINT_DIRECTION:
            h.columns[0] = kX0, h.columns[1] = kY0, h.columns[2] = kZ0;
            h.second[0] = "a", h.second[1] = "b", h.second[2] = "c";
            break;
        case TEMPLATE_LINE_TWO_POINTS:
        case TEMPLATE_PLANE_THREE_POINTS:
            h.columns[0] = "X", h.columns[1] = "Y", h.columns[2] = "Z";
            // The line through two points shares these headers. P3 appears where the grid has a
            // third row, because the drawing loop stops at g.rows.
            h.rows[0] = "P1", h.rows[1] = "P2", h.rows[2] = "P3";
            break;
        case TEMPLATE_LINE_VECTOR:
            h.glyphs[0] = G3D_GLYPH_R, h.glyph_zero[0] = true;
            h.glyphs[1] = G3D_GLYPH_V;
            h.rows[0] = "X", h.rows[1] = "Y", h.rows[2] = "Z";
            break;
        case TEMPLATE_PLANE_VECTOR:
            h.glyphs[0] = G3D_GLYPH_R, h.glyph_zero[0] = true;
            h.glyphs[1] = G3D_GLYPH_U, h.glyphs[2] = G3D_GLYPH_V;
            h.rows[0] = "X", h.rows[1] = "Y", h.rows[2] = "Z";
            break;
        case TEMPLATE_PLANE_EQUATION:
        case TEMPLATE_SPHERE_EXPANDED:
            h.columns[0] = "a", h.columns[1] = "b", h.columns[2] = "c", h.columns[3] = "d";
            break;
        case TEMPLATE_SPHERE_FACTORED:
            h.columns[0] = "a", h.columns[1] = "b", h.columns[2] = "c", h.columns[3] = "r";
            break;
        case TEMPLATE_NONE:  // kinds without a form of this editor
        case TEMPLATE_CYLINDER:
        case TEMPLATE_CONE:
        case TEMPLATE_ROT_X:
        case TEMPLATE_ROT_Y:
            break;
    }
    return h;
}

// The column header at x over the line y.
void column_header(const Headers& h, int column, int32_t x, int32_t y, const char* const* texts) {
    // A picture takes precedence over a text in the same column. Its subscript starts at x + 13,
    // one pixel clear of the 12-pixel letter.
    if (h.glyphs[column] >= 0) {
        graph3d_glyph_draw(y, graph3d_vector_glyph(h.glyphs[column]), x, G3D_GLYPH_WIDTH,
                           COLOR_BLACK);
        if (h.glyph_zero[column])
            (void)graph3d_mini_text("\xE5\xD0", x + 13, y + 4, COLOR_BLACK, kStyle);
        return;
    }
    (void)graph3d_mini_text(texts[column], x, y, COLOR_BLACK, kStyle);
}

}  // namespace

Graph3dFormGrid graph3d_form_grid(int kind) {
    const Graph3dKindRow* row = graph3d_template_kind(kind);
    // A table row whose grid has no rows takes the fallback as well, so wrap in
    // graph3d_template_cursor_move is not given a row count of zero.
    if (row != nullptr && row->grid.rows > 0) return row->grid;
    return {1, 4, false, 84, 24};
}

void graph3d_template_cursor_move(Graph3dCellCursor& c, int kind, int32_t key) {
    const Graph3dFormGrid g = graph3d_form_grid(kind);
    // The second remainder brings a step below zero back into range, since % keeps the sign: for v
    // = -1 and n = 3, -1 % 3 is -1, and (-1 + 3) % 3 is 2, the last index.
    auto wrap = [](int v, int n) { return (v % n + n) % n; };
    switch (key) {
        case KEY_CTRL_UP:
            // The edge test has to see the old row, so the column changes first. In a grid of 3
            // rows and 2 columns read by column, up from (0, 0) gives column 1 and then row 2, the
            // last cell.
            if (g.by_column && c.row == 0) c.column = wrap(c.column - 1, g.columns);
            c.row = wrap(c.row - 1, g.rows);
            break;
        case KEY_CTRL_DOWN:
            if (g.by_column && c.row == g.rows - 1) c.column = wrap(c.column + 1, g.columns);
            c.row = wrap(c.row + 1, g.rows);
            break;
        case KEY_CTRL_LEFT:
            if (!g.by_column && c.column == 0) c.row = wrap(c.row - 1, g.rows);
            c.column = wrap(c.column - 1, g.columns);
            break;
        case KEY_CTRL_RIGHT:
            if (!g.by_column && c.column == g.columns - 1) c.row = wrap(c.row + 1, g.rows);
            c.column = wrap(c.column + 1, g.columns);
            break;
        default:
            break;
    }
}

void graph3d_template_screen_draw(int kind, const Graph3dFieldGroups& cells,
                                  const Graph3dCellCursor& cursor, int32_t format_key,
                                  uint8_t& conversion) {
    disp_fill_content(COLOR_WHITE);
    graph3d_template_form_draw(kHeaderX, kind, kHeaderY);
    graph3d_template_picture_draw(kPictureX, kPictureY, graph3d_template_shape(kind));
    const Graph3dFormGrid g = graph3d_form_grid(kind);
    const Headers h = headers_of(static_cast<Graph3dTemplateKind>(kind));
    // The pitch tells the layouts apart: 24 is the step of plainly stacked rows, and another value
    // leaves room for a header above each row. Changing a form's pitch therefore also changes its
    // headers and brackets.
    const bool split_rows = g.row_pitch != 24;  // kinds 1 and 4: each row its own headers
    for (int r = 0; r < g.rows; ++r) {
        const int32_t y = kCellY + g.row_pitch * r;
        if (r == 0 || split_rows) {
            const char* const* texts = r == 0 ? h.columns : h.second;
            const int32_t header_y = kColumnHeaderY + g.row_pitch * r;
            for (int c = 0; c < g.columns; ++c)
                column_header(h, c, kColumnHeaderX + g.column_pitch * c, header_y, texts);
            // The line spans the cells alone: four columns 84 apart give 39 to 39 + 252 + 71 =
            // 362, the last pixel of the fourth 72-pixel cell.
            disp_line_solid(kCellX, kHeaderLineY + g.row_pitch * r,
                            kCellX + g.column_pitch * (g.columns - 1) + 71,
                            kHeaderLineY + g.row_pitch * r, COLOR_BLACK);
        }
        (void)graph3d_mini_text(h.rows[r], 0, kRowHeaderY + g.row_pitch * r, COLOR_BLACK, kStyle);
        for (int c = 0; c < g.columns; ++c) {
            const bool current = r == cursor.row && c == cursor.column;
            graph3d_value_cell_draw(cell(cells, r, c), kCellX + g.column_pitch * c, y, COLOR_BLACK,
                                    current, kStyle);
        }
    }
    // Brackets: around each vector (a row of the point and direction forms, a column of the
    // vector forms), else around the whole grid.
    if (split_rows) {
        for (int r = 0; r < g.rows; ++r)
            graph3d_bracket_pair_draw(kBracketX, kCellY + g.row_pitch * r, g.columns, 1,
                                      g.column_pitch, g.row_pitch, COLOR_BLACK);
    } else if (g.by_column) {
        for (int c = 0; c < g.columns; ++c)
            graph3d_bracket_pair_draw(kBracketX + g.column_pitch * c, kCellY, 1, g.rows,
                                      g.column_pitch, g.row_pitch, COLOR_BLACK);
    } else {
        graph3d_bracket_pair_draw(kBracketX, kCellY, g.columns, g.rows, g.column_pitch, g.row_pitch,
                                  COLOR_BLACK);
    }
    // The value line has room for more of the cursor cell's value than the six characters shown in
    // the grid.
    std::array<char, 256> text{};
    equa_value_text(cell(cells, cursor.row, cursor.column), format_key, conversion, text);
    (void)equa_value_text_show(text.data(), false);
}

int graph3d_template_store(Graph3dRecord& record, const Graph3dFieldGroups& cells, int kind) {
    // Replaces the open level by a fresh forms level. The number of open levels stays the same
    // whichever way the store ends, so close_menus in the editor still matches.
    fkey_close_level();
    fkey_open_level(MENU_FORMS);
    uint32_t size = 0;
    const bool has_item = g3d_item_data(G3D_ITEM_TEMPLATE, size) != nullptr;
    if (g3d_free_bytes() <= (has_item ? kRoomWithTemplate : kRoomWithoutTemplate)) {
        err_box(CALC_ERR_MEMORY, 1);
        return CALC_ERR_MEMORY;
    }
    Graph3dTemplate t{};
    if (graph3d_template_from_fields(cells, kind, t) != 0) return CALC_ERR_MEMORY;
    uint8_t text[G3D_TEXT_ROOM] = {};
    const int n = record.number;
    // The analysis works on a copy: a refused template leaves the graph's record as it was.
    Graph3dRecord updated = record;
    if (const int e = graph3d_template_apply(t, text, updated); e != 0) {
        err_raise(e);
        return e;
    }
    // All three calls run, from left to right, while the braced list is built; the loop then shows
    // and returns the first error among them. The text stored here is the one the analysis built
    // from the template.
    for (const int e : {graph3d_template_write(n, updated.tmpl), graph3d_type_set(updated.type, n),
                        graph3d_expr_store_select(text, n)}) {
        if (e != 0) {
            err_raise(e);
            return e;
        }
    }
    // The caller's record changes here and not earlier, so after a success it holds what the items
    // contain rather than the analysed copy.
    if (graph3d_record_load(record, n) != 1) {
        err_box(CALC_ERR_MEMORY, 1);
        return CALC_ERR_MEMORY;
    }
    return 0;
}

int32_t graph3d_template_edit(Graph3dRecord& record, int category) {
    // Tested before the key mask, labels and menus are touched, so there is nothing to undo on
    // this way out.
    if (forms_of(category).count == 0) return 0;
    graph3d_exact_flag_update();
    int kind = first_form(category, record.tmpl.kind);
    // One working record a form; a form shows until the editor ends the values last left in it.
    Graph3dTemplate work[G3D_TEMPLATE_KIND_LAST + 1];
    for (int k = 1; k <= G3D_TEMPLATE_KIND_LAST; ++k) {
        if (graph3d_template_kind(k)->editor == G3D_EDITOR_FORMS) graph3d_template_init(k, work[k]);
    }
    Graph3dFieldGroups cells{};
    // Only a template of the form itself is taken over: a record of another kind left in a
    // form's working record would bring its values into that form.
    if (record.tmpl.kind == kind) {
        work[kind] = record.tmpl;
        (void)graph3d_template_to_fields(work[kind], cells, kind);
    }
    Graph3dCellCursor cursor{0, 0};
    const KeyMask saved_mask = key_mask;
    key_mask = kEditorMask;
    graph3d_template_labels();
    Menus menus{};
    open_menus(menus, category);
    int32_t format_key = 0;
    uint8_t conversion = 0;
    int32_t result = KEY_CTRL_EXIT;
    // Steps to the next cell in the form's reading order: down in the vector forms, right in the
    // others. It stops on the last cell, where an arrow key would wrap. In a grid of 2 rows and 3
    // columns read by row, (0, 2) goes to (1, 0) and (1, 2) stays.
    auto advance = [&]() {
        const Graph3dFormGrid g = graph3d_form_grid(kind);
        if (cursor.row == g.rows - 1 && cursor.column == g.columns - 1) return;
        graph3d_template_cursor_move(cursor, kind, g.by_column ? KEY_CTRL_DOWN : KEY_CTRL_RIGHT);
    };
    // Editing the cursor cell on the edit line: false when QUIT left the editor.
    auto edit = [&](KeyCode key, int first_is_char) {
        // A level of its own: EXIT ends the edit rather than closing a pushed menu.
        fkey_open_level(MENU_EDITING);
        fkey_draw_bar();
        uint8_t buffer[256] = {};
        // The input works on a copy, so an end that is neither accepted nor empty leaves cell and
        // cursor as they were. An empty input keeps the cell's value and just moves on.
        CalcValue value = cell(cells, cursor);
        disp_fill_content_clipped(0, kEditLineY, DISP_WIDTH - 1, kEditLineY + 23, COLOR_WHITE);
        const int r =
            input_value_line(nullptr, &key, buffer, first_is_char, 1, kEditLineY, &value, 255,
                             INPUT_CLASS_ANY | INPUT_RUN_AS_NUMBER | INPUT_EMPTY_EXE, nullptr, 1);
        // Gives back the level opened above before the result is tested, so no outcome can leave
        // it open.
        fkey_close_level();
        if (r == INPUT_QUIT) return false;
        if (r == INPUT_ACCEPTED) {
            // The value as the evaluator gave it: exact forms such as fractions stay exact.
            cell(cells, cursor) = value;
            advance();
        } else if (r == INPUT_EMPTY) {
            advance();
        }
        return true;
    };
    for (;;) {
        graph3d_template_screen_draw(kind, cells, cursor, format_key, conversion);
        // A display form holds for one drawing, and the next pass asks for the plain form unless a
        // form key sets it again. conversion is not reset and carries over from drawing to
        // drawing.
        format_key = 0;
        fkey_draw_bar();
        KeyCode k = 0;
        const int is_char = key_wait(&k);
        bool go_on = true;
        if (is_char != 0) {
            // The codes 0x0D and 0x0E start no edit; another character becomes the first key of
            // the input.
            if (k != 0x0D && k != 0x0E) go_on = edit(k, 1);
        } else if (k == KEY_CTRL_XTT) {
            go_on = edit(static_cast<KeyCode>(key_xthetat_char()), 1);
        } else if (k == G3D_KEY_EDIT) {
            go_on = edit(KEY_CTRL_RIGHT, 0);
        } else if (k == KEY_CTRL_UP || k == KEY_CTRL_DOWN || k == KEY_CTRL_LEFT ||
                   k == KEY_CTRL_RIGHT) {
            graph3d_template_cursor_move(cursor, kind, k);
        } else if (k == KEY_CTRL_AC) {
            // Clears the grid on the screen alone: the record stays as stored, and the working
            // templates of the other forms keep their values.
            cells = Graph3dFieldGroups{};
            cursor = {0, 0};
        } else if (const int target = kind_of_command(k); target != 0) {
            // The order matters. The cells go into the old form's working template before kind
            // changes, and the grid is emptied before the new values come in, so no old cell
            // remains. The cursor goes back to the start because a position in one grid may not
            // exist in another.
            if (target != kind) {
                (void)graph3d_template_from_fields(cells, kind, work[kind]);
                kind = target;
                cells = Graph3dFieldGroups{};
                (void)graph3d_template_to_fields(work[kind], cells, kind);
                cursor = {0, 0};
            }
        } else if (is_form_key(k)) {
            const CalcValue& v = cell(cells, cursor);
            const bool command =
                k == KEY_CMD_DMS || k == KEY_CMD_EXP_STEP_DOWN || k == KEY_CMD_EXP_STEP_UP;
            // The three command keys are turned down for an error or complex value while
            // complex_mode is above 1; the two F-D keys are taken for any value.
            const bool refused = command && system_state.complex_mode > 1 &&
                                 (value_error_code(v) != 0 || value_is_complex(v) != 0);
            if (!refused) format_key = k;
        } else if (k == KEY_CTRL_SETUP) {
            if (graph3d_setup_screen() != 0) graph3d_render_discard();
        } else if (k == KEY_CTRL_EXE || k == G3D_CMD_SET) {
            // A refused store keeps the loop running with the cells as typed, so they can be
            // corrected. After a success the key itself becomes the result.
            if (graph3d_template_store(record, cells, kind) == 0) {
                result = k;
                break;
            }
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            result = k;
            break;
        }
        // QUIT inside a cell's input ends the whole editor, and nothing is stored.
        if (!go_on) {
            result = KEY_CTRL_QUIT;
            break;
        }
    }
    // The loop is left by break alone, so this clean-up always runs; a return inside the loop
    // would leave the editor's key mask and menu level in force.
    close_menus();
    key_mask = saved_mask;
    text_cursor_hide();
    return result;
}
